/*
 * Asks for a single decimal number in a small dialog: the caller sets the value and titles, runs
 * it, and reads the number back through Valor once it is accepted.
 */
#include "purchase/seletores/frmselfator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/filtrodecimal.h"
#include "purchase/itemnota/numeroedit.h"

TfrmSelFator::TfrmSelFator(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmSelFator"));
  setWindowTitle(QStringLiteral("Fator"));
  setFixedSize(240, 90);
  lbTitulo = new QLabel(QStringLiteral("Fator"), this);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  edQuantidade = new QLineEdit(this);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setAlignment(Qt::AlignRight);
  TFiltroDecimal::Instalar(edQuantidade);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lbTitulo);
  l->addWidget(edQuantidade);
  edQuantidade->setFocus();
}

// The mask starts at two decimals and gains one optional digit for each further one: casas 4 gives
// "0.00##", which shows 1.5 with two decimals and 1.2345 with four. Anything below 2 still gives
// "0.00".
void TfrmSelFator::DefineValor(double valor, int casas) {
  edQuantidade->setText(
      FormatFloat(QStringLiteral("0.00") + QString(qMax(0, casas - 2), QLatin1Char('#')), valor));
}

// Text that isn't a number also reads as 0, so callers can't tell it from a typed zero.
double TfrmSelFator::Valor() const { return zun::itemnota::LeNumero(edQuantidade->text()); }

void TfrmSelFator::DefineTitulo(const QString& caption, const QString& titulo) {
  setWindowTitle(caption);
  lbTitulo->setText(titulo);
}

void TfrmSelFator::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
