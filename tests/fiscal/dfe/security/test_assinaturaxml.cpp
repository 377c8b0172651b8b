// libxml2 signature back end: enveloped XML-DSig, verification and XSD validation.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <QDir>
#include <QRegularExpression>

#include "fiscal/dfe/security/assinaturaxml_texto.h"
#include "fiscal/dfe/security/seguranca.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

using zuntest::testCerts;

const QString kAmostraSemAssinatura = "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml";
const QString kSchemaNFe = "/schemas/PL_009_V4/nfe_v4.00.xsd";

struct Assinador {
  TDFeSSL ssl;
  explicit Assinador(const zuntest::TestCert& c = testCerts().loja) {
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetSSLXmlSignLib(xsLibXml2);
    ssl.SetArquivoPFX(c.pfx);
    ssl.SetSenha(testCerts().senha);
  }
  QByteArray AssinarNFe(const QByteArray& xml) { return ssl.Assinar(xml, "NFe", "infNFe"); }
};

QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvDFeException& e) {
    return e.Message();
  }
  return {};
}

QByteArray Amostra() { return zuntest::readFile(zuntest::fixturesDir() + kAmostraSemAssinatura).trimmed(); }

// The independent check: xmlsec1 with the note's Id attribute and the test CA as trusted root.
zuntest::ProcessResult Xmlsec1(const QByteArray& xml, const QString& assinado = "infNFe") {
  const QString arq = zuntest::makeTempDir() + "/nota.xml";
  zuntest::writeFile(arq, xml);
  return zuntest::run("xmlsec1",
                      {"--verify", "--id-attr:Id", assinado, "--trusted-pem", testCerts().ca.certPem, arq});
}

