// "&Financeiro": the default accounts, the document number, the box-seat entries, partial
// receipts, interest with its daily rate, fines and the partners' purchases.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracoessistema.h"
#include "core/frmrq_configuracoes_sistema.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "platform/data/databinder.h"

// Builds the finance page as a grid: the two default accounts across the top, four option blocks
// in two rows below them, and the partners' check box last. The account combos take their entries
// from the TBContas dataset through ligacoes_, so that dataset must exist before the page is
// built. The daily rate is only a label kept in lbJurosDia, and its text is not set here.
QWidget* tfrmrq_configuracoes_sistema::montaFinanceiro() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsFinanceiro"));
  auto* g = new QGridLayout(p);
  g->setVerticalSpacing(4);
  // Builds one account row, a combo with its "Nova" button. The combo is named after its column,
  // for example cbPADRAOEXTRAFATURADO. Both buttons call novaConta without an argument, so only
  // the sender tells which account was meant.
  auto conta = [this, p](const char* campo, const char* botaoNome) {
    auto* w = new QWidget(p);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* c = new QComboBox(w);
    c->setObjectName(QStringLiteral("cb") + QLatin1String(campo));
    // CODCC is the key that goes into the column and DESCRICAO is the text the user sees in the
    // list.
    ligacoes_->BindLookup(c, QLatin1String(campo), Logica().TBContas, QStringLiteral("CODCC"),
                          QStringLiteral("DESCRICAO"));
    auto* nova = botao(w, botaoNome, QStringLiteral("Nova"));
    connect(nova, &QPushButton::clicked, this, &tfrmrq_configuracoes_sistema::novaConta);
    l->addWidget(c, 1);
    l->addWidget(nova);
    return w;
  };
  auto* contas = new QWidget(p);
  grade(contas,
        {{QStringLiteral("Conta padrão para Extra Faturados"), conta("PADRAOEXTRAFATURADO", "btNovaExtra")},
         {QStringLiteral("Conta padrão para Despesa sem  Pagamento"),
          conta("PADRAOSUPRAFATURADO", "btNovaSupra")}},
        1)
      ->setContentsMargins(0, 0, 0, 0);
  g->addWidget(contas, 0, 0, 1, 2);
  // Values start at 0 in the groups of this page but at 1 in OPTANTEDOSIMPLES and PDVDIAFIXO, so a
  // value must never be worked out from the position of an option.
  g->addWidget(
      opcoes(p, "DOCUMENTOFINANCEIRO", QStringLiteral("Preencher campo do documento no financeiro com..."),
             {{0, QStringLiteral("Código da Venda")}, {1, QStringLiteral("Número do Cupom Fiscal")}}, false),
      1, 0);
  g->addWidget(opcoes(p, "TIPOLANCAMENTOCONTACLIENTE", QStringLiteral("Lançamentos de Camarote antecipado"),
                      {{0, QStringLiteral("Apenas finalizadora CAMAROTE ANTECIPADO")},
                       {1, QStringLiteral("Dividir por finalizadoras lançadas")}},
                      false),
               1, 1);
  auto* parcial = new QWidget(p);
  auto* lp = new QVBoxLayout(parcial);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->addWidget(opcoes(
      parcial, "PARCIALNOVOVENCIMENTO", QStringLiteral("Vencimento para Recebimento parcial"),
      {{0, QStringLiteral("Manter data original")}, {1, QStringLiteral("Diferença vencendo em outro dia")}},
      false));
  auto* dias = texto(parcial, "DIASLANCARDIFERENCA");
  // Letters, a minus sign and a fourth digit are refused while typing. The edit is the validator's
  // parent and deletes it.
  dias->setValidator(new QIntValidator(0, 999, dias));
  dias->setMaximumWidth(70);
  auto* ld = new QHBoxLayout;
  ld->addWidget(new QLabel(QStringLiteral("Dias"), parcial));
  ld->addWidget(dias);
  ld->addStretch(1);
  lp->addLayout(ld);
  g->addWidget(parcial, 2, 0);
  auto* juros = new QWidget(p);
  auto* lj = new QVBoxLayout(juros);
  lj->setContentsMargins(0, 0, 0, 0);
  lj->addWidget(opcoes(juros, "TIPOJUROS", QStringLiteral("Tipos de Juros "),
                       {{0, QStringLiteral("Simples")}, {1, QStringLiteral("Composto")}}));
  lbJurosDia = new QLabel(juros);
  lbJurosDia->setObjectName(QStringLiteral("lbJurosDia"));
  auto* atraso = texto(juros, "DIASATRASOMULTA");
  atraso->setValidator(new QIntValidator(0, 999, atraso));
  atraso->setMaximumWidth(70);
  auto* valores = new QWidget(juros);
  // The label stands in an editor's place, so the daily rate lines up with the monthly one but
  // cannot be typed over.
  grade(valores,
        {{QStringLiteral("Juros ao mês"), numero(valores, "JUROSAOMES")},
         {QStringLiteral("Juros ao dia"), lbJurosDia},
         {QStringLiteral("Cobrar multa de "), numero(valores, "BOL_MULTASDIAATRASO")},
         {QStringLiteral("Dias de atraso "), atraso}},
        2)
      ->setContentsMargins(0, 0, 0, 0);
  lj->addWidget(valores);
  g->addWidget(juros, 2, 1);
  g->addWidget(marca(p, "FINANC_SOCIONULO", QStringLiteral("Lançar compras dos sócios como valores nulos")),
               3, 0, 1, 2);
  // The empty row 4 takes the spare height and keeps the blocks together at the top.
  g->setRowStretch(4, 1);
  return p;
}
