/*
 * Edits two chained formulas: the first turns percentages into a commercialisation rate, the
 * second turns a purchase cost and that rate into a sale price. Testar1 leaves its result in
 * edComercializacao and calculaCusto leaves the cost in edPreco_Compra_Calculado; Testar2 reads
 * both edits as they stand, so a meaningful sale price needs those steps first. memoAtual_
 * remembers which formula last had the focus, for the operator buttons that serve both. confirma
 * stores the two formulas together, while the sample values are never written.
 */
#include "products/precos/frmrq_func_preco_venda.h"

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

// Adds the percentages and turns them into a fraction. With PIS 2, COFINS 3, commission 5, margin
// 20 and the rest 0, the sum is 30 and the rate 0.3.
const char* kPadraoComercializacao =
    "(pis + cofins + imposto_de_renda + contrib_social + desp_operacionais + comissao + margem_lucro + "
    "tributo_saida) / 100";
// Adds the rate's share on top of the cost: a cost of 100 with a rate of 0.3 gives 100 + (100 *
// 0.3) = 130. It expects a fraction, which is why the formula above divides by 100.
const char* kPadraoPrecoVenda = "preco_compra_calculado+(preco_compra_calculado * comercializacao)";

// Reads a number from the store's configuration row. A closed table, an empty one or a missing
// column gives 0, so the form can open without a complete configuration.
double config(const char* coluna) {
  TLXQuery* c = RQDados->TBConfig;
  if (!c->Active() || c->IsEmpty()) return 0;
  zun::data::TField* f = c->FindField(QLatin1String(coluna));
  return f ? f->AsFloat() : 0;
}

// The text counterpart of config, with the same three cases giving an empty string. A formula not
// yet configured thus shows as an empty memo.
QString configTexto(const char* coluna) {
  TLXQuery* c = RQDados->TBConfig;
  if (!c->Active() || c->IsEmpty()) return {};
  zun::data::TField* f = c->FindField(QLatin1String(coluna));
  return f ? f->AsString() : QString();
}

}  // namespace

