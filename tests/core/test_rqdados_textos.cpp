// The data module's text, number and date helpers.
#include <gtest/gtest.h>

#include <QDir>

#include "core/rqdados.h"
#include "qtapp.h"
#include "testenv.h"

namespace {

// Compares the text, number, name and date helpers of one TRQDados object with exact expected
// results, most of them listed in tables of inputs and answers. The suite set-up creates the Qt
// application, then a temporary folder, then the object that receives this folder; the tear-down
// deletes the object before its folder. The tests share that one object through dm(), so a change
// of its state in one test would reach the tests that run after it.
class TextosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zuntest::qtApp();
    pasta() = zuntest::makeTempDir(QStringLiteral("rqtextos"));
    dm() = new TRQDados(nullptr, pasta(), false);
  }
  static void TearDownTestSuite() {
    delete dm();
    QDir(pasta()).removeRecursively();
  }
  static QString& pasta() {
    static QString p;
    return p;
  }
  // Returns a reference to the static pointer, so the set-up can assign through it. It stays null
  // until then.
  static TRQDados*& dm() {
    static TRQDados* d = nullptr;
    return d;
  }
};

}  // namespace

TEST_F(TextosTest, PaddingAndNumberTexts) {
  TRQDados& d = *dm();
  // The width is a minimum and leaves out the sign: -5 in 3 digits takes four characters, and
  // 12345 is not cut.
  EXPECT_EQ(d.strzero(5, 3), QStringLiteral("005"));
  EXPECT_EQ(d.strzero(-5, 3), QStringLiteral("-005"));
  EXPECT_EQ(d.strzero(12345, 3), QStringLiteral("12345"));
  EXPECT_EQ(d.vstrzero(QStringLiteral("12345"), 3), QStringLiteral("12345"));
  EXPECT_EQ(d.vstrzero(QStringLiteral("45"), 4), QStringLiteral("0045"));
  // Here the comma counts in the width of 6. The next helper drops the comma and fills on the
  // right instead.
  EXPECT_EQ(d.ZeroEsquerda(12.5, 6), QStringLiteral("0012,5"));
  EXPECT_EQ(d.strzerovalord(12.5, 6), QStringLiteral("125000"));
  // Two decimals without a separator: 1234.5 becomes 123450, then is filled to 10 places, with
  // zeros or with question marks.
  EXPECT_EQ(d.numv(1234.5, 10, 2, true), QStringLiteral("0000123450"));
  EXPECT_EQ(d.numv(1234.5, 10, 2, false), QStringLiteral("????123450"));
  // 2.125 is exact in binary, so this is a true tie and it goes up.
  EXPECT_EQ(d.Valor(2.125), QStringLiteral("2,13"));
  EXPECT_EQ(d.Valor(12.5), QStringLiteral("12,5"));
  struct Icms {
    double aliquota;
    // The rate times 100 in four digits, so 4.5 gives 0450. Zero and negative rates give an empty
    // text.
    const char* texto;
  } icms[] = {{18, "1800"}, {7, "0700"}, {4.5, "0450"}, {0, ""}, {-1, ""}};
  for (const Icms& c : icms) EXPECT_EQ(d.ValorToICMS(c.aliquota), QLatin1String(c.texto)) << c.aliquota;
}

TEST_F(TextosTest, RoundingAndTruncation) {
  struct Caso {
    double numero;
    int casas;
    bool arredonda;
    // Rounding sends ties away from zero (-2.5 to -3) and truncation cuts towards zero (-2.349 to
    // -2.34). A value just below the next step counts as that step: 2.999999 gives 3, not 2.99.
    double esperado;
  } casos[] = {{2.125, 2, true, 2.13},    {2.125, 2, false, 2.12},    {2.999999, 2, false, 3},
               {-2.349, 2, false, -2.34}, {-2.5, 0, true, -3},        {7.9, 0, false, 7},
               {7.5, 0, true, 8},         {1.23456, 4, false, 1.2345}};
  for (const Caso& c : casos)
    EXPECT_DOUBLE_EQ(dm()->TruncaArrOV(c.numero, c.casas, c.arredonda), c.esperado)
        << c.numero << " " << c.casas << " " << c.arredonda;
  EXPECT_THROW(dm()->TruncaArrOV(1e13, 2, false), EConvertError);
}

