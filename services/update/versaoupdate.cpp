/*
 * Turns dotted version texts into integers that compare directly, and byte counts into a bar
 * maximum and a percentage label, with no state kept between calls.
 */
#include "services/update/versaoupdate.h"

#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>
#include <algorithm>
#include <limits>

namespace zun::update {

qint64 NumeroVersao(const QString& texto) {
  QString s = texto.trimmed();
  s.remove(u'.');
  bool ok = false;
  const qint64 n = s.toLongLong(&ok);
  return ok ? n : 0;
}

qint64 VersaoDoIni(const QString& arquivo, const QString& secao) {
  if (!QFileInfo(arquivo).isFile()) return 0;
  QSettings ini(arquivo, QSettings::IniFormat);
  return NumeroVersao(ini.value(secao + QStringLiteral("/Numero")).toString());
}

int MaximoProgresso(qint64 total) {
  const qint64 kib = total > 0 ? total / 1024 : 0;
  // The bar counts in int, so a file of 2 TiB or more stops at the int maximum instead of wrapping
  // negative.
  return int(std::min<qint64>(kib, std::numeric_limits<int>::max()));
}

QString TextoPercentual(qint64 bytes, qint64 total) {
  qint64 base = total / 1024;
  // A total under 1024 bytes would divide by zero. For 1536 of 4096 bytes the label is 1 x 100 /
  // 4, "25%".
  if (base == 0) base = 1;
  return QString::number(qRound64(double(bytes / 1024) * 100.0 / double(base))) + u'%';
}

}  // namespace zun::update
