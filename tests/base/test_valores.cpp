// The shared value types: code page, fixed-point amounts, date-times, masks and INI text.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <limits>

#include "base/ansi.h"
#include "base/currency.h"
#include "base/excecoes.h"
#include "base/formato.h"
#include "base/ovinifile.h"
#include "base/tdatetime.h"
#include "testenv.h"

// Each character of the sample has a place in the code page, so the byte count equals the
// character count and the positions checked below are the same in text and bytes.
TEST(Ansi, RoundTripsPortugueseAndMarksWhatItLacks) {
  const QString texto = QStringLiteral("AÇÃO é ótima – “€” ñ");
  const QByteArray b = ConverterParaAnsi(texto);
  EXPECT_EQ(b.size(), texto.size());
  EXPECT_EQ(uchar(b.at(1)), 0xC7);   // Ç
  EXPECT_EQ(uchar(b.at(7)), 0xF3);   // ó
  EXPECT_EQ(uchar(b.at(13)), 0x96);  // en dash
  EXPECT_EQ(AnsiParaTexto(b), texto);
  // A character outside the code page, also one beyond the basic plane, becomes one "?".
  EXPECT_EQ(ConverterParaAnsi(QStringLiteral("a\u4e2db") + QString::fromUcs4(U"\U0001F600")),
            QByteArray("a?b?"));
}

// raw() is the amount in ten-thousandths: 2.345 is 23450, and 0.00005 is half a unit, which goes
// away from zero to 1, or to -1 when negative.
TEST(Currency, RoundsHalfAwayAndKeepsFourPlaces) {
  struct Caso {
    double v;
    qint64 raw;
  } casos[] = {{2.345, 23450},    {0.00005, 1},           {-0.00005, -1},
               {0.1 + 0.2, 3000}, {1234.56789, 12345679}, {0, 0}};
  for (const auto& c : casos) EXPECT_EQ(Currency(c.v).raw(), c.raw) << c.v;
  // Scaled operands must not scale the result twice: 105000 x 30000 has to come back as 315000,
  // which is 31.5.
  EXPECT_EQ((Currency(10.5) * Currency(3)).raw(), 315000);
  EXPECT_EQ((Currency(10) / Currency(3)).raw(), 33333);
  EXPECT_EQ((Currency(2.0) / Currency(3)).raw(), 6667);
  // 1.005 as a double lies just under the tie, but the constructor has already made it exactly
  // 10050, so two places give 1.01 and not 1.00.
  EXPECT_EQ(Currency(1.005).toString(2), QStringLiteral("1.01"));
  EXPECT_EQ(Currency(-1234.5).toString(2, QLatin1Char(',')), QStringLiteral("-1234,50"));
  EXPECT_EQ(Currency(7).toString(0), QStringLiteral("7"));
  EXPECT_LT(Currency(1.0), Currency(1.0001));
  EXPECT_THROW(Currency(1) / Currency(0), std::domain_error);
}

// Products and quotients rounded half to even: a tie goes to the even fourth place, anything
// past the tie rounds as usual, and the constructor's half away from zero is left as it was.
TEST(Currency, HalfEvenRoundsTiesToTheEvenPlace) {
  // The expected raw values of one double under both rules. 0.20625 is 2062.5 units: half to even
  // gives 2062, half away from zero gives 2063.
  struct Caso {
    double v;
    qint64 par, longeDoZero;
  } casos[] = {
      {2.0625 * 10 / 100, 2062, 2063},  // 0.20625: a tie down to the even 2
      {0.20635, 2064, 2064},            // a tie up to the even 4
      {-0.20625, -2062, -2063},         // negative ties keep their sign
      {-0.20635, -2064, -2064},
      {708.75 * 12.5 / 100, 885938, 885938},  // 88.59375
      {0.206251, 2063, 2063},                 // just past the tie
      {0.206249, 2062, 2062},
      {0.00005, 0, 1},
      {-0.00015, -2, -2},
      {100 * 20.0, 20000000, 20000000},
      {0, 0, 0},
  };
  // Both rules run on the same double, so a change to one that leaks into the other shows up here.
  for (const auto& c : casos) {
    EXPECT_EQ(Currency::fromDoubleHalfEven(c.v).raw(), c.par) << c.v;
    EXPECT_EQ(Currency(c.v).raw(), c.longeDoZero) << c.v;
  }
  // 1e20 needs 1e24 units, far past 64 bits, and NaN has no amount at all; both raise the overflow
  // exception instead of giving a number.
  EXPECT_THROW(Currency::fromDoubleHalfEven(1e20), EEstouroDeValor);
  EXPECT_THROW(Currency::fromDoubleHalfEven(std::numeric_limits<double>::quiet_NaN()), EEstouroDeValor);
}

