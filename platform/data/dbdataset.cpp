/*
 * Keeps rows in memory and moves a current position over them in two layers: rows_ holds the
 * records in fetch order, and view_ holds the indices of the visible ones in display order.
 * InternalOpen supplies the fields. InternalFetch supplies rows in blocks, which pass through
 * FetchMore and appendRows, where calculated fields are filled and the filter decides what enters
 * the view. Edits collect in editBuf_ and reach rows_ in Post, after InternalPost has returned.
 * state_ decides which record a field reads or writes, so it must be right before a handler runs.
 */
#include "platform/data/dbdataset.h"

#include <algorithm>

#include "platform/data/dberro.h"

namespace zun::data {

namespace {
// Rows asked for by Open; the steps that later run off the end of the fetched rows ask for
// kLeitura at a time.
constexpr int kPrimeiraLeitura = 64;
constexpr int kLeitura = 256;

// Orders two values for sorting and matching: a null comes before a value, and two nulls are
// equal. If either side is text, both are compared as text, so the string "10" sorts before the
// number 9. Values with no defined order count as equal.
int comparaValores(const QVariant& a, const QVariant& b, bool semCaixa) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
    return a.toString().compare(b.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
  auto r = QVariant::compare(a, b);
  if (r == QPartialOrdering::Less) return -1;
  if (r == QPartialOrdering::Greater) return 1;
  return 0;
}
}  // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}
TDataSet::~TDataSet() = default;

// The definition stays in calcDefs_ after Close, so a later Open builds the field again.
void TDataSet::AddCalcField(const QString& name, TFieldType type, int size) {
  if (Active())
    throw EDatabaseError(QStringLiteral("Não é possível criar campos com o conjunto de dados aberto"));
  calcDefs_.push_back({name, type, size, 0, false});
}

void TDataSet::checkActive() const {
  if (!Active())
    throw EDatabaseError(QStringLiteral("Operação não permitida com o conjunto de dados fechado"));
}

void TDataSet::Open() {
  if (Active()) return;
  // Runs before anything has changed, so an exception here or in InternalOpen leaves the dataset
  // closed.
  if (BeforeOpen) BeforeOpen(*this);
  std::vector<DefinicaoCampo> defs = InternalOpen();
  fields_.clear();
  // Data fields take the indices below dataFields_ and calculated fields follow. With 5 data
  // fields, the first calculated one has index 5. calcula, Post and SetCurrentValue rely on this
  // split.
  dataFields_ = int(defs.size());
  for (const auto& d : defs) {
    fields_.push_back(std::make_unique<TField>(this, int(fields_.size()), d.nome, d.tipo, d.tamanho,
                                               TFieldKind::fkData, d.escala));
    fields_.back()->Required = d.obrigatorio;
  }
  for (const auto& d : calcDefs_)
    fields_.push_back(std::make_unique<TField>(this, int(fields_.size()), d.nome, d.tipo, d.tamanho,
                                               TFieldKind::fkCalculated));
  rows_.clear();
  view_.clear();
  allFetched_ = false;
  // Must come before FetchMore, which returns 0 at once while the dataset is inactive or
  // allFetched_ is set.
  state_ = TDataSetState::dsBrowse;
  FetchMore(kPrimeiraLeitura);
  cur_ = view_.empty() ? -1 : 0;
  eof_ = bof_ = view_.empty();
  // A sort order or filter chosen while the dataset was closed takes effect here.
  if (!indexFields_.isEmpty() || filtered_) rebuildView();
  Q_EMIT opened();
  Q_EMIT rowsChanged();
  Q_EMIT stateChanged();
  if (AfterOpen) AfterOpen(*this);
  notifyScroll();
}

// Drops a pending edit without posting it. The TField objects are owned by fields_ and destroyed
// here, so pointers and references from FindField or FieldByName don't outlive the open period.
void TDataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(*this);
  InternalClose();
  state_ = TDataSetState::dsInactive;
  rows_.clear();
  view_.clear();
  fields_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
  allFetched_ = true;
  modified_ = false;
  Q_EMIT closed();
  Q_EMIT rowsChanged();
  Q_EMIT stateChanged();
  if (AfterClose) AfterClose(*this);
}

