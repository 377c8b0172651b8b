#pragma once
// A table model over a dataset for grids: one column per field (or the chosen ones), rows
// read from the dataset as the view asks for them (canFetchMore/fetchMore), so a large result
// opens at once. Editing a cell moves the dataset to that row, edits and posts it.
#include <QAbstractTableModel>
#include <QPointer>

#include "platform/data/dbdataset.h"

namespace zun::data {

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDataSetModel(TDataSet* dataset = nullptr, QObject* parent = nullptr);

  void SetDataSet(TDataSet* dataset);
  TDataSet* DataSet() const { return dataset_; }
  // Fields shown, in order (";"-separated); all fields when empty.
  void SetColumns(const QString& fields);
  // Column captions; the field's DisplayLabel when not set.
  void SetCaption(const QString& field, const QString& caption);
  bool ReadOnly = false;
  int FetchChunk = 256;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The field shown in a column.
  TField* FieldAt(int column) const;
  // Makes a row the dataset's current row (for a grid's current-row change).
  void SetCurrentRow(int row);

 Q_SIGNALS:
  // An edit of a cell could not be posted; the row keeps its old values.
  void postFailed(const QString& message);

 private:
  void reset();
  void mapColumns();
  QPointer<TDataSet> dataset_;
  QString columnSpec_;
  QList<int> columns_;
  QHash<QString, QString> captions_;
  int rows_ = 0;
};

}  // namespace zun::data
