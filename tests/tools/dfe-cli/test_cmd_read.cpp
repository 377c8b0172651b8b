// dfe-cli read and alerts on a sample note and on a file that is not a note.
#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/testenv.h"

namespace {

QString dfeCli() { return QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli"); }

TEST(CmdRead, LeEReescreveANota) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  const QString nota =
      zuntest::fixturesDir() +
      QStringLiteral("/nfe-samples/nfe/nfelib_41170706117473000150550010000463202612756525-procNFe.xml");
  auto r = zuntest::run(dfeCli(), {QStringLiteral("read"), nota});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith("<nfeProc")) << r.out.left(80).toStdString();
  EXPECT_TRUE(r.out.contains("<nNF>46320</nNF>"));
  EXPECT_TRUE(r.out.contains("<protNFe"));

  r = zuntest::run(dfeCli(), {QStringLiteral("alerts"), nota});
  EXPECT_EQ(r.exitCode, r.out.isEmpty() ? 0 : 1);
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

  const QString lixo = zuntest::makeTempDir() + QStringLiteral("/lixo.xml");
  zuntest::writeFile(lixo, "<html><body>nada</body></html>");
  r = zuntest::run(dfeCli(), {QStringLiteral("read"), lixo});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("o elemento raiz <html> não é de uma NF-e")) << r.err.toStdString();
  r = zuntest::run(dfeCli(), {QStringLiteral("alerts"), lixo});
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
