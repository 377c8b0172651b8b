/*
 * Shows the units loaded by TSelecionaUnidade in a read-only grid and lets the keyboard accept or
 * cancel. The grid's current row is passed on to the data set, and CODUNIDADE reads the choice
 * from there, so the two have to stay in step.
 */
#include "purchase/seletores/frmselecionaunidade.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "purchase/seletores/selecionaunidade.h"

// Without a data module from the caller, the global RQDados is used, which must then exist.
TfrmSelecionaUnidade::TfrmSelecionaUnidade(QWidget* parent, TRQDados* dados)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      logica_(std::make_unique<TSelecionaUnidade>(dados ? *dados : *RQDados)) {
  setObjectName(QStringLiteral("frmSelecionaUnidade"));
  setWindowTitle(QStringLiteral("Unidade"));
  setFixedSize(260, 320);
  grdUnidades = new QTableView(this);
  grdUnidades->setObjectName(QStringLiteral("grdUnidades"));
  modelo_ = new zun::data::TDataSetModel(logica_->TBUnidades, this);
  modelo_->SetColumns(QStringLiteral("UNIDADE"));
  modelo_->ReadOnly = true;
  grdUnidades->setModel(modelo_);
  grdUnidades->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdUnidades->setSelectionMode(QAbstractItemView::SingleSelection);
  grdUnidades->horizontalHeader()->setStretchLastSection(true);
  grdUnidades->verticalHeader()->hide();
  // Connected after setModel, because that call gives the view a new selection model.
  connect(grdUnidades->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) { modelo_->SetCurrentRow(i.row()); });
  // Comes after the connection, so that selecting the first row also positions the data set.
  if (modelo_->rowCount() > 0) grdUnidades->setCurrentIndex(modelo_->index(0, 0));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(grdUnidades);
}

TfrmSelecionaUnidade::~TfrmSelecionaUnidade() = default;

int TfrmSelecionaUnidade::CODUNIDADE() const { return logica_->CODUNIDADE(); }

void TfrmSelecionaUnidade::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Accepts even when the list is empty; CODUNIDADE then gives 0.
    accept();
    return;
  }
  QDialog::keyPressEvent(e);  // Esc rejects
}