// Products and quotients decided on the exact decimals: a tie goes to the even neighbour, a value
// just past the tie (which a double cannot tell from it) goes up, and the result is rounded once.
TEST(Currency, ExactDivisionsRoundHalfToEven) {
  // Builds an amount from decimal text by way of its raw value, so the constructor's rounding
  // takes no part. The half added with the sign absorbs the double's noise before the cast cuts
  // the fraction: "0.0003" becomes 3.5 and then 3.
  const auto c = [](const char* t) {
    return Currency::fromRaw(qint64(QString::fromLatin1(t).toDouble() * 10000 + (t[0] == '-' ? -0.5 : 0.5)));
  };
  // The quotient is rounded at `casas` decimal places. 33 ÷ (3 × 12) is 0.91666…, so 0.9167 at
  // four; 0.0025 at three places is 2.5 thousandths, a tie that goes down to 0.002.
  struct Caso {
    const char *a, *b, *d;
    int casas;
    const char* quociente;  // a ÷ (b × d)
  } casos[] = {
      {"0.0003", "2", "1", 4, "0.0002"}, {"0.0001", "2", "1", 4, "0"},
      {"0.0005", "2", "1", 4, "0.0002"}, {"0.0007", "2", "1", 4, "0.0004"},
      {"33", "3", "12", 4, "0.9167"},    {"-0.0003", "2", "1", 4, "-0.0002"},
      {"0.0015", "1", "1", 3, "0.002"},  {"0.0025", "1", "1", 3, "0.002"},
      {"1.0001", "2", "1", 4, "0.5"},    {"1.0003", "2", "1", 4, "0.5002"},
  };
  // 1.0001 ÷ 2 is 5000.5 units and goes to the even 5000, while 1.0003 ÷ 2 is 5001.5 and goes to
  // the even 5002.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.a);
    EXPECT_EQ(Currency::divMulHalfEven(c(k.a), c(k.b), c(k.d), k.casas), c(k.quociente));
  }
  // a × b ÷ c: 3 kg × (30 − 0.5)% of a piece; 12 × 0.00015 exactly (a double would see 0.0017999…).
  EXPECT_EQ(Currency::mulDivHalfEven(c("3"), c("29.5"), c("100")), c("0.885"));
  // 0.0015 × 0.5 is 7.5 units, a tie that goes up to the even 8.
  EXPECT_EQ(Currency::mulDivHalfEven(c("0.0015"), c("0.5"), c("1")), c("0.0008"));
  // 1.5625 goes straight to two places: 156.25 hundredths is no tie and gives 1.56.
  EXPECT_EQ(Currency::mulDivHalfEven(c("12.5"), c("0.125"), c("1"), 2), c("1.56"));
  // The same rule on a single amount: 2.5 and 3.5 both end on an even whole number, and the sign
  // does not change the direction of a tie.
  EXPECT_EQ(c("2.5").roundHalfEven(0), c("2"));
  EXPECT_EQ(c("3.5").roundHalfEven(0), c("4"));
  EXPECT_EQ(c("-2.5").roundHalfEven(0), c("-2"));
  EXPECT_EQ(c("0.125").roundHalfEven(2), c("0.12"));
  // A zero in either factor of the divisor makes the divisor zero, which raises a domain error,
  // not the overflow exception.
  EXPECT_THROW(Currency::divMulHalfEven(c("1"), c("0"), c("1")), std::domain_error);
}

