/*
 * Chooses the time window of a period filter, keeping the whole-day defaults unless the store's
 * setting is exactly 1.
 */
#include "registry/pickers/horasfiltro.h"

#include "core/rqdados.h"

THorasFiltro HorasDoFiltro(TRQDados& dados) {
  THorasFiltro h;
  if (dados.CampoConfigInteger(QStringLiteral("FILTROPORHORA")) != 1) return h;
  h.porHora = true;
  h.inicio = dados.HoraAbertura().toQTime();
  const QTime fim = dados.HoraFechamento().toQTime();
  // Seconds are ignored in the test, so 00:00:30 also becomes 23:59:00.
  h.fim = (fim.hour() == 0 && fim.minute() == 0) ? QTime(23, 59, 0) : fim;
  return h;
}
