/*
 * Keeps the shared time-zone setting and works out a state's UTC offset, summer time included.
 * ObterFusoUF reads the setting first: system and manual modes answer at once, and otherwise the
 * state's table entry is combined with VeraoAtivoNaData, whose limits are computed from Sundays
 * and Easter. AgoraNoFuso uses that offset to turn a UTC instant into local time. A mutex guards
 * mode and text together, and the mode must be manual before a text is set.
 */
#include "fiscal/util/ovfusohorario.h"

#include <QDateTime>
#include <QMutexLocker>

#include "base/excecoes.h"
#include "fiscal/util/ovtexto.h"

// A QMutex cannot be copied, so copying transfers only the mode and text and each object keeps its
// own lock.
TTimeZoneConf::TTimeZoneConf(const TTimeZoneConf& outro) { Assign(outro); }

TTimeZoneConf& TTimeZoneConf::operator=(const TTimeZoneConf& outro) {
  Assign(outro);
  return *this;
}

void TTimeZoneConf::Assign(const TTimeZoneConf& fonte) {
  if (&fonte == this) return;
  TTimeZoneModoDeteccao modo;
  QString texto;
  // Ler takes and releases the source's lock before this object's is taken. Since both are never
  // held at once, two threads assigning in opposite directions cannot deadlock.
  fonte.Ler(modo, texto);
  QMutexLocker trava(&mutex_);
  modo_ = modo;
  texto_ = texto;
}

// Reads the pair under one lock, so a caller cannot combine the mode of one change with the text
// of another, as two separate getters could.
void TTimeZoneConf::Ler(TTimeZoneModoDeteccao& modo, QString& texto) const {
  QMutexLocker trava(&mutex_);
  modo = modo_;
  texto = texto_;
}

TTimeZoneModoDeteccao TTimeZoneConf::ModoDeteccao() const {
  QMutexLocker trava(&mutex_);
  return modo_;
}

QString TTimeZoneConf::TimeZoneStr() const {
  QMutexLocker trava(&mutex_);
  return texto_;
}

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao modo) {
  QMutexLocker trava(&mutex_);
  if (modo == modo_) return;
  modo_ = modo;
  // Outside manual mode the text is kept empty; entering manual mode with no text starts from the
  // system's offset.
  if (modo != tzManual)
    texto_.clear();
  else if (texto_.isEmpty())
    texto_ = FusoDoSistema();
}

