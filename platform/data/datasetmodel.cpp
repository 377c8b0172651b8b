/*
 * Feeds a grid from a dataset: the model keeps just a column map and the number of rows it has
 * announced to the view, and reads cell values from the dataset on demand. Dataset signals drive
 * its shape, so fetchMore merely asks for rows and the rowsFetched handler inserts them. A cell
 * edit travels the other way, through SetRecNo, Edit, SetValue and Post. A new dataset or column
 * list goes through reset, which rebuilds map and count together.
 */
#include "platform/data/datasetmodel.h"

#include "platform/data/dberro.h"

namespace zun::data {

TDataSetModel::TDataSetModel(TDataSet* dataset, QObject* parent) : QAbstractTableModel(parent) {
  SetDataSet(dataset);
}

void TDataSetModel::SetDataSet(TDataSet* dataset) {
  // Otherwise the previous dataset would go on changing rows_ after the switch.
  if (dataset_) dataset_->disconnect(this);
  dataset_ = dataset;
  if (dataset_) {
    connect(dataset_, &TDataSet::rowsChanged, this, &TDataSetModel::reset);
    connect(dataset_, &TDataSet::rowsFetched, this, [this](int first, int last) {
      // Rows read by the dataset itself (navigation, Locate) appear in the grid too.
      if (first != rows_) {
        // A batch that does not start right after the last announced row would leave a gap or an
        // overlap, so everything is read again. With rows_ at 256, a batch 256 to 299 is inserted
        // and rows_ becomes 300; one starting at 0 resets.
        reset();
        return;
      }
      beginInsertRows({}, first, last);
      rows_ = last + 1;
      endInsertRows();
    });
    connect(dataset_, &TDataSet::rowChanged, this, [this](int row) {
      // Rows the view has not been told about yet must not be signalled as changed.
      if (row < rows_) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
  }
  reset();
}

void TDataSetModel::SetColumns(const QString& fields) {
  columnSpec_ = fields;
  reset();
}

void TDataSetModel::SetCaption(const QString& field, const QString& caption) {
  // Keys are kept in upper case because headerData looks them up that way, which makes captions
  // ignore case.
  captions_.insert(field.toUpper(), caption);
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TDataSetModel::mapColumns() {
  columns_.clear();
  if (!dataset_ || !dataset_->Active()) return;
  if (columnSpec_.isEmpty()) {
    for (int i = 0; i < dataset_->FieldCount(); ++i) columns_ << i;
    return;
  }
  // Unknown names are skipped, so later columns move left: "A;X;B" without a field X shows B in
  // column 1.
  for (const QString& n : columnSpec_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (TField* f = dataset_->FindField(n.trimmed())) columns_ << f->Index();
}

void TDataSetModel::reset() {
  beginResetModel();
  mapColumns();
  rows_ = dataset_ && dataset_->Active() ? dataset_->FetchedRows() : 0;
  endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

TField* TDataSetModel::FieldAt(int column) const {
  if (!dataset_ || column < 0 || column >= columns_.size()) return nullptr;
  // A view may ask between the dataset's close and the model's reset: no fields then.
  if (columns_[column] >= dataset_->FieldCount()) return nullptr;
  return &dataset_->Fields(columns_[column]);
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  TField* f = FieldAt(index.column());
  if (!f || index.row() >= rows_) return {};
  const QVariant v = dataset_->RowValue(index.row(), f->Index());
  switch (role) {
    case Qt::DisplayRole:
      return f->TextoDe(v, true);
    case Qt::EditRole:
      return f->TextoDe(v, false);
    case Qt::TextAlignmentRole:
      return CampoNumerico(f->DataType()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                          : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) return section + 1;
  TField* f = FieldAt(section);
  if (!f) return {};
  return captions_.value(f->FieldName().toUpper(), f->DisplayLabel);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags fl = QAbstractTableModel::flags(index);
  TField* f = FieldAt(index.column());
  if (f && !ReadOnly && !f->ReadOnly && !f->Calculated()) fl |= Qt::ItemIsEditable;
  return fl;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TField* f = FieldAt(index.column());
  if (!f || role != Qt::EditRole || index.row() >= rows_) return false;
  try {
    // The move comes first because the edit applies to the dataset's current row.
    dataset_->SetRecNo(index.row());
    dataset_->Edit();
    f->SetValue(value);
    dataset_->Post();
  } catch (const EOvException& e) {
    // Leaves edit mode after a failed step, so the rejected value does not stay pending.
    dataset_->Cancel();
    Q_EMIT postFailed(e.Message());
    return false;
  }
  return true;
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && dataset_ && dataset_->Active() && !dataset_->AllFetched();
}

void TDataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  dataset_->FetchMore(FetchChunk);  // the rowsFetched signal inserts the rows
}

void TDataSetModel::SetCurrentRow(int row) {
  if (dataset_ && dataset_->Active() && row >= 0 && row < rows_) dataset_->SetRecNo(row);
}

}  // namespace zun::data
