/*
 * Runs a loop of code entry and price entry in which the enabled edit tells the current state.
 * Enter in the code box runs carrega, which loads the product into logica_ and opens the price
 * edit; Enter there runs aplica, which checks the number and hands it to logica_. Success, failure
 * and cancelling all go back through esperaCodigo, so the dialog stays open for the next product.
 * The loaded product, its family and its current price live in logica_, and the form displays them
 * from there.
 */
#include "products/precos/frmrq_altera_precos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "products/precos/alteraprecos.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"

TfrmRQ_Altera_Precos::TfrmRQ_Altera_Precos(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmRQ_Altera_Precos"));
  setWindowTitle(QStringLiteral("Alterar Preços"));
  // Created before the widgets because the grid's model below is built on its TBPFamilia.
  logica_ = new TAlteraPrecos(*RQDados, this);

  auto* guia =
      new QLabel(QStringLiteral("Passe o produto pelo leitor para pesquisar o código ou digite seu nome "
                                "para pesquisar pela descrição"),
                 this);
  guia->setWordWrap(true);
  suiEdit1 = Edit(this, "suiEdit1", 120);
  TValidadorMaiusculas::Aplicar(suiEdit1);
  suiEdit1->setToolTip(QStringLiteral("Código de pesquisa do produto"));
  QFont grande = suiEdit1->font();
  grande.setPointSize(grande.pointSize() + 6);
  suiEdit1->setFont(grande);
  ovCurrencyEdit1 = Edit(this, "ovCurrencyEdit1");
  ovCurrencyEdit1->setToolTip(QStringLiteral("Digite aqui o novo preço"));
  ovCurrencyEdit1->setAlignment(Qt::AlignRight);
  ovCurrencyEdit1->setFont(grande);
  TFiltroDecimal::Instalar(ovCurrencyEdit1);
  lbNome = Controle<QLabel>(this, "lbNome");
  lbNome->setFont(grande);
  lbPreco = Controle<QLabel>(this, "lbPreco");
  lbPreco->setFont(grande);
  lbMensagem = Controle<QLabel>(this, "lbMensagem");
  lbMensagem->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  QFont fm = grande;
  fm.setBold(true);
  lbMensagem->setFont(fm);
  lbMensagem->hide();
  ckAlterarFamilia = Controle<QCheckBox>(this, "ckAlterarFamilia");
  ckAlterarFamilia->setText(QStringLiteral("&Alterar família"));
  ckAlterarFamilia->setChecked(true);
  ckAlterarFamilia->hide();
  grFamilia = Controle<QTableView>(this, "grFamilia");
  auto* modelo = new zun::data::TDataSetModel(logica_->TBPFamilia, this);
  modelo->ReadOnly = true;
  modelo->SetColumns(QStringLiteral("CODIGO;NOME;PRECOVENDA"));
  modelo->SetCaption(QStringLiteral("CODIGO"), QStringLiteral("Código"));
  modelo->SetCaption(QStringLiteral("NOME"), QStringLiteral("Nome"));
  modelo->SetCaption(QStringLiteral("PRECOVENDA"), QStringLiteral("Pr. Venda"));
  grFamilia->setModel(modelo);
  // Keeps the keyboard on the two edits, where the event filter gives Enter and Esc their meaning.
  grFamilia->setFocusPolicy(Qt::NoFocus);
  grFamilia->verticalHeader()->hide();
  // The indexes follow the order given to SetColumns: 0 is CODIGO and 1 is NOME.
  grFamilia->setColumnWidth(0, 140);
  grFamilia->setColumnWidth(1, 320);
  grFamilia->horizontalHeader()->setStretchLastSection(true);

  auto* g = new QGridLayout(this);
  g->addWidget(guia, 0, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Código"), this), 1, 0);
  g->addWidget(suiEdit1, 2, 0, 1, 2);
  g->addWidget(lbNome, 3, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Preço atual"), this), 4, 0);
  g->addWidget(new QLabel(QStringLiteral("Novo preço"), this), 4, 1);
  g->addWidget(lbPreco, 5, 0);
  g->addWidget(ovCurrencyEdit1, 5, 1);
  g->addWidget(lbMensagem, 6, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Produtos da mesma família"), this), 7, 0, 1, 2);
  g->addWidget(grFamilia, 8, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Enter - Altera o preço"), this), 9, 0);
  g->addWidget(new QLabel(QStringLiteral("ESC - Cancela"), this), 9, 1, Qt::AlignRight);
  g->setRowStretch(8, 1);
  resize(640, 480);

  suiEdit1->installEventFilter(this);
  ovCurrencyEdit1->installEventFilter(this);
  // Last, because it touches the labels, edits and check box created above.
  esperaCodigo();
}

// The text stays visible through esperaCodigo and is hidden by the next successful carrega, so the
// operator can still read it while entering another code.
void TfrmRQ_Altera_Precos::mensagem(const QString& texto) {
  lbMensagem->setText(texto);
  lbMensagem->show();
}

// Back to waiting for a code.
void TfrmRQ_Altera_Precos::esperaCodigo() {
  lbNome->clear();
  lbPreco->clear();
  ovCurrencyEdit1->clear();
  ovCurrencyEdit1->setEnabled(false);
  // Enabled before setFocus below, since a disabled widget cannot take the focus.
  suiEdit1->setEnabled(true);
  ckAlterarFamilia->setEnabled(true);
  suiEdit1->setFocus();
  // The old code stays in the box but selected, so the next scan replaces it instead of being
  // appended.
  suiEdit1->selectAll();
}

// Drops "R$" and the grouping dots, then makes the comma a decimal point: "1.234,50" gives 1234.5.
// Empty or unreadable text gives 0, which aplica passes to PrecoValido like any other number.
double TfrmRQ_Altera_Precos::precoDigitado() const {
  QString t = ovCurrencyEdit1->text().trimmed();
  t.remove(QStringLiteral("R$")).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  return t.trimmed().toDouble();
}

void TfrmRQ_Altera_Precos::carrega() {
  const int chave = RQDados->ProcuraProduto(0, suiEdit1->text());
  // The key from the search is not tested here; a false from Carrega is the one sign that no
  // product was loaded.
  if (!logica_->Carrega(chave)) {
    mensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
    esperaCodigo();
    return;
  }
  TLXQuery* p = logica_->TBProdutos;
  // Shows the product's own code in place of what was typed, which may have been part of its name.
  suiEdit1->setText(p->FieldByName(QStringLiteral("CODIGO")).AsString());
  lbNome->setText(p->FieldByName(QStringLiteral("NOME")).AsString());
  lbPreco->setText(FormatFloat(QStringLiteral("R$ ###,###,##0.00"), logica_->varPrecoVenda));
  lbMensagem->hide();
  // Enabled before the code box is disabled and before setFocus, so that the focus has somewhere
  // to go.
  ovCurrencyEdit1->setEnabled(true);
  // Starts from the current price, selected so that the first digit typed replaces it. Enter
  // straight away submits that same price. The text needs a comma for its decimals, because
  // precoDigitado removes dots.
  ovCurrencyEdit1->setText(FormatFloat(QStringLiteral("0.00"), logica_->varPrecoVenda));
  suiEdit1->setEnabled(false);
  ckAlterarFamilia->setEnabled(false);
  ovCurrencyEdit1->setFocus();
  ovCurrencyEdit1->selectAll();
}

void TfrmRQ_Altera_Precos::aplica() {
  const double novo = precoDigitado();
  // A refused price returns without esperaCodigo, so the product stays loaded and the operator can
  // correct the number.
  if (!TAlteraPrecos::PrecoValido(novo)) {
    messagedlgs(QStringLiteral("Preço inválido"), mtError, {mbOK});
    ovCurrencyEdit1->setFocus();
    ovCurrencyEdit1->selectAll();
    return;
  }
  try {
    // A failure is reported in lbMensagem, and the form then goes on to the next code just as
    // after a success.
    logica_->Aplica(novo);
  } catch (const std::exception&) {
    mensagem(QStringLiteral("FALHA AO ALTERAR O PREÇO"));
  }
  esperaCodigo();
}

bool TfrmRQ_Altera_Precos::eventFilter(QObject* alvo, QEvent* e) {
  // Other event types leave here, which makes the cast to QKeyEvent below valid.
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
  const int k = static_cast<QKeyEvent*>(e)->key();
  const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
  if (alvo == suiEdit1 && enter) {
    carrega();
    return true;
  }
  if (alvo == ovCurrencyEdit1 && enter) {
    aplica();
    return true;
  }
  // Esc in the price edit drops the loaded product but not the dialog, so the event is consumed.
  // Once the code box has the focus, Esc reaches keyPressEvent and closes the form.
  if (alvo == ovCurrencyEdit1 && k == Qt::Key_Escape) {
    mensagem(QStringLiteral("NENHUMA ALTERAÇÃO FEITA"));
    logica_->Limpa();
    esperaCodigo();
    return true;
  }
  return QDialog::eventFilter(alvo, e);
}

void TfrmRQ_Altera_Precos::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  // Swallows an Enter that neither edit consumed, so QDialog gets no chance to treat it as a
  // default button press.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}
