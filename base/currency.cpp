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
  if ((num % den) * 2 >= den) ++q;
  return dentroDosLimites(neg ? -q : q, "resultado de multiplicação ou divisão");
}

// The value scaled by 10^4, rounded at 9 decimal places first, so 2.345 (2.34499999...) scales
// to 23450 exactly; a value beyond the type's range raises.
double escalado(double v) {
  const double scaled = std::round(v * double(Currency::kEscala) * 1e5) / 1e5;
  // 2^63 is exactly representable; every double below it in magnitude fits.
  if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
    estouro(QStringLiteral(": ") + QString::number(v, 'g', 17));
  return scaled;
}
}  // namespace

Currency::Currency(double v) { raw_ = qint64(std::llround(escalado(v))); }

Currency Currency::fromDoubleHalfEven(double v) {
  const double scaled = escalado(v);
  double inteiro = std::floor(scaled);
  const double resto = scaled - inteiro;
  if (resto > 0.5 || (resto == 0.5 && std::fmod(inteiro, 2.0) != 0.0)) inteiro += 1.0;
  return fromRaw(qint64(inteiro));
}

Currency::Currency(qint64 v) { raw_ = dentroDosLimites(__int128(v) * kEscala, "inteiro"); }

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
  raw_ = dividirArredondando(__int128(raw_) * o.raw_, kEscala);
  return *this;
}

Currency& Currency::operator/=(Currency o) {
  raw_ = dividirArredondando(__int128(raw_) * kEscala, o.raw_);
  return *this;
}

QString Currency::toString(int decimais, QChar separador) const {
  if (decimais < 0) decimais = 0;
  if (decimais > 4) decimais = 4;
  qint64 div = 1;
  for (int i = decimais; i < 4; ++i) div *= 10;
  const qint64 v = dividirArredondando(raw_, div);
  const bool neg = v < 0;
  const quint64 a = quint64(neg ? -v : v);
  qint64 pot = 1;
  for (int i = 0; i < decimais; ++i) pot *= 10;
  QString s = QString::number(a / quint64(pot));
  if (decimais > 0)
    s += separador + QString::number(a % quint64(pot)).rightJustified(decimais, QLatin1Char('0'));
  return neg ? QLatin1Char('-') + s : s;
}
