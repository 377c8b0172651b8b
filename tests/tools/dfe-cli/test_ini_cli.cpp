// dfe-cli xml2ini and ini2xml, run as a program on a real sample note.
#include <gtest/gtest.h>

#include "tests/support/testenv.h"

namespace {

const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");

// A sample note whose key agrees with its fields: to INI and back to XML with the same key,
// items and total.
TEST(IniCli, XmlParaIniEDeVolta) {
  const QString pasta = zuntest::makeTempDir();
  const QString amostra =
      zuntest::fixturesDir() +
      QStringLiteral("/nfe-samples/nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml");
  const zuntest::ProcessResult ini = zuntest::run(kCli, {QStringLiteral("xml2ini"), amostra});
  ASSERT_EQ(ini.exitCode, 0) << ini.err.toStdString();
  const QString texto = QString::fromUtf8(ini.out);
  EXPECT_TRUE(
      texto.startsWith(QLatin1String("[infNFe]\r\nID=NFe35180834128745000152550010000474281920007498\r\n")));
  EXPECT_TRUE(texto.contains(QLatin1String("[Produto006]\r\n")));
  EXPECT_TRUE(texto.contains(QLatin1String("[procNFe]\r\n")));

  const QString arquivo = pasta + QStringLiteral("/nota.ini");
  zuntest::writeFile(arquivo, ini.out);
  const zuntest::ProcessResult xml = zuntest::run(kCli, {QStringLiteral("ini2xml"), arquivo});
  ASSERT_EQ(xml.exitCode, 0) << xml.err.toStdString();
  const QString saida = QString::fromUtf8(xml.out);
  EXPECT_TRUE(saida.contains(QLatin1String("Id=\"NFe35180834128745000152550010000474281920007498\"")));
  EXPECT_EQ(saida.count(QLatin1String("<det nItem=")), 6);
  const QString original = QString::fromUtf8(zuntest::readFile(amostra));
  const auto vNF = [](const QString& t) {
    return t.section(QLatin1String("<vNF>"), 1, 1).section(u'<', 0, 0);
  };
  EXPECT_EQ(vNF(saida), vNF(original));
  EXPECT_FALSE(saida.contains(QLatin1String("protNFe")));
}

// Failures end with a message and a non-zero exit: a value that cannot be read (naming its
// section and key), a missing file, a note whose key does not agree with its fields.
TEST(IniCli, Falhas) {
  const QString pasta = zuntest::makeTempDir();
  const QString ruim = pasta + QStringLiteral("/ruim.ini");
  zuntest::writeFile(
      ruim, QByteArray("[Identificacao]\r\nnNF=12\r\n[Duplicata001]\r\nnDup=1\r\ndVenc=31/02/2024\r\n"));
  const struct Caso {
    QStringList args;
    const char* mensagem;
  } casos[] = {
      {{QStringLiteral("ini2xml"), ruim}, "[Duplicata001], chave \"dVenc\""},
      {{QStringLiteral("ini2xml"), pasta + QStringLiteral("/falta.ini")}, "não encontrado"},
      {{QStringLiteral("xml2ini"),
        zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/spedda_nfe.xml")},
       "NFe Inconsistente para gerar INI. Chave Inválida."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const zuntest::ProcessResult r = zuntest::run(kCli, c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.mensagem))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
