// Number voiding messages: the request's identifier and fields with their alerts, the answer
// read bare or inside a processed voiding file, and a processed file read back.
#include <gtest/gtest.h>

#include "fiscal/dfe/messages/inutilizacao.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// The writing tests start from Pedido(), a request that generates without alerts, change what they
// need and call GerarXML, then inspect the text and the alert list that the call leaves in
// Gerador. Campo picks out the content of a single tag, so these checks compare text and not an
// XML tree. For reading, kResposta goes straight into TRetInutNFe, and is also placed behind a
// generated request to form a processed file that is written to disk and loaded again.
const QString kCNPJ = QStringLiteral("11.222.333/0001-81");

// The year has four digits, the CNPJ carries its mask and the reason has accents, so even the
// plain case exercises the reductions made on writing. Tests that count or search alerts depend on
// this base producing none.
TinutNFe Pedido() {
  TinutNFe p;
  p.tpAmb = taHomologacao;
  p.cUF = 35;
  p.ano = 2019;
  p.CNPJ = kCNPJ;
  p.modelo = 55;
  p.serie = 1;
  p.nNFIni = 10;
  p.nNFFin = 20;
  p.xJust = QStringLiteral("Numeração pulada por falha do sistema");
  p.Versao = QStringLiteral("4.00");
  return p;
}

QString Campo(const QString& xml, const char* tag) { return ExtrairConteudoTag(xml, QLatin1String(tag)); }

}  // namespace

TEST(InutNFe, RequestCarriesTheIdentifierAndEveryField) {
  TinutNFe p = Pedido();
  ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
  // The identifier is ID, state 35, year 19, the 14 CNPJ digits, model 55, series padded to 001,
  // and both numbers padded to nine digits: 2+2+2+14+2+3+9+9 = 43 characters.
  EXPECT_EQ(p.ID, QStringLiteral("ID35191122233300018155001000000010000000020"));
  EXPECT_EQ(p.ID.size(), 43);
  EXPECT_EQ(p.IDInutilizacao(), p.ID);
  // GerarXML changes the request itself: the 2019 that was set is now 19.
  EXPECT_EQ(p.ano, 19);
  const QString x = p.Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(x.startsWith(QStringLiteral(
      "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"ID3519")))
      << x.toStdString();
  EXPECT_EQ(Campo(x, "tpAmb"), QStringLiteral("2"));
  EXPECT_EQ(Campo(x, "xServ"), QStringLiteral("INUTILIZAR"));
  EXPECT_EQ(Campo(x, "cUF"), QStringLiteral("35"));
  EXPECT_EQ(Campo(x, "ano"), QStringLiteral("19"));
  EXPECT_EQ(Campo(x, "CNPJ"), QStringLiteral("11222333000181"));
  EXPECT_EQ(Campo(x, "mod"), QStringLiteral("55"));
  EXPECT_EQ(Campo(x, "serie"), QStringLiteral("1"));
  EXPECT_EQ(Campo(x, "nNFIni"), QStringLiteral("10"));
  EXPECT_EQ(Campo(x, "nNFFin"), QStringLiteral("20"));
  EXPECT_TRUE(x.endsWith(QStringLiteral("</xJust></infInut></inutNFe>")));
  EXPECT_FALSE(x.contains(QLatin1String("<?xml")));
  EXPECT_FALSE(x.contains(QLatin1String("Signature")));
  // The file name is the identifier without its ID prefix.
  EXPECT_EQ(p.ObterNomeArquivo(), QStringLiteral("35191122233300018155001000000010000000020-ped-inu.xml"));

  // Written again, the reduced year gives the same identifier.
  ASSERT_TRUE(p.GerarXML());
  EXPECT_EQ(p.ID, QStringLiteral("ID35191122233300018155001000000010000000020"));
}

TEST(InutNFe, BadValuesBecomeAlertsAndTheRequestIsStillWritten) {
  // mudar spoils one thing in an otherwise valid request; alerta is a fragment to be found in the
  // joined alerts, not the whole text.
  struct Caso {
    const char* nome;
    std::function<void(TinutNFe&)> mudar;
    const char* alerta;
  };
  // The bad CNPJ differs from the valid one only in its last check digit, 2 instead of 1, and is
  // reported on its own field. The three-digit one is looked for through the alert on the
  // identifier.
  const std::vector<Caso> casos = {
      {"reversed range", [](TinutNFe& p) { p.nNFFin = 5; },
       "O numero final não pode ser menor que o inicial"},
      {"bad state", [](TinutNFe& p) { p.cUF = 99; }, "ID:DP07/cUF"},
      {"bad CNPJ", [](TinutNFe& p) { p.CNPJ = QStringLiteral("11222333000182"); }, "ID:DP09/CNPJ(CNPJ(MF))"},
      {"short CNPJ", [](TinutNFe& p) { p.CNPJ = QStringLiteral("123"); }, "ID de inutilização inválido"},
      {"short reason", [](TinutNFe& p) { p.xJust = QStringLiteral("curta"); },
       "ID:CP14/xJust(Justificativa)"},
  };
  for (const Caso& c : casos) {
    TinutNFe p = Pedido();
    c.mudar(p);
    EXPECT_FALSE(p.GerarXML()) << c.nome;
    // The text is complete even when GerarXML returns false, so only the return value and the
    // alerts tell a caller that the request is bad.
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.endsWith(QLatin1String("</infInut></inutNFe>"))) << c.nome;
    const QString alertas = p.Gerador.ListaDeAlertas.join(QLatin1Char('\n'));
    EXPECT_TRUE(alertas.contains(QString::fromUtf8(c.alerta))) << c.nome << ": " << alertas.toStdString();
  }
  TinutNFe p = Pedido();
  p.nNFFin = 5;
  p.GerarXML();
  // The range 10 to 5 must raise exactly one alert, with no repeat and no follow-on alert from
  // another field.
  EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), 1);
}

