/*
 * Lets the operator compose, try and save the formula that totals an entry invoice for one CFOP.
 * TFuncaoTotalNota loads, evaluates and stores it, while the window supplies the text of edFormula
 * and the test values gathered by valoresDe. SetCODCEFOP has to run before OK, because it both
 * loads the text and sets the code that confirma saves under. An evaluation error ends up in the
 * result label, whereas a refused save keeps the window open.
 */
#include "purchase/cfop/frmrq_func_total_nota.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/excecoes.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "purchase/cfop/funcaototalnota.h"
#include "purchase/itemnota/numeroedit.h"

using zun::itemnota::LeNumero;
using zun::itemnota::MostraNumero;

tfrmrq_func_total_nota::tfrmrq_func_total_nota(QWidget* dono, TRQDados* dados)
    : TDialogoSeletor(dono), logica_(std::make_unique<TFuncaoTotalNota>(dados ? *dados : *RQDados)) {
  setObjectName(QStringLiteral("frmrq_func_total_nota"));
  setWindowTitle(QStringLiteral("Fórmula do total da nota"));
  auto* raiz = new QVBoxLayout(this);
  auto* texto =
      new QLabel(QStringLiteral("Esta função serve para calcular o total da nota de entrada"), this);
  texto->setObjectName(QStringLiteral("lbTexto"));
  raiz->addWidget(texto);

  auto* linha = new QHBoxLayout;
  linha->addWidget(new QLabel(QStringLiteral("Fórmula"), this));
  edFormula = new QLineEdit(this);
  edFormula->setObjectName(QStringLiteral("edFormula"));
  edFormula->setMaxLength(255);
  linha->addWidget(edFormula, 1);
  raiz->addLayout(linha);

  // The token buttons: digits and operators in rows of twelve, the variables in three columns.
  auto* tokens = new QGridLayout;
  const QStringList lista = zun::cfop::TokensFormula();
  const QStringList variaveis = zun::cfop::VariaveisFormula();
  // This count relies on TokensFormula listing the operators first and the entries of
  // VariaveisFormula last.
  const int operadores = int(lista.size() - variaveis.size());
  for (int i = 0; i < int(lista.size()); ++i) {
    const QString t = lista.at(i);
    // Only the caption is trimmed; the inserted token keeps its surrounding spaces.
    auto* b = new QPushButton(t.trimmed(), this);
    b->setObjectName(QStringLiteral("btToken%1").arg(i));
    b->setProperty("token", t);
    // A click must not take the focus from edFormula, where the cursor and the selection decide
    // where the token goes.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, t] { insereToken(t); });
    // Token 13, if an operator, lands in row 1, column 1. The variable at offset 4 lands in row 3
    // + 1, column 4, and spans four columns. Variables start at row 3, which leaves three rows, or
    // 36 places, for operators.
    if (i < operadores)
      tokens->addWidget(b, i / 12, i % 12);
    else
      tokens->addWidget(b, 3 + (i - operadores) / 3, ((i - operadores) % 3) * 4, 1, 4);
  }
  raiz->addLayout(tokens);

  // The test values, one per variable, shown with two decimals.
  auto* grupo = new QGroupBox(QStringLiteral("Valores de teste"), this);
  auto* g = new QGridLayout(grupo);
  for (int i = 0; i < int(variaveis.size()); ++i) {
    auto* e = new QLineEdit(grupo);
    e->setObjectName(QStringLiteral("ed") + variaveis.at(i));
    zun::itemnota::PreparaEditNumerico(e);
    e->setText(MostraNumero(0, QStringLiteral("#,##0.00")));
    // The typed value is read and shown again in the standard format once editing ends.
    connect(e, &QLineEdit::editingFinished, e,
            [e] { e->setText(MostraNumero(LeNumero(e->text()), QStringLiteral("#,##0.00"))); });
    // The order must remain that of the variables, since valoresDe passes the values by position
    // and not by name.
    edTestes << e;
    // Each variable takes a label and an edit column, three pairs to a row: index 4 goes to row 1,
    // columns 2 and 3.
    g->addWidget(new QLabel(variaveis.at(i), grupo), i / 3, (i % 3) * 2);
    g->addWidget(e, i / 3, (i % 3) * 2 + 1);
  }
  raiz->addWidget(grupo);

  auto* testar = new QHBoxLayout;
  auto* btTestar = new QPushButton(QStringLiteral("Testar"), this);
  btTestar->setObjectName(QStringLiteral("btTestar"));
  btTestar->setAutoDefault(false);
  connect(btTestar, &QPushButton::clicked, this, &tfrmrq_func_total_nota::Testar);
  lbResultado = new QLabel(this);
  lbResultado->setObjectName(QStringLiteral("lbResultado"));
  testar->addWidget(btTestar);
  testar->addWidget(lbResultado, 1);
  raiz->addLayout(testar);

  auto* botoes = new QHBoxLayout;
  auto* btPadrao = new QPushButton(QStringLiteral("Fórmula Padrão - [F5]"), this);
  btPadrao->setObjectName(QStringLiteral("btPadrao"));
  btPadrao->setAutoDefault(false);
  connect(btPadrao, &QPushButton::clicked, this,
          [this] { edFormula->setText(zun::cfop::FormulaPadraoTotalNota()); });
  auto* ok = new QPushButton(QStringLiteral("&OK - [F8]"), this);
  ok->setObjectName(QStringLiteral("btOK"));
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &tfrmrq_func_total_nota::confirma);
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar - [ESC]"), this);
  cancelar->setObjectName(QStringLiteral("btCancelar"));
  cancelar->setAutoDefault(false);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  botoes->addWidget(btPadrao);
  botoes->addStretch(1);
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  DefineBotaoF8(ok);
}

