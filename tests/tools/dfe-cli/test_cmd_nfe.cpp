/*
 * Runs the built dfe-cli as a separate process and checks its exit code, output and error text for
 * the nfe-fixture and nfe-alertas commands. Each test is skipped when the program is not there.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/testenv.h"

namespace {

QString dfeCli() { return QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli"); }

TEST(CmdNFe, EscreveANotaDeTesteEmArquivo) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  const QString arq = zuntest::makeTempDir() + QStringLiteral("/nota.xml");
  const auto r = zuntest::run(
      dfeCli(), {QStringLiteral("nfe-fixture"), QStringLiteral("--itens"), QStringLiteral("3"), arq});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Only the start of the identifier is compared; the digits after it are left open.
  EXPECT_TRUE(r.out.startsWith("NFe3524031122233300018155001000001234"));
  const QByteArray xml = zuntest::readFile(arq);
  EXPECT_TRUE(xml.startsWith("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"));
  EXPECT_EQ(xml.count("<det nItem="), 3);
  // Success must also be silent on the error output.
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(CmdNFe, ListaAlertasESaiComUm) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  auto r =
      zuntest::run(dfeCli(), {QStringLiteral("nfe-alertas"), QStringLiteral("--itens"), QStringLiteral("1")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.isEmpty());
  r = zuntest::run(dfeCli(), {QStringLiteral("nfe-alertas"), QStringLiteral("--grupos"),
                              QStringLiteral("--itens"), QStringLiteral("1")});
  // Exit code 1 means alerts were found, against 0 for none and 2 for a bad argument.
  EXPECT_EQ(r.exitCode, 1);
  // The whole output is compared, so a second alert would fail the test too.
  EXPECT_EQ(QString::fromUtf8(r.out).trimmed(),
            QStringLiteral("TAG:<det nItem=\"1\"><prod><DI> ID:I19/nDI(Numero do Documento de Importação "
                           "DI/DSI/DA) - Conteúdo inválido."));
  r = zuntest::run(dfeCli(), {QStringLiteral("nfe-alertas"), QStringLiteral("--itens"), QStringLiteral("x")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("argumento inválido"));
}

}  // namespace