// Points calcTarget_ at the record and switches to dsCalcFields, so that field reads and writes
// inside OnCalcFields land on this record and not on the current row. The old state and target are
// put back even when the handler throws. state_ is set directly, so no stateChanged goes out.
void TDataSet::calcula(Registro& r) {
  if (!OnCalcFields || int(fields_.size()) == dataFields_) return;
  if (r.valores.size() < int(fields_.size())) r.valores.resize(int(fields_.size()));
  TDataSetState anterior = state_;
  Registro* alvoAnterior = calcTarget_;
  state_ = TDataSetState::dsCalcFields;
  calcTarget_ = &r;
  // Clears old results first; a field the handler leaves unassigned ends up null instead of
  // keeping a stale value.
  for (int i = dataFields_; i < int(fields_.size()); ++i) r.valores[i] = QVariant();
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = anterior;
    calcTarget_ = alvoAnterior;
    throw;
  }
  state_ = anterior;
  calcTarget_ = alvoAnterior;
}

// Expects the calculated fields of the record to be filled already, since the filter may read
// them.
bool TDataSet::passaFiltro(Registro& r) {
  if (!filtered_ || !OnFilterRecord) return true;
  // The filter reads the candidate row through the fields, whatever the current row and state.
  TDataSetState anterior = state_;
  Registro* alvoAnterior = calcTarget_;
  state_ = TDataSetState::dsCalcFields;
  calcTarget_ = &r;
  bool ok = false;
  try {
    ok = OnFilterRecord(*this);
  } catch (...) {
    state_ = anterior;
    calcTarget_ = alvoAnterior;
    throw;
  }
  state_ = anterior;
  calcTarget_ = alvoAnterior;
  return ok;
}

// Takes the records over by moving them out of the given vector. Each is widened to hold the
// calculated fields, calculated, stored in rows_, and then tested by the filter. rowsFetched
// carries an inclusive range of view positions: with 64 visible rows and 256 more passing, it
// reports 64 to 319.
void TDataSet::appendRows(std::vector<Registro>& rows) {
  const int primeiro = int(view_.size());
  for (auto& r : rows) {
    r.valores.resize(int(fields_.size()));
    calcula(r);
    rows_.push_back(std::move(r));
    int idx = int(rows_.size()) - 1;
    if (passaFiltro(rows_.back())) view_.push_back(idx);
  }
  if (int(view_.size()) > primeiro && !ControlsDisabled())
    Q_EMIT rowsFetched(primeiro, int(view_.size()) - 1);
}

// Returns how many rows were added to the view, so rows the filter rejects are stored but not
// counted.
int TDataSet::FetchMore(int n) {
  if (allFetched_ || !Active()) return 0;
  std::vector<Registro> novos;
  novos.reserve(size_t(n));
  // A false result still may come with rows, so the last block is appended below as well.
  if (!InternalFetch(n, novos)) allFetched_ = true;
  const int antes = int(view_.size());
  appendRows(novos);
  // When the first visible rows arrive in an empty view, the first becomes current. During an
  // insert the position is left alone.
  if (cur_ < 0 && !view_.empty() && state_ == TDataSetState::dsBrowse) {
    cur_ = 0;
    eof_ = bof_ = false;
  }
  return int(view_.size()) - antes;
}

// Ends because allFetched_ is also true while the dataset is closed.
void TDataSet::fetchAll() {
  while (!allFetched_) FetchMore(4096);
}

const TDataSet::Registro* TDataSet::currentRecord() const {
  if (cur_ < 0 || cur_ >= int(view_.size())) return nullptr;
  return &rows_[size_t(view_[size_t(cur_)])];
}

