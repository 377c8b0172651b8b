#include "core/codigoproduto.h"

#include <QLocale>
#include <cmath>

bool CodigoProdutoNumerico(const QString& codigo, double* valor) {
  QString t = codigo;
  t.replace(QLatin1Char(','), QLatin1Char('@')).replace(QLatin1Char('.'), QLatin1Char('@'));
  t = t.trimmed();
  if (t.isEmpty()) return false;
  // Only a sign, digits and an exponent can be read once the separators are gone.
  for (QChar c : t)
    if (!c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-') && c.toUpper() != QLatin1Char('E'))
      return false;
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  if (valor) *valor = v;
  return true;
}