tfrmrq_func_total_nota::~tfrmrq_func_total_nota() = default;

void tfrmrq_func_total_nota::SetCODCEFOP(int codigo) {
  // Kept for confirma, which saves the formula under this code.
  codcefop_ = codigo;
  edFormula->setText(logica_->Abrir(codigo));
}

void tfrmrq_func_total_nota::insereToken(const QString& token) {
  zun::cfop::TEdicaoTexto e;
  e.texto = edFormula->text();
  e.cursor = edFormula->cursorPosition();
  // Without a selection selectionStart() returns -1, so the fields are then left at their
  // defaults.
  if (edFormula->hasSelectedText()) {
    e.inicioSelecao = edFormula->selectionStart();
    e.tamanhoSelecao = int(edFormula->selectedText().size());
  }
  const zun::cfop::TEdicaoTexto r = zun::cfop::InsereToken(e, token);
  edFormula->setText(r.texto);
  // Must follow setText(), which puts the cursor at the end of the text. The next token then
  // continues from where this one was inserted.
  edFormula->setCursorPosition(r.cursor);
  edFormula->setFocus();
}

namespace {
TFuncaoTotalNota::TValores valoresDe(const QList<QLineEdit*>& edits) {
  // Starts with zeros, and the loop stops at the shorter of the two lists, so a value without an
  // edit stays 0.
  TFuncaoTotalNota::TValores v{};
  for (int i = 0; i < int(v.size()) && i < int(edits.size()); ++i)
    v[size_t(i)] = LeNumero(edits.at(i)->text());
  return v;
}
}  // namespace

void tfrmrq_func_total_nota::Testar() {
  try {
    // Evaluates the text as it stands in the edit, saved or not. An EOvException puts its message
    // where the result would be.
    lbResultado->setText(
        MostraNumero(logica_->Testar(edFormula->text(), valoresDe(edTestes)), QStringLiteral("#,##0.00")));
  } catch (const EOvException& e) {
    lbResultado->setText(e.Message());
  }
}

void tfrmrq_func_total_nota::confirma() {
  try {
    // A refusal arrives as ERecusa. It is shown as a warning and the return skips accept(), so the
    // operator can correct the text.
    logica_->Gravar(codcefop_, edFormula->text(), valoresDe(edTestes));
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r, mtWarning);
    return;
  }
  accept();
}

void tfrmrq_func_total_nota::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5) {
    // Replaces the whole text, as btPadrao does; nothing is stored until OK. Other keys go on to
    // the base class.
    edFormula->setText(zun::cfop::FormulaPadraoTotalNota());
    return;
  }
  TDialogoSeletor::keyPressEvent(e);
}
