#include "purchase/itemnota/numeroedit.h"

#include <QLineEdit>

#include "base/formato.h"
#include "core/filtrodecimal.h"

namespace zun::itemnota {

double LeNumero(const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return 0;
  // With a comma, points group thousands; without one, a single point is the decimal separator.
  if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0;
}

QString MostraNumero(double valor, const QString& mascara) {
  return FormatFloat(mascara, valor, FormatoBrasil());
}

void PreparaEditNumerico(QLineEdit* edit) {
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TFiltroDecimal::Instalar(edit);
}

}  // namespace zun::itemnota