void TTimeZoneConf::SetTimeZoneStr(const QString& texto) {
  QMutexLocker trava(&mutex_);
  if (texto == texto_) return;
  // In the other modes the given text is dropped without an error.
  if (modo_ != tzManual) {
    texto_.clear();
    return;
  }
  // In manual mode a blank text means the system's current offset, stored as a fixed text that
  // does not follow later changes.
  if (texto.trimmed().isEmpty()) {
    texto_ = FusoDoSistema();
    return;
  }
  // Every failure raises before texto_ is assigned, so the previous offset survives and the lock
  // is released as the exception leaves.
  const auto falha = [](const QString& m) { throw EOvException(TextoNativo(m)); };
  // The length goes first, which makes the character positions read below valid.
  if (texto.size() != 6) falha(QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00"));
  if (texto.at(0) != QLatin1Char('+') && texto.at(0) != QLatin1Char('-'))
    falha(QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00"));
  if (texto.at(3) != QLatin1Char(':')) falha(QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00"));
  // -99 lies outside both ranges, so text that is not a number fails with the hour or minute
  // message.
  const auto inteiro = [](const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : -99;
  };
  const int hora = inteiro(texto.mid(1, 2));
  if (hora < -11 || hora > 14) falha(QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00"));
  const int minuto = inteiro(texto.mid(4, 2));
  if (minuto < 0 || minuto > 59) falha(QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00"));
  texto_ = texto;
}

TTimeZoneConf& FusoHorarioConf() {
  static TTimeZoneConf conf;
  return conf;
}

QString FusoDoSistema() {
  // The sign is written apart and the division done on the absolute value: -12600 seconds are 210
  // minutes, giving "-03:30".
  const int segundos = QDateTime::currentDateTime().offsetFromUtc();
  const int minutos = qAbs(segundos) / 60;
  return QString(segundos < 0 ? QLatin1Char('-') : QLatin1Char('+')) + InteiroComZeros(minutos / 60, 2) +
         QLatin1Char(':') + InteiroComZeros(minutos % 60, 2);
}

// Any seven consecutive days include one Sunday, so the loop finds it for a valid month.
TDateTime PrimeiroDomingo(int ano, int mes) {
  for (int dia = 1; dia <= 7; ++dia) {
    const TDateTime d = TDateTime::EncodeDate(ano, mes, dia);
    if (d.DayOfWeek() == 1) return d;
  }
  return TDateTime();
}

// The first Sunday falls on days 1 to 7, so the third is on 15 to 21 and stays in the month.
TDateTime TerceiroDomingo(int ano, int mes) { return PrimeiroDomingo(ano, mes).IncDay(14); }

// Gauss's method, where a + b counts days after March 22. For 2024, a = 4 and b = 5 give March 31;
// for 2025, a = 23 and b = 6 add up to 29, and 29 - 9 gives April 20.
TDateTime DataPascoa(int ano) {
  const int a = (19 * (ano % 19) + 24) % 30;
  const int b = (2 * (ano % 4) + 4 * (ano % 7) + 6 * a + 5) % 7;
  if (a + b > 9) return TDateTime::EncodeDate(ano, 4, a + b - 9);
  return TDateTime::EncodeDate(ano, 3, a + b + 22);
}

// Carnival Tuesday: Easter on April 20, 2025 gives March 4.
TDateTime DataCarnaval(int ano) { return DataPascoa(ano).IncDay(-47); }

// From 2019 on a zero date means that no summer time starts.
TDateTime InicioHorarioVerao(int ano) {
  if (ano <= 2017) return TerceiroDomingo(ano, 10);
  if (ano == 2018) return PrimeiroDomingo(2018, 11);
  return TDateTime();
}

TDateTime FimHorarioVerao(int ano) {
  if (ano >= 2020) return TDateTime();
  // In 2015 the third Sunday was February 15 and Carnival Tuesday the 17th, so the end moved to
  // February 22.
  const TDateTime domingo = TerceiroDomingo(ano, 2);
  // Carnival Sunday keeps summer time one week longer.
  if (domingo == DataCarnaval(ano).IncDay(-2)) return domingo.IncDay(7);
  return domingo;
}

namespace {

// The comparison is exact, so the state must come in capitals.
bool ufComVerao(const QString& uf) {
  static const QStringList ufs = {QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("GO"),
                                  QStringLiteral("MG"), QStringLiteral("ES"), QStringLiteral("RJ"),
                                  QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("SC"),
                                  QStringLiteral("RS"), QStringLiteral("DF")};
  return ufs.contains(uf);
}

}  // namespace

bool VeraoAtivoNaData(const QString& uf, TDateTime dataHora) {
  const int ano = dataHora.Year();
  const int mes = dataHora.Month();
  // The season crosses the new year: January 2018 belongs to the one begun in October 2017,
  // November 2017 to the same one.
  const int anoInicio = mes >= 10 ? ano : ano - 1;
  const int anoFim = anoInicio + 1;
  const TDateTime inicio = InicioHorarioVerao(anoInicio);
  const TDateTime fim = FimHorarioVerao(anoFim);
  // With both limits zero, as for the season of 2019 and later, no present-day date passes. The
  // end is midnight at the start of its Sunday, so the rest of that day is standard time.
  return dataHora >= inicio && dataHora <= fim && ufComVerao(uf);
}

// The sign covers hours and minutes together: "-03:30" is -210. A malformed text gives 0, the same
// as "+00:00".
int MinutosDoFuso(const QString& fuso) {
  if (fuso.size() != 6 || fuso.at(3) != QLatin1Char(':')) return 0;
  bool okh = false, okm = false;
  const int h = fuso.mid(1, 2).toInt(&okh);
  const int m = fuso.mid(4, 2).toInt(&okm);
  if (!okh || !okm) return 0;
  return (fuso.at(0) == QLatin1Char('-') ? -1 : 1) * (h * 60 + m);
}

// An invalid instant, such as a default QDateTime, means now.
TDateTime AgoraNoFuso(const QString& uf, const QDateTime& instanteUtc) {
  const QDateTime utc = (instanteUtc.isValid() ? instanteUtc : QDateTime::currentDateTimeUtc()).toUTC();
  const auto local = [&utc](int minutos) {
    const QDateTime l = utc.addSecs(qint64(minutos) * 60);
    return TDateTime::EncodeDateTime(l.date().year(), l.date().month(), l.date().day(), l.time().hour(),
                                     l.time().minute(), l.time().second(), l.time().msec());
  };
  // The state's offset depends on its own date (summer time): asked first at the standard
  // offset, then again at the local time it gives.
  int minutos = MinutosDoFuso(ObterFusoUF(uf, local(-180)));
  // For SP at 12:00 UTC on January 10, 2018, the first query at 09:00 finds "-02:00"; this one, at
  // 10:00, confirms it and the result is 10:00.
  const int segundo = MinutosDoFuso(ObterFusoUF(uf, local(minutos)));
  if (segundo != minutos) minutos = segundo;
  return local(minutos);
}

QString ObterFusoUF(const QString& uf, TDateTime dataHora) {
  TTimeZoneModoDeteccao modo;
  QString texto;
  FusoHorarioConf().Ler(modo, texto);
  // In these two modes neither the state nor the date has an effect.
  if (modo == tzSistema) return FusoDoSistema();
  if (modo == tzManual) return texto;

  QString sigla = uf;
  if (sigla.isEmpty() || sigla == QLatin1String("90") || sigla == QLatin1String("91"))
    sigla = QStringLiteral("DF");
  static const QStringList menos4 = {QStringLiteral("AM"), QStringLiteral("RR"), QStringLiteral("RO"),
                                     QStringLiteral("MT"), QStringLiteral("MS")};
  // False for states outside the summer-time list, so AM, RR and RO stay at "-04:00" while MT and
  // MS move to "-03:00".
  const bool verao = VeraoAtivoNaData(sigla, dataHora);
  if (sigla == QLatin1String("AC")) return QStringLiteral("-05:00");
  if (menos4.contains(sigla)) return verao ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
  static const QStringList menos3 = {QStringLiteral("AP"), QStringLiteral("PA"), QStringLiteral("MA"),
                                     QStringLiteral("PI"), QStringLiteral("TO"), QStringLiteral("GO"),
                                     QStringLiteral("CE"), QStringLiteral("RN"), QStringLiteral("PB"),
                                     QStringLiteral("PE"), QStringLiteral("AL"), QStringLiteral("SE"),
                                     QStringLiteral("BA"), QStringLiteral("MG"), QStringLiteral("ES"),
                                     QStringLiteral("RJ"), QStringLiteral("SP"), QStringLiteral("PR"),
                                     QStringLiteral("SC"), QStringLiteral("RS"), QStringLiteral("DF")};
  if (menos3.contains(sigla)) return verao ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
  // An unknown state gets this offset all year, without summer time.
  return QStringLiteral("-03:00");
}
