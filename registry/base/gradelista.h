#pragma once
// The read-only grid of the registry forms over a dataset: its current row is the dataset's
// (both ways), its highlighted cells are white on black, and its rows are read as it scrolls.
#include <QTableView>

#include "platform/data/dbdataset.h"

namespace zun::data {
class TDataSetModel;
}

class TGradeLista : public QTableView {
  Q_OBJECT
 public:
  TGradeLista(QWidget* dono, zun::data::TDataSet* dataset, const char* nome);

  zun::data::TDataSetModel* Modelo() const { return modelo_; }
  // The columns: field names and their captions, in order (the captions are the fields'
  // labels too, so that the printed list shows them).
  void Colunas(const QStringList& campos, const QStringList& titulos);
  // Shows a column of 1/0 values as a check box, marked for 1.
  void ColunaMarcada(int coluna);
  // A column's width, kept for the columns to come back with: the grid has no columns while its
  // dataset is closed, and each reopen (the forms open their datasets after they are built and
  // reopen them at every search) would otherwise give every column the view's default width.
  // The widths the operator drags are kept the same way.
  void setColumnWidth(int coluna, int largura);

 private:
  void acompanhaDataSet();
  void rotulaCampos();
  zun::data::TDataSetModel* modelo_;
  zun::data::TDataSet* dataset_;
  bool sincronizando_ = false;
  QStringList campos_, titulos_;
  QList<int> larguras_;  // by column; 0: the view's own
};
