/*
 * Builds a fixed-size dialog where a combo lists the rows of CONFSISTEMA and a large label names
 * the query's current row. The constructor prepares the query but loads nothing; carregaEmpresas
 * fills the combo. Picking an item moves TBEmpresas to that store, so the choice is held in the
 * dataset's current row and not in the combo.
 */
#include "core/frmov_selecionar_empresa.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lxquery.h"

tfrmov_selecionar_empresa::tfrmov_selecionar_empresa(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmov_selecionar_empresa"));
  setWindowTitle(QStringLiteral("Selecionar Empresa"));
  setFixedSize(596, 201);
  TBEmpresas = new TLXQuery(this);
  TBEmpresas->setObjectName(QStringLiteral("TBEmpresas"));
  TBEmpresas->SetSQL(
      QStringLiteral("select CODLOJA, RAZAOSOCIAL, NOMEFANTASIA from CONFSISTEMA order by CODLOJA"));

  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Empresa de trabalho"), this));
  Comboempresa = new QComboBox(this);
  Comboempresa->setObjectName(QStringLiteral("Comboempresa"));
  l->addWidget(Comboempresa);
  auto* quadro = new QFrame(this);
  quadro->setFrameShape(QFrame::StyledPanel);
  auto* lq = new QVBoxLayout(quadro);
  DBText1 = new QLabel(quadro);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText1->setAlignment(Qt::AlignCenter);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(27);
  DBText1->setFont(f);
  lq->addWidget(DBText1);
  l->addWidget(quadro, 1);
  suiButton1 = new QPushButton(QStringLiteral("&OK - [F8]"), this);
  suiButton1->setObjectName(QStringLiteral("suiButton1"));
  suiButton1->setAutoDefault(false);
  l->addWidget(suiButton1, 0, Qt::AlignRight);
  connect(suiButton1, &QPushButton::clicked, this, &QDialog::accept);
  // activated fires on the user's own pick, so the clear() and setCurrentIndex() in
  // carregaEmpresas do not move the query.
  connect(Comboempresa, &QComboBox::activated, this, &tfrmov_selecionar_empresa::escolhe);
}

void tfrmov_selecionar_empresa::carregaEmpresas() {
  Comboempresa->clear();
  // A query already open is reused without running again, so its rows are those of that opening.
  if (!TBEmpresas->Active()) TBEmpresas->Open();
  TBEmpresas->First();
  while (!TBEmpresas->Eof()) {
    Comboempresa->addItem(TBEmpresas->FieldByName(QStringLiteral("RAZAOSOCIAL")).AsString(),
                          TBEmpresas->FieldByName(QStringLiteral("CODLOJA")).AsInteger());
    TBEmpresas->Next();
  }
  TBEmpresas->First();
  // Adding items to an empty combo selects the first one; -1 leaves it blank. The label still
  // names the first row, which stays current if OK is pressed without a pick.
  Comboempresa->setCurrentIndex(-1);
  DBText1->setText(TBEmpresas->IsEmpty() ? QString()
                                         : TBEmpresas->FieldByName(QStringLiteral("RAZAOSOCIAL")).AsString());
}

void tfrmov_selecionar_empresa::escolhe(int indice) {
  if (indice < 0) return;
  // The lookup goes by the CODLOJA kept as item data, so two stores with the same company name
  // stay distinct.
  TBEmpresas->Locate(QStringLiteral("CODLOJA"), Comboempresa->itemData(indice));
  DBText1->setText(TBEmpresas->FieldByName(QStringLiteral("RAZAOSOCIAL")).AsString());
}

void tfrmov_selecionar_empresa::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      suiButton1->click();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
