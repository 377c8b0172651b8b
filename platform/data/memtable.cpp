/*
 * Holds the field definitions and hands the dataset base a copy when it asks for them at opening;
 * posted rows go nowhere from here.
 */
#include "platform/data/memtable.h"

#include "platform/data/dberro.h"

namespace zun::data {

TMemTable::TMemTable(QObject* owner) : TDataSet(owner) { cortaTextos_ = true; }

void TMemTable::AddField(const QString& name, TFieldType type, int size, bool required) {
  // Definitions leave here as a copy, so a field added after opening would not reach the open
  // table.
  if (Active()) throw EDatabaseError(QStringLiteral("Não é possível criar campos com a tabela aberta"));
  for (const auto& d : defs_)
    if (d.nome.compare(name, Qt::CaseInsensitive) == 0)
      throw EDatabaseError(QStringLiteral("Campo '%1' já existe").arg(name));
  DefinicaoCampo d;
  d.nome = name;
  d.tipo = type;
  d.tamanho = size;
  d.escala = type == TFieldType::ftBCD || type == TFieldType::ftCurrency ? 4 : 0;
  d.obrigatorio = required;
  defs_.push_back(d);
}

void TMemTable::ClearFields() {
  Close();
  defs_.clear();
}

void TMemTable::EmptyDataSet() {
  // Only ClearFields() empties defs_, so the same fields come back after reopening.
  Close();
  Open();
}

std::vector<TDataSet::DefinicaoCampo> TMemTable::InternalOpen() {
  if (defs_.empty()) throw EDatabaseError(QStringLiteral("A tabela não tem campos definidos"));
  return defs_;
}

void TMemTable::InternalPost(const Registro*, Registro&, const std::vector<bool>&) {}

}  // namespace zun::data