tfrmrq_func_preco_venda::tfrmrq_func_preco_venda(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmrq_func_preco_venda"));
  setWindowTitle(QStringLiteral("Fórmula de preço de venda"));
  edFormula_Comercializacao = Controle<QPlainTextEdit>(this, "edFormula_Comercializacao");
  edFormula = Controle<QPlainTextEdit>(this, "edFormula");
  for (QPlainTextEdit* m : {edFormula_Comercializacao, edFormula}) {
    m->setTabChangesFocus(true);
    m->setFixedHeight(56);
    // Lets eventFilter see the FocusIn of both memos and keep memoAtual_ up to date.
    m->installEventFilter(this);
  }
  // The operator buttons use this pointer without a null test, so it needs a target before either
  // memo has had the focus.
  memoAtual_ = edFormula_Comercializacao;
  // Builds a right-aligned edit with the decimal filter but leaves it empty; the values come
  // further down, from the configuration or as zero.
  auto numero = [this](const char* nome) {
    QLineEdit* e = Edit(this, nome);
    e->setAlignment(Qt::AlignRight);
    TFiltroDecimal::Instalar(e);
    return e;
  };
  edPIS = numero("edPIS");
  edCOFINS = numero("edCOFINS");
  edContrib_Social = numero("edContrib_Social");
  edImposto_de_Renda = numero("edImposto_de_Renda");
  edDesp_Operacionais = numero("edDesp_Operacionais");
  edComissao = numero("edComissao");
  edMargem_Lucro = numero("edMargem_Lucro");
  edTributo_Saida = numero("edTributo_Saida");
  edComercializacao = numero("edComercializacao");
  edICMS_Entrada = numero("edICMS_Entrada");
  edPreco_Compra_Calculado = numero("edPreco_Compra_Calculado");
  edIPI_Entrada = numero("edIPI_Entrada");
  edPreco_Compra = numero("edPreco_Compra");
  lbResultado1 = Controle<QLabel>(this, "lbResultado1");
  lbResultado2 = Controle<QLabel>(this, "lbResultado2");
  for (QLabel* l : {lbResultado1, lbResultado2}) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
  btTestar1 = Botao(this, "btTestar1", QStringLiteral("&1 - Testar"));
  btTestar2 = Botao(this, "btTestar2", QStringLiteral("&2 - Testar"));
  btPadrao = Botao(this, "btPadrao", QStringLiteral("Fórmula Padrão - [F5]"));
  btOK = Botao(this, "btOK", QStringLiteral("&OK - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar - [ESC]"));

  edFormula_Comercializacao->setPlainText(configTexto("FORMCUSTOCOMER"));
  edFormula->setPlainText(configTexto("FORMPRECOSUGER"));
  // These five rates belong to the store and come from its configuration. They are only starting
  // samples: changing them here does not change the configuration.
  MostraNoEdit(edPIS, config("PIS"));
  MostraNoEdit(edCOFINS, config("COFINS"));
  MostraNoEdit(edImposto_de_Renda, config("IMP_RENDA"));
  MostraNoEdit(edContrib_Social, config("CONTR_SOCIAL"));
  MostraNoEdit(edDesp_Operacionais, config("DESPE_OPERAR"));
  // These depend on the product or on a test, so they start at zero until a setter, Testar1 or the
  // operator fills them. edPreco_Compra_Calculado is left out because calculaCusto fills it just
  // below.
  for (QLineEdit* e : {edComissao, edMargem_Lucro, edTributo_Saida, edComercializacao, edICMS_Entrada,
                       edIPI_Entrada, edPreco_Compra})
    MostraNoEdit(e, 0);
  // Must follow the filling of the edits, since it reads the operating expenses, purchase price,
  // ICMS and IPI from them.
  calculaCusto();

  // Stacks a label over an edit in a container of its own. Adding the edit to that container's
  // layout makes the container its parent, so the two are shown, hidden and destroyed together;
  // the member pointers stay valid while the dialog lives.
  auto rotulado = [this](const QString& rotulo, QWidget* w) {
    auto* c = new QWidget(this);
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    v->addWidget(new QLabel(rotulo, c));
    v->addWidget(w);
    return c;
  };
  auto* amostras1 = new QGridLayout;
  const std::pair<const char*, QLineEdit*> a1[] = {{"PIS", edPIS},
                                                   {"COFINS", edCOFINS},
                                                   {"Contrib. Social", edContrib_Social},
                                                   {"Imposto de Renda", edImposto_de_Renda},
                                                   {"Desp. Operacionais", edDesp_Operacionais},
                                                   {"Comissão", edComissao},
                                                   {"Margem de Lucro", edMargem_Lucro},
                                                   {"Tributo de Saída", edTributo_Saida}};
  int i = 0;
  // Four columns per row: "Comissão" has index 5, so it goes to row 5 / 4 = 1, column 5 % 4 = 1.
  // The comma keeps the increment in the loop body, after both uses of i.
  for (const auto& [r, e] : a1) amostras1->addWidget(rotulado(QString::fromUtf8(r), e), i / 4, i % 4), ++i;
  auto* amostras2 = new QGridLayout;
  const std::pair<const char*, QLineEdit*> a2[] = {{"Comercialização", edComercializacao},
                                                   {"ICMS de Entrada", edICMS_Entrada},
                                                   {"Preço de Compra Calculado", edPreco_Compra_Calculado},
                                                   {"IPI de Entrada", edIPI_Entrada},
                                                   {"Preço de Compra", edPreco_Compra}};
  i = 0;
  // Five columns for five entries, so i / 5 stays 0 and they share one row; a sixth would start a
  // second.
  for (const auto& [r, e] : a2) amostras2->addWidget(rotulado(QString::fromUtf8(r), e), i / 5, i % 5), ++i;
  auto* nota = new QLabel(QStringLiteral("* Retornado da formula acima"), this);

  // The variable buttons are tied to one memo each, whatever has the focus, because each set of
  // names belongs to one formula.
  auto insereComercializacao = [this](const QString& t) { InsereNoMemo(edFormula_Comercializacao, t); };
  auto insereVenda = [this](const QString& t) { InsereNoMemo(edFormula, t); };
  // Reads memoAtual_ at the click, not when the lambda is made, so the operator goes into the memo
  // used last.
  auto insereAtual = [this](const QString& t) { InsereNoMemo(memoAtual_, t); };

  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Custo de comercialização"), this));
  l->addWidget(BotoesVariaveis(
      this,
      {QStringLiteral("PIS"), QStringLiteral("COFINS"), QStringLiteral("Imposto_de_Renda"),
       QStringLiteral("Contrib_Social"), QStringLiteral("Desp_Operacionais"), QStringLiteral("Comissao"),
       QStringLiteral("Margem_lucro"), QStringLiteral("Tributo_saida")},
      insereComercializacao));
  auto* f1 = new QHBoxLayout;
  f1->addWidget(edFormula_Comercializacao, 1);
  f1->addWidget(btTestar1);
  f1->addWidget(lbResultado1);
  l->addLayout(f1);
  l->addLayout(amostras1);
  l->addWidget(new QLabel(QStringLiteral("Preço de venda"), this));
  l->addWidget(BotoesVariaveis(this,
                               {QStringLiteral("Comercializacao"), QStringLiteral("ICMS_Entrada"),
                                QStringLiteral("Preco_Compra_Calculado"), QStringLiteral("IPI_Entrada"),
                                QStringLiteral("Preco_Compra")},
                               insereVenda));
  auto* f2 = new QHBoxLayout;
  f2->addWidget(edFormula, 1);
  f2->addWidget(btTestar2);
  l->addLayout(f2);
  l->addWidget(lbResultado2, 0, Qt::AlignRight);
  l->addLayout(amostras2);
  l->addWidget(nota);
  l->addWidget(BotoesOperadores(this, insereAtual));
  l->addLayout(BotoesDoEditor(btPadrao, btOK, btCancelar));
  resize(760, 640);

  connect(btTestar1, &QPushButton::clicked, this, &tfrmrq_func_preco_venda::Testar1);
  connect(btTestar2, &QPushButton::clicked, this, &tfrmrq_func_preco_venda::Testar2);
  connect(btPadrao, &QPushButton::clicked, this, &tfrmrq_func_preco_venda::FormulaPadrao);
  connect(btOK, &QPushButton::clicked, this, &tfrmrq_func_preco_venda::confirma);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // These four are the inputs of calculaCusto. editingFinished comes on Enter or when the focus
  // leaves, so the cost is not recomputed at every keystroke. Setting text from code does not emit
  // it, which is why the setters below call calculaCusto themselves.
  for (QLineEdit* e : {edPreco_Compra, edICMS_Entrada, edIPI_Entrada, edDesp_Operacionais})
    connect(e, &QLineEdit::editingFinished, this, &tfrmrq_func_preco_venda::calculaCusto);
}