// Picks the record by state: the calculation target, the edit buffer, or the current row. Gives an
// invalid QVariant when there is no such record or it is too short for the field.
QVariant TDataSet::CurrentValue(int field) const {
  const Registro* r = nullptr;
  if (state_ == TDataSetState::dsCalcFields)
    r = calcTarget_;
  else if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
    r = &editBuf_;
  else
    r = currentRecord();
  if (!r || field >= r->valores.size()) return {};
  return r->valores[field];
}

void TDataSet::SetCurrentValue(int field, const QVariant& v) {
  QVariant valor = v;
  if (cortaTextos_ && valor.typeId() == QMetaType::QString && fields_[size_t(field)]->Size() > 0)
    valor = valor.toString().left(fields_[size_t(field)]->Size());
  // Inside a calculation the value goes straight to the target record. Returning here skips the
  // ReadOnly check and the change marks, and keeps calcula from calling itself through the
  // handler.
  if (state_ == TDataSetState::dsCalcFields) {
    if (field < dataFields_)
      throw EDatabaseError(QStringLiteral("O campo '%1' não pode ser alterado no cálculo")
                               .arg(fields_[size_t(field)]->FieldName()));
    calcTarget_->valores[field] = valor;
    return;
  }
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção"));
  if (fields_[size_t(field)]->ReadOnly)
    throw EDatabaseError(
        QStringLiteral("O campo '%1' não pode ser alterado").arg(fields_[size_t(field)]->FieldName()));
  editBuf_.valores[field] = valor;
  // These marks are handed to InternalPost, which can tell assigned fields from untouched ones.
  changed_[size_t(field)] = true;
  modified_ = true;
  // Recalculates before fieldChanged goes out, so listeners already read fresh calculated values.
  // Assigning a calculated field doesn't start another calculation.
  if (field < dataFields_) calcula(editBuf_);
  if (!ControlsDisabled()) Q_EMIT fieldChanged(field);
}

void TDataSet::setState(TDataSetState s) {
  if (state_ == s) return;
  state_ = s;
  if (!ControlsDisabled()) Q_EMIT stateChanged();
}

// DisableControls holds back the signal but not the AfterScroll handler.
void TDataSet::notifyScroll() {
  if (AfterScroll) AfterScroll(*this);
  if (!ControlsDisabled()) Q_EMIT scrolled();
}

// Calls nest: after two DisableControls, the second EnableControls sends the signals. They stand
// in for whatever was held back, so listeners refresh rows, state and position. A surplus call
// does nothing.
void TDataSet::EnableControls() {
  if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) {
    Q_EMIT rowsChanged();
    Q_EMIT stateChanged();
    Q_EMIT scrolled();
  }
}

void TDataSet::First() {
  checkActive();
  CheckBrowseMode();
  cur_ = view_.empty() ? -1 : 0;
  eof_ = bof_ = view_.empty();
  // First sets Bof even when rows exist, while Eof stays true only for an empty view.
  bof_ = true;
  notifyScroll();
}

void TDataSet::Last() {
  checkActive();
  CheckBrowseMode();
  fetchAll();
  cur_ = int(view_.size()) - 1;
  eof_ = true;
  bof_ = view_.empty();
  notifyScroll();
}

// Eof is set by the step that fails, not by arriving at the last row, so a loop on Eof still
// handles that row. With 3 rows, two calls after First reach position 2 with Eof false; the third
// sets Eof and fires no scroll.
void TDataSet::Next() {
  checkActive();
  CheckBrowseMode();
  if (cur_ + 1 >= int(view_.size())) FetchMore(kLeitura);
  if (cur_ + 1 < int(view_.size())) {
    ++cur_;
    bof_ = false;
    eof_ = false;
    notifyScroll();
  } else {
    eof_ = true;
  }
}

void TDataSet::Prior() {
  checkActive();
  CheckBrowseMode();
  if (cur_ > 0) {
    --cur_;
    eof_ = bof_ = false;
    notifyScroll();
  } else {
    bof_ = true;
  }
}

