/*
 * Fills a combo from a query with its signals blocked, so slots on the list do not run for
 * half-loaded contents, and leaves the first item current.
 */
#include "registry/pickers/listaseletor.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/lxquery.h"

void PreencheLista(QComboBox& lista, TLXQuery& consulta, const QString& textoVazio, const QString& campoChave,
                   const QString& campoNome) {
  QSignalBlocker bloqueio(&lista);
  lista.clear();
  // A null text omits the extra item; an empty but non-null one still adds a blank item with key
  // 0.
  if (!textoVazio.isNull()) lista.addItem(textoVazio, 0);
  consulta.Open();
  for (consulta.First(); !consulta.Eof(); consulta.Next())
    lista.addItem(consulta.FieldByName(campoNome).AsString(), consulta.FieldByName(campoChave).AsInteger());
  consulta.Close();
  lista.setCurrentIndex(lista.count() > 0 ? 0 : -1);
}
