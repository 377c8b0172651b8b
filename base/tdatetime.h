#pragma once
// Date-time as days since 1899-12-30 with the time of day as the fraction; 0 = not set.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <compare>

class TDateTime {
 public:
  constexpr TDateTime() = default;
  constexpr TDateTime(double dias) : value_(dias) {}  // NOLINT: a plain day count converts

  constexpr double value() const { return value_; }
  constexpr operator double() const { return value_; }
  bool isNull() const { return value_ == 0.0; }

  static TDateTime Now();
  static TDateTime Today();
  // Invalid parts give 0 (not set).
  static TDateTime EncodeDate(int ano, int mes, int dia);
  static TDateTime EncodeTime(int hora, int minuto, int segundo, int ms = 0);
  static TDateTime EncodeDateTime(int ano, int mes, int dia, int hora, int minuto, int segundo, int ms = 0);
  static bool TryEncodeDate(int ano, int mes, int dia, TDateTime& out);
  static bool TryEncodeTime(int hora, int minuto, int segundo, int ms, TDateTime& out);
  static TDateTime fromQDate(const QDate& d);
  static TDateTime fromQDateTime(const QDateTime& dt);

  // Date part and time part (the fraction is taken as positive for dates before 1899-12-30).
  TDateTime DateOf() const;
  TDateTime TimeOf() const;
  QDate toQDate() const;
  QTime toQTime() const;
  // Local date-time without a time zone of its own (Qt::LocalTime).
  QDateTime toQDateTime() const;

  int Year() const { return toQDate().year(); }
  int Month() const { return toQDate().month(); }
  int Day() const { return toQDate().day(); }
  int Hour() const { return toQTime().hour(); }
  int Minute() const { return toQTime().minute(); }
  int Second() const { return toQTime().second(); }
  int MilliSecond() const { return toQTime().msec(); }
  // 1 = Sunday ... 7 = Saturday.
  int DayOfWeek() const;

  TDateTime IncDay(int n) const { return TDateTime(value_ + n); }

  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.value_ <=> b.value_; }

 private:
  double value_ = 0.0;
};
