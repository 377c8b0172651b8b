#pragma once
// The times of the period filters: the whole day (00:00:00 to 23:59:00), or the store's opening
// and closing hours when its FILTROPORHORA setting is 1 (a closing hour of 00:00 stands for the
// end of the day, 23:59:00).
#include <QTime>

class TRQDados;

struct THorasFiltro {
  bool porHora = false;
  QTime inicio{0, 0, 0};
  QTime fim{23, 59, 0};
};

THorasFiltro HorasDoFiltro(TRQDados& dados);