// The sample cost: the store's cost formula over the purchase values.
void tfrmrq_func_preco_venda::calculaCusto() {
  double custo = 0;
  try {
    // The cost formula is read from the configuration at each call and cannot be changed in this
    // form. The order is expenses, purchase price, ICMS, IPI, all doubles, so the compiler would
    // not notice a swap.
    custo = RQDados->calcula_preco_custo(configTexto("FORMPRECOCUSTO"), NumeroDoEdit(edDesp_Operacionais),
                                         NumeroDoEdit(edPreco_Compra), NumeroDoEdit(edICMS_Entrada),
                                         NumeroDoEdit(edIPI_Entrada));
  } catch (const std::exception&) {
    // A failed evaluation shows a zero cost without a message, since this also runs from the
    // constructor and whenever the focus leaves an input.
    custo = 0;
  }
  MostraNoEdit(edPreco_Compra_Calculado, custo);
}

// Commission, margin and outgoing tax are not inputs of the cost, so these three setters have
// nothing to recompute.
void tfrmrq_func_preco_venda::SetComissao(double v) { MostraNoEdit(edComissao, v); }
void tfrmrq_func_preco_venda::SetMargemLucro(double v) { MostraNoEdit(edMargem_Lucro, v); }
void tfrmrq_func_preco_venda::SetTributoSaida(double v) { MostraNoEdit(edTributo_Saida, v); }
// Recomputes the cost at once, so edPreco_Compra_Calculado matches the new price before Testar2
// reads it. The ICMS and IPI setters do so for the same reason.
void tfrmrq_func_preco_venda::SetPrecoCompra(double v) {
  MostraNoEdit(edPreco_Compra, v);
  calculaCusto();
}
void tfrmrq_func_preco_venda::SetICMSEntrada(double v) {
  MostraNoEdit(edICMS_Entrada, v);
  calculaCusto();
}
void tfrmrq_func_preco_venda::SetIPIEntrada(double v) {
  MostraNoEdit(edIPI_Entrada, v);
  calculaCusto();
}
// The getters parse the edits, so they return the operator's changes as well as what the setters
// put there.
double tfrmrq_func_preco_venda::Comissao() const { return NumeroDoEdit(edComissao); }
double tfrmrq_func_preco_venda::MargemLucro() const { return NumeroDoEdit(edMargem_Lucro); }
double tfrmrq_func_preco_venda::TributoSaida() const { return NumeroDoEdit(edTributo_Saida); }
double tfrmrq_func_preco_venda::PrecoCompra() const { return NumeroDoEdit(edPreco_Compra); }
double tfrmrq_func_preco_venda::ICMSEntrada() const { return NumeroDoEdit(edICMS_Entrada); }
double tfrmrq_func_preco_venda::IPIEntrada() const { return NumeroDoEdit(edIPI_Entrada); }

