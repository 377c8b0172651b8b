// dfe-cli event, dist and csc, run as a program against the tax-authority stand-in.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovcompressao.h"
#include "qt_gtest_print.h"
#include "sefazstandin.h"
#include "standincerts.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

// The path is joined at compile time from the build folder macro, so the test runs the program
// found in that build tree; it has to be built before the test runs.
const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// The date and the other fields are fixed, so each call gives the same key and the test can
// predict file names and output. In the NF-e key layout these values read 35, 2612, the CNPJ, 55,
// 001, 000000321, 1, 12345678 and a check digit.
QString Chave() {
  return ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 1), QStringLiteral("12345678000195"), 1, 321, 1,
                        12345678, 55);
}

// Wraps an XML text as one scripted answer with status 200. A path's array holds such answers in
// the order in which its requests are to receive them.
QJsonObject Resultado(const QString& r) { return QJsonObject{{"status", 200}, {"result", r}}; }

// Holds what the runs of one test share: the server, the output folder and the service table.
// Iniciar must come before Rodar, because it writes the table that Rodar names on the command
// line.
struct Cli {
  zuntest::SefazStandIn srv;
  QString pasta = zuntest::makeTempDir(QStringLiteral("cli_eventos"));
  // Initialised from pasta, so it has to stay declared after it; members are initialised in
  // declaration order.
  QString tabela = pasta + QStringLiteral("/servicos.ini");

  bool Iniciar(const QJsonObject& caminhos) {
    const auto& c = zuntest::standInCerts();
    QString erro;
    // The CA given to the server here is the same one that Rodar passes to the program with --ca.
    const bool ok = srv.start(QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", caminhos}}).toJson()),
                              c.serverPem, c.serverKey, zuntest::testCerts().ca.certPem, &erro);
    EXPECT_TRUE(ok) << erro.toStdString();
    const QString b = srv.baseUrl();
    // Written only after the start, since the addresses need the server's base URL. The
    // distribution entry has its own national section, apart from the SP ones, and each path must
    // match a key of caminhos.
    zuntest::writeFile(tabela, ("[NFe_SP_H]\nRecepcaoEvento_1.00=" + b +
                                "/ws/NFeRecepcaoEvento4\n[NFe_AN_H]\n"
                                "NFeDistribuicaoDFe_1.01=" +
                                b + "/ws/Dist\n[NFCe_SP_H]\nAdministrarCSCNFCe_1.00=" + b + "/ws/Csc\n")
                                   .toUtf8());
    return ok;
  }

  // Takes the arguments by value so the common options can be appended after the command and its
  // own operands. Files the program saves go to docs under pasta, where the test looks for them.
  zuntest::ProcessResult Rodar(QStringList args) {
    const auto& t = zuntest::testCerts();
    args << "--servicos" << tabela << "--uf"
         << "SP"
         << "--pfx" << t.loja.pfx << "--senha-stdin"
         << "--ca" << t.ca.certPem << "--schemas" << zuntest::fixturesDir() + "/schemas/PL_009_V4"
         << "--salvar" << pasta + "/docs";
    // The password goes through standard input, as --senha-stdin asks, and ends with a newline so
    // that it forms a whole line.
    return zuntest::run(kCli, args, 60000, t.senha + "\n");
  }
};

}  // namespace