// At the edges of the range every operation that can leave it raises; the largest and the
// smallest value themselves are kept exactly.
TEST(Currency, OverflowRaisesInEveryOperation) {
  // The largest raw value stands for 922337203685477.5807, and that is why the whole number
  // 922337203685477 is accepted below and 922337203685478 is not.
  const Currency maximo = Currency::fromRaw(std::numeric_limits<qint64>::max());
  const Currency minimo = Currency::fromRaw(std::numeric_limits<qint64>::min());
  // One raw unit, 0.0001: the smallest step that can push a limit over the edge.
  const Currency umDecimo = Currency::fromRaw(1);
  // The operation is kept as a function so that it runs inside the loop's checks; evaluated while
  // the table is built, its exception would end the test there.
  struct Caso {
    const char* nome;
    std::function<Currency()> operacao;
    bool estoura;
  };
  // Negating the minimum overflows because its magnitude is one unit more than the maximum's,
  // while the negated maximum fits. Dividing by 0.5 doubles the value, so a division can leave the
  // range too.
  const Caso casos[] = {
      {"1e20 from double", [] { return Currency(1e20); }, true},
      {"-1e20 from double", [] { return Currency(-1e20); }, true},
      {"infinity", [] { return Currency(std::numeric_limits<double>::infinity()); }, true},
      {"not a number", [] { return Currency(std::numeric_limits<double>::quiet_NaN()); }, true},
      {"922337203685477 from double", [] { return Currency(922337203685477.0); }, false},
      {"922337203685478 from double", [] { return Currency(922337203685478.0); }, true},
      {"qint64 too large", [] { return Currency(qint64(922337203685478)); }, true},
      {"qint64 at the edge", [] { return Currency(qint64(922337203685477)); }, false},
      {"max + 0.0001", [&] { return maximo + umDecimo; }, true},
      {"max + 0", [&] { return maximo + Currency(0); }, false},
      {"min - 0.0001", [&] { return minimo - umDecimo; }, true},
      {"-min", [&] { return -minimo; }, true},
      {"-max", [&] { return -maximo; }, false},
      {"max * 2", [&] { return maximo * Currency(2); }, true},
      {"max * 1", [&] { return maximo * Currency(1); }, false},
      {"1e10 * 1e10", [] { return Currency(1e10) * Currency(1e10); }, true},
      {"max / 0.5", [&] { return maximo / Currency(0.5); }, true},
      {"min += min",
       [&] {
         // Compound addition changes its left side, so it works on a copy of the constant.
         Currency c = minimo;
         c += minimo;
         return c;
       },
       true},
  };
  for (const Caso& c : casos) {
    if (c.estoura) {
      // Caught by hand so that the message can be checked as well as the type; an exception of
      // another type is not caught here and fails the test.
      try {
        c.operacao();
        ADD_FAILURE() << c.nome << ": no overflow raised";
      } catch (const EEstouroDeValor& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Valor fora dos limites do tipo monetário")))
            << c.nome;
      }
    } else {
      EXPECT_NO_THROW(c.operacao()) << c.nome;
    }
  }
  // Before the scale is taken out, the product of the raw values is the maximum × 10000, beyond 64
  // bits. The result must still be exact to the last unit, which a double could not hold.
  EXPECT_EQ((maximo * Currency(1)).raw(), std::numeric_limits<qint64>::max());
}

// A date is a count of days from 30/12/1899, with the time of day as the fraction.
TEST(TDateTime, EpochAndParts) {
  EXPECT_EQ(TDateTime::EncodeDate(1899, 12, 30).value(), 0.0);
  EXPECT_EQ(TDateTime::EncodeDate(2024, 1, 15).value(), 45306.0);
  // A day that does not exist gives 0, the same value as the epoch itself, so a caller cannot tell
  // the two apart by value.
  EXPECT_EQ(TDateTime::EncodeDate(2024, 2, 30).value(), 0.0);
  const TDateTime dt = TDateTime::EncodeDateTime(2024, 1, 15, 13, 45, 59, 999);
  EXPECT_EQ(dt.Year(), 2024);
  EXPECT_EQ(dt.Day(), 15);
  EXPECT_EQ(dt.Hour(), 13);
  EXPECT_EQ(dt.Second(), 59);
  EXPECT_EQ(dt.MilliSecond(), 999);
  // The week counts from Sunday as 1.
  EXPECT_EQ(dt.DayOfWeek(), 2);  // Monday
  EXPECT_EQ(TDateTime::fromQDateTime(dt.toQDateTime()).value(), dt.value());
  // Binary noise just under a whole second does not lose it.
  const TDateTime quase(45306.0 + 36000.0 / 86400.0 - 1e-12);
  // Ten o'clock is 36000 of the day's 86400 seconds; cutting the fraction instead of rounding it
  // could read 09:59:59.
  EXPECT_EQ(quase.Hour(), 10);
  EXPECT_EQ(quase.Second(), 0);
  // A tenth of a millisecond before midnight rounds up, and the carry must reach the date: the
  // 15th becomes the 16th.
  EXPECT_EQ(TDateTime(45306.0 + 86399.9999 / 86400.0).Day(), 16);
  EXPECT_TRUE(TDateTime().isNull());
}