void tfrmrq_func_preco_venda::Testar1() {
  try {
    // Income tax goes before social contribution here, the reverse of their order on screen. All
    // the numbers are doubles, so a new or moved argument has to be checked by hand.
    double v = RQDados->calcula_custo_comercializacao(
        edFormula_Comercializacao->toPlainText(), NumeroDoEdit(edPIS), NumeroDoEdit(edCOFINS),
        NumeroDoEdit(edImposto_de_Renda), NumeroDoEdit(edContrib_Social), NumeroDoEdit(edDesp_Operacionais),
        NumeroDoEdit(edComissao), NumeroDoEdit(edMargem_Lucro), NumeroDoEdit(edTributo_Saida));
    // A cost of exactly 0 is shown as 1, as the commercialisation test always did.
    if (v == 0) v = 1;
    lbResultado1->setText(TextoResultado(v));
    // Hands the rate on to Testar2. If the evaluation throws, neither this edit nor the label is
    // touched, and Testar2 would go on using the earlier rate.
    MostraNoEdit(edComercializacao, v);
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
}

void tfrmrq_func_preco_venda::Testar2() {
  try {
    // IPI goes before ICMS in this call, while calcula_preco_custo takes ICMS first. The rate is
    // whatever edComercializacao holds, from Testar1 or typed by hand; editing the first formula
    // does not refresh it.
    const double v = RQDados->calcula_preco_venda(
        edFormula->toPlainText(), NumeroDoEdit(edPreco_Compra), NumeroDoEdit(edPreco_Compra_Calculado),
        NumeroDoEdit(edIPI_Entrada), NumeroDoEdit(edICMS_Entrada), NumeroDoEdit(edComercializacao));
    lbResultado2->setText(TextoResultado(v));
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
}

// Replaces both formulas, whichever memo has the focus, and saves nothing until OK. Results
// already on screen stay until the next test.
void tfrmrq_func_preco_venda::FormulaPadrao() {
  edFormula_Comercializacao->setPlainText(QString::fromLatin1(kPadraoComercializacao));
  edFormula->setPlainText(QString::fromLatin1(kPadraoPrecoVenda));
}

void tfrmrq_func_preco_venda::confirma() {
  // Only the sale price formula is required. An empty commercialisation formula is accepted and
  // stored as empty.
  if (edFormula->toPlainText().trimmed().isEmpty()) {
    messagedlgs(QStringLiteral("a formula digitada é inválida!"), mtWarning, {mbOK});
    edFormula->setFocus();
    return;
  }
  try {
    // Both columns go in one call, so the pair is written to the configuration row together; the
    // second formula relies on the scale of the first.
    GravaFormulasDaLoja(*RQDados,
                        {{QStringLiteral("FORMCUSTOCOMER"), edFormula_Comercializacao->toPlainText()},
                         {QStringLiteral("FORMPRECOSUGER"), edFormula->toPlainText()}});
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
    // The dialog stays open with both texts after a failed write, so nothing typed is lost.
    return;
  }
  accept();
}

bool tfrmrq_func_preco_venda::eventFilter(QObject* alvo, QEvent* e) {
  // Follows FocusIn alone: clicking an operator button may take the focus from the memo, but
  // memoAtual_ still points to it. The event is passed on, so the memo handles its focus as usual.
  if (e->type() == QEvent::FocusIn && (alvo == edFormula || alvo == edFormula_Comercializacao))
    memoAtual_ = static_cast<QPlainTextEdit*>(alvo);
  return QDialog::eventFilter(alvo, e);
}

void tfrmrq_func_preco_venda::keyPressEvent(QKeyEvent* e) {
  // The shared handler goes first, so that Esc, F5, F8 and Enter act as in the margin editor;
  // QDialog gets the rest.
  if (!TeclaDoEditor(*this, e, btOK, btPadrao)) QDialog::keyPressEvent(e);
}