// Stops at the first step that fails, so a large n ends on the last or first row. It does nothing
// in a direction whose end flag is already set, for example forward after Last.
void TDataSet::MoveBy(int n) {
  for (; n > 0 && !eof_; --n) Next();
  for (; n < 0 && !bof_; ++n) Prior();
}

// May read a block to find out. An insert in progress counts as a row, even when the view has
// none.
bool TDataSet::IsEmpty() {
  checkActive();
  if (view_.empty()) FetchMore(kLeitura);
  return view_.empty() && state_ != TDataSetState::dsInsert;
}

int TDataSet::RecordCount() {
  if (!Active()) return 0;
  fetchAll();
  return int(view_.size());
}

// Reads blocks until the position exists: with 64 rows fetched, position 300 needs one more block
// of 256. A position outside the view is ignored, though a pending edit has been posted by then.
void TDataSet::SetRecNo(int pos) {
  checkActive();
  CheckBrowseMode();
  while (pos >= int(view_.size()) && !allFetched_) FetchMore(kLeitura);
  if (pos < 0 || pos >= int(view_.size())) return;
  cur_ = pos;
  eof_ = bof_ = false;
  notifyScroll();
}

// Prepares editBuf_ and the change marks for both insert and edit. An edit needs a current row,
// because its record is copied; Edit makes sure of that through IsEmpty.
void TDataSet::beginEditing(bool inserting, bool append) {
  editBuf_.valores = QVector<QVariant>(int(fields_.size()));
  changed_.assign(fields_.size(), false);
  if (inserting) {
    if (append) fetchAll();
    // The new row takes the place of the current one, which moves down: with cur_ 2 it goes to
    // position 2. Append, or an insert with no current row, uses the end of the view. cur_ itself
    // doesn't move until Post.
    insertPos_ = append || cur_ < 0 ? int(view_.size()) : cur_;
    // The state changes before OnNewRecord, since assigning default values is allowed only in an
    // editing state.
    setState(TDataSetState::dsInsert);
    if (OnNewRecord) OnNewRecord(*this);
    calcula(editBuf_);
  } else {
    editBuf_ = *currentRecord();
    setState(TDataSetState::dsEdit);
  }
  // Cleared last, so defaults set by OnNewRecord don't make the record count as modified. Their
  // marks in changed_ remain.
  modified_ = false;
}

void TDataSet::Append() {
  checkActive();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  beginEditing(true, true);
  if (AfterInsert) AfterInsert(*this);
}

void TDataSet::Insert() {
  checkActive();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  beginEditing(true, false);
  if (AfterInsert) AfterInsert(*this);
}

void TDataSet::Edit() {
  checkActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  // Editing with no rows turns into an insert, with the insert events instead of the edit ones.
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  beginEditing(false, false);
  if (AfterEdit) AfterEdit(*this);
}

void TDataSet::Post() {
  checkActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção"));
  // Runs before the required check, which gives the handler a chance to fill missing values.
  if (BeforePost) BeforePost(*this);
  for (int i = 0; i < dataFields_; ++i)
    if (fields_[size_t(i)]->Required && editBuf_.valores[i].isNull())
      throw EDatabaseError(
          QStringLiteral("O campo '%1' precisa de um valor").arg(fields_[size_t(i)]->FieldName()));
  const bool inserindo = state_ == TDataSetState::dsInsert;
  // Runs before rows_ and view_ are touched. If it throws, the dataset stays in its editing state
  // with the buffer intact, and the user can correct or cancel.
  InternalPost(inserindo ? nullptr : currentRecord(), editBuf_, changed_);
  // InternalPost may have changed the values, so calculated fields are worked out again.
  calcula(editBuf_);
  int linha;
  if (inserindo) {
    // The record goes at the end of rows_, which keeps the indices in view_ valid; only its view
    // entry takes the chosen position. It is neither filtered nor sorted until the view is
    // rebuilt.
    rows_.push_back(std::move(editBuf_));
    int pos = std::clamp(insertPos_, 0, int(view_.size()));
    view_.insert(view_.begin() + pos, int(rows_.size()) - 1);
    cur_ = pos;
    eof_ = bof_ = false;
    linha = pos;
  } else {
    rows_[size_t(view_[size_t(cur_)])] = std::move(editBuf_);
    linha = cur_;
  }
  editBuf_ = Registro{};
  modified_ = false;
  // Set directly, so stateChanged can follow the row signal below, when the stored row is already
  // readable.
  state_ = TDataSetState::dsBrowse;
  if (!ControlsDisabled()) {
    if (inserindo)
      Q_EMIT rowsChanged();
    else
      Q_EMIT rowChanged(linha);
    Q_EMIT stateChanged();
  }
  if (inserindo) notifyScroll();
  DoAfterPost();
}

