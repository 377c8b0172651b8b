// Distribution and CSC messages: the request choices and NSU form, each docZip inflated
// (gzip, zlib, the size cap) and read by its kind, and the CSC request and answer.
#include <gtest/gtest.h>

#include "base/excecoes.h"
#include "fiscal/dfe/messages/csc.h"
#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovcompressao.h"
#include "nfe/esquema.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// Goes into the hand-written root tags and is also the last constructor argument of TDistDFeInt,
// so written requests and test documents share one namespace. It has no space at either end, so a
// tag has to supply its own separators.
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// Composes the same 44-digit key on every call, so a test can put it into a document and compare
// the parsed value with a second call. The last digit is a modulo 11 check digit computed from the
// other 43.
QString Chave() {
  return ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 1), QStringLiteral("12345678000195"), 1, 123, 1,
                        12345678, 55);
}

// Builds one request and returns its XML. The CNPJ goes in with its mask, and the table below
// expects the bare 14 digits, so each case also covers the stripping. The result of GerarXML is
// dropped because callers judge the text itself. The empty fifth constructor argument means no
// wrapper element, which leaves distDFeInt as the root for schema validation.
QString Pedido(const QString& nsu, const QString& chave, const QString& ult, int cUF = 35) {
  TDistDFeInt d(QStringLiteral("1.01"), true, QStringLiteral("chNFe"), QStringLiteral("consChNFe"), QString(),
                kNs);
  d.tpAmb = taHomologacao;
  d.cUFAutor = cUF;
  d.CNPJCPF = QStringLiteral("12.345.678/0001-95");
  d.NSU = nsu;
  d.Chave = chave;
  d.ultNSU = ult;
  // ArquivoFormatoXML is filled by this call, so it must come after all the assignments and before
  // the return.
  d.GerarXML();
  return d.Gerador.ArquivoFormatoXML;
}

// Always encodes the bytes as Base64, so a case that needs broken Base64 has to write its docZip
// by hand. The default NSU suits the first document of a batch; later documents pass 102 and 103
// to stay distinct.
QString DocZip(const QString& schema, const QByteArray& comprimido,
               const QString& nsu = QStringLiteral("000000000000101")) {
  return QStringLiteral("<docZip NSU=\"") + nsu + QStringLiteral("\" schema=\"") + schema +
         QStringLiteral("\">") + QString::fromLatin1(comprimido.toBase64()) + QStringLiteral("</docZip>");
}

// qCompress puts a four-byte uncompressed length before the zlib stream. Dropping those bytes
// leaves a plain zlib stream, without which the format could not be recognised by its header.
QByteArray Zlib(const QByteArray& dados) { return qCompress(dados).mid(4); }

// The envelope has fixed values: cStat 138, ultNSU ending in 103 and maxNSU ending in 200. Tests
// compare against these, so changing them here breaks assertions elsewhere. The docs text is
// inserted unescaped and must already be well-formed markup, or empty for a batch without
// documents.
QString Resposta(const QString& docs) {
  return QStringLiteral("<retDistDFeInt ") + kNs +
         QStringLiteral(
             " versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>1.4.0</verAplic>"
             "<cStat>138</cStat><xMotivo>Documento "
             "localizado</xMotivo><dhResp>2026-12-16T10:00:00-03:00</dhResp>"
             "<ultNSU>000000000000103</ultNSU><maxNSU>000000000000200</maxNSU><loteDistDFeInt>") +
         docs + QStringLiteral("</loteDistDFeInt></retDistDFeInt>");
}

}  // namespace

