#pragma once
// An in-memory table with the dataset API: named, typed fields with sizes (texts cut to their
// size), case-insensitive field lookup, sorting (SetIndexFieldNames), filtering and Locate.
// Receipts, previews, import lists and report datasets use it.
#include "platform/data/dbdataset.h"

namespace zun::data {

class TMemTable : public TDataSet {
  Q_OBJECT
 public:
  explicit TMemTable(QObject* owner = nullptr);

  // Field definitions, set before Open (or CreateDataSet).
  void AddField(const QString& name, TFieldType type, int size = 0, bool required = false);
  void ClearFields();
  // Opens the table empty.
  void CreateDataSet() {
    Close();
    Open();
  }
  // Removes every row and stays open.
  void EmptyDataSet();

 protected:
  std::vector<DefinicaoCampo> InternalOpen() override;
  void InternalPost(const Registro* antigo, Registro& novo, const std::vector<bool>& alterados) override;

 private:
  std::vector<DefinicaoCampo> defs_;
};

}  // namespace zun::data
