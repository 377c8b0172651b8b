// dfe-cli query, void and registry against the tax-authority stand-in.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "qt_gtest_print.h"
#include "standin_consultas.h"

namespace {

// Runs the built dfe-cli as a child process and checks its void, registry and query commands by
// exit code and printed text. Each test owns a Cli with its own local server, so replies and
// request counts are not shared between tests. Iniciar has to come first: it starts the server and
// writes the services table that points to it, and Rodar then passes that table to the program.
// The server answers with replies prepared per path.
const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");
// The first two digits, 43, are the code of RS. The query test gives no --uf and its table has
// just the RS section, so the state has to come from the key. The sample note used there must have
// this same key, since the saved file is looked for under it.
const QString kChave = QStringLiteral("43180906929383000163550010000000261000010301");

struct Cli {
  zuntest::SefazConsultas sefaz;
  QString tabela;
  // Returns false when the server does not start or the table cannot be written, so callers assert
  // on it. The server goes first because both its folder and its address are needed for the table.
  bool Iniciar(const QJsonObject& caminhos, const QString& linhas) {
    if (!sefaz.Iniciar(caminhos)) return false;
    tabela = sefaz.pasta + QStringLiteral("/servicos.ini");
    // A copy, because replace changes the string in place. Each "URL" in the text becomes the
    // server address, so "NfeInutilizacao_4.00=URL/ws/inu" ends up pointing to the local path
    // /ws/inu; the lines must not have those three capitals anywhere else.
    QString t = linhas;
    t.replace(QLatin1String("URL"), sefaz.servidor.baseUrl());
    return zuntest::writeFile(tabela, t.toUtf8());
  }
  // The list is taken by value, so the options added here do not reach the caller's list. The
  // test's own arguments stay in front, with the command name first.
  zuntest::ProcessResult Rodar(QStringList args) {
    const auto& t = zuntest::testCerts();
    args << "--servicos" << tabela << "--schemas" << zuntest::fixturesDir() + "/schemas/PL_009_V4"
         << "--pfx" << t.loja.pfx << "--ca" << t.ca.certPem << "--senha-stdin";
    // The password is sent as one line of standard input, as --senha-stdin asks, and stays out of
    // the process arguments.
    return zuntest::run(kCli, args, 60000, t.senha + "\n");
  }
};

// Standard output followed by standard error, so a check on this text passes whichever stream the
// program wrote to.
QString Saida(const zuntest::ProcessResult& r) { return QString::fromUtf8(r.out + r.err); }

}  // namespace

TEST(ConsultasCli, VoidPrintsTheProtocolAndTheProcessedFile) {
  Cli cli;
  const QString resposta = QStringLiteral(
      "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb>"
      "<verAplic>SP</verAplic><cStat>102</cStat><xMotivo>Inutilização de número "
      "homologado</xMotivo><cUF>35</cUF>"
      "<ano>26</ano><CNPJ>12345678000195</CNPJ><mod>55</mod><serie>1</serie><nNFIni>5</nNFIni><nNFFin>6</"
      "nNFFin>"
      "<dhRecbto>2026-12-16T10:20:30-03:00</dhRecbto><nProt>135260000000888</nProt></infInut></retInutNFe>");
  // The section name joins the state and the H environment, and the entry joins the service and
  // its version. The void call below has --uf SP, so it needs NFe_SP_H.
  ASSERT_TRUE(cli.Iniciar(QJsonObject{{"/ws/inu", QJsonArray{zuntest::RespostaSefaz(resposta)}}},
                          QStringLiteral("[NFe_SP_H]\nNfeInutilizacao_4.00=URL/ws/inu\n")));
  const QString salvar = cli.sefaz.pasta + QStringLiteral("/saida");
  // The CNPJ is given with punctuation; the file name expected below has it as bare digits.
  const auto r = cli.Rodar({"void", "12.345.678/0001-95", "26", "1", "5", "6", "Numeros pulados na emissao",
                            "--uf", "SP", "--salvar", salvar});
  EXPECT_EQ(r.exitCode, 0) << Saida(r).toStdString();
  EXPECT_TRUE(Saida(r).contains(QStringLiteral("Status Código: 102"))) << Saida(r).toStdString();
  EXPECT_TRUE(Saida(r).contains(QStringLiteral("Protocolo: 135260000000888"))) << Saida(r).toStdString();
  // The name is built from the voided range: 35 (SP), 26 (year), 12345678000195 (CNPJ), 55
  // (model), 001 (series), 000000005 and 000000006 (first and last number), 41 digits in all.
  EXPECT_TRUE(Saida(r).contains(QStringLiteral("35261234567800019555001000000005000000006-procInutNFe.xml")))
      << Saida(r).toStdString();

  // "curta" has 5 characters and the minimum is 15, so the command ends with 2 instead of the 0 of
  // the accepted request.
  const auto curta = cli.Rodar({"void", "12345678000195", "26", "1", "5", "6", "curta", "--uf", "SP"});
  EXPECT_EQ(curta.exitCode, 2);
  EXPECT_TRUE(Saida(curta).contains(QStringLiteral("deve ter no minimo 15 caracteres")))
      << Saida(curta).toStdString();
  // Still the single request of the first call: the short justification was refused before
  // anything was sent.
  EXPECT_EQ(cli.sefaz.Pedidos().size(), 1);
}