TEST(InutNFe, JustificationIsEscapedOnceAndTwoDigitYearsWork) {
  TinutNFe p = Pedido();
  p.ano = 19;
  p.xJust = QStringLiteral("Falha A & B na\r\nnumeração");
  // This must be set before GerarXML. With the default option the accents are dropped, as the
  // processed file test shows, and the text expected below would not match.
  p.Gerador.Opcoes.RetirarAcentos = false;
  ASSERT_TRUE(p.GerarXML());
  // Position 4 skips "ID" and the two state digits.
  EXPECT_EQ(p.ID.mid(4, 2), QStringLiteral("19"));
  // The ampersand is escaped once, not to &amp;amp;, and the CR LF pair becomes one semicolon.
  EXPECT_TRUE(
      p.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<xJust>Falha A &amp; B na;numeração</xJust>")))
      << p.Gerador.ArquivoFormatoXML.toStdString();
}

TEST(InutNFe, SignatureWithUriLandsInsideInutNFe) {
  TinutNFe p = Pedido();
  // Nothing is signed here: filled signature fields are enough for GerarXML to write the Signature
  // element. The URI is "#" followed by the identifier that this same request generates.
  p.signature.URI = QStringLiteral("#ID35191122233300018155001000000010000000020");
  p.signature.DigestValue = QStringLiteral("ZGlnZXN0");
  p.signature.SignatureValue = QStringLiteral("c2ln");
  p.signature.X509Certificate = QStringLiteral("Y2VydA==");
  ASSERT_TRUE(p.GerarXML());
  const QString x = p.Gerador.ArquivoFormatoXML;
  // The Signature is a sibling after infInut, not a child of it. A missing Signature fails too,
  // because indexOf then gives -1.
  EXPECT_GT(x.indexOf(QLatin1String("<Signature")), x.indexOf(QLatin1String("</infInut>")));
  EXPECT_TRUE(x.endsWith(QLatin1String("</Signature></inutNFe>"))) << x.toStdString();
}

namespace {

// It has no XML declaration, so it can be embedded in a ProcInutNFe as it stands. Its Id differs
// from the request's identifier and it has no xJust, which shows where each value comes from when
// the two are read together.
const QString kResposta = QStringLiteral(
    "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut "
    "Id=\"ID135190000000001\">"
    "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009</verAplic><cStat>102</cStat>"
    "<xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF><ano>19</ano>"
    "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin>"
    "<dhRecbto>2019-05-02T10:20:30-03:00</dhRecbto><nProt>135190000000001</nProt></infInut></retInutNFe>");

}  // namespace

TEST(RetInutNFe, ReadsABareAnswer) {
  TRetInutNFe r;
  r.Leitor.Arquivo = kResposta;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, QStringLiteral("4.00"));
  // The Id attribute of infInut is not taken over when an answer is read alone.
  EXPECT_TRUE(r.Id.isEmpty());
  EXPECT_EQ(r.tpAmb, taHomologacao);
  EXPECT_EQ(r.verAplic, QStringLiteral("SP_NFE_PL009"));
  EXPECT_EQ(r.cStat, 102);
  EXPECT_EQ(r.xMotivo, QStringLiteral("Inutilização de número homologado"));
  EXPECT_EQ(r.cUF, 35);
  EXPECT_EQ(r.ano, 19);
  EXPECT_EQ(r.CNPJ, QStringLiteral("11222333000181"));
  EXPECT_EQ(r.Modelo, 55);
  EXPECT_EQ(r.Serie, 1);
  EXPECT_EQ(r.nNFIni, 10);
  EXPECT_EQ(r.nNFFin, 20);
  // The offset is ignored: the wall-clock time of the answer.
  EXPECT_EQ(r.dhRecbto.toQDateTime().toString(Qt::ISODate), QStringLiteral("2019-05-02T10:20:30"));
  EXPECT_EQ(r.nProt, QStringLiteral("135190000000001"));
  EXPECT_TRUE(r.xJust.isEmpty());
}