TEST_F(TextosTest, RemovalAndReplacement) {
  TRQDados& d = *dm();
  EXPECT_EQ(d.tira(QStringLiteral("1.234.567"), QStringLiteral(".")), QStringLiteral("1234567"));
  EXPECT_EQ(d.limpa(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190"));
  EXPECT_EQ(d.RetiraCaracteresEspeciais(QStringLiteral("12.345/67-8")), QStringLiteral("12345678"));
  EXPECT_EQ(d.RetiraCaracteresEspeciais(QStringLiteral("a=b:c\\d,e")), QStringLiteral("abcde"));
  EXPECT_EQ(d.retiraargumento(QStringLiteral("x"), QStringLiteral("abc")), QStringLiteral("abc"));
  // The superscript two is a number character in Unicode but no decimal digit, so it must be
  // dropped.
  EXPECT_EQ(d.SomenteNumeros(QStringLiteral("(85) 3333-4444 ramal ²1")), QStringLiteral("8533334444"
                                                                                        "1"));
  struct Troca {
    const char *original, *trocar, *por, *esperado;
  } trocas[] = {{"1,5%", ",", ".", "1.5%"},
                {"10%", "%", "", "10"},
                {"abc", "", "x", "abc"},
                // A replacement that holds the searched text ends.
                {"a,b", ",", ",,", "a,,b"},
                {"aaa", "a", "aa", "aaaaaa"}};
  // The search goes on after the inserted text, so each "a" of "aaa" is doubled once. An empty
  // searched text changes nothing.
  for (const Troca& t : trocas)
    EXPECT_EQ(d.Troca(t.original, t.trocar, t.por), QByteArray(t.esperado)) << t.original;
}

TEST_F(TextosTest, NamesMonthsAndWords) {
  TRQDados& d = *dm();
  // The first and last names stay whole; a middle name longer than the given length is cut to it
  // and gets a point, so "DA" is kept. Outer spaces go, inner ones stay.
  EXPECT_EQ(d.abrevianome(QStringLiteral("MARIA APARECIDA DA SILVA"), 3),
            QStringLiteral("MARIA APA. DA SILVA"));
  EXPECT_EQ(d.abrevianome(QStringLiteral("JOSE DA SILVA"), 3), QStringLiteral("JOSE DA SILVA"));
  EXPECT_EQ(d.abrevianome(QStringLiteral("  JOSE   SILVA  "), 3), QStringLiteral("JOSE   SILVA"));
  EXPECT_EQ(d.abrevianome(QStringLiteral("ANA  MARIA SOUZA"), 2), QStringLiteral("ANA  MA. SOUZA"));
  EXPECT_EQ(d.RetornaMes(TDateTime::EncodeDate(2024, 3, 1)), QStringLiteral("marco"));
  EXPECT_EQ(d.RetornaMes(TDateTime::EncodeDate(2024, 12, 31)), QStringLiteral("dezembro"));
  // Zero, negative values and one million give an empty text. One real and one centavo take the
  // singular.
  struct Extenso {
    double valor;
    const char* texto;
  } extensos[] = {{0, ""},
                  {-1, ""},
                  {1000000, ""},
                  {1, "Um Real."},
                  {0.01, "Um Centavo."},
                  {100, "Cem Reais."},
                  {115.5, "Cento e Quinze Reais, e Cinquenta Centavos."},
                  {2001, "Dois Mil, Um Reais."},
                  {3000, "Tres Mil Reais."}};
  for (const Extenso& e : extensos) EXPECT_EQ(d.Extenso(e.valor), QString::fromUtf8(e.texto)) << e.valor;
}

TEST_F(TextosTest, DatesAndTimes) {
  TRQDados& d = *dm();
  // The expected days are the rest of the start month plus the day of the end date: 31 - 25 + 10 =
  // 16, and 29 - 29 + 28 = 28. An end before the start gives zeros.
  struct Caso {
    TDateTime fim, inicio;
    int anos, meses, dias;
  } casos[] = {{TDateTime::EncodeDate(2020, 3, 10), TDateTime::EncodeDate(2018, 1, 25), 2, 1, 16},
               {TDateTime::EncodeDate(2020, 3, 10), TDateTime::EncodeDate(2020, 3, 10), 0, 0, 0},
               {TDateTime::EncodeDate(2019, 3, 10), TDateTime::EncodeDate(2020, 3, 10), 0, 0, 0},
               {TDateTime::EncodeDate(2021, 2, 28), TDateTime::EncodeDate(2020, 2, 29), 0, 11, 28}};
  for (const Caso& c : casos) {
    // Starting at -1 shows whether the call writes the zeros itself.
    int a = -1, m = -1, dd = -1;
    d.entredatas(c.fim, c.inicio, a, m, dd);
    EXPECT_EQ(a, c.anos);
    EXPECT_EQ(m, c.meses);
    EXPECT_EQ(dd, c.dias);
  }
  EXPECT_EQ(d.minutosparahoras(125).toQTime(), QTime(2, 5));
  // 1440 minutes are a whole day, which no time of day can hold.
  EXPECT_THROW(d.minutosparahoras(1440), EConvertError);
  // Whole days are left out: two days and 90 minutes give 90. Crossing midnight and the year still
  // counts forward, as the 120 below shows.
  EXPECT_EQ(d.minutosdoano(TDateTime::EncodeDateTime(2024, 5, 1, 8, 0, 0),
                           TDateTime::EncodeDateTime(2024, 5, 3, 9, 30, 0)),
            90);
  EXPECT_EQ(d.minutosdoano(TDateTime::EncodeDateTime(2024, 12, 31, 23, 0, 0),
                           TDateTime::EncodeDateTime(2025, 1, 1, 1, 0, 0)),
            120);
  // The height depends on the desktop, so only its sign can be checked.
  EXPECT_GE(d.fncalturabarratarefas(), 0);
}