TEST(DistribuicaoDFe, PedidoEscolheUmaConsultaENSUComQuinzeDigitos) {
  const QString chave = Chave();
  // Each row gives the inputs and a fragment the XML must contain. A specific NSU wins over a key,
  // a key wins over ultNSU, and with none of them the request starts at zero. NSUs are left-padded
  // to fifteen digits, so "123" becomes twelve zeros and 123. Text with letters or with sixteen
  // digits becomes fifteen zeros and is not cut short. The cUFAutor 0 row shows the omission by
  // having CNPJ follow tpAmb directly.
  struct Caso {
    const char* nome;
    QString nsu, chave, ult;
    int cUF;
    QString trecho;
  } casos[] = {
      {"NSU específico", "123", {}, {}, 35, "<consNSU><NSU>000000000000123</NSU></consNSU></distDFeInt>"},
      {"NSU e chave: só o NSU",
       "5",
       chave,
       {},
       35,
       "<consNSU><NSU>000000000000005</NSU></consNSU></distDFeInt>"},
      {"chave", {}, chave, {}, 35, "<consChNFe><chNFe>" + chave + "</chNFe></consChNFe>"},
      {"sem nada: desde zero", {}, {}, {}, 35, "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
      {"NSU acima de 32 bits fica inteiro",
       {},
       {},
       "987654321012345",
       35,
       "<ultNSU>987654321012345</ultNSU>"},
      {"NSU com letras", {}, {}, "12a", 35, "<ultNSU>000000000000000</ultNSU>"},
      {"NSU de dezesseis dígitos", {}, {}, "1234567890123456", 35, "<ultNSU>000000000000000</ultNSU>"},
      {"cUFAutor 0 não vai", {}, {}, "7", 0, "<tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString xml = Pedido(c.nsu, c.chave, c.ult, c.cUF);
    EXPECT_TRUE(xml.contains(c.trecho)) << xml;
    // The three counts are summed so that exactly one query group may appear, whichever it is. The
    // fragment check alone would not notice a second group written beside the expected one.
    EXPECT_EQ(xml.count(QStringLiteral("<consNSU>")) + xml.count(QStringLiteral("<consChNFe>")) +
                  xml.count(QStringLiteral("<distNSU>")),
              1);
    EXPECT_EQ(zuntest::errosDeEsquema(xml.toUtf8(),
                                      zuntest::fixturesDir() + "/schemas/PL_009_V4/distDFeInt_v1.01.xsd"),
              QStringList())
        << xml;
  }
  // With a wrapper name as the fifth argument, the request is written inside nfeDadosMsg instead
  // of standing alone.
  TDistDFeInt ruim(QStringLiteral("1.01"), true, QStringLiteral("chNFe"), QStringLiteral("consChNFe"),
                   QStringLiteral("nfeDadosMsg"), kNs);
  ruim.CNPJCPF = QStringLiteral("12345678000195");
  // The check digit of this key is 1, so putting 0 in its place keeps the length right and makes
  // only the check digit wrong.
  ruim.Chave = Chave().left(43) + QStringLiteral("0");
  // A false result means alerts were raised, not that nothing was written: the XML is still
  // produced and is inspected below.
  EXPECT_FALSE(ruim.GerarXML());
  EXPECT_TRUE(ruim.Gerador.ListaDeAlertas.join("|").contains(QStringLiteral("Chave do DFe inválida")));
  EXPECT_TRUE(ruim.Gerador.ArquivoFormatoXML.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt ")));
}

TEST(DistribuicaoDFe, RespostaComResumoEventoENotaEmGzipEZlib) {
  const QString chave = Chave();
  // Has no XML declaration, so the assertions on item a can show that one is put in front while
  // the original bytes stay as they were. The &amp;amp; in xNome must come back as a plain
  // ampersand, and the accents check the UTF-8 path.
  const QByteArray resumo =
      (QStringLiteral("<resNFe versao=\"1.01\" ") + kNs + QStringLiteral("><chNFe>") + chave +
       QStringLiteral("</chNFe><CNPJ>12345678000195</CNPJ><xNome>Padaria São João &amp; Filhos</xNome>"
                      "<IE>111111111111</IE><dhEmi>2026-12-01T08:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                      "<vNF>150.25</vNF><digVal>abc=</digVal><dhRecbto>2026-12-01T08:01:00-03:00</dhRecbto>"
                      "<nProt>135260000000001</nProt><cSitNFe>1</cSitNFe></resNFe>"))
          .toUtf8();
  // Identifies the author by CPF instead of CNPJ; both are read into the single CNPJCPF field.
  const QByteArray evento =
      (QStringLiteral("<resEvento versao=\"1.01\" ") + kNs +
       QStringLiteral("><cOrgao>35</cOrgao>"
                      "<CPF>11144477735</CPF><chNFe>") +
       chave +
       QStringLiteral(
           "</chNFe><dhEvento>2026-12-02T09:00:00-03:00</dhEvento>"
           "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
           "<dhRecbto>2026-12-02T09:00:05-03:00</dhRecbto><nProt>135260000000002</nProt></resEvento>"))
          .toUtf8();
  // An old 2.00 layout: the issue date is in dEmi, without time or offset, and the file has its
  // own XML declaration. The status 101 sits in the protocol, and the summary fields of the item
  // have to be gathered from several branches of the document.
  const QByteArray nota =
      (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"2.00\" ") + kNs +
       QStringLiteral("><NFe><infNFe versao=\"2.00\" Id=\"NFe") + chave +
       QStringLiteral(
           "\"><ide><dEmi>2010-05-04</dEmi><tpNF>0</tpNF></ide><emit><CNPJ>12345678000195</CNPJ>"
           "<xNome>Açougue Boi</xNome><IE>222</IE></emit><total><ICMSTot><vNF>99.90</vNF></ICMSTot></total>"
           "</infNFe></NFe><protNFe><infProt><digVal>d=</digVal><dhRecbto>2010-05-04T10:00:00</dhRecbto>"
           "<nProt>135100000000003</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>"))
          .toUtf8();
  TRetDistDFeInt ret;
  // Mixes gzip and zlib in one answer, so the format has to be detected for each document and not
  // once for the batch.
  ret.Leitor.Arquivo = Resposta(DocZip("resNFe_v1.01.xsd", ComprimirTextoGZip(resumo)) +
                                DocZip("resEvento_v1.01.xsd", Zlib(evento), "000000000000102") +
                                DocZip("procNFe_v2.00.xsd", ComprimirTextoGZip(nota), "000000000000103"));
  ASSERT_TRUE(ret.LerXml());
  EXPECT_EQ(ret.cStat, 138);
  EXPECT_EQ(ret.ultNSU, QStringLiteral("000000000000103"));
  EXPECT_EQ(ret.maxNSU, QStringLiteral("000000000000200"));
  // Must stop the test on failure, since the items are dereferenced by index right after.
  ASSERT_EQ(ret.docZip.Count(), 3);

  const TdocZipCollectionItem& a = *ret.docZip.Items(0);
  EXPECT_EQ(a.schema, schresNFe);
  EXPECT_EQ(a.NSU, QStringLiteral("000000000000101"));
  EXPECT_EQ(a.resDFe.chDFe, chave);
  EXPECT_EQ(a.resDFe.xNome, QStringLiteral("Padaria São João & Filhos"));
  EXPECT_EQ(a.resDFe.vNF, Currency::fromDouble(150.25));
  EXPECT_EQ(a.resDFe.tpNF, tnSaida);
  EXPECT_TRUE(a.XML.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe "));
  // The document keeps its own bytes.
  EXPECT_EQ(a.XML.mid(a.XML.indexOf("<resNFe")), resumo);

  const TdocZipCollectionItem& b = *ret.docZip.Items(1);
  EXPECT_EQ(b.schema, schresEvento);
  EXPECT_EQ(b.resEvento.tpEvento, teCancelamento);
  EXPECT_EQ(b.resEvento.CNPJCPF, QStringLiteral("11144477735"));
  EXPECT_EQ(b.resEvento.nSeqEvento, 1);

  const TdocZipCollectionItem& c = *ret.docZip.Items(2);
  EXPECT_EQ(c.schema, schprocNFe);
  EXPECT_EQ(c.resDFe.chDFe, chave);
  // Derived from cStat 101 in the protocol, as a full note has no cSitNFe element like the one in
  // the summary.
  EXPECT_EQ(c.resDFe.cSitDFe, snCancelado);
  // dEmi holds only a date, so the expected value is midnight of that day.
  EXPECT_EQ(c.resDFe.dhEmi.value(), TDateTime::EncodeDate(2010, 5, 4).value());
  EXPECT_EQ(c.resDFe.xNome, QStringLiteral("Açougue Boi"));
  EXPECT_EQ(c.resDFe.tpNF, tnEntrada);
  EXPECT_TRUE(c.XML.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc "));
}

TEST(DistribuicaoDFe, EventoProcessadoNaDistribuicao) {
  const QString chave = Chave();
  // The event and its answer each contain an infEvento with its own Id, tpEvento and chNFe. The
  // different Ids, the long ID110110 form and the short ID1, reveal whether one block was read
  // over the other.
  const QByteArray proc =
      (QStringLiteral("<procEventoNFe versao=\"1.00\" ") + kNs +
       QStringLiteral("><evento versao=\"1.00\">"
                      "<infEvento Id=\"ID110110") +
       chave +
       QStringLiteral("01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"
                      "<chNFe>") +
       chave +
       QStringLiteral(
           "</chNFe><dhEvento>2026-12-03T10:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
           "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento "
           "versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
           "<xCorrecao>Correção do endereço</xCorrecao></detEvento></infEvento></evento><retEvento "
           "versao=\"1.00\"><infEvento Id=\"ID1\">"
           "<tpAmb>2</tpAmb><cStat>135</cStat><xMotivo>Evento registrado e vinculado à "
           "NF-e</xMotivo><chNFe>") +
       chave +
       QStringLiteral("</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><nProt>135260000000004</"
                      "nProt></infEvento>"
                      "</retEvento></procEventoNFe>"))
          .toUtf8();
  TRetDistDFeInt ret;
  ret.Leitor.Arquivo = Resposta(DocZip("procEventoNFe_v1.00.xsd", ComprimirTextoGZip(proc)));
  ASSERT_TRUE(ret.LerXml());
  ASSERT_EQ(ret.docZip.Count(), 1);
  // Refers into the collection held by ret, so it may be used only while ret lives and after the
  // count has been asserted.
  const TprocEvento& e = ret.docZip.Items(0)->procEvento;
  EXPECT_EQ(ret.docZip.Items(0)->schema, schprocEventoNFe);
  EXPECT_EQ(e.Id, QStringLiteral("ID110110") + chave + QStringLiteral("01"));
  EXPECT_EQ(e.tpEvento, teCCe);
  EXPECT_EQ(e.detEvento.xCorrecao, QStringLiteral("Correção do endereço"));
  EXPECT_EQ(e.RetinfEvento.cStat, 135);
  EXPECT_EQ(e.RetinfEvento.xMotivo, QStringLiteral("Evento registrado e vinculado à NF-e"));
  EXPECT_EQ(e.RetinfEvento.Id, QStringLiteral("ID1"));
}

TEST(DistribuicaoDFe, RespostasVaziasERuins) {
  TRetDistDFeInt vazio;
  // An empty batch is still a good answer: reading succeeds and leaves no items.
  vazio.Leitor.Arquivo = Resposta({});
  EXPECT_TRUE(vazio.LerXml());
  EXPECT_EQ(vazio.docZip.Count(), 0);

  TRetDistDFeInt outro;
  // A different root element makes LerXml return false, unlike a bad document inside the right
  // root.
  outro.Leitor.Arquivo = QStringLiteral("<retConsSitNFe/>");
  EXPECT_FALSE(outro.LerXml());

  // One bad document among three: it keeps its NSU and its reason, and the two around it are read.
  const QByteArray ok = ComprimirTextoGZip("<resNFe><chNFe>1</chNFe></resNFe>");
  const QString nsu = QStringLiteral("000000000000102");
  // Each row fails at a later stage: schema name, Base64, compression header, inflation, XML
  // parsing. The plain text row is correctly encoded in Base64, so it gets as far as format
  // detection. The truncated row loses twelve bytes, the eight-byte gzip trailer and the last four
  // of the compressed data.
  struct Caso {
    const char* nome;
    QString doc;
    const char* mensagem;
  } casos[] = {
      {"schema desconhecido", DocZip("resXYZ_v1.00.xsd", ok, nsu),
       "\"schresXYZ\" não é um valor TSchemaDFe válido."},
      {"não é Base64",
       QStringLiteral("<docZip NSU=\"") + nsu +
           QStringLiteral("\" schema=\"resNFe_v1.01.xsd\">@@@@</docZip>"),
       "não está em Base64"},
      {"não é compactado", DocZip("resNFe_v1.01.xsd", "texto puro", nsu),
       "Formato de compactação desconhecido."},
      {"gzip truncado", DocZip("resNFe_v1.01.xsd", ok.left(ok.size() - 12), nsu),
       "Dados compactados inválidos"},
      {"não é XML", DocZip("resNFe_v1.01.xsd", ComprimirTextoGZip("<resNFe><chNFe>1</resNFe>"), nsu), "XML"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TRetDistDFeInt r;
    r.Leitor.Arquivo = Resposta(DocZip("resNFe_v1.01.xsd", ok) + c.doc +
                                DocZip("resNFe_v1.01.xsd", ok, QStringLiteral("000000000000103")));
    // One unreadable document does not fail the whole answer; the failure is recorded in the Erro
    // field of its item.
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.Count(), 3);
    for (int i : {0, 2}) {
      EXPECT_TRUE(r.docZip.Items(i)->Erro.isEmpty()) << r.docZip.Items(i)->Erro;
      EXPECT_EQ(r.docZip.Items(i)->resDFe.chDFe, QStringLiteral("1"));
    }
    const TdocZipCollectionItem& ruim = *r.docZip.Items(1);
    EXPECT_EQ(ruim.NSU, nsu);
    // XML stays empty on failure, even in the last case, where inflation itself worked and only
    // the parsing failed.
    EXPECT_TRUE(ruim.XML.isEmpty());
    EXPECT_TRUE(ruim.Erro.startsWith(QStringLiteral("Documento NSU 000000000000102 não pôde ser lido: ")))
        << ruim.Erro;
    EXPECT_TRUE(ruim.Erro.contains(QString::fromUtf8(c.mensagem))) << ruim.Erro;
    EXPECT_EQ(r.ultNSU, QStringLiteral("000000000000103"));
  }
}

TEST(DistribuicaoDFe, DescompactacaoTemLimite) {
  // Four MiB of one repeated letter compress to a few kilobytes, far below the 1 MiB cap used
  // next. The cap therefore has to be applied to the inflated size, not to the input.
  const QByteArray grande(4 * 1024 * 1024, 'a');
  for (const QByteArray& comp : {ComprimirTextoGZip(grande), Zlib(grande)}) {
    EXPECT_EQ(DescomprimirDocZip(comp), grande);
    try {
      DescomprimirDocZip(comp, 1024 * 1024);
      // Reached only when nothing was thrown. It records a failure without throwing, so the catch
      // below cannot swallow it.
      ADD_FAILURE() << "sem exceção";
    } catch (const EOvException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("excede o tamanho máximo"))) << e.Message();
    }
  }
}

TEST(CSCNFCe, PedidoERespostaDeAdministracao) {
  struct Caso {
    TfisIndOperacao op;
    const char* trecho;
    bool temDados;
  } casos[] = {
      {ioConsultaCSC, "<indOp>1</indOp><raizCNPJ>12345678</raizCNPJ></admCscNFCe>", false},
      {ioNovoCSC, "<indOp>2</indOp>", false},
      {ioRevogaCSC, "<dadosCsc><idCsc>000001</idCsc><codigoCsc>ABCDEF0123456789</codigoCsc></dadosCsc>",
       true},
  };
  // All rows set the same id and code, so the operation alone decides whether dadosCsc is written:
  // only the revocation carries it. The numeric id 1 is written with six digits, as 000001.
  for (const Caso& c : casos) {
    TAdmCSCNFCe a;
    a.Versao = QStringLiteral("1.00");
    a.indOP = c.op;
    a.raizCNPJ = QStringLiteral("12345678");
    a.idCsc = 1;
    a.codigoCsc = QStringLiteral("ABCDEF0123456789");
    EXPECT_TRUE(a.GerarXML()) << a.Gerador.ListaDeAlertas.join("|");
    EXPECT_TRUE(a.Gerador.ArquivoFormatoXML.contains(QLatin1String(c.trecho))) << a.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(a.Gerador.ArquivoFormatoXML.contains("<dadosCsc>"), c.temDados);
  }
  TRetAdmCSCNFCe semDados;
  semDados.Leitor.Arquivo = QStringLiteral(
      "<retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp><cStat>151</cStat>"
      "<xMotivo>Sem CSC</xMotivo></retAdmCscNFCe>");
  ASSERT_TRUE(semDados.LerXml());
  // An answer without dadosCsc still yields one item, with idCsc 0. Count alone therefore does not
  // tell whether a CSC was returned.
  ASSERT_EQ(semDados.dadosCsc.Count(), 1);
  EXPECT_EQ(semDados.dadosCsc.Items(0)->idCsc, 0);
  EXPECT_EQ(semDados.cStat, 151);

  TRetAdmCSCNFCe dois;
  dois.Leitor.Arquivo = QStringLiteral(
      "<retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>2</indOp><cStat>150</cStat>"
      "<dadosCsc><idCsc>000001</idCsc><codigoCsc>A1</codigoCsc></dadosCsc>"
      "<dadosCsc><idCsc>000002</idCsc><codigoCsc>B2</codigoCsc></dadosCsc></retAdmCscNFCe>");
  ASSERT_TRUE(dois.LerXml());
  EXPECT_EQ(dois.indOP, ioNovoCSC);
  ASSERT_EQ(dois.dadosCsc.Count(), 2);
  EXPECT_EQ(dois.dadosCsc.Items(1)->idCsc, 2);
  EXPECT_EQ(dois.dadosCsc.Items(1)->codigoCsc, QStringLiteral("B2"));
  TRetAdmCSCNFCe nada;
  nada.Leitor.Arquivo = QStringLiteral("<x/>");
  EXPECT_FALSE(nada.LerXml());
}
