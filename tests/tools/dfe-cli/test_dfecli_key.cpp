// dfe-cli key, gzip and gunzip, run as a program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "fiscal/util/ovchaveacesso.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// Runs dfe-cli key, gzip and gunzip and compares the results with the project's own key functions
// and with the system gzip program. The key test composes one key and reuses it for the check and
// groups commands. The gzip test does the same with one compressed block, which is expanded by
// another program, from a file, and then once more after being damaged.
const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");

// Input defaults to empty, for the commands that take everything from their arguments.
zuntest::ProcessResult cli(const QStringList& args, const QByteArray& entrada = {}) {
  return zuntest::run(kCli, args, 60000, entrada);
}

}  // namespace

TEST(DfeCliKey, ComposeCheckAndGroups) {
  ASSERT_TRUE(QFileInfo::exists(kCli)) << "build dfe-cli first";
  // The values are positional: state, date, CNPJ, model, series, number, emission type and code.
  // The state goes in as letters and the CNPJ with punctuation, while the key holds 35 and bare
  // digits.
  const auto composta =
      cli({QStringLiteral("key"), QStringLiteral("compose"), QStringLiteral("SP"),
           QStringLiteral("2024-01-15"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("55"),
           QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("1"), QStringLiteral("12345670")});
  ASSERT_EQ(composta.exitCode, 0) << composta.err.toStdString();
  const QString chave = QString::fromUtf8(composta.out.trimmed());
  // The expected key comes from the library, so what is tested is that each argument reaches its
  // right place. The model is fifth on the command line and last in this call.
  EXPECT_EQ(chave, ComporChaveDFe(35, TDateTime::EncodeDate(2024, 1, 15), QStringLiteral("11222333000181"), 1,
                                  123, 1, 12345670, 55));

  const auto ok = cli({QStringLiteral("key"), QStringLiteral("check"), chave});
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_TRUE(ok.out.startsWith("Chave válida\n"));
  EXPECT_TRUE(ok.out.contains("cUF=35 (SP)\n"));
  EXPECT_TRUE(ok.out.contains("cNF=12345670\n"));

  QString trocada = chave;
  // Raises one digit by 1, with 9 going round to 0. Index 30 falls in the note number, 000000123
  // at indexes 25 to 33, so a 0 becomes 1 and the final check digit no longer fits.
  trocada[30] = QChar(u'0' + (chave.at(30).digitValue() + 1) % 10);
  const auto ruim = cli({QStringLiteral("key"), QStringLiteral("check"), trocada});
  EXPECT_EQ(ruim.exitCode, 1);
  // The whole output is compared: a bad key must not have its fields listed.
  EXPECT_EQ(ruim.out, QByteArray("Chave inválida\n"));

  const auto grupos = cli({QStringLiteral("key"), QStringLiteral("groups"), chave});
  EXPECT_EQ(QString::fromUtf8(grupos.out.trimmed()), ChaveEmGrupos(chave));

  // A drawn code when none is given; bad arguments are refused.
  const auto sorteada =
      cli({QStringLiteral("key"), QStringLiteral("compose"), QStringLiteral("43"),
           QStringLiteral("2024-02-01"), QStringLiteral("11222333000181"), QStringLiteral("65"),
           QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("1")});
  // The drawn code makes the key differ between runs, so just its consistency can be checked. This
  // call also gives the state as the number 43 instead of letters.
  EXPECT_TRUE(ChaveAcessoConfere(QString::fromUtf8(sorteada.out.trimmed())));
  const auto ufRuim = cli({QStringLiteral("key"), QStringLiteral("compose"), QStringLiteral("XX"),
                           QStringLiteral("2024-02-01"), QStringLiteral("1"), QStringLiteral("55"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
  EXPECT_NE(ufRuim.exitCode, 0);
  // The match stops before the accented letter, and the empty standard output below means no
  // half-made key can be picked up.
  EXPECT_TRUE(ufRuim.err.contains("UF inv")) << ufRuim.err.toStdString();
  EXPECT_TRUE(ufRuim.out.isEmpty());
  EXPECT_EQ(cli({QStringLiteral("key")}).exitCode, 2);
}

TEST(DfeCliKey, GzipAndGunzip) {
  ASSERT_TRUE(QFileInfo::exists(kCli)) << "build dfe-cli first";
  // Nine bytes repeated 5000 times, 45000 in all.
  const QByteArray dados = QByteArray("<nfeProc>").repeated(5000);
  const auto gz = cli({QStringLiteral("gzip")}, dados);
  ASSERT_EQ(gz.exitCode, 0) << gz.err.toStdString();
  // Expanding with the system program shows that the output is a real gzip stream and not just
  // something gunzip of dfe-cli understands.
  const auto sistema = zuntest::run(QStringLiteral("gzip"), {QStringLiteral("-dc")}, 60000, gz.out);
  EXPECT_EQ(sistema.out, dados);

  const QString pasta = zuntest::makeTempDir();
  const QString arquivo = pasta + QStringLiteral("/nota.xml.gz");
  zuntest::writeFile(arquivo, gz.out);
  // With two paths the result goes to the second one; the dash used further down reads standard
  // input instead.
  const auto volta = cli({QStringLiteral("gunzip"), arquivo, pasta + QStringLiteral("/nota.xml")});
  EXPECT_EQ(volta.exitCode, 0) << volta.err.toStdString();
  EXPECT_EQ(zuntest::readFile(pasta + QStringLiteral("/nota.xml")), dados);

  QByteArray danificado = gz.out;
  // A gzip stream ends with four bytes of CRC and four of length, so the fifth byte from the end
  // belongs to the CRC. Flipping one bit there leaves the compressed data readable and makes just
  // the final check fail.
  danificado[danificado.size() - 5] = char(danificado.at(danificado.size() - 5) ^ 1);
  const auto recusado = cli({QStringLiteral("gunzip"), QStringLiteral("-")}, danificado);
  EXPECT_EQ(recusado.exitCode, 1);
  EXPECT_FALSE(recusado.err.isEmpty());
  // The damage shows only at the end of the stream, so the program has to hold the data back until
  // the check is done.
  EXPECT_TRUE(recusado.out.isEmpty());
  QDir(pasta).removeRecursively();
}
