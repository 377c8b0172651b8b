/*
 * A read-only grid that keeps its current row and the data set's current record equal in both
 * directions. Data set signals and model resets lead to acompanhaDataSet, which moves the
 * selection, while a selection made in the grid moves the data set. Both paths share
 * sincronizando_, so that neither answers the change the other has just made. Titles and column
 * widths are remembered here because reopening the data set or resetting the model would lose
 * them.
 */
#include "registry/base/gradelista.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include "platform/data/datasetmodel.h"

using zun::data::TDataSet;

namespace {

// Draws a column as a check box: the value 1 is checked, anything else unchecked, and the text is
// cleared so the number doesn't show beside the box. It only paints; it doesn't handle clicks.
class TMarcaDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    o->features |= QStyleOptionViewItem::HasCheckIndicator;
    o->checkState = i.data(Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    o->text.clear();
  }
};

}  // namespace

TGradeLista::TGradeLista(QWidget* dono, TDataSet* dataset, const char* nome)
    : QTableView(dono), dataset_(dataset) {
  setObjectName(QLatin1String(nome));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(22);
  horizontalHeader()->setStretchLastSection(true);
  QPalette p = palette();
  // The inactive group is set too, so the current row looks the same when the focus is elsewhere.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Highlight, Qt::black);
    p.setColor(g, QPalette::HighlightedText, Qt::white);
  }
  setPalette(p);
  modelo_ = new zun::data::TDataSetModel(dataset, this);
  modelo_->ReadOnly = true;
  setModel(modelo_);

  for (auto sinal : {&TDataSet::scrolled, &TDataSet::opened, &TDataSet::rowsChanged, &TDataSet::stateChanged})
    connect(dataset, sinal, this, &TGradeLista::acompanhaDataSet);
  // The fields are made anew at every open.
  connect(dataset, &TDataSet::opened, this, &TGradeLista::rotulaCampos);
  connect(modelo_, &QAbstractItemModel::modelReset, this, &TGradeLista::acompanhaDataSet);
  // The widths of the columns before a reset, given back to them after it.
  connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
      if (c >= larguras_.size()) larguras_.resize(c + 1, 0);
      larguras_[c] = columnWidth(c);
    }
  });
  connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
    // The last column, when it takes the room left, keeps doing so.
    const int n = horizontalHeader()->count() - (horizontalHeader()->stretchLastSection() ? 1 : 0);
    // With three columns and the last one stretched, only columns 0 and 1 get their widths back. A
    // width of 0 means none was remembered and leaves the column as it is.
    for (int c = 0; c < larguras_.size() && c < n; ++c)
      if (larguras_[c] > 0) QTableView::setColumnWidth(c, larguras_[c]);
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
    if (sincronizando_ || !atual.isValid()) return;
    sincronizando_ = true;
    modelo_->SetCurrentRow(atual.row());
    sincronizando_ = false;
  });
}

// The lists are kept so that rotulaCampos can label the fields again at each open; a closed data
// set gets its labels then. Fields beyond the last title keep their own label.
void TGradeLista::Colunas(const QStringList& campos, const QStringList& titulos) {
  campos_ = campos;
  titulos_ = titulos;
  rotulaCampos();
  modelo_->SetColumns(campos.join(QLatin1Char(';')));
  for (int i = 0; i < campos.size() && i < titulos.size(); ++i) modelo_->SetCaption(campos[i], titulos[i]);
}

void TGradeLista::ColunaMarcada(int coluna) { setItemDelegateForColumn(coluna, new TMarcaDelegate(this)); }

// Also remembers the width, so one given before the column exists is applied at the reset that
// brings it.
void TGradeLista::setColumnWidth(int coluna, int largura) {
  if (coluna < 0) return;
  if (coluna >= larguras_.size()) larguras_.resize(coluna + 1, 0);
  larguras_[coluna] = largura;
  QTableView::setColumnWidth(coluna, largura);
}

void TGradeLista::rotulaCampos() {
  if (!dataset_->Active()) return;
  for (int i = 0; i < campos_.size() && i < titulos_.size(); ++i)
    if (zun::data::TField* f = dataset_->FindField(campos_[i])) f->DisplayLabel = titulos_[i];
}

void TGradeLista::acompanhaDataSet() {
  if (sincronizando_ || !dataset_->Active()) return;
  const int linha = dataset_->RecNo();
  // RecNo is used as a zero-based row of the model. It can fall outside when there are no rows or
  // the model hasn't caught up with the data set yet, and the selection is then left alone.
  if (linha < 0 || linha >= modelo_->rowCount()) return;
  sincronizando_ = true;
  // Keeps the column the user was in; with no current cell column() is -1, and the first column is
  // taken.
  const QModelIndex i = modelo_->index(linha, qMax(0, currentIndex().column()));
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(i);
  sincronizando_ = false;
}
