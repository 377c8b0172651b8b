// Date helpers: texts with fixed separators, stamps, reading by mask, working days.
#include <gtest/gtest.h>

#include "base/excecoes.h"
#include "fiscal/util/ovdatas.h"
#include "qt_gtest_print.h"

namespace {
TDateTime data(int a, int m, int d) { return TDateTime::EncodeDate(a, m, d); }
TDateTime dataHora(int a, int m, int d, int h, int n, int s = 0) {
  return TDateTime::EncodeDateTime(a, m, d, h, n, s);
}
}  // namespace

TEST(OvDatas, TextsWithFixedSeparators) {
  const TDateTime dt = dataHora(2024, 1, 15, 10, 20, 30);
  EXPECT_EQ(DataParaTexto(dt), "15/01/2024");
  // Masks are case-insensitive. Minutes are written nn, because mm stands for the month.
  EXPECT_EQ(DataParaTexto(dt, "yyyy-mm-dd"), "2024-01-15");
  EXPECT_EQ(DataParaTexto(dt, "DD/MM/YYYY hh:nn"), "15/01/2024 00:00");  // the time is dropped
  EXPECT_EQ(DataHoraParaTexto(dt), "15/01/2024 10:20:30");
  EXPECT_EQ(DataHoraParaTexto(dt, "dd/mm/yy hh:nn"), "15/01/24 10:20");
  EXPECT_EQ(DataHoraParaTexto(dt, ""), "15/01/2024 10:20:30");
  EXPECT_EQ(DataHoraParaCarimbo(dt), "20240115102030");

  // The caller gets a copy of its own, so changing its separator must not reach the settings that
  // other code formats with.
  TFormatSettings copia = CopiaFormatoAtual();
  EXPECT_EQ(copia.DecimalSeparator, u',');
  EXPECT_EQ(copia.ShortDateFormat, "dd/mm/yyyy");
  copia.DateSeparator = u'-';
  EXPECT_EQ(FormatoBrasil().DateSeparator, u'/');  // the shared settings never change
}

TEST(OvDatas, StampsToDateTime) {
  // A stamp that can't form a valid date or time gives an empty TDateTime and raises nothing.
  // Missing time parts count as zero, and a lone digit is read as the whole part: "202401151" is
  // 01:00.
  struct Caso {
    const char* carimbo;
    TDateTime esperado;
  } casos[] = {
      {"20240115", data(2024, 1, 15)},
      {"20241315", TDateTime()},  // month 13
      {"20240230", TDateTime()},
      {"20240115102030", dataHora(2024, 1, 15, 10, 20, 30)},
      {" 20240115102030 ", dataHora(2024, 1, 15, 10, 20, 30)},
      {"2024011525", TDateTime()},  // hour 25
      {"202401151", dataHora(2024, 1, 15, 1, 0)},
      {"2024ab15", TDateTime()},                       // a non-numeric month counts as 0
      {"20240115xx30", dataHora(2024, 1, 15, 0, 30)},  // a non-numeric hour counts as 0
      {"", TDateTime()},
  };
  for (const Caso& c : casos)
    EXPECT_DOUBLE_EQ(CarimboParaDataHora(c.carimbo).value(), c.esperado.value()) << c.carimbo;
  // The last second of a year shows up any rounding: a fraction lost in the double would change
  // the seconds, or a carry would move the date into 2000.
  const TDateTime dt = dataHora(1999, 12, 31, 23, 59, 59);
  EXPECT_EQ(DataHoraParaCarimbo(CarimboParaDataHora(DataHoraParaCarimbo(dt))), "19991231235959");
}