// In a mask "," asks for thousands grouping and "." marks the decimals; the format settings decide
// which characters are printed for them.
TEST(FormatFloat, Masks) {
  // Rows worth keeping: 2.675 rounds up although its double lies below the tie, -0.001 loses its
  // sign once it rounds to zero, and "#" prints nothing for zero. Sections split by ";" serve
  // positive, negative and zero values, the negative one without an automatic minus.
  struct Caso {
    const char* mask;
    double v;
    const char* brasil;
    const char* fiscal;
  } casos[] = {
      {",0.00", 1234.5, "1.234,50", "1,234.50"},
      {",0.00", -1234.5, "-1.234,50", "-1,234.50"},
      {",0.00", 1234567.891, "1.234.567,89", "1,234,567.89"},
      {"0.00", 2.345, "2,35", "2.35"},
      {"0.00", 2.675, "2,68", "2.68"},
      {"0.00", -0.001, "0,00", "0.00"},
      {"##0.000", 5.5, "5,500", "5.500"},
      {"##0.000", 0, "0,000", "0.000"},
      {"0.##", 1.0, "1", "1"},
      {"0.##", 1.5, "1,5", "1.5"},
      {"000000", 42, "000042", "000042"},
      {"#", 0, "", ""},
      {"0", 2.5, "3", "3"},
      {"000-000", 12, "000-012", "000-012"},
      {"R$ ,0.00", 10, "R$ 10,00", "R$ 10.00"},
      {"0.00;(0.00);'zero'", -3, "(3,00)", "(3.00)"},
      {"0.00;(0.00);'zero'", 0, "zero", "zero"},
      {"0.00E+00", 12345, "1,23E+04", "1.23E+04"},
      {"", 0.1, "0,1", "0.1"},
      {"", 1e-7, "1E-7", "1E-7"},
      {"", 123456789012.5, "123456789012,5", "123456789012.5"},
  };
  // Each mask runs under both settings, so a separator fixed in the code would fail one of the
  // two.
  for (const auto& c : casos) {
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.v, FormatoBrasil()), QString::fromUtf8(c.brasil))
        << c.mask;
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.v, FormatoFiscal()), QString::fromUtf8(c.fiscal))
        << c.mask;
  }
}

// "mm" is the month unless it follows the hours, where it means minutes: "dd/mm" gives 05/03 and
// "hh:mm" gives 07:08. "nn" is minutes in any place, and quoted text is copied as it is.
TEST(FormatDateTime, Masks) {
  // Single-digit parts show whether a mask pads them, and 45 milliseconds must print as 045.
  const TDateTime dt = TDateTime::EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
  struct Caso {
    const char* mask;
    const char* out;
  } casos[] = {
      {"DD/MM/YYYY hh:nn:ss", "05/03/2024 07:08:09"},
      {"dd/mm/yyyy", "05/03/2024"},
      {"yyyymmddhhnnss", "20240305070809"},
      {"d/m/yy", "5/3/24"},
      {"hh:mm", "07:08"},
      {"dddd, d 'de' mmmm", "terça-feira, 5 de março"},
      {"ddd mmm", "ter mar"},
      {"hh:nn:ss.zzz", "07:08:09.045"},
      {"h am/pm", "7 AM"},
      {"dd/mm hh:nn:ss:zzz", "05/03 07:08:09:045"},
      {"c", "05/03/2024 07:08:09"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.mask), dt), QString::fromUtf8(c.out)) << c.mask;
  // The "/" of a mask stands for the date separator of the settings, so changing it on this copy
  // changes the output.
  TFormatSettings outro = FormatoBrasil();
  outro.DateSeparator = QLatin1Char('-');
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), dt, outro), QStringLiteral("05-03-2024"));
}