TEST(ConsultasCli, RegistryListsTheEntries) {
  Cli cli;
  const QString resposta = QStringLiteral(
      "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"2.00\"><infCons><verAplic>CAD</verAplic>"
      "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>SP</UF>"
      "<CNPJ>12345678000195</CNPJ><dhCons>2026-12-16T11:12:13-03:00</dhCons><cUF>35</"
      "cUF><infCad><IE>110042490114"
      "</IE><CNPJ>12345678000195</CNPJ><UF>SP</UF><cSit>1</cSit><xNome>EMPRESA TESTE LTDA</xNome>"
      "<dIniAtiv>2001-02-03</dIniAtiv><ender><xMun>SAO PAULO</xMun></ender></infCad></infCons></retConsCad>");
  // This service is listed under version 2.00, matching the versao of the reply, while the other
  // services in these tests use 4.00.
  ASSERT_TRUE(cli.Iniciar(QJsonObject{{"/ws/cad", QJsonArray{zuntest::RespostaSefaz(resposta)}}},
                          QStringLiteral("[NFe_SP_H]\nNfeConsultaCadastro_2.00=URL/ws/cad\n")));
  const auto r = cli.Rodar({"registry", "SP", "--cnpj", "12345678000195"});
  EXPECT_EQ(r.exitCode, 0) << Saida(r).toStdString();
  // One line per entry, joined by bars: CNPJ, IE, state, situation, name, city and start date. The
  // date changes form on the way: 2001-02-03 in the reply is printed day first, as 03/02/2001.
  EXPECT_TRUE(Saida(r).contains(
      QStringLiteral("12345678000195|110042490114|SP|1|EMPRESA TESTE LTDA|SAO PAULO|03/02/2001")))
      << Saida(r).toStdString();
  // A state alone does not say whom to look up, so it counts as wrong usage.
  const auto uso = cli.Rodar({"registry", "SP"});
  EXPECT_EQ(uso.exitCode, 2);
}

TEST(ConsultasCli, QueryOfAKeyAndOfANoteFile) {
  Cli cli;
  // The marker %1 stands twice, in the reply and in its protocol, and one arg call fills both with
  // the key.
  const QString resposta =
      QStringLiteral(
          "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
          "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>RS"
          "</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da "
          "NF-e</xMotivo><cUF>43</cUF><chNFe>%1</chNFe>"
          "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS</verAplic><chNFe>%1</chNFe>"
          "<dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto><nProt>143180000000001</nProt>"
          "<digVal>Hwr3X8T6PR7EUzdSHZYeHpn14e4=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
          "NF-e</xMotivo>"
          "</infProt></protNFe></retConsSitNFe>")
          .arg(kChave);
  const QString desconhecida = QStringLiteral(
      "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>RS"
      "</verAplic><cStat>217</cStat><xMotivo>Rejeição: NF-e não consta na base de dados da SEFAZ</xMotivo>"
      "<cUF>43</cUF></retConsSitNFe>");
  // The replies are used up in order, one per call below: the key, the note file, then the key
  // again, which gets the rejection. Moving or adding a query shifts which reply each one sees.
  ASSERT_TRUE(cli.Iniciar(
      QJsonObject{{"/ws/sit", QJsonArray{zuntest::RespostaSefaz(resposta), zuntest::RespostaSefaz(resposta),
                                         zuntest::RespostaSefaz(desconhecida)}}},
      QStringLiteral("[NFe_RS_H]\nNfeConsultaProtocolo_4.00=URL/ws/sit\n")));
  const auto r = cli.Rodar({"query", kChave});
  EXPECT_EQ(r.exitCode, 0) << Saida(r).toStdString();
  EXPECT_TRUE(Saida(r).contains(QStringLiteral("Protocolo: 143180000000001"))) << Saida(r).toStdString();

  const QString salvar = cli.sefaz.pasta + QStringLiteral("/saida");
  const auto n =
      cli.Rodar({"query", "--nfe", zuntest::fixturesDir() + "/nfe-samples/nfe/spednfe_nfe_layout4.xml",
                 "--salvar", salvar});
  EXPECT_EQ(n.exitCode, 0) << Saida(n).toStdString();
  EXPECT_TRUE(Saida(n).contains(QStringLiteral("Situação da nota: 100 - Autorizado o uso da NF-e")))
      << Saida(n).toStdString();
  // The note file given is only read; the processed note goes to the folder asked for.
  EXPECT_TRUE(Saida(n).contains(salvar)) << Saida(n).toStdString();
  // The search goes into subfolders, so the test does not depend on how the command arranges the
  // folder. The paths are joined into one text, where finding the name once is enough.
  QStringList salvos;
  QDirIterator it(salvar, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) salvos << it.next();
  EXPECT_TRUE(salvos.join(' ').contains(kChave + QStringLiteral("-nfe.xml")))
      << salvos.join(' ').toStdString();

  // The same command as the first one, now answered with 217. The exchange itself works, yet the
  // exit code is 2 because the note is unknown, and the authority's reason is shown.
  const auto f = cli.Rodar({"query", kChave});
  EXPECT_EQ(f.exitCode, 2);
  EXPECT_TRUE(Saida(f).contains(QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ")))
      << Saida(f).toStdString();
}
