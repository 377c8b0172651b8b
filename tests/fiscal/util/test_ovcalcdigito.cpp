// Weighted check digits and the GS1 digits.
#include <gtest/gtest.h>

#include "fiscal/util/ovcalcdigito.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Digits are weighted from the right, the first by inicial, moving towards final_ and starting
// over after it. For "123456789" with weights 2 to 11 the sum is 9*2 + 8*3 + ... + 1*10 = 210. 210
// mod 11 is 1, and as 11 - 1 = 10 is not a single digit, the result is 0.
TEST(CalcDigito, WeightsAndFormulas) {
  struct Caso {
    const char* documento;
    // An initial weight above the final one makes the weights count down. A nonzero atual replaces
    // the first weight; 0 leaves it at inicial.
    int inicial, final_, atual;
    TOvCalcDigFormula formula;
    int soma, modulo, digito;
  } const casos[] = {
      {"", 2, 9, 0, frModulo11, 0, 0, 0},           {"", 2, 9, 0, frModulo10, 0, 0, 0},
      {"", 2, 9, 0, frModulo10PIS, 0, 0, 0},        {"123456789", 2, 11, 0, frModulo11, 210, 1, 0},
      {"7", 2, 2, 0, frModulo10, 5, 5, 5},           // 14 counts 1 + 4
      {"11", 2, 9, 5, frModulo11, 11, 0, 0},         // last weighs 5, next 6
      {"111111111", 9, 2, 0, frModulo11, 53, 9, 2},  // 9, 8, ..., 2, then 9 again
      {"1A1", 2, 9, 0, frModulo11, 6, 6, 5},         // a letter counts 0
  };
  for (const auto& c : casos) {
    TOvCalcDigito calc;
    calc.Documento = QString::fromLatin1(c.documento);
    calc.MultiplicadorInicial = c.inicial;
    calc.MultiplicadorFinal = c.final_;
    calc.MultiplicadorAtual = c.atual;
    calc.FormulaDigito = c.formula;
    calc.Calcular();
    EXPECT_EQ(calc.SomaDigitos(), c.soma) << c.documento;
    EXPECT_EQ(calc.ModuloFinal(), c.modulo) << c.documento;
    EXPECT_EQ(calc.DigitoFinal(), c.digito) << c.documento;
  }
}

TEST(CalcDigito, StandardCalculationResetsWeights) {
  TOvCalcDigito calc;
  calc.Documento = QStringLiteral("112223330001");
  calc.MultiplicadorInicial = 9;
  calc.MultiplicadorFinal = 2;
  calc.MultiplicadorAtual = 4;
  calc.FormulaDigito = frModulo10;
  // Restores weights 2 to 9 and modulo 11 but keeps the document. The sum is then 102, 102 mod 11
  // is 3, and 11 - 3 gives 8.
  calc.CalculoPadrao();
  EXPECT_EQ(calc.Documento, "112223330001");
  calc.Calcular();
  EXPECT_EQ(calc.DigitoFinal(), 8);  // CNPJ 11.222.333/0001-81
}

TEST(CalcDigito, Modulo11Helper) {
  EXPECT_EQ(CalcularDVModulo11(QStringLiteral("123456789"), 2, 11), "0");
  // The sum is 255, 255 mod 11 is 2, and 11 - 2 gives 9.
  EXPECT_EQ(CalcularDVModulo11(QStringLiteral("1234567890"), 2, 11), "9");
  EXPECT_EQ(CalcularDVModulo11(QStringLiteral("1122233300018"), 2, 9), "1");
}

TEST(CalcDigito, Gs1Digits) {
  EXPECT_EQ(DigitoEAN13(QStringLiteral("789100031550")), "7");
  EXPECT_EQ(DigitoEAN13(QStringLiteral(" 789100031550 ")), "7");
  EXPECT_EQ(DigitoEAN13(QStringLiteral("78910003155A")), "");
  EXPECT_EQ(DigitoEAN13(QStringLiteral("7891000315507")), "7");  // first 12 only
  // A short code is padded with zeros on the left to 12 digits.
  EXPECT_EQ(DigitoEAN13(QStringLiteral("12345")), DigitoEAN13(QStringLiteral("000000012345")));
  EXPECT_TRUE(EAN13Correto(QStringLiteral("7891000315507")));
  EXPECT_FALSE(EAN13Correto(QStringLiteral("7891000315508")));
  EXPECT_FALSE(EAN13Correto(QStringLiteral("789100031550")));
  // The weight 3 falls on the rightmost digit whatever the length: for 9638507 the sum is 86, and
  // 4 completes it to 90.
  EXPECT_EQ(DigitoGTIN(QStringLiteral("789100031550")), "7");
  EXPECT_EQ(DigitoGTIN(QStringLiteral("9638507")), "4");
  EXPECT_EQ(DigitoGTIN(QStringLiteral("1789100031550")), "4");  // GTIN-14
  EXPECT_EQ(DigitoGTIN(QStringLiteral("03600029145")), "2");    // GTIN-12 (UPC-A)
}

}  // namespace
