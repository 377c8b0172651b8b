/*
 * Does money arithmetic on integers scaled by 10^4. Each operator widens its operands to 128 bits,
 * computes, rounds once if it divides, and narrows through dentroDosLimites, which raises instead
 * of wrapping. Two roundings live side by side: half away from zero for the operators, the
 * constructor from double and toString, and half to even for the functions named so. Doubles enter
 * through escalado, which cleans binary noise and checks the range before any cast to integer.
 */
#include "base/currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/excecoes.h"

namespace {

constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();
constexpr qint64 kMinimo = std::numeric_limits<qint64>::min();

[[noreturn]] void estouro(const QString& detalhe) {
  throw EEstouroDeValor(QStringLiteral("Valor fora dos limites do tipo monetário") + detalhe);
}

// The one way from a 128-bit intermediate back to the 64-bit raw value; operacao only names the
// operation in the message.
qint64 dentroDosLimites(__int128 v, const char* operacao) {
  if (v > kMaximo || v < kMinimo) estouro(QStringLiteral(" (%1)").arg(QString::fromUtf8(operacao)));
  return qint64(v);
}

// Integer division rounding half away from zero.
qint64 dividirArredondando(__int128 num, __int128 den) {
  if (den == 0) throw std::domain_error("Divisão por zero");
  const bool neg = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  __int128 q = num / den;
  // Works on magnitudes, with the sign put back afterwards: 25 ÷ 10 leaves 5, doubled 10 >= 10, so
  // 3; -25 ÷ 10 gives -3.
  if ((num % den) * 2 >= den) ++q;
  return dentroDosLimites(neg ? -q : q, "resultado de multiplicação ou divisão");
}

// The value scaled by 10^4 and rounded at 9 decimal places, so 2.345 (2.34499999...) scales to
// 23450 exactly.
double escaladoSemConferir(double v) { return std::round(v * double(Currency::kEscala) * 1e5) / 1e5; }

// 2^63 is exactly representable; every double below it in magnitude fits.
bool escaladoCabe(double scaled) {
  return std::isfinite(scaled) && scaled < 9223372036854775808.0 && scaled >= -9223372036854775808.0;
}

// Integer division rounding half to even on the exact remainder.
__int128 dividirParaPar(__int128 num, __int128 den) {
  if (den == 0) throw std::domain_error("Divisão por zero");
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const bool neg = num < 0;
  if (neg) num = -num;
  __int128 q = num / den;
  const __int128 r2 = (num % den) * 2;
  // A tie moves only an odd quotient: 3 ÷ 2 has q = 1 and goes to 2, while 1 ÷ 2 has q = 0 and
  // stays 0.
  if (r2 > den || (r2 == den && q % 2 != 0)) ++q;
  return neg ? -q : q;
}

__int128 potencia10(int n) {
  __int128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// A result in units of 10^-casas (0-4) back in the type's units.
Currency emCasas(__int128 v, int casas) {
  // With casas = 2, v = 123 becomes raw 12300, that is 1.23.
  return Currency::fromRaw(
      dentroDosLimites(v * potencia10(4 - casas), "resultado de multiplicação ou divisão"));
}

int casasValidas(int casas) { return casas < 0 ? 0 : (casas > 4 ? 4 : casas); }

// The scaled value; a value beyond the type's range raises.
double escalado(double v) {
  const double scaled = escaladoSemConferir(v);
  if (!escaladoCabe(scaled)) estouro(QStringLiteral(": ") + QString::number(v, 'g', 17));
  return scaled;
}
}  // namespace

bool Currency::CabeNoTipo(double v) { return escaladoCabe(escaladoSemConferir(v)); }

bool Currency::DecimalCabeNoTipo(QStringView t) {
  qsizetype i = 0;
  const bool negativo = !t.isEmpty() && t[0] == u'-';
  if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) ++i;
  while (i < t.size() && t[i] == u'0') ++i;
  __int128 v = 0;
  // Skipped leading zeros do not use up the 16-digit limit, but one of them still counts as a
  // digit, so "0" is a number and "-" is not.
  int digitosInteiros = 0, casas = 0, digitos = i > 0 && t[i - 1] == u'0' ? 1 : 0;
  bool separador = false, arredondar = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if ((c == u'.' || c == u',') && !separador) {
      separador = true;
      continue;
    }
    if (c < u'0' || c > u'9') return false;
    ++digitos;
    if (!separador) {
      // 2^63 / 10^4 has 15 integer digits.
      if (++digitosInteiros > 16) return false;
      v = v * 10 + (c.unicode() - u'0');
    } else if (++casas <= 4) {
      v = v * 10 + (c.unicode() - u'0');
    } else if (casas == 5) {
      // The fifth place alone decides a rounding half away from zero; later digits are checked for
      // validity but cannot change it.
      arredondar = c >= u'5';
    }
  }
  if (digitos == 0) return false;
  // Pads to four places: "1.5" arrives as 15 with casas = 1 and becomes 15000.
  for (; casas < 4; ++casas) v *= 10;
  if (arredondar) ++v;
  // v is a magnitude, and the negative side reaches one unit further: "-922337203685477.5808"
  // fits, the same digits without the sign do not.
  return v <= __int128(kMaximo) + (negativo ? 1 : 0);
}

