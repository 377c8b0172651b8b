/*
 * Builds a modal table of certificate rows and gives back the serial number of the chosen one. The
 * constructor fills the grid from the rows passed in and ties both buttons and a double click to
 * accept or reject. The caller runs the dialog and, once it is accepted, asks NumeroSerie, which
 * reads the first column of the current row.
 */
#include "workbench/frselecionarcertificado.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrSelecionarCertificado::TfrSelecionarCertificado(const QList<QStringList>& linhas, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TfrSelecionarCertificado"));
  setWindowTitle(QStringLiteral("Selecionar Certificado"));
  StringGrid1 = new QTableWidget(int(linhas.size()), 5, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Num.Série"), QStringLiteral("Razão Social"),
                                          QStringLiteral("CNPJ"), QStringLiteral("Validade"),
                                          QStringLiteral("Certificadora")});
  const int larguras[] = {220, 250, 120, 80, 150};
  for (int c = 0; c < 5; ++c) StringGrid1->setColumnWidth(c, larguras[c]);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->verticalHeader()->hide();
  // value(c) gives an empty string past the end of a row, so a row with three texts still fills
  // five cells, the last two blank.
  for (int r = 0; r < linhas.size(); ++r)
    for (int c = 0; c < 5; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem(linhas.at(r).value(c)));
  // With the first row selected from the start, OK has a row to return; an empty list leaves none
  // and NumeroSerie is empty.
  if (!linhas.isEmpty()) StringGrid1->selectRow(0);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("BitBtn1"));
  ok->setDefault(true);
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelar->setObjectName(QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(StringGrid1);
  l->addLayout(botoes);
  resize(860, 300);
}

QString TfrSelecionarCertificado::NumeroSerie() const {
  const int r = StringGrid1->currentRow();
  // currentRow is -1 without a current cell.
  return r >= 0 && StringGrid1->item(r, 0) ? StringGrid1->item(r, 0)->text() : QString();
}
