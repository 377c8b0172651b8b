/*
 * Edits one formula text, tries it on four sample numbers and stores it on confirmation. The
 * constructor loads the text from FORMMARGBRUTA, typing, the insert buttons or the default change
 * it in the memo, and confirma writes it back to the same column. The sample numbers live only in
 * their edits: the property setters fill them, and Testar and the getters parse them again.
 * Leaving by Cancel therefore discards everything.
 */
#include "products/precos/frmrq_func_margembruta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "products/precos/editorformula.h"
#include "registry/base/controles.h"

namespace {
// Gives the margin as a percentage of the sale price. Buying at 80 and selling at 100 gives (80 -
// 100) * 100 / 100 = -20, and the final -1 turns it into 20. ICMS and IPI take no part, and a sale
// price of 0 makes the divisor 0.
const char* kPadraoMargem = "(((Preco_Compra - Preco_Venda) * 100 / Preco_Venda) * -1)";
}

TfrmRQ_Func_MargemBruta::TfrmRQ_Func_MargemBruta(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmRQ_Func_MargemBruta"));
  setWindowTitle(QStringLiteral("Fórmula de margem de lucro bruta"));
  edFormula = Controle<QPlainTextEdit>(this, "edFormula");
  // Tab moves to the next control instead of putting a tab character into the formula.
  edFormula->setTabChangesFocus(true);
  edFormula->setFixedHeight(64);
  // Builds one sample edit: right-aligned, with the decimal filter, and showing zero until a
  // setter or the operator changes it.
  auto numero = [this](const char* nome) {
    QLineEdit* e = Edit(this, nome);
    e->setAlignment(Qt::AlignRight);
    TFiltroDecimal::Instalar(e);
    MostraNoEdit(e, 0);
    return e;
  };
  edPreco_Compra = numero("edPreco_Compra");
  edICMS_Entrada = numero("edICMS_Entrada");
  edPreco_Venda = numero("edPreco_Venda");
  edIPI_Entrada = numero("edIPI_Entrada");
  lbResultado = Controle<QLabel>(this, "lbResultado");
  lbResultado->setStyleSheet(QStringLiteral("font-weight: bold;"));
  btTestar = Botao(this, "btTestar", QStringLiteral("Testar fórmula"));
  btPadrao = Botao(this, "btPadrao", QStringLiteral("Fórmula Padrão - [F5]"));
  btOK = Botao(this, "btOK", QStringLiteral("&OK - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar - [ESC]"));
  TLXQuery* c = RQDados->TBConfig;
  // With the configuration closed or without a row, the memo starts empty, and confirma refuses it
  // until a formula is entered.
  if (c->Active() && !c->IsEmpty())
    edFormula->setPlainText(c->FieldByName(QStringLiteral("FORMMARGBRUTA")).AsString());

  // Shared by the variable and operator buttons, so both insert at the memo's current selection or
  // caret.
  auto insere = [this](const QString& t) { InsereNoMemo(edFormula, t); };
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Esta função serve para o preço de custo do produto"), this));
  l->addWidget(BotoesVariaveis(this,
                               {QStringLiteral("Preco_Venda"), QStringLiteral("ICMS_Entrada"),
                                QStringLiteral("Preco_Compra"), QStringLiteral("IPI_Entrada")},
                               insere));
  l->addWidget(edFormula);
  auto* amostras = new QGridLayout;
  // The order here is the order of the columns on screen; it has no bearing on the argument order
  // in Testar.
  const std::pair<const char*, QLineEdit*> a[] = {{"Preço de Compra", edPreco_Compra},
                                                  {"ICMS de Entrada", edICMS_Entrada},
                                                  {"Preço de Venda", edPreco_Venda},
                                                  {"IPI de Entrada", edIPI_Entrada}};
  int i = 0;
  for (const auto& [r, e] : a) {
    amostras->addWidget(new QLabel(QString::fromUtf8(r), this), 0, i);
    // The increment comes with the edit, after the label has used the same i, so each label sits
    // above its own edit.
    amostras->addWidget(e, 1, i++);
  }
  l->addLayout(amostras);
  auto* teste = new QHBoxLayout;
  teste->addWidget(btTestar);
  teste->addWidget(lbResultado, 1);
  l->addLayout(teste);
  l->addWidget(BotoesOperadores(this, insere));
  l->addLayout(BotoesDoEditor(btPadrao, btOK, btCancelar));
  resize(640, 420);

  connect(btTestar, &QPushButton::clicked, this, &TfrmRQ_Func_MargemBruta::Testar);
  connect(btPadrao, &QPushButton::clicked, this, &TfrmRQ_Func_MargemBruta::FormulaPadrao);
  connect(btOK, &QPushButton::clicked, this, &TfrmRQ_Func_MargemBruta::confirma);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The edit's text is the only store for the value. A getter returns what is shown at that moment,
// including anything the operator has typed since the setter ran.
void TfrmRQ_Func_MargemBruta::SetPrecoVenda(double v) { MostraNoEdit(edPreco_Venda, v); }
void TfrmRQ_Func_MargemBruta::SetPrecoCompra(double v) { MostraNoEdit(edPreco_Compra, v); }
void TfrmRQ_Func_MargemBruta::SetICMSEntrada(double v) { MostraNoEdit(edICMS_Entrada, v); }
void TfrmRQ_Func_MargemBruta::SetIPIEntrada(double v) { MostraNoEdit(edIPI_Entrada, v); }
double TfrmRQ_Func_MargemBruta::PrecoVenda() const { return NumeroDoEdit(edPreco_Venda); }
double TfrmRQ_Func_MargemBruta::PrecoCompra() const { return NumeroDoEdit(edPreco_Compra); }
double TfrmRQ_Func_MargemBruta::ICMSEntrada() const { return NumeroDoEdit(edICMS_Entrada); }
double TfrmRQ_Func_MargemBruta::IPIEntrada() const { return NumeroDoEdit(edIPI_Entrada); }

void TfrmRQ_Func_MargemBruta::Testar() {
  double v = -1;
  try {
    // Tests the text now in the memo, saved or not. The arguments go purchase price, ICMS, sale
    // price, IPI; all four are doubles, so a swapped pair would still compile and only give a
    // wrong result.
    v = RQDados->calcula_margem_bruta(edFormula->toPlainText(), NumeroDoEdit(edPreco_Compra),
                                      NumeroDoEdit(edICMS_Entrada), NumeroDoEdit(edPreco_Venda),
                                      NumeroDoEdit(edIPI_Entrada));
  } catch (const std::exception&) {
    // The evaluator's failure value, as for a formula it cannot evaluate.
    v = -1;
  }
  lbResultado->setText(TextoResultado(v));
}

// Changes the memo alone; the store's formula stays as it was until OK. setPlainText also clears
// the undo history, so the replaced text cannot be brought back with undo.
void TfrmRQ_Func_MargemBruta::FormulaPadrao() { edFormula->setPlainText(QString::fromLatin1(kPadraoMargem)); }

void TfrmRQ_Func_MargemBruta::confirma() {
  // Looks for blank text alone; the formula is not evaluated before it is stored.
  if (edFormula->toPlainText().trimmed().isEmpty()) {
    messagedlgs(QStringLiteral("A formula digitada é inválida!"), mtWarning, {mbOK});
    edFormula->setFocus();
    return;
  }
  try {
    GravaFormulasDaLoja(*RQDados, {{QStringLiteral("FORMMARGBRUTA"), edFormula->toPlainText()}});
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
    // A failed write leaves the dialog open with the text intact, so OK can be tried again. accept
    // is reached only after the write returned normally.
    return;
  }
  accept();
}

void TfrmRQ_Func_MargemBruta::keyPressEvent(QKeyEvent* e) {
  // Keys that the shared handler does not know keep QDialog's own behaviour.
  if (!TeclaDoEditor(*this, e, btOK, btPadrao)) QDialog::keyPressEvent(e);
}
