/*
 * Checks which UTC offset applies to a Brazilian state on a date, the summer-time seasons behind
 * it, and the local clock derived from both. One program-wide settings object, reached through
 * FusoHorarioConf(), chooses between the system offset, a manual text and the state table, so the
 * mode set before a query decides its answer. The fixture saves that object before a test and puts
 * it back afterwards. In the clock checks, the digits from AgoraNoFuso go back into ObterFusoUF,
 * so that time and offset must agree. A further check reads the settings from a second thread
 * while they are being replaced.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <atomic>

#include "base/excecoes.h"
#include "fiscal/util/ovfusohorario.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// Noon is the default hour, which keeps a date well away from the midnight where a season starts
// or ends. The boundary cases pass 0 or 23 instead.
TDateTime dia(int a, int m, int d, int h = 12) { return TDateTime::EncodeDateTime(a, m, d, h, 0, 0); }

// Leaves the program-wide settings as a test found them.
class FusoHorario : public ::testing::Test {
 protected:
  // Assign copies mode and text as they stand. Restoring through the setters could lose the text,
  // which is dropped outside manual mode.
  void SetUp() override { salvo_.Assign(FusoHorarioConf()); }
  void TearDown() override { FusoHorarioConf().Assign(salvo_); }
  static void modo(TTimeZoneModoDeteccao m) { FusoHorarioConf().SetModoDeteccao(m); }
  TTimeZoneConf salvo_;
};

}  // namespace

TEST_F(FusoHorario, StateTable) {
  modo(tzFIS);
  // Summer time adds an hour to the state's own offset: MT goes from -04:00 to -03:00 in December
  // 2018, while AM, AC and BA don't move. SP is at -02:00 in January 2019 but stays at -03:00 that
  // November, as no season starts in 2019. State codes are case-sensitive: "sp" is treated like
  // the unknown "XX" and gets -03:00 even in summer.
  struct Caso {
    const char* uf;
    TDateTime data;
    const char* fuso;
  } casos[] = {
      {"SP", dia(2019, 1, 15), "-02:00"},  {"SP", dia(2019, 3, 1), "-03:00"},
      {"SP", dia(2019, 11, 10), "-03:00"}, {"MT", dia(2018, 12, 1), "-03:00"},
      {"AM", dia(2018, 12, 1), "-04:00"},  {"MT", dia(2018, 7, 1), "-04:00"},
      {"AC", dia(2018, 12, 1), "-05:00"},  {"AC", dia(2018, 7, 1), "-05:00"},
      {"BA", dia(2018, 12, 1), "-03:00"},  {"91", dia(2018, 12, 1), "-02:00"},
      {"90", dia(2018, 7, 1), "-03:00"},   {"", dia(2018, 12, 1), "-02:00"},
      {"sp", dia(2019, 1, 15), "-03:00"},  {"XX", dia(2019, 1, 15), "-03:00"},
      {"RS", dia(2025, 1, 15), "-03:00"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ObterFusoUF(QLatin1String(c.uf), c.data), QLatin1String(c.fuso)) << c.uf;
}

TEST_F(FusoHorario, SummerTimeSeasons) {
  // The 2017 season starts on the third Sunday of October, the 2018 one on the first Sunday of
  // November. Both end on the third Sunday of the next February.
  EXPECT_EQ(InicioHorarioVerao(2017), dia(2017, 10, 15, 0));
  EXPECT_EQ(FimHorarioVerao(2018), dia(2018, 2, 18, 0));
  EXPECT_EQ(InicioHorarioVerao(2018), dia(2018, 11, 4, 0));
  EXPECT_EQ(FimHorarioVerao(2019), dia(2019, 2, 17, 0));
  // 2015: the third Sunday of February was Carnival Sunday.
  EXPECT_EQ(TerceiroDomingo(2015, 2), dia(2015, 2, 15, 0));
  // DataCarnaval returns the Tuesday, the 17th, so Carnival Sunday is the 15th. That matches the
  // third Sunday, and the end of the season moves a week on, to the 22nd.
  EXPECT_EQ(DataCarnaval(2015), dia(2015, 2, 17, 0));
  EXPECT_EQ(FimHorarioVerao(2015), dia(2015, 2, 22, 0));
  EXPECT_EQ(DataPascoa(2024), dia(2024, 3, 31, 0));
  EXPECT_EQ(DataPascoa(2019), dia(2019, 4, 21, 0));
  // The month starts on a Sunday, so the first Sunday is day 1 itself and not day 8.
  EXPECT_EQ(PrimeiroDomingo(2024, 9), dia(2024, 9, 1, 0));
  // An empty TDateTime means that no season starts or ends in that year. It must not be compared
  // as if it were a real date.
  EXPECT_EQ(InicioHorarioVerao(2019), TDateTime());
  EXPECT_EQ(FimHorarioVerao(2020), TDateTime());

  // Both boundaries are inclusive: the season is active at 00:00:00 of its first day and still at
  // 00:00:00 of its end date, but no longer one second later.
  struct Caso {
    const char* uf;
    TDateTime quando;
    bool verao;
  } casos[] = {
      {"SP", dia(2017, 10, 15, 0), true}, {"SP", dia(2017, 10, 14, 23), false},
      {"SP", dia(2018, 2, 18, 0), true},  {"SP", TDateTime::EncodeDateTime(2018, 2, 18, 0, 0, 1), false},
      {"SP", dia(2015, 2, 21), true},     {"SP", dia(2015, 2, 23), false},
      {"SP", dia(2018, 11, 3), false},    {"SP", dia(2018, 11, 4, 0), true},
      {"SP", dia(2019, 12, 25), false},   {"SP", dia(2020, 1, 15), false},
      {"BA", dia(2018, 12, 25), false},   {"DF", dia(2018, 12, 25), true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(VeraoAtivoNaData(QLatin1String(c.uf), c.quando), c.verao)
        << c.uf << " " << c.quando.toQDateTime().toString().toStdString();
}

TEST_F(FusoHorario, SystemAndManualModes) {
  const QString sistema = FusoDoSistema();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[+-]\\d\\d:\\d\\d$")).match(sistema).hasMatch())
      << sistema.toStdString();
  modo(tzSistema);
  // With the system mode, state and date have no influence: Acre in 2018 and São Paulo in 2030 get
  // the same offset.
  EXPECT_EQ(ObterFusoUF(QStringLiteral("AC"), dia(2018, 12, 1)), sistema);
  EXPECT_EQ(ObterFusoUF(QStringLiteral("SP"), dia(2030, 6, 1)), sistema);
  modo(tzManual);
  // The mode has to be manual before this call, otherwise the text would be discarded.
  FusoHorarioConf().SetTimeZoneStr(QStringLiteral("-03:00"));
  EXPECT_EQ(ObterFusoUF(QStringLiteral("AC"), dia(2018, 12, 1)), QStringLiteral("-03:00"));
}

TEST_F(FusoHorario, Setters) {
  TTimeZoneConf conf;
  EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
  EXPECT_EQ(conf.TimeZoneStr(), QString());
  conf.SetTimeZoneStr(QStringLiteral("-03:00"));  // outside manual mode the text stays empty
  EXPECT_EQ(conf.TimeZoneStr(), QString());
  conf.SetModoDeteccao(tzManual);  // entering manual mode takes the system offset
  EXPECT_EQ(conf.TimeZoneStr(), FusoDoSistema());
  conf.SetTimeZoneStr(QStringLiteral("+05:30"));
  EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("+05:30"));
  // In manual mode a blank text is not an error; it brings back the system offset.
  conf.SetTimeZoneStr(QStringLiteral("   "));
  EXPECT_EQ(conf.TimeZoneStr(), FusoDoSistema());
  conf.SetTimeZoneStr(QStringLiteral("-12:00"));  // the hours are read without their sign
  EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-12:00"));

  // Each text breaks one rule and passes those named before it: length, sign, colon, hour, minute.
  // An hour that isn't a number is reported as out of range.
  struct Caso {
    const char* texto;
    QString mensagem;
  } casos[] = {
      {"-3:00", QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00")},
      {"003:00", QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00")},
      {"-03-00", QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00")},
      {"+15:00", QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00")},
      {"+ab:00", QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00")},
      {"-03:60", QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00")},
  };
  for (const Caso& c : casos) {
    try {
      conf.SetTimeZoneStr(QLatin1String(c.texto));
      ADD_FAILURE() << c.texto;
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), c.mensagem) << c.texto;
    }
    // A refused text must leave the previous one in place, so validation has to finish before
    // anything is stored.
    EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-12:00"));
  }
  // Leaving manual mode clears the text.
  conf.SetModoDeteccao(tzFIS);
  EXPECT_EQ(conf.TimeZoneStr(), QString());

  // Assign copies as stored, without the setters.
  TTimeZoneConf outra;
  outra.SetModoDeteccao(tzManual);
  outra.SetTimeZoneStr(QStringLiteral("-04:00"));
  conf.Assign(outra);
  EXPECT_EQ(conf.ModoDeteccao(), tzManual);
  EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-04:00"));
}

TEST_F(FusoHorario, SharedSettingsAcrossThreads) {
  // The send thread reads while the settings are copied in: every read is a whole pair.
  TTimeZoneConf a, b;
  // The two settings differ in both fields, manual with "-04:00" against tzFIS with no text, so a
  // mixture of them can be recognised.
  a.SetModoDeteccao(tzManual);
  a.SetTimeZoneStr(QStringLiteral("-04:00"));
  b.SetModoDeteccao(tzFIS);
  std::atomic<bool> parar{false};
  std::atomic<int> incoerentes{0};
  // The lambda uses the locals by reference, so the thread must have ended before they go out of
  // scope.
  QThread* leitor = QThread::create([&] {
    while (!parar) {
      TTimeZoneModoDeteccao m;
      QString t;
      // Mode and text are fetched in one call. Two separate getters could have an Assign fall
      // between them and return halves of different settings.
      FusoHorarioConf().Ler(m, t);
      if ((m == tzManual) != (t == QLatin1String("-04:00"))) ++incoerentes;
    }
  });
  leitor->start();
  for (int i = 0; i < 20000; ++i) FusoHorarioConf().Assign(i % 2 ? a : b);
  // The order matters: raise the flag, wait for the loop to end, then delete. Destroying a QThread
  // that is still running aborts the program.
  parar = true;
  leitor->wait();
  delete leitor;
  EXPECT_EQ(incoerentes.load(), 0);
}

// The store's clock: the digits are the instant in the offset written beside them, whatever the
// machine's zone; by the state's table the summer-time offset follows the state's own date.
TEST_F(FusoHorario, NowInTheStoresZoneWhateverTheMachinesZone) {
  // Instants are built explicitly in UTC, so the inputs stay the same when the machine's zone
  // changes.
  const auto utc = [](int a, int m, int d, int h, int mi) {
    return QDateTime(QDate(a, m, d), QTime(h, mi), Qt::UTC);
  };
  // In the AM case, 02:30 UTC less four hours is 22:30 on the day before, so the date changes too.
  // At the season's start, 02:30 UTC is still 23:30 on the 3rd at -03:00, while 03:00 UTC would be
  // midnight and therefore already reads 01:00 at -02:00.
  const struct {
    TTimeZoneModoDeteccao modo;
    const char* uf;
    QDateTime instante;
    const char* esperado;  // digits and offset as a note carries them
  } casos[] = {
      {tzManual, "SP", utc(2026, 3, 10, 13, 0), "2026-03-10T10:00:00-03:00"},
      {tzFIS, "SP", utc(2026, 3, 10, 13, 0), "2026-03-10T10:00:00-03:00"},
      {tzFIS, "AM", utc(2026, 3, 10, 2, 30), "2026-03-09T22:30:00-04:00"},
      {tzFIS, "AC", utc(2026, 1, 1, 4, 0), "2025-12-31T23:00:00-05:00"},
      {tzFIS, "SP", utc(2018, 12, 1, 13, 0), "2018-12-01T11:00:00-02:00"},
      // The season's first day begins at the state's midnight.
      {tzFIS, "SP", utc(2018, 11, 4, 2, 30), "2018-11-03T23:30:00-03:00"},
      {tzFIS, "SP", utc(2018, 11, 4, 3, 0), "2018-11-04T01:00:00-02:00"},
  };
  for (const char* zona : {"UTC", "Asia/Tokyo", "America/Sao_Paulo"}) {
    const zuntest::ZonaDaMaquina z(zona);
    for (const auto& c : casos) {
      modo(c.modo);
      // Entering manual mode takes the system offset, +09:00 under Tokyo, so the text has to be
      // set after the mode.
      if (c.modo == tzManual) FusoHorarioConf().SetTimeZoneStr(QStringLiteral("-03:00"));
      // The local result, not the UTC instant, is passed back to look up the offset, because the
      // season follows the state's own date.
      const TDateTime agora = AgoraNoFuso(QLatin1String(c.uf), c.instante);
      EXPECT_EQ(agora.toQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                    ObterFusoUF(QLatin1String(c.uf), agora),
                QLatin1String(c.esperado))
          << zona << " " << c.uf;
    }
    // By the system's offset the digits are the machine's own clock, named by its offset.
    modo(tzSistema);
    const TDateTime agora = AgoraNoFuso(QStringLiteral("SP"), utc(2026, 3, 10, 13, 0));
    EXPECT_EQ(agora.toQDateTime().toString(QStringLiteral("HH:mm")) + FusoDoSistema(),
              QLatin1String(qstrcmp(zona, "UTC") == 0          ? "13:00+00:00"
                            : qstrcmp(zona, "Asia/Tokyo") == 0 ? "22:00+09:00"
                                                               : "10:00-03:00"))
        << zona;
  }
}
