#pragma once
// The numeric edits of the item editor and its pickers: a number shown as
// "###,###,###,##0.00##" (or another mask) with the decimal comma, and read back from what the
// operator typed (thousands points ignored, "." or "," as the decimal separator, blank as 0).
#include <QString>

class QLineEdit;

namespace zun::itemnota {

double LeNumero(const QString& texto);
QString MostraNumero(double valor, const QString& mascara = QStringLiteral("###,###,###,##0.00##"));
// A right-aligned edit with the decimal entry.
void PreparaEditNumerico(QLineEdit* edit);

}  // namespace zun::itemnota
