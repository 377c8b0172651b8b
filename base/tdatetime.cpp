/*
 * Converts between calendar parts, Qt dates and a single count of days. The Try functions check
 * ranges and encode; the Encode functions build on them and turn failure into 0. toQDate and
 * toQTime round to the millisecond by the same test, so they must change together.
 */
#include "base/tdatetime.h"

#include <cmath>

namespace {
// Julian day of 1899-12-30 (a constant, so that values made during static start-up are right).
constexpr qint64 kJulianoEpoca = 2415019;
constexpr double kMsPorDia = 86400000.0;

// Milliseconds of the fraction, rounded so that binary noise never loses a second.
qint64 msDoDia(double frac) {
  qint64 ms = qint64(std::llround(std::fabs(frac) * kMsPorDia));
  // Keeps the result within one day, at most 86399999, the last millisecond QTime accepts.
  if (ms >= qint64(kMsPorDia)) ms = qint64(kMsPorDia) - 1;
  return ms;
}
}  // namespace

TDateTime TDateTime::Now() { return fromQDateTime(QDateTime::currentDateTime()); }
TDateTime TDateTime::Today() { return fromQDate(QDate::currentDate()); }

bool TDateTime::TryEncodeDate(int ano, int mes, int dia, TDateTime& out) {
  if (ano < 1 || ano > 9999 || !QDate::isValid(ano, mes, dia)) return false;
  // 1900-01-01 is Julian day 2415021, so it gives 2. On failure out is left untouched.
  out = TDateTime(double(QDate(ano, mes, dia).toJulianDay() - kJulianoEpoca));
  return true;
}

bool TDateTime::TryEncodeTime(int hora, int minuto, int segundo, int ms, TDateTime& out) {
  if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59 || ms < 0 || ms > 999)
    return false;
  out = TDateTime((hora * 3600000.0 + minuto * 60000.0 + segundo * 1000.0 + ms) / kMsPorDia);
  return true;
}

TDateTime TDateTime::EncodeDate(int ano, int mes, int dia) {
  TDateTime r;
  // 1899-12-30 itself also encodes to 0, so only TryEncodeDate tells it from an invalid date.
  return TryEncodeDate(ano, mes, dia, r) ? r : TDateTime();
}

TDateTime TDateTime::EncodeTime(int hora, int minuto, int segundo, int ms) {
  TDateTime r;
  return TryEncodeTime(hora, minuto, segundo, ms, r) ? r : TDateTime();
}

TDateTime TDateTime::EncodeDateTime(int ano, int mes, int dia, int hora, int minuto, int segundo, int ms) {
  TDateTime d, t;
  if (!TryEncodeDate(ano, mes, dia, d) || !TryEncodeTime(hora, minuto, segundo, ms, t)) return TDateTime();
  // Before the epoch the time is subtracted, so the whole part stays the date: 1899-12-29 06:00 is
  // -1.25, not -0.75.
  return TDateTime(d.value_ >= 0 ? d.value_ + t.value_ : d.value_ - t.value_);
}

TDateTime TDateTime::fromQDate(const QDate& d) {
  if (!d.isValid()) return TDateTime();
  return TDateTime(double(d.toJulianDay() - kJulianoEpoca));
}

TDateTime TDateTime::fromQDateTime(const QDateTime& dt) {
  if (!dt.isValid()) return TDateTime();
  const QTime t = dt.time();
  return EncodeDateTime(dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(),
                        t.second(), t.msec());
}

TDateTime TDateTime::DateOf() const { return TDateTime(std::trunc(value_)); }

TDateTime TDateTime::TimeOf() const { return TDateTime(std::fabs(value_ - std::trunc(value_))); }

QDate TDateTime::toQDate() const {
  qint64 dias = qint64(std::trunc(value_));
  // A fraction that rounds up to a whole day belongs to the next day.
  if (std::llround(std::fabs(value_ - std::trunc(value_)) * kMsPorDia) >= qint64(kMsPorDia))
    dias += value_ >= 0 ? 1 : -1;
  return QDate::fromJulianDay(kJulianoEpoca + dias);
}

QTime TDateTime::toQTime() const {
  const double frac = value_ - std::trunc(value_);
  // toQDate has already moved on to the next day here: 1.999999999 rounds to 86400000 ms and reads
  // as day 2 at 00:00.
  if (std::llround(std::fabs(frac) * kMsPorDia) >= qint64(kMsPorDia)) return QTime(0, 0);
  return QTime::fromMSecsSinceStartOfDay(int(msDoDia(frac)));
}

QDateTime TDateTime::toQDateTime() const { return QDateTime(toQDate(), toQTime()); }

// Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 7.
int TDateTime::DayOfWeek() const { return toQDate().dayOfWeek() % 7 + 1; }
