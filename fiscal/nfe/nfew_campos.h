#pragma once
// Small field helpers shared by the writer's tax, totals and closing groups: the tests on
// amounts and the two most common field shapes, with ids, tags and descriptions given as
// UTF-8 literals.
#include "base/currency.h"
#include "fiscal/nfe/gerador.h"

namespace nfew {

// Greater than zero (a negative amount counts as zero).
inline bool positivo(Currency v) { return v > Currency(); }

template <typename... T>
bool algumPositivo(T... v) {
  return (positivo(v) || ...);
}

// A text field.
inline void texto(TGerador& g, const char* id, const char* tag, int min, int max, int occ, const QString& v,
                  const char* desc) {
  g.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), min, max, occ, v, QString::fromUtf8(desc));
}

// An amount with two decimals, 1 to 15 characters.
inline void valor(TGerador& g, const char* id, const char* tag, Currency v, int occ, const char* desc) {
  g.wCampo(tcDe2, QLatin1String(id), QLatin1String(tag), 1, 15, occ, v, QString::fromUtf8(desc));
}

}  // namespace nfew
