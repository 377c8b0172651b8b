/*
 * Takes a price typed with a decimal comma and tells the caller whether it was confirmed. The
 * button, F8 and Enter in the edit all meet in confirma, which sets DeuOK, and done builds the
 * dialog result from that flag instead of its argument. The price is held as text in the edit and
 * parsed at each call of Preco.
 */
#include "products/precos/frmpesquisapreco.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/filtrodecimal.h"
#include "registry/base/controles.h"

TfrmPesquisaPreco::TfrmPesquisaPreco(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmPesquisaPreco"));
  setWindowTitle(QStringLiteral("Pesquisar produto pelo preço"));
  auto* titulo = new QLabel(QStringLiteral("Pesquisar pelo preço"), this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  titulo->setFont(f);
  RzNumericEdit1 = Edit(this, "RzNumericEdit1");
  RzNumericEdit1->setAlignment(Qt::AlignRight);
  QFont g = RzNumericEdit1->font();
  g.setPointSize(g.pointSize() + 6);
  RzNumericEdit1->setFont(g);
  RzNumericEdit1->setPlaceholderText(QStringLiteral("R$ 0,00"));
  TFiltroDecimal::Instalar(RzNumericEdit1);
  RzNumericEdit1->installEventFilter(this);
  btPesquisar = Botao(this, "btPesquisar", QStringLiteral("[F8] Pesquisar"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("[ESC] CANCELAR"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btPesquisar);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(titulo);
  l->addWidget(RzNumericEdit1);
  l->addLayout(botoes);
  resize(360, 150);
  connect(btPesquisar, &QPushButton::clicked, this, &TfrmPesquisaPreco::confirma);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

double TfrmPesquisaPreco::Preco() const {
  QString t = RzNumericEdit1->text().trimmed();
  // Grouping dots must go before the comma becomes the decimal point, or the two could not be told
  // apart: "R$ 1.234,56" becomes " 1234,56" and then 1234.56.
  t.remove(QStringLiteral("R$")).remove(QLatin1Char('.'));
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  // The second trim drops the blank left after "R$". Empty or unreadable text gives 0.
  return t.trimmed().toDouble();
}

void TfrmPesquisaPreco::confirma() {
  // Must precede accept, which calls done, where the flag is read.
  DeuOK = true;
  accept();
}

bool TfrmPesquisaPreco::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == RzNumericEdit1 && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      confirma();
      // Consumes the key, so the dialog does not also act on the same Enter through a default
      // button.
      return true;
    }
  }
  return QDialog::eventFilter(alvo, e);
}

void TfrmPesquisaPreco::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F8) {
    btPesquisar->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The result is OK only when the operator confirmed.
void TfrmPesquisaPreco::done(int r) { QDialog::done(DeuOK ? QDialog::Accepted : QDialog::Rejected); }
