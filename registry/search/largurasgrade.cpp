/*
 * Turns digit counts into pixels, with 8 extra per column: with 7-pixel digits, 10 becomes 78. The
 * copied list serves later model resets too.
 */
#include "registry/search/largurasgrade.h"

#include "platform/data/datasetmodel.h"
#include "registry/base/gradelista.h"

void LargurasEmCaracteres(TGradeLista* grade, const QList<int>& larguras) {
  auto aplica = [grade, larguras] {
    const int letra = grade->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < larguras.size(); ++i) grade->setColumnWidth(i, larguras[i] * letra + 8);
  };
  QObject::connect(grade->Modelo(), &QAbstractItemModel::modelReset, grade, aplica);
  aplica();
}
