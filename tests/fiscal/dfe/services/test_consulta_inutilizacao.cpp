// Number voiding against the tax-authority stand-in: the signed request as received, the
// processed voiding document checked against the official schema, a rejection that saves no
// processed document, and the checks that refuse a request before anything is sent.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "standin_consultas.h"
#include "tests/support/nfe/esquema.h"

namespace {

const QString kCaminho = QStringLiteral("/ws/NFeInutilizacao4");
// It has 37 characters, well over the minimum of 15 that the refusal test checks.
const QString kJustificativa = QStringLiteral("Numeração pulada por falha na emissão");

// Everything but status and reason is fixed, so a rejection built here also carries a protocol
// number. Accepted and rejected answers therefore differ in cStat and xMotivo alone, and the
// presence of nProt proves nothing. The range 10 to 20 is the one the tests ask to void.
QString Resposta(int cStat, const QString& motivo) {
  return QStringLiteral(
             "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
             "Id=\"ID135260000000777\">"
             "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</"
             "xMotivo><cUF>35</cUF>"
             "<ano>26</ano><CNPJ>12345678000195</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"
             "<nNFFin>20</nNFFin><dhRecbto>2026-12-16T10:20:30-03:00</dhRecbto><nProt>135260000000777</nProt>"
             "</infInut></retInutNFe>")
      .arg(cStat)
      .arg(motivo);
}

// Lists bare file names from the folder and its subfolders, so callers need not know in which
// subfolder a document lands. A missing folder gives an empty list.
QStringList ArquivosEm(const QString& pasta) {
  QStringList r;
  QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) r << QFileInfo(it.next()).fileName();
  // QDirIterator promises no order; sorting keeps the failure messages stable.
  r.sort();
  return r;
}

// The expected identifier without its "ID" prefix, in 41 digits: state 35, year 26, CNPJ
// 12345678000195, model 55, series 001, first number 000000010, last number 000000020. Changing
// the arguments of the voiding calls means changing this too.
const QString kId = QStringLiteral("35261234567800019555001000000010000000020");

}  // namespace

