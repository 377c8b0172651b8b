#pragma once
// Fixed-point decimal with four places (a 64-bit integer scaled by 10^4): the money,
// quantity and rate type of the fiscal model. A value beyond its range (about
// ±922,337,203,685,477.5807) raises EEstouroDeValor, in construction and in arithmetic alike.
#include <QString>
#include <QtGlobal>
#include <compare>

class Currency {
 public:
  static constexpr qint64 kEscala = 10000;

  constexpr Currency() = default;
  // Rounds half away from zero to four places.
  Currency(double v);  // NOLINT: implicit, as amounts are assigned from literals
  Currency(int v) : raw_(qint64(v) * kEscala) {}
  Currency(qint64 v);

  static constexpr Currency fromRaw(qint64 raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  static Currency fromDouble(double v) { return Currency(v); }
  // Whether the value converts without raising: finite and, rounded to four places, inside
  // the type's range.
  static bool CabeNoTipo(double v);
  // The same, exactly, for a plain decimal text (a sign, digits, one "." or ","), where a
  // double cannot tell the last cents near the ends of the range apart; false for another text.
  static bool DecimalCabeNoTipo(QStringView texto);
  // A product or quotient computed in double, rounded to money half to even at the fourth
  // place (0.20625 gives 0.2062, 0.20635 gives 0.2064). The scaled value is first cleaned at
  // 9 decimal places, as the constructor does, so that a tie written in decimal stays a tie.
  static Currency fromDoubleHalfEven(double v);
  // a × b ÷ c and a ÷ (b × c), computed on the exact decimals and rounded once, half to even on
  // the exact remainder, to `casas` places (0-4): 0.0003 ÷ 2 gives 0.0002, 0.0001 ÷ 2 gives 0.
  // A divisor of zero raises std::domain_error.
  static Currency mulDivHalfEven(Currency a, Currency b, Currency c, int casas = 4);
  static Currency divMulHalfEven(Currency a, Currency b, Currency c, int casas = 4);
  // The value rounded to `casas` places (0-4), half to even.
  Currency roundHalfEven(int casas) const;

  constexpr qint64 raw() const { return raw_; }
  double toDouble() const { return double(raw_) / double(kEscala); }
  bool isZero() const { return raw_ == 0; }

  // Decimal text with a full stop and the given number of decimals (0-4), rounded half away from zero.
  QString toString(int decimais = 2, QChar separador = QLatin1Char('.')) const;

  Currency operator-() const;
  Currency& operator+=(Currency o);
  Currency& operator-=(Currency o);
  Currency& operator*=(Currency o);
  Currency& operator/=(Currency o);

  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  friend Currency operator*(Currency a, Currency b) { return a *= b; }
  friend Currency operator/(Currency a, Currency b) { return a /= b; }
  friend constexpr bool operator==(Currency a, Currency b) { return a.raw_ == b.raw_; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw_ <=> b.raw_; }

 private:
  qint64 raw_ = 0;
};
