// Amount in words.
#include <gtest/gtest.h>

#include "base/excecoes.h"
#include "fiscal/util/ovextenso.h"
#include "tests/support/qt_gtest_print.h"

namespace {

TEST(Extenso, StandardFormat) {
  // A thousand group of one is "Hum Mil" when it leads the amount, but "Um Mil" after a million.
  // "de" comes before the currency when nothing follows the millions or billions: 1000000 takes it
  // and 1000001 doesn't. The last group, below a thousand, is joined by "e", the higher ones by
  // commas.
  struct Caso {
    double valor;
    const char* texto;
  } const casos[] = {
      {0, "Zero Reais"},
      {0.01, "Zero Reais e Um Centavo"},
      {0.5, "Zero Reais e Cinquenta Centavos"},
      {1, "Um Real"},
      {2, "Dois Reais"},
      {15, "Quinze Reais"},
      {21, "Vinte e Um Reais"},
      {100, "Cem Reais"},
      {101, "Cento e Um Reais"},
      {110, "Cento e Dez Reais"},
      {1000, "Hum Mil Reais"},
      {1999.99, "Hum Mil e Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
      {2000, "Dois Mil Reais"},
      {1234.56, "Hum Mil e Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"},
      {120.5, "Cento e Vinte Reais e Cinquenta Centavos"},
      {1000000, "Um Milhão de Reais"},
      {2500000, "Dois Milhões, Quinhentos Mil Reais"},
      {1001000, "Um Milhão, Um Mil Reais"},
      {1000001, "Um Milhão e Um Reais"},
      {3000000000, "Três Bilhões de Reais"},
      {999999999999.99,
       "Novecentos e Noventa e Nove Bilhões, Novecentos e Noventa e Nove Milhões, Novecentos e Noventa e "
       "Nove Mil e "
       "Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
  };
  for (const auto& c : casos) {
    TOvExtenso e;
    e.setValor(c.valor);
    EXPECT_EQ(e.Texto(), QString::fromUtf8(c.texto)) << c.valor;
  }
}

// The argument is three digits, padded with zeros. Exactly 100 is "Cem" but 101 starts with
// "Cento", 10 to 19 are single words, and 000 gives no text, so that an empty group adds nothing.
TEST(Extenso, GroupsOfThree) {
  EXPECT_EQ(TOvExtenso::GrupoPorExtenso(QStringLiteral("101")), "Cento e Um");
  EXPECT_EQ(TOvExtenso::GrupoPorExtenso(QStringLiteral("110")), "Cento e Dez");
  EXPECT_EQ(TOvExtenso::GrupoPorExtenso(QStringLiteral("021")), "Vinte e Um");
  EXPECT_EQ(TOvExtenso::GrupoPorExtenso(QStringLiteral("100")), "Cem");
  EXPECT_EQ(TOvExtenso::GrupoPorExtenso(QStringLiteral("019")), "Dezenove");
  EXPECT_EQ(TOvExtenso::GrupoPorExtenso(QStringLiteral("000")), "");
}

TEST(Extenso, DollarFormatAndSettings) {
  TOvExtenso e;
  // This format puts the currency first and writes the cents as a fraction of 100, even when they
  // are zero.
  EXPECT_EQ(e.ValorToTexto(120.5, extDolar), "Reais Cento e Vinte com 50/100");
  EXPECT_EQ(e.ValorToTexto(1, extDolar), "Real Um com 00/100");
  EXPECT_EQ(e.ValorToTexto(1000, extDolar), "Reais Um Mil com 00/100");  // no "Hum" here

  TOvExtenso z;
  // With this off, a zero whole part is left out, so 0.25 names just the cents and 0 leaves no
  // text at all.
  z.setZeroAEsquerda(false);
  z.setValor(0);
  EXPECT_EQ(z.Texto(), "");
  z.setValor(0.25);
  EXPECT_EQ(z.Texto(), "Vinte e Cinco Centavos");
  z.setFormato(extDolar);
  z.setValor(0.25);
  EXPECT_EQ(z.Texto(), "25/100");

  // A change of format rebuilds the text on the next assignment, even of the same amount.
  TOvExtenso f;
  f.setValor(5);
  f.setFormato(extDolar);
  // Setting the format alone does not touch the stored text, so it still has the old wording.
  EXPECT_EQ(f.Texto(), "Cinco Reais");
  f.setValor(5);
  EXPECT_EQ(f.Texto(), "Reais Cinco com 00/100");
  // Without a format argument the standard one is used, even though this object is set to
  // extDolar.
  EXPECT_EQ(f.ValorToTexto(5), "Cinco Reais");
  EXPECT_EQ(f.ValorToTexto(0), "Zero Reais");

  TOvExtenso m;
  // The names must be set before converting. Singular and plural are separate fields, and 1.01
  // takes both singulars.
  m.StrMoeda = QStringLiteral("Dólar");
  m.StrMoedas = QStringLiteral("Dólares");
  m.StrCentavo = QStringLiteral("Cent");
  m.StrCentavos = QStringLiteral("Cents");
  EXPECT_EQ(m.ValorToTexto(1.01), QStringLiteral("Um Dólar e Um Cent"));
}

TEST(Extenso, Limit) {
  TOvExtenso e;
  e.setValor(12);
  try {
    // One trillion is the first whole amount past the limit; 999999999999.99, tried below, still
    // fits.
    e.setValor(1000000000000.0);
    ADD_FAILURE() << "no error raised";
  } catch (const EOvException& ex) {
    EXPECT_EQ(ex.Message(), "Valor acima do permitido");
  }
  // The refused amount must change neither text nor value, so the limit has to be checked before
  // anything is stored.
  EXPECT_EQ(e.Texto(), "Doze Reais");
  EXPECT_DOUBLE_EQ(e.Valor(), 12);
  EXPECT_NO_THROW(e.setValor(999999999999.99));
  // A negative amount is written by its absolute value.
  EXPECT_EQ(e.ValorToTexto(-1500.25), "Hum Mil e Quinhentos Reais e Vinte e Cinco Centavos");
}

}  // namespace