TEST(EventosCli, CancelamentoDistribuicaoECSC) {
  const QString chave = Chave();
  // The answer carries two statuses, 128 for the batch and 135 for the event inside it. They
  // differ so that the checks below can tell which one was printed where.
  const QString lote =
      QStringLiteral("<retEnvEvento versao=\"1.00\" ") + kNs +
      QStringLiteral(
          "><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
          "<xMotivo>Lote de evento processado</xMotivo><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
          "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e "
          "vinculado a NF-e</xMotivo>"
          "<chNFe>") +
      chave +
      QStringLiteral(
          "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</"
          "nSeqEvento><dhRegEvento>2026-12-16T10:31:00-03:00"
          "</dhRegEvento><nProt>135260000000099</nProt></infEvento></retEvento></retEnvEvento>");
  // Kept as UTF-8 bytes, not as a QString, because it is compressed before it goes into the
  // distribution answer.
  const QByteArray resumo =
      (QStringLiteral("<resNFe versao=\"1.01\" ") + kNs + QStringLiteral("><chNFe>") + chave +
       QStringLiteral(
           "</chNFe><CNPJ>12345678000195</CNPJ><xNome>Loja</xNome><dhEmi>2026-12-01T08:00:00-03:00</dhEmi>"
           "<tpNF>1</tpNF><vNF>1.00</vNF><cSitNFe>1</cSitNFe></resNFe>"))
          .toUtf8();
  // A docZip carries its document gzipped and then in Base64, so the summary is packed in that
  // order here.
  const QString dist =
      QStringLiteral("<retDistDFeInt ") + kNs +
      QStringLiteral(
          " versao=\"1.01\"><tpAmb>2</tpAmb><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
          "<ultNSU>000000000000001</ultNSU><maxNSU>000000000000001</maxNSU><loteDistDFeInt>"
          "<docZip NSU=\"000000000000001\" schema=\"resNFe_v1.01.xsd\">") +
      QString::fromLatin1(ComprimirTextoGZip(resumo).toBase64()) +
      QStringLiteral("</docZip></loteDistDFeInt></retDistDFeInt>");
  const QString csc =
      QStringLiteral("<retAdmCscNFCe versao=\"1.00\" ") + kNs +
      QStringLiteral(
          "><tpAmb>2</tpAmb><indOp>1</indOp><cStat>150</cStat><xMotivo>Consulta realizada</xMotivo>"
          "<dadosCsc><idCsc>000001</idCsc><codigoCsc>ABCDEF0123456789</codigoCsc></dadosCsc></"
          "retAdmCscNFCe>");
  // The same batch with a second document that is not Base64.
  QString distComUmRuim = dist;
  // Placed just before the closing tag, so the readable document stays first and the program meets
  // the bad one after it. The character @ is outside the Base64 alphabet.
  distComUmRuim.insert(
      distComUmRuim.indexOf(QStringLiteral("</loteDistDFeInt>")),
      QStringLiteral("<docZip NSU=\"000000000000002\" schema=\"resNFe_v1.01.xsd\">@@@@</docZip>"));
  Cli c;
  // The distribution path has two answers because the same command is run twice below: the first
  // run gets the good batch, the second the one with the bad document.
  ASSERT_TRUE(c.Iniciar({{"/ws/NFeRecepcaoEvento4", QJsonArray{Resultado(lote)}},
                         {"/ws/Dist", QJsonArray{Resultado(dist), Resultado(distComUmRuim)}},
                         {"/ws/Csc", QJsonArray{Resultado(csc)}}}));

  auto r = c.Rodar(
      {"event", "cancelamento", chave, "--prot", "135260000000001", "--just", "Cliente desistiu da compra"});
  const QString saida = QString::fromUtf8(r.out);
  EXPECT_EQ(r.exitCode, 0) << saida.toStdString() << r.err.toStdString();
  // The event id is ID, the type 110111, the key and the sequence in two digits, so nSeqEvento 1
  // appears as 01.
  EXPECT_TRUE(saida.contains(QStringLiteral("Evento: ID110111") + chave + QStringLiteral("01"))) << saida;
  EXPECT_TRUE(saida.contains(QStringLiteral("Situação: 135 - Evento registrado e vinculado a NF-e")))
      << saida;
  EXPECT_TRUE(saida.contains(QStringLiteral("Status Código: 128"))) << saida;
  // The saved file takes the event id without its ID prefix.
  const QString arquivo =
      c.pasta + QStringLiteral("/docs/110111") + chave + QStringLiteral("01-procEventoNFe.xml");
  EXPECT_TRUE(saida.contains(QStringLiteral("Arquivo: ") + arquivo)) << saida;
  EXPECT_TRUE(QFile::exists(arquivo));

  r = c.Rodar({"dist", "12345678000195", "--uf-autor", "35"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("NSU 000000000000001: schresNFe")))
      << r.out.toStdString();
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("Documento: ") + chave +
                                                QStringLiteral("-resNFe.xml")));
  EXPECT_TRUE(QFile::exists(c.pasta + QStringLiteral("/docs/") + chave + QStringLiteral("-resNFe.xml")));
  // One unreadable document must not hide the readable one: NSU 1 is still printed, while the exit
  // code turns to 1 and the error output names NSU 2.
  r = c.Rodar({"dist", "12345678000195", "--uf-autor", "35"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("NSU 000000000000001: schresNFe")))
      << r.out.toStdString();
  // Compared whole, not searched, so any further message on the error output fails the test.
  EXPECT_EQ(QString::fromUtf8(r.err).trimmed(),
            QStringLiteral("Documento NSU 000000000000002 não pôde ser lido: Conteúdo do docZip NSU "
                           "000000000000002 não está em Base64."));

  // The answer's idCsc is 000001, and the program is expected to print it as the number 1.
  r = c.Rodar({"csc", "12345678"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("CSC 1: ABCDEF0123456789")))
      << r.out.toStdString();

  // Run without Rodar's common options: an unknown event kind must end with the usage text and
  // exit code 2, distinct from the 1 of a failed document.
  r = zuntest::run(kCli, {"event", "desconhecido", chave});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QStringLiteral("uso: event "))) << r.err.toStdString();
}