Currency::Currency(double v) { raw_ = qint64(std::llround(escalado(v))); }

Currency Currency::fromDoubleHalfEven(double v) {
  const double scaled = escalado(v);
  double inteiro = std::floor(scaled);
  const double resto = scaled - inteiro;
  // floor goes down for negatives too, and the parity test still finds the even neighbour: -2062.5
  // has floor -2063, which is odd, so the result is -2062.
  if (resto > 0.5 || (resto == 0.5 && std::fmod(inteiro, 2.0) != 0.0)) inteiro += 1.0;
  return fromRaw(qint64(inteiro));
}

Currency Currency::mulDivHalfEven(Currency a, Currency b, Currency c, int casas) {
  // Clamped before use, since casas sets both the power of ten and the scale undone by emCasas.
  // For 1 × 1 ÷ 3 with casas = 2 the quotient is 33, stored as raw 3300.
  casas = casasValidas(casas);
  // a·b·10^-8 ÷ (c·10^-4) in units of 10^-casas.
  return emCasas(dividirParaPar(__int128(a.raw_) * b.raw_ * potencia10(casas), __int128(c.raw_) * kEscala),
                 casas);
}

Currency Currency::divMulHalfEven(Currency a, Currency b, Currency c, int casas) {
  casas = casasValidas(casas);
  // a·10^-4 ÷ (b·c·10^-8) in units of 10^-casas.
  return emCasas(dividirParaPar(__int128(a.raw_) * kEscala * potencia10(casas), __int128(b.raw_) * c.raw_),
                 casas);
}

Currency Currency::roundHalfEven(int casas) const {
  casas = casasValidas(casas);
  // 1.2350 to two places is 12350 ÷ 100, a tie on the odd 123, giving 1.24; 1.2250 gives 1.22.
  return emCasas(dividirParaPar(raw_, potencia10(4 - casas)), casas);
}

Currency::Currency(qint64 v) { raw_ = dentroDosLimites(__int128(v) * kEscala, "inteiro"); }

// Negated in 128 bits because the lowest raw value has no positive counterpart; it raises.
Currency Currency::operator-() const { return fromRaw(dentroDosLimites(-__int128(raw_), "negação")); }

Currency& Currency::operator+=(Currency o) {
  raw_ = dentroDosLimites(__int128(raw_) + o.raw_, "soma");
  return *this;
}

Currency& Currency::operator-=(Currency o) {
  raw_ = dentroDosLimites(__int128(raw_) - o.raw_, "subtração");
  return *this;
}

Currency& Currency::operator*=(Currency o) {
  // The product of two raws carries scale 10^8; one division brings it back to 10^4.
  raw_ = dividirArredondando(__int128(raw_) * o.raw_, kEscala);
  return *this;
}

Currency& Currency::operator/=(Currency o) {
  // Scaling before dividing keeps the four places: 1 ÷ 3 is 10^8 ÷ 30000 = 3333. A zero divisor
  // raises std::domain_error.
  raw_ = dividirArredondando(__int128(raw_) * kEscala, o.raw_);
  return *this;
}

QString Currency::toString(int decimais, QChar separador) const {
  if (decimais < 0) decimais = 0;
  if (decimais > 4) decimais = 4;
  qint64 div = 1;
  for (int i = decimais; i < 4; ++i) div *= 10;
  // Rounding comes before the split, so a carry reaches the integer part: 9.9990 with two decimals
  // is 1000, printed "10.00". The sign is taken after it, so -0.0040 prints "0.00".
  const qint64 v = dividirArredondando(raw_, div);
  const bool neg = v < 0;
  // The magnitude in unsigned arithmetic: the lowest value has no positive counterpart.
  const quint64 a = neg ? quint64(0) - quint64(v) : quint64(v);
  qint64 pot = 1;
  for (int i = 0; i < decimais; ++i) pot *= 10;
  QString s = QString::number(a / quint64(pot));
  if (decimais > 0)
    s += separador + QString::number(a % quint64(pot)).rightJustified(decimais, QLatin1Char('0'));
  return neg ? QLatin1Char('-') + s : s;
}