TEST(InutilizacaoServico, AcceptedVoidingWritesAProcessedDocumentThatValidates) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(
      QJsonObject{{kCaminho, QJsonArray{zuntest::RespostaSefaz(
                                 Resposta(102, QStringLiteral("Inutilização de número homologado")))}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeInutilizacao_4.00=") + kCaminho});

  // The input is untidy on purpose: a punctuated CNPJ, leading blanks in the justification and a
  // four-digit year. The checks below expect bare digits, the trimmed text and 26 inside the
  // identifier. A refusal would surface as an exception and fail the test.
  nfe.WebServices().Inutiliza(QStringLiteral("12.345.678/0001-95"), QStringLiteral("  ") + kJustificativa,
                              2026, 55, 1, 10, 20);
  TNFeInutilizacao& inu = nfe.WebServices().Inutilizacao();
  EXPECT_EQ(inu.cStat, 102);
  EXPECT_EQ(inu.xMotivo, QStringLiteral("Inutilização de número homologado"));
  EXPECT_EQ(inu.Protocolo, QStringLiteral("135260000000777"));
  EXPECT_EQ(inu.CNPJ, QStringLiteral("12345678000195"));
  EXPECT_EQ(inu.Justificativa(), kJustificativa);
  EXPECT_EQ(inu.ID, QStringLiteral("ID") + kId);
  EXPECT_EQ(nfe.Status(), stIdle);

  // The request as the authority received it: signed, with only the CNPJ's digits.
  const QJsonArray pedidos = sefaz.Pedidos();
  ASSERT_EQ(pedidos.size(), 1);
  const QJsonObject p = pedidos.at(0).toObject();
  EXPECT_EQ(p.value("headers").toObject().value("SOAPAction").toString(),
            QStringLiteral("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4/nfeInutilizacaoNF\""));
  const QString corpo = p.value("body").toString();
  EXPECT_FALSE(corpo.contains(QLatin1String("soap12:Header")));
  EXPECT_TRUE(corpo.contains(QStringLiteral("<infInut Id=\"ID") + kId + QStringLiteral("\">")));
  EXPECT_TRUE(corpo.contains(QLatin1String("<CNPJ>12345678000195</CNPJ>")));
  // The signature points at the signed element by its Id, so this URI must be "#" plus the very Id
  // of infInut; with any other value the reference would resolve to nothing.
  EXPECT_TRUE(corpo.contains(QLatin1String("<Reference URI=\"#ID") + kId + QLatin1String("\">")));

  // The processed document, in the voiding folder, against the official schema.
  const QString arquivo = inu.NomeArquivo;
  EXPECT_TRUE(arquivo.endsWith(kId + QStringLiteral("-procInutNFe.xml"))) << arquivo;
  EXPECT_TRUE(arquivo.startsWith(sefaz.pasta + QStringLiteral("/Inu"))) << arquivo;
  const QByteArray proc = zuntest::readFile(arquivo);
  // Without content the checks that follow would say nothing useful, so the test stops here.
  ASSERT_FALSE(proc.isEmpty());
  // Compared byte by byte: the declaration comes first with nothing before it, versao precedes
  // xmlns, and inutNFe follows without whitespace.
  EXPECT_TRUE(
      proc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" "
                      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><inutNFe"));
  const QStringList erros = zuntest::errosDeEsquema(
      proc, zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/procInutNFe_v4.00.xsd"));
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(QString::fromUtf8(proc).contains(QStringLiteral("Inutilização de número homologado")));
  // The copy in memory and the saved file must be the same bytes, so either can be used as the
  // voiding document.
  EXPECT_EQ(inu.XML_ProcInutNFe, proc);

  // Request and answer beside it, under the identifier's digits.
  const QStringList inu_ = ArquivosEm(sefaz.pasta + QStringLiteral("/Inu"));
  EXPECT_TRUE(inu_.contains(kId + QStringLiteral("-ped-inu.xml"))) << inu_.join(' ').toStdString();
  EXPECT_TRUE(inu_.contains(kId + QStringLiteral("-inu.xml"))) << inu_.join(' ').toStdString();
  EXPECT_TRUE(sefaz.log.join('\n').contains(QStringLiteral("Status Código: 102"))) << sefaz.log.join('\n');
}

TEST(InutilizacaoServico, RejectionRaisesAndSavesNoProcessedDocument) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(
      sefaz.Iniciar(QJsonObject{{kCaminho, QJsonArray{zuntest::RespostaSefaz(Resposta(
                                               563, QStringLiteral("Rejeição: Já existe pedido de "
                                                                   "Inutilização com a mesma faixa")))}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeInutilizacao_4.00=") + kCaminho});
  // A rejection leaves Inutiliza as an exception whose message is exactly the authority's reason.
  // The two-digit year 26 leads to the same identifier as 2026 in the test above.
  const QString m = zuntest::MensagemDe([&] {
    nfe.WebServices().Inutiliza(QStringLiteral("12345678000195"), kJustificativa, 26, 55, 1, 10, 20);
  });
  EXPECT_EQ(m, QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa"));
  TNFeInutilizacao& inu = nfe.WebServices().Inutilizacao();
  // The status is still readable after the exception.
  EXPECT_EQ(inu.cStat, 563);
  EXPECT_TRUE(inu.XML_ProcInutNFe.isEmpty());
  const QStringList arquivos = ArquivosEm(sefaz.pasta);
  // The whole output folder is searched, not just the voiding one, so a processed document saved
  // anywhere below it would be noticed.
  for (const QString& a : arquivos) EXPECT_FALSE(a.contains(QLatin1String("procInutNFe"))) << a;
  // The raw answer is kept even for a rejection. Finding it also shows that files were written, so
  // the loop above did not pass over an empty list.
  EXPECT_TRUE(arquivos.contains(kId + QStringLiteral("-inu.xml"))) << arquivos.join(' ').toStdString();
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST(InutilizacaoServico, BadInputIsRefusedBeforeAnythingIsSent) {
  zuntest::SefazConsultas sefaz;
  // An accepting answer is prepared although none should be used: a request that slipped through
  // would succeed and be counted at the end.
  ASSERT_TRUE(
      sefaz.Iniciar(QJsonObject{{kCaminho, QJsonArray{zuntest::RespostaSefaz(Resposta(102, "ok"))}}}));
  struct Caso {
    // The texts are UTF-8 and are converted with fromUtf8 at the call, which keeps the accents
    // intact.
    const char* cnpj;
    const char* justificativa;
    int modelo;
    // A valid field name, since final is special to C++ only in certain positions. It is compared
    // with the first number, fixed at 10 in the call.
    int final;
    const char* mensagem;
  };
  // Some rows also fix the order of the checks. The first has both a wrong check digit and a short
  // justification, and must complain about the CNPJ. The second is blank once trimmed, so it
  // counts as missing, not short. The third has 12 characters after trimming, under the 15
  // required. The last ends at 5, before the starting number 10.
  const Caso casos[] = {
      {"12.345.678/0001-96", "curta", 55, 20, "CNPJ: 12345678000196, inválido."},
      {"12345678000195", "   ", 55, 20,
       "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
      {"12345678000195", " curta demais ", 55, 20,
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
       "caracteres"},
      {"12345678000195", "Numeração pulada por falha", 99, 20, "Modelo Inválido: 99"},
      {"12345678000195", "Numeração pulada por falha", 55, 5,
       "O numero final não pode ser menor que o inicial"},
  };
  for (const Caso& c : casos) {
    TOvNFe nfe;
    sefaz.Configurar(nfe, {QStringLiteral("NfeInutilizacao_4.00=") + kCaminho});
    const QString m = zuntest::MensagemDe([&] {
      nfe.WebServices().Inutiliza(QString::fromUtf8(c.cnpj), QString::fromUtf8(c.justificativa), 2026,
                                  c.modelo, 1, 10, c.final);
    });
    EXPECT_TRUE(m.contains(QString::fromUtf8(c.mensagem))) << c.mensagem << " / " << m.toStdString();
    EXPECT_EQ(nfe.Status(), stIdle) << c.mensagem;
  }
  EXPECT_EQ(sefaz.Pedidos().size(), 0);
}

// A voiding whose answer did not come stays recorded, with the advice of an unknown outcome;
// asking for it again is safe, and its answer lets it go.
TEST(InutilizacaoServico, SemRespostaFicaRegistradaAteAProximaResposta) {
  zuntest::SefazConsultas sefaz;
  // The answers are used in order: the first call gets a status 500 with a page that is no voiding
  // answer, the second gets the acceptance.
  ASSERT_TRUE(sefaz.Iniciar(
      QJsonObject{{kCaminho, QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>erro</html>"}},
                                        zuntest::RespostaSefaz(Resposta(
                                            102, QStringLiteral("Inutilização de número homologado")))}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeInutilizacao_4.00=") + kCaminho});
  // Both calls share these arguments and so the same identifier, which is what lets the second
  // answer settle the entry left by the first.
  const auto inutilizar = [&] {
    nfe.WebServices().Inutiliza(QStringLiteral("12345678000195"), kJustificativa, 26, 55, 1, 10, 20);
  };
  const QString m = zuntest::MensagemDe(inutilizar);
  EXPECT_TRUE(m.startsWith(QStringLiteral("A inutilização ID") + kId +
                           QStringLiteral(" foi enviada e a resposta do autorizador não foi obtida")))
      << m;
  const QString registro = sefaz.pasta + QStringLiteral("/Docs/envios-sem-resposta.txt");
  // An entry holds the full identifier, "ID" included, then a tab and the kind of operation.
  EXPECT_TRUE(zuntest::readFile(registro).contains(("ID" + kId + "\tInutilizacao").toUtf8()));
  // An empty message means that nothing was thrown.
  EXPECT_EQ(zuntest::MensagemDe(inutilizar), QString());
  EXPECT_EQ(nfe.WebServices().Inutilizacao().cStat, 102);
  // With its one entry settled the file itself must be gone, not left behind empty.
  EXPECT_FALSE(QFile::exists(registro));
}
