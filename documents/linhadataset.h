#pragma once
// Copies between a row type in memory (columns by name, Valor/Definir/Colunas) and the current
// row of a dataset: the document and item repositories read and write their rows through these.
#include "platform/data/dbdataset.h"

namespace zun::documentos {

// The current row of the dataset as a row type: every field, by its name.
template <class Linha>
Linha LeLinha(const zun::data::TDataSet& d) {
  Linha l;
  for (int i = 0; i < d.FieldCount(); ++i) l.Definir(d.Fields(i).FieldName(), d.Fields(i).Value());
  return l;
}

// The row's columns into the dataset's current row (being edited or inserted); columns the
// dataset lacks and calculated fields are left alone.
template <class Linha>
void EscreveLinha(zun::data::TDataSet& d, const Linha& l) {
  for (const QString& c : l.Colunas())
    if (zun::data::TField* f = d.FindField(c); f && !f->Calculated()) f->SetValue(l.Valor(c));
}

}  // namespace zun::documentos
