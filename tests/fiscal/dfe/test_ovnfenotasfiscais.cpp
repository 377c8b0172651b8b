// The note list: presets of a new note, generation and file names, signature with the
// certificate check and the NFC-e QR code, schema and signature checks, loading several notes
// from one text or file, saving, the DANFE link and the print hooks.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include "base/ansi.h"
#include "base/excecoes.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovxmlutil.h"
#include "net/mail/ovmail.h"
#include "qt_gtest_print.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"

namespace {

const QString kSchemas = zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4");
// A processed sample: the note together with its protocol, inside nfeProc.
const QString kServico = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/uninfe_NF-e_Servico.xml");

// A component ready to sign with the certificate of the fixture note's emitter (11.222.333/0001-81).
void Preparar(TOvNFe& nfe, const QString& pasta, const zuntest::TestCert& cert = zuntest::testCerts().outra) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(libOpenSSL);
  c.Certificados().SetArquivoPFX(cert.pfx);
  c.Certificados().SetSenha(zuntest::testCerts().senha);
  c.Arquivos().SetPathSchemas(kSchemas);
  c.Arquivos().SetPathSalvar(pasta);
  c.Arquivos().PathNFe = pasta;
  // Signing would otherwise write the XML to the folder by itself. AssinaValidaEVerifica turns
  // this on again after the call.
  c.Arquivos().Salvar = false;
  c.WebServices().Ambiente = taProducao;
}

// The note stays in the component's list and must not be deleted by the caller. It has no key
// until its XML is generated; NomeDoArquivoCompleto relies on that.
NotaFiscal* NovaNota(TOvNFe& nfe) {
  NotaFiscal* n = nfe.NotasFiscais().Add();
  zuntest::preencherNotaFixture(n->NFe());
  return n;
}

// Returns the message of the component's own exception family and an empty text when f does not
// throw. An exception outside that family goes on and fails the test.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

QString TextoDoArquivo(const QString& caminho) { return DecodificarXML(zuntest::readFile(caminho)); }

// Records what the list and the notes ask of a DANFE.
class DanfeRegistro : public TOvDFeDANFeReport {
 public:
  // One entry for each call, in call order. A null note stands for the whole list, which is how
  // the list's own print methods reach the report.
  QStringList chamadas;
  void ImprimirDANFE(TNFe* n) override {
    chamadas << (n ? "DANFE " + QString::number(n->Ide.nNF) : "DANFE lista");
  }
  void ImprimirDANFECancelado(TNFe* n) override { chamadas << (n ? "cancelado nota" : "cancelado lista"); }
  void ImprimirDANFEResumido(TNFe* n) override { chamadas << (n ? "resumido nota" : "resumido lista"); }
  void ImprimirDANFEPDF(TNFe* n) override {
    chamadas << (n ? "PDF " + QString::number(n->Ide.nNF) : "PDF lista");
  }
  void ImprimirDANFEResumidoPDF(TNFe* n) override {
    chamadas << (n ? "resumido PDF nota" : "resumido PDF lista");
  }
};

}  // namespace

TEST(NotaFiscal, NovaNotaTomaOsPadroesDaConfiguracao) {
  struct Caso {
    TfisModeloDF modelo;
    TfisVersaoDF versao;
    TfisTipoEmissao emissao;
    int modeloEsperado;
    double versaoEsperada;
  };
  // The two rows differ in every setting, so a preset fixed in the code could match one of them
  // but not both.
  const Caso casos[] = {{moNFe, ve400, teNormal, 55, 4.0}, {moNFCe, ve310, teOffLine, 65, 3.1}};
  for (const Caso& k : casos) {
    TOvNFe comp;
    comp.Configuracoes().Geral().SetModeloDF(k.modelo);
    comp.Configuracoes().Geral().SetVersaoDF(k.versao);
    comp.Configuracoes().Geral().FormaEmissao = k.emissao;
    comp.Configuracoes().WebServices().Ambiente = taProducao;
    DanfeRegistro danfe;
    danfe.SetTipoDANFE(tiPaisagem);
    // The report has to be linked before Add, because the new note takes its print type from it at
    // that moment.
    comp.SetDANFE(&danfe);
    const TNFe& n = comp.NotasFiscais().Add()->NFe();
    EXPECT_EQ(n.Ide.modelo, k.modeloEsperado);
    EXPECT_DOUBLE_EQ(n.infNFe.Versao(), k.versaoEsperada);
    EXPECT_EQ(n.Ide.tpNF, tnSaida);
    EXPECT_EQ(n.Ide.indPag, ipVista);
    EXPECT_EQ(n.Ide.verProc, "OvNFe");
    EXPECT_EQ(n.Ide.tpAmb, taProducao);
    EXPECT_EQ(n.Ide.tpEmis, k.emissao);
    EXPECT_EQ(n.Ide.tpImp, tiPaisagem);
    EXPECT_EQ(n.Emit.EnderEmit.nro, "SEM NUMERO");
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n.Dest.EnderDest.xPais, "BRASIL");
    // The report is declared after the component and would be destroyed first, so the link is
    // undone while both still exist.
    comp.SetDANFE(nullptr);
  }
}