TEST(RetInutNFe, MissingRootAndUnreadableDateGiveFalse) {
  // The cases are a wrong root, an empty text, and an answer whose only defect is month 13 and day
  // 45. The replacement works on a copy, so kResposta stays intact for other tests.
  for (const QString& t :
       {QStringLiteral("<outro><cStat>102</cStat></outro>"), QString(),
        QString(kResposta).replace(QLatin1String("2019-05-02"), QLatin1String("2019-13-45"))}) {
    TRetInutNFe r;
    r.Leitor.Arquivo = t;
    EXPECT_FALSE(r.LerXml()) << t.toStdString();
  }
}

TEST(InutNFe, ProcessedFileReadsBackRequestSignatureAndAnswer) {
  TinutNFe p = Pedido();
  p.signature.URI = QStringLiteral("#ID35191122233300018155001000000010000000020");
  p.signature.DigestValue = QStringLiteral("ZGlnZXN0");
  p.signature.SignatureValue = QStringLiteral("c2ln");
  p.signature.X509Certificate = QStringLiteral("Y2VydA==");
  ASSERT_TRUE(p.GerarXML());
  // The generated request has no declaration of its own, so the one written here stays the only
  // one and at the very start, as XML requires.
  const QString proc = QStringLiteral(
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" "
                           "xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
                       p.Gerador.ArquivoFormatoXML + kResposta + QStringLiteral("</ProcInutNFe>");
  const QString pasta = zuntest::makeTempDir(QStringLiteral("inut"));
  const QString arquivo = pasta + QStringLiteral("/proc.xml");
  ASSERT_TRUE(zuntest::writeFile(arquivo, proc.toUtf8()));

  TinutNFe lido;
  ASSERT_TRUE(lido.LerXML(arquivo));
  EXPECT_EQ(lido.ID, p.ID);
  EXPECT_EQ(lido.Versao, QStringLiteral("4.00"));
  EXPECT_EQ(lido.cUF, 35);
  EXPECT_EQ(lido.ano, 19);
  // The request was filled with a masked CNPJ; only the digits were written, so only they come
  // back.
  EXPECT_EQ(lido.CNPJ, QStringLiteral("11222333000181"));
  EXPECT_EQ(lido.modelo, 55);
  EXPECT_EQ(lido.nNFIni, 10);
  EXPECT_EQ(lido.nNFFin, 20);
  // Accents were removed on writing, so the reason read back is not the one set in Pedido().
  EXPECT_EQ(lido.xJust, QStringLiteral("Numeracao pulada por falha do sistema"));
  EXPECT_EQ(lido.signature.URI, p.signature.URI);
  EXPECT_EQ(lido.signature.DigestValue, QStringLiteral("ZGlnZXN0"));
  EXPECT_EQ(lido.signature.X509Certificate, QStringLiteral("Y2VydA=="));
  // The answer part: the request's identifier and justification, the answer's protocol.
  EXPECT_EQ(lido.RetInutNFe.Id, p.ID);
  EXPECT_EQ(lido.RetInutNFe.cStat, 102);
  EXPECT_EQ(lido.RetInutNFe.xJust, lido.xJust);
  EXPECT_EQ(lido.RetInutNFe.nProt, QStringLiteral("135190000000001"));
  // Unlike the bare reading, which gives 4.00, reading through the processed file leaves the
  // answer's version empty.
  EXPECT_TRUE(lido.RetInutNFe.versao.isEmpty());

  // A bare answer gives the identifier and environment of the answer to an empty request.
  TinutNFe soResposta;
  EXPECT_TRUE(soResposta.LerXMLFromString(kResposta));
  EXPECT_EQ(soResposta.RetInutNFe.cStat, 102);
  // A missing file throws instead of returning false, so callers of LerXML need to handle both.
  EXPECT_THROW(soResposta.LerXML(pasta + QStringLiteral("/nenhum.xml")), std::exception);
}