TEST(TDFeSSLXmlSignLibXml2, NotaAssinadaConfereNoXmlsec1EValidaNoSchema) {
  Assinador a;
  const QByteArray assinado = a.AssinarNFe(Amostra());
  EXPECT_EQ(assinado.count("<Signature "), 1);
  EXPECT_TRUE(assinado.contains("<Reference URI=\"#NFe"));
  const auto r = Xmlsec1(assinado);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QString msg;
  EXPECT_TRUE(a.ssl.Validar(assinado, zuntest::fixturesDir() + kSchemaNFe, msg)) << msg.toStdString();
  EXPECT_TRUE(a.ssl.VerificarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
  EXPECT_TRUE(msg.isEmpty());
  // The Signature is the last child of NFe, and empty elements keep start and end tags.
  EXPECT_TRUE(assinado.endsWith("</Signature></NFe>"));
  EXPECT_FALSE(assinado.contains("/>"));
}

TEST(TDFeSSLXmlSignLibXml2, AlgoritmosSha256ESha512) {
  for (const TSSLDgst d : {dgstSHA256, dgstSHA512}) {
    Assinador a;
    a.ssl.SSLDgst = d;
    const QByteArray assinado = a.AssinarNFe(Amostra());
    EXPECT_TRUE(assinado.contains(d == dgstSHA256 ? "xmldsig-more#rsa-sha256" : "xmldsig-more#rsa-sha512"));
    EXPECT_EQ(Xmlsec1(assinado).exitCode, 0);
    QString msg;
    EXPECT_TRUE(a.ssl.VerificarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
  }
}

TEST(TDFeSSLXmlSignLibXml2, AlteracaoDepoisDaAssinaturaNaoConfere) {
  Assinador a;
  QByteArray assinado = a.AssinarNFe(Amostra());
  const int p = assinado.indexOf("<xNome>") + 7;
  assinado[p] = assinado[p] == 'X' ? 'Y' : 'X';
  QString msg;
  EXPECT_FALSE(a.ssl.VerificarAssinatura(assinado, msg, "infNFe"));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  EXPECT_NE(Xmlsec1(assinado).exitCode, 0);
}

TEST(TDFeSSLXmlSignLibXml2, ReferenciaQueNaoNomeiaOElementoAssinado) {
  Assinador a;
  QByteArray assinado = a.AssinarNFe(Amostra());
  assinado.replace("<Reference URI=\"#NFe", "<Reference URI=\"#NFx");
  QString msg;
  EXPECT_FALSE(a.ssl.VerificarAssinatura(assinado, msg, "infNFe"));
  EXPECT_TRUE(msg.contains("não corresponde ao elemento")) << msg.toStdString();
}

TEST(TDFeSSLXmlSignLibXml2, AssinaturaRealDeUmaAmostraConfere) {
  const QByteArray xml =
      zuntest::readFile(zuntest::fixturesDir() + "/nfe-samples/nfe/uninfe_NF-e_Servico.xml");
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  QString msg;
  EXPECT_TRUE(ssl.VerificarAssinatura(xml, msg, "infNFe")) << msg.toStdString();
  // With the test CA as the only trusted authority the real certificate is refused.
  ssl.PathCAs = testCerts().ca.certPem;
  EXPECT_FALSE(ssl.VerificarAssinatura(xml, msg, "infNFe"));
  EXPECT_TRUE(msg.startsWith("Certificado da assinatura não é confiável")) << msg.toStdString();
}

TEST(TDFeSSLXmlSignLibXml2, CertificadoDeOutraAcComAcConfiavel) {
  Assinador a(testCerts().outra);
  const QByteArray assinado = a.AssinarNFe(Amostra());
  QString msg;
  a.ssl.PathCAs = testCerts().ca.certPem;
  EXPECT_FALSE(a.ssl.VerificarAssinatura(assinado, msg, "infNFe"));
  EXPECT_TRUE(msg.startsWith("Certificado da assinatura não é confiável")) << msg.toStdString();
  a.ssl.PathCAs = testCerts().outraCa.certPem;
  EXPECT_TRUE(a.ssl.VerificarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
}

TEST(TDFeSSLXmlSignLibXml2, ReassinarSubstituiAAssinaturaAntiga) {
  Assinador a;
  const QByteArray uma = a.AssinarNFe(Amostra());
  const QByteArray duas = a.AssinarNFe(uma);
  EXPECT_EQ(duas.count("<Signature "), 1);
  EXPECT_EQ(uma, duas);  // RSA PKCS#1 v1.5 is deterministic
}

TEST(TDFeSSLXmlSignLibXml2, DeclaracaoDaEntradaEQuebrasDeLinha) {
  Assinador a;
  const QByteArray corpo = Amostra().mid(Amostra().indexOf("<NFe"));
  // Without a declaration: signed as UTF-8, returned without declaration.
  const QByteArray semDecl = a.AssinarNFe(corpo);
  EXPECT_TRUE(semDecl.startsWith("<NFe"));
  // With a UTF-8 declaration: the caller's own declaration comes back, exactly.
  const QByteArray decl = "<?xml version='1.0' encoding='utf-8'?>";
  const QByteArray comDecl = a.AssinarNFe(decl + corpo);
  EXPECT_TRUE(comDecl.startsWith(decl + "<NFe"));
  // A note written on one line is signed on one line: nothing is added around the root either.
  QByteArray compacto = QString::fromUtf8(decl + corpo).replace(QRegularExpression(">\\s+<"), "><").toUtf8();
  const QByteArray assinadoCompacto = a.AssinarNFe(compacto);
  EXPECT_FALSE(assinadoCompacto.contains('\n') || assinadoCompacto.contains('\r'));
  // A line break inside the content stays, and the signature still holds.
  QByteArray comQuebra = corpo;
  comQuebra.replace("<xProd>UM PRODUTO", "<xProd>linha 1\nlinha 2 UM PRODUTO");
  ASSERT_TRUE(comQuebra.contains("linha 1\nlinha 2"));
  const QByteArray assinado = a.AssinarNFe(comQuebra);
  EXPECT_TRUE(assinado.contains("linha 1\nlinha 2"));
  EXPECT_EQ(Xmlsec1(assinado).exitCode, 0);
}

TEST(TDFeSSLXmlSignLibXml2, ElementosInexistentes) {
  Assinador a;
  EXPECT_EQ(Mensagem([&] { a.ssl.Assinar(Amostra(), "NaoExiste", "infNFe"); }), "Nenhum elemento encontrado");
  EXPECT_EQ(Mensagem([&] { a.ssl.Assinar(Amostra(), "NFe", "infNaoExiste"); }),
            "Erro: Falha ao localizar o nó de Assinatura");
  EXPECT_EQ(Mensagem([&] { a.ssl.Assinar("<NFe><infNFe", "NFe", "infNFe"); }),
            "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
}

TEST(TDFeSSLXmlSignLibXml2, SignatureForaDoNamespaceNaoEAssinatura) {
  Assinador a;
  const QByteArray xml = "<doc><inf Id=\"A1\"><v>1</v></inf><Signature>falsa</Signature></doc>";
  const QByteArray assinado = a.ssl.Assinar(xml, "doc", "inf");
  EXPECT_TRUE(assinado.contains("<Signature>falsa</Signature>"));
  QString msg;
  EXPECT_FALSE(a.ssl.VerificarAssinatura(xml, msg, "inf"));
  EXPECT_EQ(msg, "Erro: Falha ao localizar o nó de Assinatura");
}

TEST(TDFeSSLXmlSignLibXml2, ReferenciaAoDocumentoInteiro) {
  Assinador a;
  const QByteArray xml = "<lote><item>1</item><item>2</item></lote>";
  const QByteArray assinado = a.ssl.Assinar(xml, "", "");
  EXPECT_TRUE(assinado.contains("<Reference URI=\"\">"));
  QString msg;
  EXPECT_TRUE(a.ssl.VerificarAssinatura(assinado, msg, "")) << msg.toStdString();
  QByteArray alterado = assinado;
  alterado.replace("<item>2</item>", "<item>3</item>");
  EXPECT_FALSE(a.ssl.VerificarAssinatura(alterado, msg, ""));
  const QString arq = zuntest::makeTempDir() + "/lote.xml";
  zuntest::writeFile(arq, assinado);
  EXPECT_EQ(zuntest::run("xmlsec1", {"--verify", "--trusted-pem", testCerts().ca.certPem, arq}).exitCode, 0);
}

TEST(TDFeSSLXmlSignLibXml2, EntidadesExternasNaoSaoLidas) {
  const QString segredo = zuntest::makeTempDir() + "/segredo.txt";
  zuntest::writeFile(segredo, "CONTEUDO-SECRETO");
  const QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE doc [<!ENTITY x SYSTEM \"file://" +
      segredo.toUtf8() + "\">]><doc><inf Id=\"A1\"><v>&x;</v></inf></doc>";
  Assinador a;
  QByteArray assinado;
  try {
    assinado = a.ssl.Assinar(xml, "doc", "inf");
  } catch (const EOvDFeException&) {
  }
  EXPECT_FALSE(assinado.contains("CONTEUDO-SECRETO"));
}

TEST(TDFeSSLXmlSignLibXml2, CertificadoVencidoNaoAssina) {
  Assinador a(testCerts().vencido);
  EXPECT_EQ(Mensagem([&] { a.AssinarNFe(Amostra()); }),
            "Data de Validade do Certificado já expirou: 01/01/2021");
}

TEST(TDFeSSLXmlSignLibXml2, ValidacaoContraOSchema) {
  TDFeSSL ssl;
  ssl.SetSSLXmlSignLib(xsLibXml2);
  const QString schema = zuntest::fixturesDir() + kSchemaNFe;
  const QByteArray valido =
      zuntest::readFile(zuntest::fixturesDir() + "/nfe-samples/nfe/spednfe_nfe_layout4.xml");
  QString msg;
  EXPECT_TRUE(ssl.Validar(valido, schema, msg)) << msg.toStdString();
  QByteArray quebrado = valido;
  quebrado.replace("<cUF>43</cUF>", "<cUF>99</cUF>");
  ASSERT_NE(quebrado, valido);
  EXPECT_FALSE(ssl.Validar(quebrado, schema, msg));
  EXPECT_TRUE(QRegularExpression("^\\d+ - Element '\\{http://www.portalfiscal.inf.br/nfe\\}cUF'")
                  .match(msg)
                  .hasMatch())
      << msg.toStdString();
  EXPECT_FALSE(ssl.Validar("<NFe", schema, msg));
  EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  const QString schemaRuim = zuntest::makeTempDir() + "/ruim.xsd";
  zuntest::writeFile(schemaRuim, "<nada/>");
  EXPECT_FALSE(ssl.Validar(valido, schemaRuim, msg));
  EXPECT_EQ(msg, "Erro: Schema inválido");
  // A schema file that changes is read again.
  const QString mutavel = zuntest::makeTempDir() + "/doc.xsd";
  const QByteArray xsd =
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"doc\" "
      "type=\"xs:@T\"/></xs:schema>";
  zuntest::writeFile(mutavel, QByteArray(xsd).replace("@T", "string"));
  EXPECT_TRUE(ssl.Validar("<doc>abc</doc>", mutavel, msg)) << msg.toStdString();
  zuntest::writeFile(mutavel, QByteArray(xsd).replace("@T", "integer"));
  EXPECT_FALSE(ssl.Validar("<doc>abc</doc>", mutavel, msg));
  EXPECT_EQ(Mensagem([&] { ssl.Validar(valido, "", msg); }), "Arquivo de Schema não especificado");
  EXPECT_EQ(Mensagem([&] { ssl.Validar(valido, "/nao/ha.xsd", msg); }),
            "Arquivo \r\n/nao/ha.xsd\r\nNão encontrado");
}

// The same document as libxml2 writes it back: declaration, no formatting, empty elements with
// start and end tags.
QByteArray ComoALibXml2Grava(const QByteArray& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (!doc) return {};
  xmlBufferPtr buf = xmlBufferCreate();
  xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_EMPTY);
  xmlSaveDoc(ctx, doc);
  xmlSaveClose(ctx);
  QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  xmlBufferFree(buf);
  xmlFreeDoc(doc);
  return r;
}

// A blank before the ">" of the root's start tag: the same document, which the signer can no
// longer take for libxml2's own writing, so it writes the whole tree again.
QByteArray ComEspacoNaRaiz(const QByteArray& xml) {
  QByteArray r = xml;
  const qsizetype raiz = r.indexOf('<', r.startsWith("<?") ? r.indexOf("?>") : 0);
  r.insert(r.indexOf('>', raiz), ' ');
  return r;
}

QByteArray SemAssinaturas(QByteArray xml) {
  static const QRegularExpression sig("<(\\w+:)?Signature[ >].*?</(\\w+:)?Signature>",
                                      QRegularExpression::DotMatchesEverythingOption);
  return QString::fromUtf8(xml).remove(sig).toUtf8();
}

// Every note of the samples (NF-e and NFC-e, notes, processed notes and the lot), its own
// signature taken away, signed again: the Signature written into the bytes as read is what
// writing the whole tree gives, xmlsec1 confirms it, and the schema accepts the samples that
// it accepted apart from the signature.
TEST(TDFeSSLXmlSignLibXml2, AmostrasAssinadasIgualAoTextoRegravado) {
  Assinador a;
  const QString base = zuntest::fixturesDir() + "/nfe-samples/";
  const QString indice = QString::fromUtf8(zuntest::readFile(base + "SOURCE.md"));
  int amostras = 0, validadas = 0;
  for (const QString& pasta : {QStringLiteral("nfe"), QStringLiteral("nfce")})
    for (const QString& nome : QDir(base + pasta).entryList({"*.xml"}, QDir::Files)) {
      SCOPED_TRACE(nome.toStdString());
      const QByteArray entrada =
          ComoALibXml2Grava(SemAssinaturas(zuntest::readFile(base + pasta + "/" + nome)));
      ASSERT_FALSE(entrada.isEmpty());
      ASSERT_TRUE(LocalizarInsercaoNoTexto(entrada, "NFe").has_value());
      ASSERT_FALSE(LocalizarInsercaoNoTexto(ComEspacoNaRaiz(entrada), "NFe").has_value());
      const QByteArray assinado = a.AssinarNFe(entrada);
      EXPECT_EQ(assinado, a.AssinarNFe(ComEspacoNaRaiz(entrada)));
      const auto r = Xmlsec1(assinado);
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      ++amostras;
      // The index row of the sample: "valid", or refused only for the signature it lacked.
      const QString linha = indice.section("| " + nome + " |", 1, 1).section('\n', 0, 0);
      if (!linha.contains("| valid (") && !linha.contains("Expected is one of ( infNFeSupl, ds:")) continue;
      const QString schema =
          assinado.contains("<nfeProc") ? "/schemas/PL_009_V4/procNFe_v4.00.xsd" : kSchemaNFe;
      QString msg;
      EXPECT_TRUE(a.ssl.Validar(assinado, zuntest::fixturesDir() + schema, msg)) << msg.toStdString();
      ++validadas;
    }
  EXPECT_EQ(amostras, 20);
  EXPECT_GE(validadas, 12);
}

// Texts that libxml2 would not write back as they stand are signed through the whole tree, and
// give the very bytes that their plain twin, signed into its own bytes, gives.
TEST(TDFeSSLXmlSignLibXml2, FormasDoTextoQueORegravamInteiro) {
  struct Caso {
    const char* nome;
    QByteArray texto, gemeo;  // gemeo: the same document as libxml2 writes it
  };
  const QByteArray d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const Caso casos[] = {
      {"elemento vazio fechado em si", "<doc><inf Id=\"A1\"><v/></inf></doc>",
       "<doc><inf Id=\"A1\"><v></v></inf></doc>"},
      {"aspas simples", "<doc><inf Id=\"A1\"><v a='1'>1</v></inf></doc>",
       "<doc><inf Id=\"A1\"><v a=\"1\">1</v></inf></doc>"},
      {"maior que no texto", "<doc><inf Id=\"A1\"><v>2 > 1</v></inf></doc>",
       "<doc><inf Id=\"A1\"><v>2 &gt; 1</v></inf></doc>"},
      {"referência a caractere", "<doc><inf Id=\"A1\"><v>&#233;</v></inf></doc>",
       "<doc><inf Id=\"A1\"><v>\xc3\xa9</v></inf></doc>"},
      {"retorno de carro", "<doc><inf Id=\"A1\"><v>a\r\nb</v></inf></doc>",
       "<doc><inf Id=\"A1\"><v>a\nb</v></inf></doc>"},
      {"espaços na marca", "<doc ><inf  Id=\"A1\"><v>1</v ></inf></doc>",
       "<doc><inf Id=\"A1\"><v>1</v></inf></doc>"},
      {"namespace depois do atributo", "<doc><inf Id=\"A1\" xmlns:p=\"urn:p\"><v>1</v></inf></doc>",
       "<doc><inf xmlns:p=\"urn:p\" Id=\"A1\"><v>1</v></inf></doc>"},
      {"comentário fora da raiz", "<doc><inf Id=\"A1\"><v>1</v></inf></doc><!-- fim -->", {}},
      {"comentário", "<doc><!-- c --><inf Id=\"A1\"><v>1</v></inf></doc>", {}},
      {"retorno de carro em CDATA", "<doc><inf Id=\"A1\"><v><![CDATA[x\r\n<y]]></v></inf></doc>", {}},
      {"nome com prefixo", "<p:doc xmlns:p=\"urn:p\"><inf Id=\"A1\"><v>1</v></inf></p:doc>", {}},
  };
  Assinador a;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(LocalizarInsercaoNoTexto(d + c.texto, "doc").has_value());
    const QByteArray assinado = a.ssl.Assinar(d + c.texto, "doc", "inf");
    EXPECT_EQ(Xmlsec1(assinado, "inf").exitCode, 0);
    if (c.gemeo.isEmpty()) continue;
    ASSERT_TRUE(LocalizarInsercaoNoTexto(d + c.gemeo, "doc").has_value());
    EXPECT_EQ(assinado, a.ssl.Assinar(d + c.gemeo, "doc", "inf"));
  }
}

// The references of quotes and apostrophes that the writer makes are written as the characters,
// as writing the whole tree writes them, while the signature goes into the bytes read.
TEST(TDFeSSLXmlSignLibXml2, AspasEApostrofosComoALibXml2Grava) {
  Assinador a;
  const QByteArray d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const QByteArray xml =
      d +
      "<lote><doc><inf Id=\"A1\" a=\"x&#39;y&quot;z\"><v>&quot;a&#39;b&apos;&amp;&lt;&gt;</v>"
      "</inf></doc><w>&quot;</w></lote>";
  const auto pos = LocalizarInsercaoNoTexto(xml, "doc");
  ASSERT_TRUE(pos.has_value());
  EXPECT_EQ(pos->trocas.size(), 5u);
  const QByteArray assinado = a.ssl.Assinar(xml, "doc", "inf");
  EXPECT_TRUE(assinado.contains("a=\"x'y&quot;z\"><v>\"a'b'&amp;&lt;&gt;</v></inf><Signature "));
  EXPECT_TRUE(assinado.endsWith("</Signature></doc><w>\"</w></lote>")) << assinado.toStdString();
  EXPECT_EQ(assinado, a.ssl.Assinar(ComEspacoNaRaiz(xml), "doc", "inf"));
  EXPECT_EQ(Xmlsec1(assinado, "inf").exitCode, 0);
}

// Namespaces declared with a prefix above the signed element and above the Signature are
// canonicalised as in place.
TEST(TDFeSSLXmlSignLibXml2, NamespacesComPrefixoEmEscopo) {
  Assinador a;
  const QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lote xmlns:x=\"urn:x\" xmlns=\"urn:lote\"><doc "
      "xmlns:y=\"urn:y\">"
      "<inf Id=\"A1\" x:a=\"1\"><v y:b=\"2\"><![CDATA[a<b]]></v></inf></doc></lote>";
  ASSERT_TRUE(LocalizarInsercaoNoTexto(xml, "doc").has_value());
  const QByteArray assinado = a.ssl.Assinar(xml, "doc", "inf");
  EXPECT_TRUE(assinado.contains("</inf><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
  EXPECT_EQ(assinado, a.ssl.Assinar(ComEspacoNaRaiz(xml), "doc", "inf"));
  EXPECT_EQ(Xmlsec1(assinado, "inf").exitCode, 0);
  QString msg;
  EXPECT_TRUE(a.ssl.VerificarAssinatura(assinado, msg, "inf")) << msg.toStdString();
}

}  // namespace
