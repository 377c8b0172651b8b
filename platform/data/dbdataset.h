#pragma once
// The dataset: rows with typed fields, a current row, the states browse/edit/insert, navigation,
// Locate, filtering and sorting, and the events of the original framework. This base keeps its
// rows in memory; TQuery (rows read lazily from SQL, posts written back through generated
// statements) and TMemTable (rows only in memory) derive from it.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/dbfield.h"

namespace zun::data {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// Options of Locate: case-insensitive texts, and texts that only need to start with the value.
struct TLocateOptions {
  bool CaseInsensitive = false;
  bool PartialKey = false;
};

class EDatabaseError;

class TDataSet : public QObject {
  Q_OBJECT
 public:
  using Evento = std::function<void(TDataSet&)>;

  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  // Events; each one is optional. An exception thrown from a Before* handler aborts the step.
  Evento BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Evento BeforePost, AfterPost, BeforeDelete, AfterDelete, BeforeEdit, AfterEdit;
  Evento BeforeInsert, AfterInsert, BeforeCancel, AfterCancel, AfterScroll;
  Evento OnNewRecord, OnCalcFields;

  // Calculated fields are declared before Open and filled by OnCalcFields.
  void AddCalcField(const QString& name, TFieldType type, int size = 0);

  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool a) { a ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  void First();
  void Last();
  void Next();
  void Prior();
  void MoveBy(int n);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty();
  // Number of rows (after the filter); reads every row of a lazy result.
  int RecordCount();
  // 0-based position of the current row in the (filtered) view, -1 when empty.
  int RecNo() const { return cur_; }
  void SetRecNo(int pos);

  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit or insert; does nothing in browse.
  void CheckBrowseMode();
  bool Modified() const { return modified_; }

  // Finds the first row whose fields (";"-separated names) equal the values and makes it
  // current; false (current row unchanged) when none does.
  bool Locate(const QString& fields, const QVariantList& values, TLocateOptions opts = {});
  bool Locate(const QString& field, const QVariant& value, TLocateOptions opts = {}) {
    return Locate(field, QVariantList{value}, opts);
  }
  // The values of the result fields of the first row matching, without moving; null when none.
  QVariant Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField);

  // Filter: only rows for which the predicate holds are visible (Filtered must be true).
  std::function<bool(TDataSet&)> OnFilterRecord;
  void SetFiltered(bool f);
  bool Filtered() const { return filtered_; }
  // Sorts the rows by ";"-separated field names, each optionally followed by " DESC".
  void SetIndexFieldNames(const QString& fields);
  QString IndexFieldNames() const { return indexFields_; }

  int FieldCount() const { return int(fields_.size()); }
  TField& Fields(int i) const { return *fields_.at(i); }
  // Field lookups ignore letter case; FieldByName raises when the field does not exist.
  TField* FindField(const QString& name) const;
  TField& FieldByName(const QString& name) const;
  QStringList FieldNames() const;

  // Grids and binders: values of any row (0-based in the view) without moving the current row.
  int FetchedRows() const { return int(view_.size()); }
  bool AllFetched() const { return allFetched_; }
  // Reads up to n more rows of a lazy result; returns how many came.
  int FetchMore(int n);
  QVariant RowValue(int row, int field) const;

  // Suspends the notifications to grids and bound widgets during bulk work.
  void DisableControls() { ++controlsDisabled_; }
  void EnableControls();
  bool ControlsDisabled() const { return controlsDisabled_ > 0; }

  // Called by TField; raises unless the dataset is in edit, insert or calculated-field state.
  QVariant CurrentValue(int field) const;
  void SetCurrentValue(int field, const QVariant& v);

 Q_SIGNALS:
  void opened();
  void closed();
  void scrolled();                        // the current row moved
  void stateChanged();                    // browse / edit / insert changed
  void fieldChanged(int field);           // a field of the current row changed while editing
  void rowsChanged();                     // rows were added, removed, refetched or reordered
  void rowsFetched(int first, int last);  // new rows read at the end of the view
  void rowChanged(int row);               // one row's values changed (after a post)

 protected:
  struct Registro {
    QVector<QVariant> valores;
  };
  // Hooks of the derived classes.
  struct DefinicaoCampo {
    QString nome;
    TFieldType tipo;
    int tamanho = 0;
    int escala = 0;
    bool obrigatorio = false;
  };
  virtual std::vector<DefinicaoCampo> InternalOpen() = 0;  // returns the data fields
  virtual void InternalClose() {}
  // Reads up to n rows into out; returns false when the result has no more rows.
  virtual bool InternalFetch(int n, std::vector<Registro>& out) { return false; }
  // Writes one row; old is empty for an insert. May change novo (generated values).
  virtual void InternalPost(const Registro* antigo, Registro& novo, const std::vector<bool>& alterados) {}
  virtual void InternalDelete(const Registro& r) {}
  // The after-post step: fires AfterPost; derived classes add what follows a post.
  virtual void DoAfterPost();
  // Cuts texts to their field size when storing (in-memory tables).
  bool cortaTextos_ = false;

  int dataFieldCount() const { return dataFields_; }
  void checkActive() const;
  void fetchAll();

 private:
  friend class TField;
  void calcula(Registro& r);
  bool passaFiltro(Registro& r);
  void setState(TDataSetState s);
  void notifyScroll();
  void rebuildView();
  bool rowMatches(int rowIdx, const QList<int>& idx, const QVariantList& values, TLocateOptions o);
  const Registro* currentRecord() const;
  void appendRows(std::vector<Registro>& rows);
  void beginEditing(bool inserting, bool append);

  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<DefinicaoCampo> calcDefs_;
  int dataFields_ = 0;
  std::vector<Registro> rows_;  // every fetched row, in fetch order (deleted ones removed)
  std::vector<int> view_;       // indices into rows_ of the visible rows, in order
  int cur_ = -1;                // position in view_
  bool eof_ = true, bof_ = true;
  bool allFetched_ = true;
  TDataSetState state_ = TDataSetState::dsInactive;
  Registro editBuf_;
  std::vector<bool> changed_;
  bool modified_ = false;
  int insertPos_ = -1;  // view position where an inserted row goes
  bool filtered_ = false;
  QString indexFields_;
  int controlsDisabled_ = 0;
  Registro* calcTarget_ = nullptr;
};

}  // namespace zun::data
