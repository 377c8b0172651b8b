// Number helpers: reading and writing numbers with fixed separators, hexadecimal and bit
// texts, rounding and truncation.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cmath>
#include <limits>

#include "base/excecoes.h"
#include "fiscal/util/ovnumeros.h"
#include "qt_gtest_print.h"

// A text may hold one separator, either a point or a comma, with blanks around it, a sign and an
// exponent. It is never read as having thousands separators.
TEST(OvNumeros, LerValorTakesPointOrCommaAsTheDecimalSeparator) {
  struct Caso {
    const char* texto;
    double valor;
  } casos[] = {{"1,5", 1.5},
               {"1.5", 1.5},
               {" -2,25 ", -2.25},
               {"+3", 3},
               {"1e3", 1000},
               {"1,5E-2", 0.015},
               {"5.", 5},
               {",5", 0.5},
               {"0", 0},
               {"007", 7},
               {"123456789012,34", 123456789012.34}};
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(LerValor(c.texto), c.valor) << c.texto;

  // Covers a second separator, inner blanks, an exponent missing its digits or its number, special
  // words, hexadecimal, and 1e999, which is beyond the range of a double.
  const char* invalidos[] = {"1.000,00", "",    "  ",  "abc",  "1,2,3", "1e", "e5", "--1",
                             "1 000",    "inf", "nan", "0x10", "1e999", ".",  "-",  "1,5a"};
  // Empty and blank texts raise the error as well; they are not read as zero.
  for (const char* t : invalidos) EXPECT_THROW(LerValor(t), EConvertError) << t;
  try {
    // The message must quote the text exactly as it was received.
    LerValor("1.000,00");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("'1.000,00' não é um valor numérico válido"));
  }

  // The second argument replaces the exception for unreadable and for empty text, and is ignored
  // when the text can be read.
  EXPECT_DOUBLE_EQ(LerValorOuPadrao("x", 7), 7);
  EXPECT_DOUBLE_EQ(LerValorOuPadrao("", 7), 7);
  EXPECT_DOUBLE_EQ(LerValorOuPadrao("2,5", 7), 2.5);
}