TEST(TOvIniFile, OrderCaseAndValues) {
  TOvIniFile ini;
  // The input mixes CRLF and LF, a comment line, blanks around "=" and a key repeated in another
  // case, to be read without error.
  ini.SetText(QStringLiteral("; comentario\r\n[Geral]\r\nB=2\r\na = um \r\n\r\n[Outra]\nX=$1F\nb=1\nB=3\n"));
  EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Geral"), QStringLiteral("Outra")}));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("geral")),
            QStringList({QStringLiteral("B"), QStringLiteral("a")}));
  // Section and key names match in any case, and blanks around the value are dropped.
  EXPECT_EQ(ini.ReadString(QStringLiteral("GERAL"), QStringLiteral("A")), QStringLiteral("um"));
  // A leading "$" marks a hexadecimal integer: $1F is 31.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Outra"), QStringLiteral("x")), 31);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Outra"), QStringLiteral("b")), 3);  // later line wins
  // The key exists but holds "um", which is no number, so the default given by the caller comes
  // back.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Geral"), QStringLiteral("a"), 7), 7);
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Nada"), QStringLiteral("a")));
  // Writing to a section that does not exist creates it at the end.
  ini.WriteString(QStringLiteral("Nova"), QStringLiteral("Caminho"), QStringLiteral("São Paulo"));
  ini.WriteFloat(QStringLiteral("Nova"), QStringLiteral("Valor"), 1.5);
  ini.WriteBool(QStringLiteral("Nova"), QStringLiteral("Ligado"), true);
  EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("Nova"), QStringLiteral("Valor")), 1.5);
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("Nova"), QStringLiteral("Ligado")));
  ini.DeleteKey(QStringLiteral("Geral"), QStringLiteral("B"));
  ini.EraseSection(QStringLiteral("Outra"));
  // The text is rebuilt, not patched: the comment is gone, "a = um" has lost its blanks, lines end
  // in CRLF, one blank line parts the sections, and the boolean is stored as 1.
  EXPECT_EQ(
      ini.Text(),
      QStringLiteral("[Geral]\r\na=um\r\n\r\n[Nova]\r\nCaminho=São Paulo\r\nValor=1.5\r\nLigado=1\r\n"));
}

TEST(TOvIniFile, FilesInUtf8AndAnsi) {
  const QString dir = zuntest::makeTempDir();
  TOvIniFile ini;
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Nome"), QStringLiteral("Conceição"));
  ASSERT_TRUE(ini.SaveToFile(dir + QStringLiteral("/u.ini")));
  ASSERT_TRUE(ini.SaveToFile(dir + QStringLiteral("/a.ini"), TOvIniFile::Codificacao::Ansi));
  // "ç" and "ã" take two bytes each in UTF-8 and one in the code page, hence the difference of 2;
  // a byte order mark in the UTF-8 file would break this count.
  EXPECT_EQ(zuntest::readFile(dir + QStringLiteral("/a.ini")).size() + 2,
            zuntest::readFile(dir + QStringLiteral("/u.ini")).size());
  // The reader is not told the encoding, so it has to find it from the bytes.
  for (const char* nome : {"/u.ini", "/a.ini"}) {
    TOvIniFile lido(dir + QString::fromLatin1(nome));
    EXPECT_EQ(lido.ReadString(QStringLiteral("s"), QStringLiteral("nome")), QStringLiteral("Conceição"))
        << nome;
  }
  // A missing file is reported by the return value, not by an exception.
  TOvIniFile ausente;
  EXPECT_FALSE(ausente.LoadFromFile(dir + QStringLiteral("/nao.ini")));
}

TEST(Excecoes, CarryThePortugueseMessage) {
  // Caught as the base class, so one handler serves the derived types; what() carries the message
  // as UTF-8, where "á" is C3 A1.
  try {
    throw EConvertError(QStringLiteral("Valor inválido"));
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Valor inválido"));
    EXPECT_STREQ(e.what(), "Valor inv\xc3\xa1lido");
  }
}
