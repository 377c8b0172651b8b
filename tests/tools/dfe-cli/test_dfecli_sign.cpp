// dfe-cli cert-info, sign, verify and validate, run as a program.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

using zuntest::testCerts;

const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");

zuntest::ProcessResult Cli(const QStringList& args, const QByteArray& senha = {}) {
  // The password goes through the standard input, not the command line.
  return zuntest::run(kCli, args + QStringList{"--senha-stdin"}, 60000, senha + "\n");
}

TEST(DfeCliSign, CertInfoMostraCnpjNomeSerieEValidade) {
  const auto r = Cli({"cert-info", testCerts().loja.pfx}, testCerts().senha);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString out = QString::fromUtf8(r.out);
  EXPECT_TRUE(out.contains("CNPJ: 12345678000195"));
  EXPECT_TRUE(out.contains("Razão social: EMPRESA TESTE LTDA"));
  EXPECT_TRUE(out.contains("Número de série: " + testCerts().loja.serial));
  EXPECT_TRUE(QRegularExpression("Validade: \\d\\d/\\d\\d/20\\d\\d ").match(out).hasMatch())
      << out.toStdString();
  const auto errada = Cli({"cert-info", testCerts().loja.pfx}, "errada");
  EXPECT_EQ(errada.exitCode, 1);
  EXPECT_TRUE(errada.err.contains("Erro ao ler informações do Certificado."));
  EXPECT_TRUE(errada.err.contains("Provavelmente a senha está errada"));
}

TEST(DfeCliSign, AssinaConfereEValida) {
  const QString dir = zuntest::makeTempDir();
  const QString assinada = dir + "/assinada.xml";
  const QString amostra = zuntest::fixturesDir() + "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml";
  auto r = Cli({"sign", testCerts().loja.pfx, amostra, "--saida", assinada}, testCerts().senha);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The independent check.
  r = zuntest::run("xmlsec1",
                   {"--verify", "--id-attr:Id", "infNFe", "--trusted-pem", testCerts().ca.certPem, assinada});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  r = Cli({"verify", assinada});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.trimmed(), "true");
  r = Cli({"validate", assinada, zuntest::fixturesDir() + "/schemas"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

  QByteArray xml = zuntest::readFile(assinada);
  xml.replace("<cUF>43</cUF>", "<cUF>99</cUF>");
  zuntest::writeFile(assinada, xml);
  r = Cli({"verify", assinada});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.trimmed(), "false");
  EXPECT_EQ(QString::fromUtf8(r.err.trimmed()),
            "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  r = Cli({"validate", assinada, zuntest::fixturesDir() + "/schemas"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(QRegularExpression("^\\d+ - Element '\\{http://www.portalfiscal.inf.br/nfe\\}cUF'")
                  .match(QString::fromUtf8(r.err))
                  .hasMatch())
      << r.err.toStdString();
}

TEST(DfeCliSign, ValidaAmostraProcessadaReal) {
  const auto r = Cli({"validate", zuntest::fixturesDir() + "/nfe-samples/nfe/uninfe_NF-e_Servico.xml",
                      zuntest::fixturesDir() + "/schemas"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("procNFe_v4.00.xsd"));
}

}  // namespace