TEST(OvDatas, ReadingByTheMaskOrder) {
  // The mask supplies the order of day, month and year, while the separators in the text may
  // differ from it or be absent. Without a mask the order is day, month, year. Two-digit years 24
  // and 00 fall in the 2000s, 99 in 1999, and "0" is accepted as the zero date.
  struct Caso {
    const char* texto;
    const char* mascara;
    TDateTime esperado;
  } casos[] = {
      {"0", "", TDateTime()},
      {"", "", TDateTime()},
      {"15-01-2024", "", data(2024, 1, 15)},
      {"15/01/2024", "", data(2024, 1, 15)},
      {" 15/01/2024 ", "", data(2024, 1, 15)},
      {"15012024", "", data(2024, 1, 15)},
      {"15/01/2024 10:20", "", dataHora(2024, 1, 15, 10, 20)},
      {"15/01/2024 10:20:30", "", dataHora(2024, 1, 15, 10, 20, 30)},
      {"15/01/2024 10:20:30.5", "", TDateTime(dataHora(2024, 1, 15, 10, 20, 30).value() + 0.5 / 86400)},
      {"2024-01-15", "YYYY-MM-DD", data(2024, 1, 15)},
      {"2024/01/15 08:00", "yyyy/mm/dd", dataHora(2024, 1, 15, 8, 0)},
      {"150124", "DDMMYY", data(2024, 1, 15)},
      {"15/01/24", "DDMMYY", data(2024, 1, 15)},
      {"01/15/2024", "MM/DD/YYYY", data(2024, 1, 15)},
      {"15/01/99", "", data(1999, 1, 15)},
      {"15/01/00", "", data(2000, 1, 15)},
      {"1/2/2024", "", data(2024, 2, 1)},
  };
  // Dates are doubles counted in days, so the tolerance of 1e-9 is less than a tenth of a
  // millisecond.
  for (const Caso& c : casos)
    EXPECT_NEAR(LerDataHora(c.texto, c.mascara).value(), c.esperado.value(), 1e-9) << c.texto;

  // Unlike the stamp reader, this one raises on bad input. It refuses a date without a year, an
  // hour without minutes, seven digits run together, and 29 February in a year that isn't a leap
  // year.
  const char* invalidos[] = {"32/01/2024",       "15/13/2024",    "abc",     "15/01",
                             "15/01/2024 25:00", "15/01/2024 10", "1501202", "15/01/2024 10:2x",
                             "15/0a/2024",       "29/02/2023",    "-1"};
  for (const char* t : invalidos) EXPECT_THROW(LerDataHora(t), EConvertError) << t;
  // The exception object is needed to compare the message, which quotes the text exactly as
  // received.
  try {
    LerDataHora("31/02/2024");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("'31/02/2024' não é uma data e hora válida"));
  }

  EXPECT_DOUBLE_EQ(LerDataHoraOuPadrao("x", "", TDateTime(5)).value(), 5);
  // An empty text takes the default here, although LerDataHora reads it as the zero date. A
  // literal "0" remains a valid zero date and does not take the default.
  EXPECT_DOUBLE_EQ(LerDataHoraOuPadrao("", "", TDateTime(5)).value(), 5);
  EXPECT_DOUBLE_EQ(LerDataHoraOuPadrao("0", "", TDateTime(5)).value(), 0);
  EXPECT_DOUBLE_EQ(LerDataHoraOuPadrao("15/01/2024", "", TDateTime(5)).value(), data(2024, 1, 15).value());
}

TEST(OvDatas, WorkingDays) {
  // Days of one week of January 2024.
  const TDateTime kSexta = data(2024, 1, 19);
  const TDateTime kSabado = data(2024, 1, 20);
  const TDateTime kDomingo = data(2024, 1, 21);
  const TDateTime kSegunda = data(2024, 1, 22);
  const TDateTime kQuarta = data(2024, 1, 24);
  EXPECT_TRUE(EDiaUtil(kSexta));
  EXPECT_TRUE(EDiaUtil(kSegunda));
  EXPECT_FALSE(EDiaUtil(kSabado));
  EXPECT_FALSE(EDiaUtil(kDomingo));

  // Adding zero days to a Saturday still moves on to Monday. Going back one from Sunday lands on
  // Friday, not on Thursday, since the weekend itself uses up no step. Three back from Wednesday
  // passes Tuesday and Monday and ends on Friday.
  struct Soma {
    int n;
    TDateTime de, esperado;
  } somas[] = {
      {1, kSexta, kSegunda},
      {0, kSabado, kSegunda},
      {-1, kSegunda, kSexta},
      {0, kQuarta, kQuarta},
      {5, kSegunda, data(2024, 1, 29)},
      {-1, kDomingo, kSexta},
      {2, kSexta, data(2024, 1, 23)},
      {-3, kQuarta, kSexta},
  };
  for (const Soma& s : somas)
    EXPECT_DOUBLE_EQ(SomarDiasUteis(s.n, s.de).value(), s.esperado.value()) << s.n << " de " << s.de.value();

  // The second argument gives the direction in which to leave a weekend. A date that is already a
  // working day comes back unchanged, whatever the direction.
  EXPECT_DOUBLE_EQ(ProximoDiaUtil(kSabado, 1).value(), kSegunda.value());
  EXPECT_DOUBLE_EQ(ProximoDiaUtil(kSabado, -1).value(), kSexta.value());
  EXPECT_DOUBLE_EQ(ProximoDiaUtil(kQuarta, -1).value(), kQuarta.value());
  // The time of day survives the move from Saturday to Monday.
  EXPECT_NEAR(ProximoDiaUtil(dataHora(2024, 1, 20, 10, 0), 1).value(), dataHora(2024, 1, 22, 10, 0).value(),
              1e-9);

  // The start is not counted but the end is: from Friday the 19th to Monday the 29th there are the
  // five days of the 22nd to the 26th plus the 29th, giving 6.
  EXPECT_EQ(ContarDiasUteis(kSexta, data(2024, 1, 29)), 6);
  EXPECT_EQ(ContarDiasUteis(kSegunda, kSegunda), 0);
  // A zero or negative start date counts as no date and yields 0, instead of counting from the
  // distant past.
  EXPECT_EQ(ContarDiasUteis(TDateTime(), kSegunda), 0);
  EXPECT_EQ(ContarDiasUteis(TDateTime(-5), kSegunda), 0);
  // The start keeps its time of day: Tuesday 10:00 is past Tuesday 09:00.
  EXPECT_EQ(ContarDiasUteis(dataHora(2024, 1, 22, 10, 0), dataHora(2024, 1, 23, 9, 0)), 0);
  EXPECT_EQ(ContarDiasUteis(dataHora(2024, 1, 22, 10, 0), dataHora(2024, 1, 23, 10, 0)), 1);
}
