#pragma once
// The UTC offset a date-time was read with ("-03:00"), kept beside the value: the writer writes
// the value back with it while the value is still the one read. A value the program sets
// itself carries the configured offset.
#include <QString>

#include "base/tdatetime.h"

struct TFusoLido {
  TDateTime valor;
  QString fuso;

  void Ler(TDateTime v, const QString& f) {
    valor = v;
    fuso = f;
  }
  // The offset to write with v: the one read when v is the value read, else empty.
  QString Para(TDateTime v) const { return !fuso.isEmpty() && v == valor ? fuso : QString(); }
};
