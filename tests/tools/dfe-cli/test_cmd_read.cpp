// dfe-cli read and alerts on a sample note and on a file that is not a note.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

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

  // What the reader read with a doubt is said on the error output, with exit 1.
  const QString duvida = zuntest::makeTempDir() + QStringLiteral("/duvida.xml");
  zuntest::writeFile(duvida, zuntest::readFile(nota).replace("<nNF>46320</nNF>", "<nNF>abc</nNF>"));
  r = zuntest::run(dfeCli(), {QStringLiteral("read"), duvida});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "alerta da leitura: Tag <nNF> com conteúdo não numérico \"abc\": lido como 0\n");
  EXPECT_TRUE(r.out.contains("<nNF>0</nNF>"));

  const QString lixo = zuntest::makeTempDir() + QStringLiteral("/lixo.xml");
  zuntest::writeFile(lixo, "<html><body>nada</body></html>");
  r = zuntest::run(dfeCli(), {QStringLiteral("read"), lixo});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("o elemento raiz <html> não é de uma NF-e")) << r.err.toStdString();
  r = zuntest::run(dfeCli(), {QStringLiteral("alerts"), lixo});
  EXPECT_EQ(r.exitCode, 2);
}

// read and rules take several notes: each rewritten note in the folder under its input's name,
// the rules of each note after its name; a file that cannot be read is named and the others are
// still done.
TEST(CmdRead, VariasNotasNumaSoExecucao) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  const QString base = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/");
  const QString a = base + QStringLiteral("nfelib_41170706117473000150550010000463202612756525-procNFe.xml");
  const QString b = base + QStringLiteral("spednfe_nfe_layout4.xml");
  const QString dir = zuntest::makeTempDir();
  const QString lixo = dir + QStringLiteral("/lixo.xml");
  zuntest::writeFile(lixo, "<html/>");
  const QString pasta = dir + QStringLiteral("/lidas");
  auto r = zuntest::run(dfeCli(), {QStringLiteral("read"), QStringLiteral("--saida"), pasta, a, lixo, b});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith((lixo + QStringLiteral(": ")).toUtf8())) << r.err.toStdString();
  for (const QString& nota : {a, b}) {
    const QByteArray umaSo = zuntest::run(dfeCli(), {QStringLiteral("read"), nota}).out;
    EXPECT_EQ(zuntest::readFile(pasta + QLatin1Char('/') + QFileInfo(nota).fileName()) + '\n', umaSo);
  }
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/lixo.xml")));
  // Several notes need a folder.
  EXPECT_EQ(zuntest::run(dfeCli(), {QStringLiteral("read"), a, b}).exitCode, 2);

  r = zuntest::run(dfeCli(), {QStringLiteral("rules"), a, lixo, b});
  EXPECT_EQ(r.exitCode, 2);
  const QStringList linhas = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(linhas.isEmpty());
  for (const QString& l : linhas)
    EXPECT_TRUE(l.startsWith(a + QStringLiteral(": ")) || l.startsWith(b + QStringLiteral(": ")))
        << l.toStdString();
  EXPECT_TRUE(r.err.startsWith((lixo + QStringLiteral(": ")).toUtf8())) << r.err.toStdString();
}

// The commands that draw nothing run in a program that links no GUI library; the DANFE
// command is handed to its sibling program and works as before (test_danfe_cli).
TEST(CmdRead, ProgramaSemBibliotecasGraficas) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  const auto r = zuntest::run(QStringLiteral("readelf"), {QStringLiteral("-d"), dfeCli()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_TRUE(r.out.contains("(NEEDED)"));
  for (const char* grafica : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport"})
    EXPECT_FALSE(r.out.contains(grafica)) << grafica;
  const auto ajuda = zuntest::run(dfeCli(), {QStringLiteral("help")});
  EXPECT_EQ(ajuda.exitCode, 0);
  for (const char* comando : {"  danfe ", "  send ", "  validate ", "  rules "})
    EXPECT_TRUE(ajuda.out.contains(comando)) << comando;
  EXPECT_FALSE(ajuda.out.contains("checks a note")) << "a ajuda é toda em português";
}

}  // namespace