void TDataSet::DoAfterPost() {
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  if (BeforeCancel) BeforeCancel(*this);
  editBuf_ = Registro{};
  modified_ = false;
  setState(TDataSetState::dsBrowse);
  // cur_ hasn't moved, but the values behind the current row have gone back from the buffer to the
  // stored ones; the signal lets listeners read them again.
  if (!ControlsDisabled()) Q_EMIT scrolled();
  if (AfterCancel) AfterCancel(*this);
}

// An exception from Post passes through to the caller, so a navigation method stops before it
// moves.
void TDataSet::CheckBrowseMode() {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

void TDataSet::Delete() {
  checkActive();
  // An unposted insert has no stored row, so deleting it means dropping the buffer. An edit is
  // dropped too, but then its stored row is deleted.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (state_ == TDataSetState::dsEdit) Cancel();
  if (IsEmpty()) throw EDatabaseError(QStringLiteral("Não há registro para excluir"));
  if (BeforeDelete) BeforeDelete(*this);
  const int idx = view_[size_t(cur_)];
  // Comes first, so that an exception leaves the rows in memory unchanged.
  InternalDelete(rows_[size_t(idx)]);
  rows_.erase(rows_.begin() + idx);
  view_.erase(view_.begin() + cur_);
  // Erasing from rows_ shifts later records down by one, and the view must follow. With view_ {0,
  // 2, 3} and cur_ 1, record 2 goes, leaving {0, 3}, which becomes {0, 2}.
  for (int& v : view_)
    if (v > idx) --v;
  // The next row moves into the freed position. After the last fetched row, another block is tried
  // first; if nothing arrives, the position falls back by one, to -1 when the view is empty.
  if (cur_ >= int(view_.size())) {
    if (!allFetched_) FetchMore(kLeitura);
    if (cur_ >= int(view_.size())) cur_ = int(view_.size()) - 1;
  }
  eof_ = bof_ = view_.empty();
  if (!ControlsDisabled()) Q_EMIT rowsChanged();
  if (AfterDelete) AfterDelete(*this);
  notifyScroll();
}

// All listed fields must match. A null or missing search value matches only a null field.
bool TDataSet::rowMatches(int rowIdx, const QList<int>& idx, const QVariantList& values, TLocateOptions o) {
  const Registro& r = rows_[size_t(rowIdx)];
  for (int k = 0; k < idx.size(); ++k) {
    const TField& f = *fields_[size_t(idx[k])];
    const QVariant& atual = r.valores[idx[k]];
    QVariant procurado = values.value(k);
    if (procurado.isNull() || !procurado.isValid()) {
      if (!atual.isNull()) return false;
      continue;
    }
    if (atual.isNull()) return false;
    if (CampoTexto(f.DataType())) {
      const QString a = atual.toString(), p = procurado.toString();
      const auto cs = o.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
      if (o.PartialKey ? !a.startsWith(p, cs) : a.compare(p, cs) != 0) return false;
    } else {
      QVariant c;
      try {
        // Converting to the field's type lets the text "12" find the number 12. A value that can't
        // be converted counts as no match and raises nothing.
        c = f.Converte(procurado);
      } catch (const EConvertError&) {
        return false;
      }
      if (comparaValores(atual, c, false) != 0) return false;
    }
  }
  return true;
}

// Scans from the start of the view, not from the current row, and reads more blocks when it runs
// past the fetched ones. cur_ changes only on a match.
bool TDataSet::Locate(const QString& fields, const QVariantList& values, TLocateOptions opts) {
  checkActive();
  CheckBrowseMode();
  QList<int> idx;
  for (const QString& n : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    idx << FieldByName(n.trimmed()).Index();
  for (int pos = 0;; ++pos) {
    if (pos >= int(view_.size()) && (allFetched_ || FetchMore(kLeitura) == 0)) return false;
    if (rowMatches(view_[size_t(pos)], idx, values, opts)) {
      cur_ = pos;
      eof_ = bof_ = false;
      notifyScroll();
      return true;
    }
  }
}

// Doesn't post a pending edit, and compares stored rows, so values still in editBuf_ aren't seen.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariantList& keyValues,
                          const QString& resultField) {
  checkActive();
  QList<int> idx;
  for (const QString& n : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    idx << FieldByName(n.trimmed()).Index();
  const int res = FieldByName(resultField).Index();
  for (int pos = 0;; ++pos) {
    if (pos >= int(view_.size()) && (allFetched_ || FetchMore(kLeitura) == 0)) return {};
    if (rowMatches(view_[size_t(pos)], idx, keyValues, {}))
      return rows_[size_t(view_[size_t(pos)])].valores[res];
  }
}

// Filters the fetched rows, sorts them if an order is set, and moves to the first row. Sort names
// are resolved to indices on each call, as the fields are rebuilt by Open.
void TDataSet::rebuildView() {
  if (!Active()) return;
  view_.clear();
  view_.reserve(rows_.size());
  for (int i = 0; i < int(rows_.size()); ++i)
    if (passaFiltro(rows_[size_t(i)])) view_.push_back(i);
  if (!indexFields_.isEmpty()) {
    // Sorting needs the complete set. Rows arriving here pass the filter in appendRows.
    fetchAll();
    struct Chave {
      int campo;
      bool desc;
    };
    std::vector<Chave> chaves;
    for (QString parte : indexFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      parte = parte.trimmed();
      bool desc = false;
      // Cuts the five characters of " DESC" in any letter case, so "DATA desc" sorts DATA
      // downwards.
      if (parte.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
        desc = true;
        parte.chop(5);
      }
      chaves.push_back({FieldByName(parte.trimmed()).Index(), desc});
    }
    // Later keys decide only when earlier ones are equal, and full ties keep fetch order. Letter
    // case is ignored. Nulls come first ascending and last descending.
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
      for (const Chave& c : chaves) {
        int r = comparaValores(rows_[size_t(a)].valores[c.campo], rows_[size_t(b)].valores[c.campo], true);
        if (r != 0) return c.desc ? r > 0 : r < 0;
      }
      return false;
    });
  }
  cur_ = view_.empty() ? -1 : 0;
  eof_ = bof_ = view_.empty();
  if (!ControlsDisabled()) Q_EMIT rowsChanged();
  notifyScroll();
}

void TDataSet::SetFiltered(bool f) {
  CheckBrowseMode();
  filtered_ = f;
  if (Active()) {
    // Reads the rest first, so the filter is applied to the whole result.
    if (f) fetchAll();
    rebuildView();
  }
}

void TDataSet::SetIndexFieldNames(const QString& fields) {
  CheckBrowseMode();
  indexFields_ = fields;
  if (Active()) rebuildView();
}

// With duplicate names, the first field wins.
TField* TDataSet::FindField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
  return *f;
}

QStringList TDataSet::FieldNames() const {
  QStringList l;
  for (const auto& f : fields_) l << f->FieldName();
  return l;
}

// Reads the stored row even while it is being edited; pending values are available through
// CurrentValue.
QVariant TDataSet::RowValue(int row, int field) const {
  if (row < 0 || row >= int(view_.size())) return {};
  const Registro& r = rows_[size_t(view_[size_t(row)])];
  return field < r.valores.size() ? r.valores[field] : QVariant();
}

}  // namespace zun::data