// A leading comma in the mask asks for thousands separators: ValorComMascaraBR obeys it,
// ValorComSeparador only takes the decimals from the mask. Without a mask the number is written
// with at most 15 significant digits, so 0.1 + 0.2 gives "0.3" and one third gives fifteen threes.
TEST(OvNumeros, NumbersToTextWhateverTheLocale) {
  struct Caso {
    // The calls run while the table is being built, so the loop below only compares finished
    // texts. An empty mask gives two decimals in ValorComMascaraBR, and zero or fewer decimals
    // make MascaraCasasDecimais answer "0", even when thousands are requested.
    QString obtido, esperado;
  } casos[] = {
      {ValorComSeparador(1234.5, u'.', ",0.00"), "1234.50"},  // no thousands separator at all
      {ValorComSeparador(1234567.5, u',', ",0.00"), "1234567,50"},
      {ValorComSeparador(-1234567.891, u'.', "0.000"), "-1234567.891"},
      {ValorComSeparador(5.5, u'.', "##0.000"), "5.500"},
      {ValorComSeparador(0.0, u'.', "##0.000"), "0.000"},
      {ValorComSeparador(2.345, u'.', "0.00"), "2.35"},
      {ValorComSeparador(1234.5), "1234.5"},
      {ValorComSeparador(0.1 + 0.2), "0.3"},
      {ValorComSeparador(1.0 / 3.0), "0.333333333333333"},
      {ValorComSeparador(1e20), "1E20"},
      {ValorComSeparador(0.000001), "1E-6"},
      {ValorComSeparador(-12.5, u','), "-12,5"},
      {ValorComSeparador(7, QChar()), "7"},
      {ValorComMascaraBR(1234.5), "1.234,50"},
      {ValorComMascaraBR(-1234.5), "-1.234,50"},
      {ValorComMascaraBR(1234567.891, ",0.000"), "1.234.567,891"},
      {ValorComMascaraBR(0.5, ""), "0,50"},
      {ValorComMascaraBR(12, "0.00"), "12,00"},
      {MascaraCasasDecimais(2, true), ",0.00"},
      {MascaraCasasDecimais(2, false), "0.00"},
      {MascaraCasasDecimais(3, true), ",0.000"},
      {MascaraCasasDecimais(0, true), "0"},
      {MascaraCasasDecimais(-1, false), "0"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(OvNumeros, IndependentOfTheMachineLocale) {
  // Copies the current default locale so that it can be put back at the end.
  const QLocale antes;
  // German writes the decimals with a comma and groups with a point, the reverse of what "1.5"
  // needs, so any dependence on the locale would show here.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // When the locale is not installed, setlocale returns null and changes nothing; the test then
  // still runs under the German Qt locale.
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // when the machine has it
  EXPECT_DOUBLE_EQ(LerValor("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(LerValor("1,5"), 1.5);
  EXPECT_EQ(ValorComSeparador(1234.5, u'.', ",0.00"), "1234.50");
  EXPECT_EQ(ValorComSeparador(0.25), "0.25");
  EXPECT_EQ(ValorComMascaraBR(1234.5), "1.234,50");
  // Both settings hold for the whole process, so German conventions must not outlast this test.
  std::setlocale(LC_ALL, "C.UTF-8");
  QLocale::setDefault(antes);
}

TEST(OvNumeros, HexadecimalAndBitTexts) {
  // The length is given because the first byte is zero, which would otherwise end the literal at
  // once.
  EXPECT_EQ(HexDosBytes(QByteArray("\x00\xAB\x1F", 3)), "00AB1F");
  EXPECT_EQ(HexDosBytes(""), "");
  // Blanks at the ends are dropped and both letter cases are read; a blank between digits is an
  // error, as the "00 1" case shows.
  EXPECT_EQ(HexParaBytes(" 00ab1F "), QByteArray("\x00\xAB\x1F", 3));
  EXPECT_EQ(HexParaBytes("ABC"), QByteArray("\xAB"));  // a trailing odd digit is ignored
  EXPECT_EQ(HexParaBytes(""), QByteArray());
  EXPECT_THROW(HexParaBytes("zz"), EConvertError);
  EXPECT_THROW(HexParaBytes("00 1"), EConvertError);
  // Starts with content to prove that a failed conversion empties the output and does not leave
  // the old bytes there.
  QByteArray saida("antes");
  EXPECT_FALSE(TentarHexParaBytes("0G", saida));
  EXPECT_TRUE(saida.isEmpty());
  EXPECT_TRUE(TentarHexParaBytes("4142", saida));
  EXPECT_EQ(saida, QByteArray("AB"));
  EXPECT_EQ(DecodificarHexOuPadrao("xx", "d"), QByteArray("d"));
  EXPECT_EQ(DecodificarHexOuPadrao("41", "d"), QByteArray("A"));

  // The width counts characters, filled with zeros on the left: 5 is 101, so eight places give
  // 00000101.
  EXPECT_EQ(BitsEmTexto(5, 8), "00000101");
  EXPECT_EQ(BitsEmTexto(0x1FF, 4), "1111");  // bits beyond the width are lost
  EXPECT_EQ(BitsEmTexto(5, 0), "");
  // A width above 64 adds zeros for the places the value does not have. In C++ a shift by 64 or
  // more on a 64-bit value is undefined, so those places need their own handling.
  EXPECT_EQ(BitsEmTexto(-1, 66), "00" + QString(64, u'1'));
  EXPECT_EQ(BitsDeTexto("00000101"), 5);
  // Any character other than 1 counts as a zero but still takes up its place: 4 + 0 + 1 = 5.
  EXPECT_EQ(BitsDeTexto("1x1"), 5);
  EXPECT_EQ(BitsDeTexto(""), 0);
  EXPECT_EQ(BitsDeTexto("0000"), 0);
  EXPECT_EQ(BitsDeTexto(BitsEmTexto(0x2A5, 12)), 0x2A5);
  EXPECT_EQ(ByteParaCaractere(65), 'A');
  // Plain char may be signed, and 200 would then compare as -56; the cast compares the byte
  // itself.
  EXPECT_EQ(uchar(ByteParaCaractere(200)), 200);

  // The lowest byte comes first, so 0x0102 gives 02 01. A smaller size drops the high bytes and a
  // larger one adds zeros at the end.
  EXPECT_EQ(InteiroParaBytes(0x0102, 2), QByteArray("\x02\x01"));
  EXPECT_EQ(InteiroParaBytes(0x0102, 1), QByteArray("\x02"));
  EXPECT_EQ(InteiroParaBytes(0x0102, 3), QByteArray("\x02\x01\x00", 3));
  EXPECT_EQ(InteiroParaBytes(-1, 2), QByteArray("\xFF\xFF"));
  EXPECT_EQ(InteiroParaBytes(1, 0), QByteArray());

  EXPECT_TRUE(BitLigado(5, 0));
  EXPECT_FALSE(BitLigado(5, 1));
  // Bit 31 is the sign bit, the last one of a 32-bit integer. Bit 32 reads as off even in -1,
  // which has every bit set.
  EXPECT_TRUE(BitLigado(std::numeric_limits<qint32>::min(), 31));
  EXPECT_FALSE(BitLigado(-1, 32));
  EXPECT_EQ(LigarBit(0, 31), std::numeric_limits<qint32>::min());
  EXPECT_EQ(LigarBit(4, 0), 5);
  // A bit number below zero leaves the value as it is.
  EXPECT_EQ(LigarBit(4, -1), 4);

  // The comparison with zero is exact, with no tolerance: 1e-300 is not zero, while negative zero
  // is.
  EXPECT_TRUE(ValorZerado(0.0) && ValorZerado(-0.0) && !ValorZerado(1e-300));
  EXPECT_TRUE(ValorDiferenteDeZero(1e-300) && !ValorDiferenteDeZero(0.0));
  EXPECT_TRUE(InteiroZero(0) && !InteiroZero(-1));
}

TEST(OvNumeros, RoundingAtAPowerOfTenAndSafeTruncation) {
  struct Caso {
    double valor;
    // Power of ten of the last digit kept: -2 rounds to hundredths and 1 to tens, so 1234.5 gives
    // 1230 and 1235 gives 1240. Halves move away from zero, in negatives too.
    int expoente;
    double esperado;
  } casos[] = {{2.345, -2, 2.35}, {-2.345, -2, -2.35},     {1234.5, 1, 1230}, {1235, 1, 1240},   {2.5, 0, 3},
               {-2.5, 0, -3},     {1.0000000004, -9, 1.0}, {0, -2, 0},        {1e300, -9, 1e300}};
  // The tolerance grows with the expected value, because a fixed 1e-12 would mean nothing beside
  // 1e300. That case also checks that scaling by 1e9, which exceeds the range of a double, does
  // not turn the value into infinity.
  for (const Caso& c : casos)
    EXPECT_NEAR(ArredondarEmPotencia(c.valor, c.expoente), c.esperado,
                1e-12 * std::max(1.0, std::fabs(c.esperado)))
        << c.valor;
  EXPECT_DOUBLE_EQ(ArredondarEmPotencia(2.345), 2.35);  // two decimals unless told otherwise

  // volatile makes the product be calculated at run time, with whatever binary noise it carries.
  volatile double dezPorCento = 0.1;
  const double trinta = dezPorCento * 3 * 10;
  EXPECT_EQ(TruncarSeguro(trinta), 3);
  EXPECT_EQ(TruncarSeguro(-2.5), -2);
  // A distance of 1e-10 from the next integer is taken as noise and gives 3; the 1e-5 of the
  // following case is a real fraction and is cut.
  EXPECT_EQ(TruncarSeguro(2.9999999999), 3);
  EXPECT_EQ(TruncarSeguro(2.99999), 2);
  // Values outside the 64-bit range stop at its limits, since converting them directly is
  // undefined in C++. NaN gives 0.
  EXPECT_EQ(TruncarSeguro(1e30), std::numeric_limits<qint64>::max());
  EXPECT_EQ(TruncarSeguro(-1e30), std::numeric_limits<qint64>::min());
  EXPECT_EQ(TruncarSeguro(std::nan("")), 0);

  struct Corte {
    double valor;
    // The sign is ignored: -3 keeps three decimals, just as 3 would.
    int decimais;
    double esperado;
  } cortes[] = {{2.999, 2, 2.99},     {-2.999, 2, -2.99},
                {5.0, 2, 5.0},        {0.29, 2, 0.29},  // 0.29 x 100 is 28.999...: the noise is removed first
                {1.23456, -3, 1.234}, {1.99, 0, 1.0}};
  for (const Corte& c : cortes) EXPECT_DOUBLE_EQ(TruncarDecimais(c.valor, c.decimais), c.esperado) << c.valor;

  // The result is the sign of the difference, or 0 when it lies within the tolerance: 0.004 is
  // inside 0.005, 0.01 is not.
  EXPECT_EQ(CompararComTolerancia(1.0, 1.004, 0.005), 0);
  EXPECT_EQ(CompararComTolerancia(1.0, 1.01, 0.005), -1);
  EXPECT_EQ(CompararComTolerancia(1.01, 1.0, 0.005), 1);
  // Even with a zero tolerance these two doubles, which differ in their last bits, compare as
  // equal.
  EXPECT_EQ(CompararComTolerancia(0.1 + 0.2, 0.3, 0), 0);
  EXPECT_EQ(CompararComTolerancia(2, 2, 0), 0);
}

// An exact half goes to the even digit: 2.345 gives 2.34 and 2.355 gives 2.36. Anything after the
// five rounds up, so 2.3450001 gives 2.35. ArredondarEmPotencia differs here, taking 2.345 to
// 2.35.
TEST(OvNumeros, RoundingOfNBR5891) {
  struct Caso {
    double valor;
    int decimais;
    double esperado;
  } casos[] = {
      {2.345, 2, 2.34},        {2.335, 2, 2.34},   {2.355, 2, 2.36},    {2.3451, 2, 2.35},
      {2.3450001, 2, 2.35},    {-2.355, 2, -2.36}, {-2.345, 2, -2.34},  {12.345, 2, 12.34},
      {9.995, 2, 10.0},        {2.344, 2, 2.34},   {2.346, 2, 2.35},    {1.25, 1, 1.2},
      {1.35, 1, 1.4},          {0, 2, 0},          {2.5, 0, 2},         {3.5, 0, 4},
      {1234.5678, 2, 1234.57}, {2.34, 2, 2.34},    {0.125, 2, 0.12},    {0.0050001, 2, 0.01},
      {1.2345, 3, 1.234},      {1.2355, 3, 1.236}, {1.2345, -3, 1.234},
  };
  for (const Caso& c : casos)
    EXPECT_NEAR(ArredondarNBR5891(c.valor, c.decimais), c.esperado, 1e-9) << c.valor << " a " << c.decimais;
}