TEST(NotaFiscal, XMLOriginalDecideOAssinado) {
  TOvNFe comp;
  NotaFiscal* n = comp.NotasFiscais().Add();
  // UTF-8 bytes without a declaration gain it and keep their bytes.
  const QByteArray assinado =
      QStringLiteral("<NFe><infNFe>Ação</infNFe><Signature>x</Signature></NFe>").toUtf8();
  // Text that already holds a Signature counts as signed: XMLAssinado returns it unchanged, with
  // no certificate set up in this test.
  n->SetXMLOriginal(assinado);
  EXPECT_EQ(n->XMLOriginal(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + assinado);
  EXPECT_EQ(n->XMLAssinado(), n->XMLOriginal());
  // Bytes in another declared encoding are written again as UTF-8; a UTF-8 byte-order mark goes.
  n->SetXMLOriginal("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe><infNFe>A\xE7\xE3o</infNFe></NFe>");
  EXPECT_EQ(
      n->XMLOriginal(),
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><infNFe>Ação</infNFe></NFe>").toUtf8());
  // Here the encoding is already right, so only the mark goes and the lower-case "utf-8" of the
  // declaration stays as it was written.
  n->SetXMLOriginal("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe><infNFe/></NFe>");
  EXPECT_EQ(n->XMLOriginal(), "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe><infNFe/></NFe>");
  // Unsigned: reading the signed text would sign it, so only the stored state is looked at here.
  NotaFiscal copia(&comp.NotasFiscais());
  copia.Assign(*n);
  EXPECT_EQ(copia.XMLOriginal(), n->XMLOriginal());
}

TEST(NotaFiscal, NomeDoArquivoCompleto) {
  zuntest::FusoFixo fuso;
  const QString pasta = zuntest::makeTempDir();
  TOvNFe comp;
  Preparar(comp, pasta);
  NotaFiscal* n = NovaNota(comp);
  // The default name is built from the access key, and a note has none before GerarXML.
  EXPECT_EQ(Mensagem([&] { n->CalcularNomeArquivoCompleto(); }), "ID Inválido. Impossível Salvar XML");
  n->GerarXML();
  const QString chave = n->NumID();
  ASSERT_EQ(chave.size(), 44);
  struct Caso {
    QString nome, pasta, esperado;
  };
  // A name with its own path makes the folder argument irrelevant. An empty name becomes the key
  // plus -nfe.xml, a folder without a final slash gains one, and with neither given the folder
  // comes from the configuration for this emitter and model 55.
  const Caso casos[] = {
      {"/outra/pasta/nota.xml", "/ignorada", "/outra/pasta/nota.xml"},
      {"", "/tmp/sem-barra", "/tmp/sem-barra/" + chave + "-nfe.xml"},
      {"nota.xml", "/tmp/com-barra/", "/tmp/com-barra/nota.xml"},
      {"", "",
       comp.Configuracoes().Arquivos().GetPathNFe(0, n->NFe().Emit.CNPJCPF, n->NFe().Emit.IE, 55) + "/" +
           chave + "-nfe.xml"},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(n->CalcularNomeArquivoCompleto(k.nome, k.pasta), k.esperado) << k.nome;
}

// What the reader read with a doubt reaches the caller as the note's alerts; a damaged amount
// is refused and the note keeps nothing of the document.
TEST(NotaFiscal, LerXMLDevolveOsAlertasDaLeitura) {
  TOvNFe comp;
  NotaFiscal* n = comp.NotasFiscais().Add();
  QByteArray xml = zuntest::readFile(kServico);
  ASSERT_TRUE(xml.contains("<cMunFG>5300108<"));
  // The replacement is made on a copy, because replace changes the array in place and the
  // untouched document is read next.
  n->LerXML(QByteArray(xml).replace("<cMunFG>5300108<", "<cMunFG>x<"));
  EXPECT_TRUE(n->Alertas().startsWith(QStringLiteral("Tag <cMunFG> com conteúdo não numérico")))
      << n->Alertas();
  n->LerXML(xml);
  // Each read starts its own alerts, so those of the damaged text do not stay on the note.
  EXPECT_EQ(n->Alertas(), QString());
  const QString chave = n->NumID();
  // The 5 is the length of the tag <vNF>, so the x lands right before the first digit of the
  // amount. A doubtful city code only earns an alert, while an unreadable amount stops the read.
  xml.replace(xml.indexOf("<vNF>") + 5, 0, "x");
  EXPECT_THROW(n->LerXML(xml), EConvertError);
  // The note held a good document a moment ago. After the failed read even that is gone, so no
  // caller can go on with a mix of old and new data.
  EXPECT_TRUE(n->NFe().infNFe.ID.isEmpty()) << chave;
}

TEST(NotaFiscal, GerarComNovaChaveRenomeiaNaMesmaPasta) {
  zuntest::FusoFixo fuso;
  const QString pasta = zuntest::makeTempDir();
  TOvNFe comp;
  Preparar(comp, pasta);
  NotaFiscal* n = NovaNota(comp);
  n->GerarXML();
  EXPECT_TRUE(n->Alertas().isEmpty()) << n->Alertas();
  EXPECT_TRUE(CabecalhoIndicaUTF8(n->XMLOriginal()));
  // A folder other than the configured one shows that renaming keeps the folder of the current
  // name instead of going back to the default.
  n->SetNomeArq(pasta + "/guardadas/antiga-nfe.xml");
  n->GerarXML();  // same key: the name stays
  EXPECT_EQ(n->NomeArq(), pasta + "/guardadas/antiga-nfe.xml");
  // The note number is part of the access key, so changing it gives the next GerarXML a new key,
  // and only the file name part follows it.
  n->NFe().Ide.nNF += 1;
  n->GerarXML();
  EXPECT_EQ(n->NomeArq(), pasta + "/guardadas/" + n->NumID() + "-nfe.xml");
}

TEST(NotaFiscal, AssinaValidaEVerifica) {
  zuntest::FusoFixo fuso;
  const QString pasta = zuntest::makeTempDir();
  TOvNFe comp;
  Preparar(comp, pasta);
  comp.Configuracoes().Arquivos().Salvar = true;
  // With accents removed, the accented text checked below would not reach the XML at all.
  comp.Configuracoes().Geral().RetirarAcentos = false;
  NotaFiscal* n = NovaNota(comp);
  n->NFe().InfAdic.infCpl = QStringLiteral("ÇÃO É ÚTIL");
  n->Assinar();
  EXPECT_TRUE(n->XMLAssinado().contains("<Signature"));
  EXPECT_EQ(n->XMLOriginal(), n->XMLAssinado());
  const TSignature& s = n->NFe().signature;
  // The signature refers to the signed element by its Id, which is "NFe" followed by the 44 digits
  // of the key.
  EXPECT_EQ(s.URI, "#NFe" + n->NumID());
  EXPECT_FALSE(s.DigestValue.isEmpty());
  EXPECT_FALSE(s.SignatureValue.isEmpty());
  EXPECT_FALSE(s.X509Certificate.isEmpty());
  EXPECT_NO_THROW(n->Validar());
  EXPECT_TRUE(n->VerificarAssinatura()) << n->ErroValidacao();
  QString erros;
  EXPECT_TRUE(comp.NotasFiscais().VerificarAssinatura(erros)) << erros;

  // Saved on signing under the default name; the bytes are the note's UTF-8.
  const QString salvo = n->CalcularNomeArquivoCompleto();
  ASSERT_TRUE(QFile::exists(salvo));
  // Saving on signing does not record a file name on the note. NomeArq is set by loading and by
  // GravarXML, so an empty one here does not mean that no file exists.
  EXPECT_TRUE(n->NomeArq().isEmpty());
  const QByteArray bytes = zuntest::readFile(salvo);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_TRUE(bytes.contains(QStringLiteral("ÇÃO É ÚTIL").toUtf8())) << bytes.right(400).constData();
  EXPECT_EQ(bytes, n->XMLAssinado());
  {
    // Loaded back from its file or from its text, the note holds the very bytes that were signed.
    TOvNFe outro;
    // Only the SSL library is set up here, with no certificate: checking a signature does not need
    // one configured.
    outro.Configuracoes().Geral().SetSSLLib(libOpenSSL);
    ASSERT_TRUE(outro.NotasFiscais().LoadFromFile(salvo));
    // The second load adds to the list, so index 0 came from the file and index 1 from the text.
    ASSERT_TRUE(outro.NotasFiscais().LoadFromString(QString::fromUtf8(bytes)));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(outro.NotasFiscais()[i]->XMLOriginal(), bytes) << i;
      EXPECT_TRUE(outro.NotasFiscais()[i]->VerificarAssinatura()) << outro.NotasFiscais()[i]->ErroValidacao();
    }
    EXPECT_EQ(outro.NotasFiscais()[0]->NFe().InfAdic.infCpl, QStringLiteral("ÇÃO É ÚTIL"));
  }

  // A changed signed text fails the signature check with the note number.
  const QByteArray acentuado = QStringLiteral("ÇÃO É ÚTIL").toUtf8();
  ASSERT_TRUE(n->XMLOriginal().contains(acentuado));
  // The changed words lie inside the signed element, so its digest no longer matches. Only the
  // text is replaced; the note's number for the message still comes from the data object.
  n->SetXMLOriginal(QByteArray(n->XMLOriginal()).replace(acentuado, "OUTRO TEXTO"));
  EXPECT_FALSE(n->VerificarAssinatura());
  EXPECT_TRUE(n->ErroValidacao().startsWith(
      "Falha na validação da assinatura da nota: " + QString::number(n->NFe().Ide.nNF) + "\r\n"))
      << n->ErroValidacao();
  EXPECT_FALSE(comp.NotasFiscais().VerificarAssinatura(erros));
  // The list joins the messages of its notes and ends each with a line break, which is why one
  // failing note gives its own message plus CRLF.
  EXPECT_EQ(erros, n->ErroValidacao() + "\r\n");
}

TEST(NotaFiscal, CertificadoDeOutroContribuinte) {
  zuntest::FusoFixo fuso;
  TOvNFe comp;
  Preparar(comp, zuntest::makeTempDir(), zuntest::testCerts().loja);
  NotaFiscal* n = NovaNota(comp);
  EXPECT_EQ(Mensagem([&] { n->Assinar(); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  // The refusal comes before any XML is generated, so the note is left as it was.
  EXPECT_TRUE(n->XMLOriginal().isEmpty());
  // With a hook before signing the check is the hook's business.
  bool chamado = false;
  // The hook gets the text by reference and leaves it alone here. Its presence is enough to skip
  // the CNPJ comparison, and the note is then signed with the configured certificate although it
  // belongs to someone else.
  comp.SetOnAntesDeAssinar([&](QByteArray&, const QString&, const QString&, const QString&, const QString&,
                               const QString&) { chamado = true; });
  EXPECT_NO_THROW(n->Assinar());
  EXPECT_TRUE(chamado);
  EXPECT_TRUE(n->XMLAssinado().contains("<Signature"));
}

TEST(NotaFiscal, LeituraDoAssinadoAssinaANota) {
  zuntest::FusoFixo fuso;
  TOvNFe comp;
  Preparar(comp, zuntest::makeTempDir());
  NotaFiscal* n = NovaNota(comp);
  n->GerarXML();
  // This has to come before the next check. Reading XMLAssinado on an unsigned note signs it,
  // fills its signature data and so needs a certificate; XMLOriginal just returns what is stored.
  EXPECT_FALSE(n->XMLOriginal().contains("<Signature"));
  EXPECT_TRUE(n->XMLAssinado().contains("<Signature"));
  EXPECT_FALSE(n->NFe().signature.DigestValue.isEmpty());
}

TEST(NotaFiscal, NFCeAssinadaLevaQRCode) {
  zuntest::FusoFixo fuso;
  // The keys with the suffix _2.00 sit beside plain ones with other addresses. With QR code
  // version 2.00 configured, the suffixed ones have to be picked, which the distinct paths make
  // visible.
  const QStringList tabela{"[NFCe_SP_P]", "URL-QRCode_2.00=https://qr.sp/qrcode",
                           "URL-QRCode=https://qr.sp/v0", "URL-ConsultaNFCe_2.00=https://qr.sp/consulta",
                           "URL-ConsultaNFCe=https://qr.sp/c0"};
  struct Caso {
    TfisVersaoDF versao;
    // Whether the consultation address is expected in the note: the 4.00 layout has it, the 3.10
    // layout does not.
    bool urlChave;
  };
  for (const Caso k : {Caso{ve400, true}, Caso{ve310, false}}) {
    TOvNFe comp;
    Preparar(comp, zuntest::makeTempDir());
    comp.Configuracoes().Geral().SetModeloDF(moNFCe);
    comp.Configuracoes().Geral().VersaoQRCode = veqr200;
    comp.Configuracoes().Geral().SetIdCSC("1");
    comp.Configuracoes().Geral().SetCSC("ABCDEF123456");
    comp.Configuracoes().WebServices().SetParams(tabela);
    NotaFiscal* n = NovaNota(comp);
    // Set after the fixture has filled the note, so that these values are the ones signed,
    // whatever the fixture brings.
    n->NFe().Ide.modelo = 65;
    n->NFe().infNFe.setVersao(VersaoDFParaNumero(k.versao));
    n->Assinar();
    const TinfNFeSupl& supl = n->NFe().infNFeSupl;
    EXPECT_FALSE(supl.qrCode.isEmpty());
    EXPECT_EQ(supl.urlChave.isEmpty(), !k.urlChave);
    if (k.versao == ve400) {
      // The QR code's parameter holds the key, QR version 2, environment 1 for production and the
      // CSC id 1, separated by bars; what follows is left open.
      EXPECT_TRUE(supl.qrCode.startsWith("https://qr.sp/qrcode?p=" + n->NumID() + "|2|1|1|")) << supl.qrCode;
      EXPECT_EQ(supl.urlChave, "https://qr.sp/consulta");
    }
    // The QR-code group sits in the signed text, outside the signed element.
    EXPECT_TRUE(n->XMLAssinado().contains("<infNFeSupl>"));
    EXPECT_TRUE(n->XMLAssinado().contains("<Signature"));
    EXPECT_TRUE(n->VerificarAssinatura()) << n->ErroValidacao();
  }
}

TEST(NotaFiscal, ValidarMostraOuEscondeODetalhe) {
  zuntest::FusoFixo fuso;
  for (const bool exibir : {true, false}) {
    TOvNFe comp;
    Preparar(comp, zuntest::makeTempDir());
    comp.Configuracoes().Geral().ExibirErroSchema = exibir;
    NotaFiscal* n = NovaNota(comp);
    n->Assinar();
    // Changing only the stored text lets the schema check fail while the data object keeps model
    // 55. The edit comes after signing, because signing generates the text again.
    n->SetXMLOriginal(
        QByteArray(n->XMLOriginal()).replace("<mod>55</mod>", "<mod>99</mod>"));  // outside the schema
    const QString msg = Mensagem([&] { n->Validar(); });
    // The short message is the heading with the note number plus the note's alerts. The complete
    // one adds the schema detail after a line break, and ExibirErroSchema only chooses which of
    // the two the exception shows; both are stored on the note either way.
    const QString curto =
        "Falha na validação dos dados da nota: " + QString::number(n->NFe().Ide.nNF) + "\r\n" + n->Alertas();
    EXPECT_EQ(n->ErroValidacao(), curto);
    EXPECT_TRUE(n->ErroValidacaoCompleto().startsWith(curto + "\r\n"));
    EXPECT_TRUE(n->ErroValidacaoCompleto().contains("mod")) << n->ErroValidacaoCompleto();
    EXPECT_EQ(msg, exibir ? n->ErroValidacaoCompleto() : curto);
  }
}

TEST(NotasFiscais, CarregaVariasNotasDeUmTexto) {
  TOvNFe comp;
  comp.Configuracoes().Geral().SetSSLLib(libOpenSSL);
  comp.Configuracoes().Arquivos().SetPathSchemas(kSchemas);
  const QString proc = TextoDoArquivo(kServico);
  // Two processed notes one after the other: each keeps its protocol and validates alone.
  ASSERT_TRUE(comp.NotasFiscais().LoadFromString(proc + "\n" + SemDeclaracaoXML(proc)));
  ASSERT_EQ(comp.NotasFiscais().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    NotaFiscal* n = comp.NotasFiscais()[i];
    EXPECT_EQ(n->cStat(), 100);
    EXPECT_TRUE(n->Confirmada());
    EXPECT_FALSE(n->Cancelada());
    EXPECT_EQ(n->NumID().size(), 44);
    EXPECT_TRUE(n->XMLOriginal().contains("<nfeProc"));
    EXPECT_NO_THROW(n->Validar());
    EXPECT_TRUE(n->VerificarAssinatura()) << n->ErroValidacao();
  }
  // Two bare NFe elements.
  const qsizetype ini = proc.indexOf("<NFe ");
  // The 6 is the length of </NFe>, so the slice ends right after the closing tag and leaves out
  // the protocol that follows it.
  const QString nfe = proc.mid(ini, proc.indexOf("</NFe>") + 6 - ini);
  ASSERT_TRUE(nfe.startsWith("<NFe"));
  comp.NotasFiscais().Clear();
  ASSERT_TRUE(comp.NotasFiscais().LoadFromString(nfe + nfe, true));
  ASSERT_EQ(comp.NotasFiscais().Count(), 2);
  EXPECT_EQ(comp.NotasFiscais()[1]->cStat(), 0);
  // The same note twice gives two entries with one key: loading does not look for duplicates.
  EXPECT_EQ(comp.NotasFiscais()[1]->NumID(), comp.NotasFiscais()[0]->NumID());
  // Nothing that looks like a note: nothing added.
  comp.NotasFiscais().Clear();
  EXPECT_FALSE(comp.NotasFiscais().LoadFromString("<nfeProc><outra/></nfeProc>"));
  EXPECT_EQ(comp.NotasFiscais().Count(), 0);
}

TEST(NotasFiscais, CarregarArquivoNomeiaSoAsNotasNovas) {
  const QString pasta = zuntest::makeTempDir();
  const QByteArray proc = zuntest::readFile(kServico);
  const QString arquivo = pasta + "/tres.xml";
  ASSERT_TRUE(zuntest::writeFile(
      arquivo, proc + "\n" + proc.mid(proc.indexOf("<nfeProc")) + "\n" + proc.mid(proc.indexOf("<nfeProc"))));
  TOvNFe comp;
  // A note already in the list with its own name. Loading must name only the notes it adds, so
  // this one is the check that the earlier part of the list is left alone.
  comp.NotasFiscais().Add()->SetNomeArq("/antes.xml");
  ASSERT_TRUE(comp.NotasFiscais().LoadFromFile(arquivo));
  ASSERT_EQ(comp.NotasFiscais().Count(), 4);
  EXPECT_EQ(comp.NotasFiscais()[0]->NomeArq(), "/antes.xml");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(comp.NotasFiscais()[i]->NomeArq(), arquivo);
  EXPECT_EQ(comp.NotasFiscais()[3]->NFe().Emit.xNome, comp.NotasFiscais()[1]->NFe().Emit.xNome);
  // A file that does not exist raises an exception with a message; it does not come back as false.
  EXPECT_FALSE(Mensagem([&] { comp.NotasFiscais().LoadFromFile(pasta + "/nao-existe.xml"); }).isEmpty());

  // A UTF-8 file without a declaration is UTF-8 (the XML default), capitals with accents too.
  QByteArray semDeclaracao = proc.mid(proc.indexOf("<nfeProc"));
  // The 7 is the length of <xNome>, so the position is that of the first name in the document, the
  // emitter's.
  const qsizetype nome = semDeclaracao.indexOf("<xNome>") + 7;
  semDeclaracao.replace(nome, semDeclaracao.indexOf("</xNome>") - nome,
                        QStringLiteral("AÇOUGUE SÃO JOÃO").toUtf8());
  ASSERT_TRUE(zuntest::writeFile(pasta + "/utf8.xml", semDeclaracao));
  comp.NotasFiscais().Clear();
  ASSERT_TRUE(comp.NotasFiscais().LoadFromFile(pasta + "/utf8.xml"));
  EXPECT_EQ(comp.NotasFiscais()[0]->NFe().Emit.xNome, QStringLiteral("AÇOUGUE SÃO JOÃO"));
}

TEST(NotasFiscais, GravarXMLDaListaEDaNota) {
  zuntest::FusoFixo fuso;
  const QString pasta = zuntest::makeTempDir();
  TOvNFe comp;
  Preparar(comp, pasta);
  NotaFiscal* a = NovaNota(comp);
  NotaFiscal* b = NovaNota(comp);
  // A different number gives a different key. With the same one, both notes would share a default
  // file name and the second would overwrite the first.
  b->NFe().Ide.nNF += 1;
  ASSERT_TRUE(comp.NotasFiscais().GravarXML());  // each under its own default name
  for (NotaFiscal* n : {a, b}) {
    EXPECT_EQ(QFileInfo(n->NomeArq()).fileName(), n->NumID() + "-nfe.xml");
    EXPECT_EQ(zuntest::readFile(n->NomeArq()), n->XMLOriginal());
  }
  // The folder does not exist yet and has to be created on the way. The note then remembers this
  // new place instead of the earlier default one.
  ASSERT_TRUE(a->GravarXML("copia.xml", pasta + "/outra"));
  EXPECT_EQ(a->NomeArq(), pasta + "/outra/copia.xml");
  EXPECT_TRUE(QFile::exists(pasta + "/outra/copia.xml"));

  // The note read back from its file is the same note.
  TOvNFe outro;
  ASSERT_TRUE(outro.NotasFiscais().LoadFromFile(b->NomeArq()));
  EXPECT_EQ(outro.NotasFiscais()[0]->NumID(), b->NumID());
  EXPECT_EQ(outro.NotasFiscais()[0]->NFe().Det.Count(), b->NFe().Det.Count());

  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  // Leaves old content in the buffer and the position at its end. GravarStream has to empty it
  // first, or the note would follow the old bytes.
  buf.write("lixo anterior que deve sumir");
  ASSERT_TRUE(a->GravarStream(&buf));
  EXPECT_EQ(buf.data(), a->XMLOriginal());
}

TEST(NotasFiscais, ListaVaziaEOperacoesEmTodas) {
  TOvNFe comp;
  // A leftover text shows that the message replaces what the caller's string held and is not added
  // to it.
  QString erros = "antigo";
  EXPECT_FALSE(comp.NotasFiscais().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFe carregada");
  comp.Configuracoes().Geral().SetModeloDF(moNFCe);
  EXPECT_FALSE(comp.NotasFiscais().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFCe carregada");
  // An empty list fails the signature check but passes the business rules, and the message is
  // cleared on success.
  EXPECT_TRUE(comp.NotasFiscais().ValidarRegrasdeNegocios(erros));
  EXPECT_TRUE(erros.isEmpty());
  EXPECT_FALSE(comp.NotasFiscais().GravarTXT());
  EXPECT_EQ(Mensagem([] { TNotasFiscais l(nullptr); }), "AOwner deve ser do tipo TOvNFe");

  NotaFiscal* a = comp.NotasFiscais().Add();
  // Inserting at 0 moves the first note to index 1, and the pointer to it stays good, as the next
  // two checks show.
  NotaFiscal* primeiro = comp.NotasFiscais().Insert(0);
  EXPECT_EQ(comp.NotasFiscais()[0], primeiro);
  EXPECT_EQ(comp.NotasFiscais()[1], a);
  a->SetXMLOriginal("<NFe/>");
  // SetItem copies the content into the note already at that index, so the pointer to it remains
  // the list's first entry.
  comp.NotasFiscais().SetItem(0, *a);
  EXPECT_EQ(primeiro->XMLOriginal(), a->XMLOriginal());
}

TEST(NotasFiscais, ImprimirPedeODANFEVinculado) {
  zuntest::FusoFixo fuso;
  TOvNFe comp;
  NotaFiscal* n = NovaNota(comp);
  // Without a report, printing raises an error. The note and the list spell the component's name
  // differently, and the model changes it again, so each text is matched as it is.
  EXPECT_EQ(Mensagem([&] { n->Imprimir(); }), "Componente DANFe não associado.");
  EXPECT_EQ(Mensagem([&] { n->ImprimirPDF(); }), "Componente DANFe não associado.");
  EXPECT_EQ(Mensagem([&] { comp.NotasFiscais().ImprimirResumido(); }), "Componente DANFE não associado.");
  comp.Configuracoes().Geral().SetModeloDF(moNFCe);
  EXPECT_EQ(Mensagem([&] { n->Imprimir(); }), "Componente DANFCe não associado.");

  DanfeRegistro danfe;
  // Linking from the component also sets the report's way back, which it needs to get at the notes
  // when called for the whole list.
  comp.SetDANFE(&danfe);
  EXPECT_EQ(danfe.OvNFe(), &comp);
  n->Imprimir();
  n->ImprimirPDF();
  comp.NotasFiscais().Imprimir();
  comp.NotasFiscais().ImprimirCancelado();
  comp.NotasFiscais().ImprimirResumido();
  comp.NotasFiscais().ImprimirPDF();
  comp.NotasFiscais().ImprimirResumidoPDF();
  const QString nNF = QString::number(n->NFe().Ide.nNF);
  EXPECT_EQ(danfe.chamadas, QStringList({"DANFE " + nNF, "PDF " + nNF, "DANFE lista", "cancelado lista",
                                         "resumido lista", "PDF lista", "resumido PDF lista"}));
  // What the DANFE reads of the component.
  EXPECT_EQ(comp.NotasFiscaisCount(), 1);
  EXPECT_EQ(comp.NotaFiscalNFe(0), &n->NFe());
  // An index past the end gives a null pointer, so a report can ask without checking the count
  // first.
  EXPECT_EQ(comp.NotaFiscalNFe(1), nullptr);
}

TEST(OvNFe, VinculoComODANFENosDoisSentidos) {
  TOvNFe comp;
  // Held by a unique_ptr so that it can be destroyed in the middle of the test while the component
  // lives on.
  auto primeiro = std::make_unique<DanfeRegistro>();
  DanfeRegistro segundo;
  comp.SetDANFE(primeiro.get());
  EXPECT_EQ(primeiro->OvNFe(), &comp);
  comp.SetDANFE(&segundo);  // the old report loses its back link
  EXPECT_EQ(primeiro->OvNFe(), nullptr);
  EXPECT_EQ(segundo.OvNFe(), &comp);
  primeiro->SetOvNFe(&comp);  // from the report's side
  EXPECT_EQ(comp.DANFE(), primeiro.get());
  EXPECT_EQ(segundo.OvNFe(), nullptr);
  primeiro.reset();  // removing the report clears the link
  EXPECT_EQ(comp.DANFE(), nullptr);
  {
    // The opposite order of ends: here the component goes first, at the close of the block, and
    // has to clear the pointer in the report that outlives it.
    TOvNFe outro;
    outro.SetDANFE(&segundo);
  }
  EXPECT_EQ(segundo.OvNFe(), nullptr);
}

// Writes the PDF file a real DANFE would, so that the mail can attach it.
class DanfePDF : public DanfeRegistro {
 public:
  void ImprimirDANFEPDF(TNFe* n) override {
    DanfeRegistro::ImprimirDANFEPDF(n);
    QDir().mkpath(PathPDF());
    // The file is named as the mail looks for it: the ID without its first three letters "NFe",
    // then -nfe.pdf. The note is dereferenced, so this report serves only calls made for a single
    // note.
    zuntest::writeFile(ComBarraFinal(PathPDF()) + n->infNFe.ID.mid(3) + "-nfe.pdf", "%PDF-1.4 teste");
  }
};

TEST(NotaFiscal, EmailLevaOXMLEOPDFDoDANFE) {
  zuntest::FusoFixo fuso;
  TOvNFe comp;
  Preparar(comp, zuntest::makeTempDir());
  NotaFiscal* n = NovaNota(comp);
  EXPECT_EQ(Mensagem([&] { n->EnviarEmail("a@b.c", "x"); }), "Componente OvMail não associado");

  zuntest::SmtpSink sink;
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro;
  TOvMail mail;
  mail.setHost("127.0.0.1");
  // The port is asked for only after start has succeeded.
  mail.setPort(sink.portText());
  mail.setFrom("loja@zun.test");
  comp.SetMAIL(&mail);
  const QString anexo = zuntest::makeTempDir() + "/condicoes.txt";
  zuntest::writeFile(anexo, "condições");
  const QStringList anexos{anexo}, corpo{"Segue a nota"};
  // Without a DANFE the PDF is left out and nothing fails.
  n->EnviarEmail("cliente@zun.test", "Sua NF-e", &corpo, true, nullptr, &anexos);
  DanfePDF danfe;
  danfe.SetPathPDF(zuntest::makeTempDir());
  // Linked between the two mails, so that the first goes out without a report and the second with
  // one, all arguments being equal.
  comp.SetDANFE(&danfe);
  n->EnviarEmail("cliente@zun.test", "Sua NF-e", &corpo, true, nullptr, &anexos);
  ASSERT_EQ(sink.messageCount(), 2);

  auto nomes = [&](int m) {
    QStringList r;
    // Walks the tree of mail parts depth first and collects the file names in order of appearance.
    // It is a std::function because the lambda has to call itself. Message numbers count from 1.
    std::function<void(const QJsonObject&)> visitar = [&](const QJsonObject& parte) {
      if (!parte.value("filename").toString().isEmpty()) r << parte.value("filename").toString();
      for (const QJsonValue v : parte.value("parts").toArray()) visitar(v.toObject());
    };
    visitar(sink.parsed(m).value("tree").toObject());
    return r;
  };
  const QString xml = n->NumID() + "-nfe.xml";
  EXPECT_EQ(nomes(1), QStringList({xml, "condicoes.txt"}));
  // The order is fixed: the note's XML, then the caller's attachments, then the PDF.
  EXPECT_EQ(nomes(2), QStringList({xml, "condicoes.txt", n->NumID() + "-nfe.pdf"}));
  // A single entry shows that the PDF was asked for once, for this note, by the second mail only.
  EXPECT_EQ(danfe.chamadas, QStringList{"PDF " + QString::number(n->NFe().Ide.nNF)});
  EXPECT_TRUE(sink.rawMessage(2).contains("Sua NF-e"));
  comp.SetDANFE(nullptr);
}

TEST(NotasFiscais, GravarTXTDaNotaEDaLista) {
  zuntest::FusoFixo fuso;
  const QString pasta = zuntest::makeTempDir();
  TOvNFe comp;
  Preparar(comp, pasta);
  NotaFiscal* a = NovaNota(comp);
  NotaFiscal* b = NovaNota(comp);
  b->NFe().Ide.nNF += 1;
  // The note keeps the given name with .xml, while the text goes to the same name with .txt.
  ASSERT_TRUE(a->GravarTXT("nota.xml", pasta));
  EXPECT_EQ(a->NomeArq(), pasta + "/nota.xml");
  const QByteArray txt = zuntest::readFile(pasta + "/nota.txt");
  EXPECT_TRUE(txt.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << txt.left(80).constData();
  EXPECT_TRUE(txt.contains("|")) << txt.left(200).constData();

  ASSERT_TRUE(comp.NotasFiscais().GravarTXT());
  // The list writes all its notes into one file, NFe.TXT, in the configured folder. Skipping empty
  // parts drops the piece after the last CRLF.
  const QStringList linhas =
      QString::fromLatin1(zuntest::readFile(pasta + "/NFe.TXT")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.first(), "NOTA FISCAL|2");
  // One line A for each note, with layout version and ID, so two matches agree with the count of 2
  // in the heading.
  EXPECT_EQ(linhas.filter(QRegularExpression("^A\\|4\\.00\\|NFe")).size(), 2) << linhas.join('\n');
  EXPECT_TRUE(linhas.contains(QStringLiteral("C02|11222333000181")));
}

TEST(OvNFe, ContainerDeServicosUsaAListaDoComponente) {
  TOvNFe comp;
  TWebServices& ws = comp.WebServices();
  // Compared by address: a second call must not build another container, or state kept in the
  // first would be lost to its users.
  EXPECT_EQ(&comp.WebServices(), &ws);  // one container for the component's life
  EXPECT_EQ(ws.OvNFe(), &comp);
  // The container refers to the component's own note and event lists and not to copies, so what is
  // loaded into the component is what the services work on.
  EXPECT_EQ(ws.NotasFiscais(), &comp.NotasFiscais());
  EXPECT_EQ(ws.EventoNFe(), &comp.EventoNFe());
}
