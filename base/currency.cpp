#include "base/currency.h"

#include <cmath>
#include <stdexcept>

namespace {
// Integer division rounding half away from zero.
qint64 dividirArredondando(__int128 num, __int128 den) {
  if (den == 0) throw std::domain_error("Divisão por zero");
  const bool neg = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  __int128 q = num / den;
  if ((num % den) * 2 >= den) ++q;
  return qint64(neg ? -q : q);
}
}  // namespace

Currency::Currency(double v) {
  // The scaled value is rounded at 9 significant places first, so 2.345 (2.34499999...) scales to 23450.
  const double scaled = v * double(kEscala);
  raw_ = qint64(std::llround(std::round(scaled * 1e5) / 1e5));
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
