// The "doc" and "extenso" subcommands of dfe-cli, run as a program.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"

namespace {

// Runs the doc and extenso commands of dfe-cli and compares exit codes and output. A table covers
// values that are accepted or refused as documents, and a second test covers calls that cannot be
// carried out. Together they fix the codes: 0 for a good value, 1 for a refused one and 2 for
// wrong usage.
QString dfeCli() { return QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli"); }

TEST(DfeCliDoc, PrintsMessageOrFormattedDocument) {
  ASSERT_TRUE(QFileInfo::exists(dfeCli())) << "dfe-cli is built with the project (target dfe-cli)";
  // Expected output is the whole of standard output, line end included. The IE rows give the state
  // before and after the number, and both orders must work; 110042490115 differs from the valid
  // number in its check digit. The CPF of repeated ones has check digits that add up, so it must
  // be refused for the repetition itself.
  struct Caso {
    QStringList args;
    int rc;
    const char* saida;
  } const casos[] = {
      {{"doc", "IE", "SP", "110042490115"},
       1,
       "Insc.Estadual inválida para SP Dígito verificador inválido.\n"},
      {{"doc", "IE", "110042490114", "SP"}, 0, "OK 110.042.490.114\n"},
      {{"doc", "cpf", "111.111.111-11"}, 1, "CPF inválido !\n"},
      {{"doc", "CNPJ", "11222333000181"}, 0, "OK 11.222.333/0001-81\n"},
      {{"doc", "GTIN", "7891000315507"}, 0, "OK 7891000315507\n"},
      {{"extenso", "2500000"}, 0, "Dois Milhões, Quinhentos Mil Reais\n"},
      {{"extenso", "1234,56"}, 0, "Hum Mil e Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos\n"},
  };
  for (const auto& c : casos) {
    const auto r = zuntest::run(dfeCli(), c.args);
    EXPECT_EQ(r.exitCode, c.rc) << c.args.join(u' ').toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8(c.saida));
  }
}

TEST(DfeCliDoc, BadArguments) {
  ASSERT_TRUE(QFileInfo::exists(dfeCli()));
  const auto semValor = zuntest::run(dfeCli(), {QStringLiteral("doc"), QStringLiteral("CPF")});
  EXPECT_EQ(semValor.exitCode, 2);
  const auto tipo =
      zuntest::run(dfeCli(), {QStringLiteral("doc"), QStringLiteral("RG"), QStringLiteral("1")});
  EXPECT_EQ(tipo.exitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(tipo.err).contains(QStringLiteral("tipo de documento desconhecido")));
  // Text that is not a number counts as wrong usage, while the well-formed but too large amount
  // below ends with 1.
  const auto valor = zuntest::run(dfeCli(), {QStringLiteral("extenso"), QStringLiteral("abc")});
  EXPECT_EQ(valor.exitCode, 2);
  const auto acima = zuntest::run(dfeCli(), {QStringLiteral("extenso"), QStringLiteral("1000000000000")});
  EXPECT_EQ(acima.exitCode, 1);
  EXPECT_TRUE(QString::fromUtf8(acima.err).contains(QStringLiteral("Valor acima do permitido")));
}

}  // namespace
