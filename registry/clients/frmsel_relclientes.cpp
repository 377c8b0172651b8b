/*
 * Shows the sales of one client in a period, with their items, and prints them in one of three
 * forms. The client comes from Abrir or from the quick search, and both end in CarregarVendas, as
 * does a change of any date or hour field. Periodo gathers these fields for both loading and
 * printing, so that the two use the same filter. The grids read the queries of the dialog's own
 * THistoricoCliente, whose current sale is what the "Atual detalhada" report prints.
 */
#include "registry/clients/frmsel_relclientes.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/clients/frmrq_fast_cliente.h"
#include "registry/clients/historicocliente.h"
#include "registry/people/relatoriopessoa.h"

TfrmSel_RelClientes::TfrmSel_RelClientes(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmSel_RelClientes"));
  setWindowTitle(QStringLiteral("Relatório de Compras de clientes"));
  // Created first because the hour fields, their starting values and both grids below depend on
  // it.
  Historico = new THistoricoCliente(*RQDados, this);

  lbCliente = Controle<QLabel>(this, "lbCliente");
  QFont f = lbCliente->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  lbCliente->setFont(f);
  edPesquisarCliente = Edit(this, "edPesquisarCliente", 80);
  TValidadorMaiusculas::Aplicar(edPesquisarCliente);
  edInicio = Data("edInicio");
  edFim = Data("edFim");
  edHoraInicio = Controle<QTimeEdit>(this, "edHoraInicio");
  edHoraFim = Controle<QTimeEdit>(this, "edHoraFim");
  for (QTimeEdit* t : {edHoraInicio, edHoraFim}) {
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    // The hour fields exist even when the filter by hour is off; they are merely hidden, so
    // Periodo can read them without a test.
    t->setVisible(Historico->FiltroPorHora());
  }
  // Set before the signals are connected further down, so building the dialog does not load sales
  // for a client not yet known.
  edHoraInicio->setTime(Historico->HoraInicial());
  edHoraFim->setTime(Historico->HoraFinal());

  auto* compra = Controle<QGroupBox>(this, "rgCompra");
  compra->setTitle(QStringLiteral("Compra ..."));
  auto* lc = new QHBoxLayout(compra);
  rbAtual = Controle<QRadioButton>(compra, "rbAtual");
  rbAtual->setText(QStringLiteral("Atual detalhada"));
  rbResumidas = Controle<QRadioButton>(compra, "rbResumidas");
  rbResumidas->setText(QStringLiteral("Resumidas por período"));
  rbDetalhadas = Controle<QRadioButton>(compra, "rbDetalhadas");
  rbDetalhadas->setText(QStringLiteral("Detalhadas por período"));
  for (QRadioButton* r : {rbAtual, rbResumidas, rbDetalhadas}) lc->addWidget(r);
  rbAtual->setChecked(true);

  // Both grids are bound to the queries of Historico, so a reload needs no code here to refresh
  // them.
  gradeVendas = new TGradeLista(this, Historico->TBVendas, "gradeVendas");
  gradeVendas->Colunas(
      {QStringLiteral("PDV"), QStringLiteral("DATAVENDA"), QStringLiteral("HORA"), QStringLiteral("OPERADOR"),
       QStringLiteral("VALORTOTAL"), QStringLiteral("CANCELADA")},
      {QStringLiteral("PDV"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Operador"),
       QStringLiteral("Total"), QStringLiteral("Cancelada")});
  gradeItens = new TGradeLista(this, Historico->TBItens, "gradeItens");
  gradeItens->Colunas({QStringLiteral("INDICEVENDA"), QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"),
                       QStringLiteral("PRECOVENDA"), QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL"),
                       QStringLiteral("CANCELADO")},
                      {QStringLiteral("Índice"), QStringLiteral("Código"), QStringLiteral("Produto"),
                       QStringLiteral("Pr. Venda"), QStringLiteral("Quantidade"), QStringLiteral("Total"),
                       QStringLiteral("Cancelado")});
  btImprimir = Botao(this, "btImprimir", QStringLiteral("&Imprimir"));
  btFechar = Botao(this, "btFechar", QStringLiteral("&Fechar"));

  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel(QStringLiteral("Pesquisar cliente"), this), 0, 0);
  campos->addWidget(edPesquisarCliente, 0, 1, 1, 4);
  campos->addWidget(new QLabel(QStringLiteral("Início"), this), 1, 0);
  campos->addWidget(edInicio, 1, 1);
  campos->addWidget(edHoraInicio, 1, 2);
  campos->addWidget(new QLabel(QStringLiteral("Fim"), this), 1, 3);
  campos->addWidget(edFim, 1, 4);
  campos->addWidget(edHoraFim, 1, 5);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btImprimir);
  botoes->addWidget(btFechar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lbCliente);
  l->addLayout(campos);
  l->addWidget(compra);
  l->addWidget(gradeVendas, 2);
  l->addWidget(gradeItens, 2);
  l->addLayout(botoes);
  resize(860, 620);

  // Enter moves to the next field (the search field opens the quick search).
  for (QWidget* w :
       {static_cast<QWidget*>(edPesquisarCliente), static_cast<QWidget*>(edInicio),
        static_cast<QWidget*>(edHoraInicio), static_cast<QWidget*>(edFim), static_cast<QWidget*>(edHoraFim)})
    w->installEventFilter(this);
  // From here on each edited date or hour reloads the sales at once, so moving both ends of the
  // period loads twice.
  for (QDateEdit* d : {edInicio, edFim})
    connect(d, &QDateEdit::dateChanged, this, &TfrmSel_RelClientes::CarregarVendas);
  for (QTimeEdit* t : {edHoraInicio, edHoraFim})
    connect(t, &QTimeEdit::timeChanged, this, &TfrmSel_RelClientes::CarregarVendas);
  connect(btImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes a snapshot of the four fields. Whether the hours count is decided by Historico, not by the
// fields, which hold values in either case.
TPeriodoHistorico TfrmSel_RelClientes::Periodo() const {
  TPeriodoHistorico p;
  p.inicio = edInicio->date();
  p.fim = edFim->date();
  p.horaInicio = edHoraInicio->time();
  p.horaFim = edHoraFim->time();
  p.porHora = Historico->FiltroPorHora();
  return p;
}

// Sets client and period together and loads once. It can be called before the dialog is shown, and
// the hours already in the fields are kept.
void TfrmSel_RelClientes::Abrir(int codcli, const QString& nome, const QDate& inicio, const QDate& fim) {
  vCodCliente = codcli;
  vNomeCliente = nome;
  lbCliente->setText(nome);
  // Both dates are set silently: without the blockers, setting the start would load the new start
  // with the old end, and setting the end would load again before the call below. They last until
  // the method returns.
  const QSignalBlocker b1(edInicio), b2(edFim);
  edInicio->setDate(inicio);
  edFim->setDate(fim);
  CarregarVendas();
}

// Runs as a slot, and an exception must not travel through Qt's signal delivery, so a failed load
// is reported here and goes no further.
void TfrmSel_RelClientes::CarregarVendas() {
  try {
    Historico->CarregarVendas(vCodCliente, Periodo());
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
}

// Moves the list to the given sale by stopping the walk on its row. With sales 101, 102 and 103,
// asking for 102 stops on the second row, while 999 runs to the end and goes back to 101. An
// unopened or empty list is left alone.
void TfrmSel_RelClientes::PosicionarVenda(int codvenda) {
  TLXQuery& v = *Historico->TBVendas;
  if (!v.Active() || v.IsEmpty()) return;
  // The dialog's list is the client's sales of a short period: walking it is cheap.
  for (v.First(); !v.Eof(); v.Next())
    if (v.FieldByName(QStringLiteral("CODVENDA")).AsInteger() == codvenda) return;
  v.First();
}

// Replaces the client with one picked by name prefix, keeping the period. When nothing matches,
// the list is not even shown, and a refusal leaves the present client and sales as they were.
void TfrmSel_RelClientes::PesquisarCliente() {
  tfrmrq_fast_cliente busca(this);
  if (!busca.Pesquisar(edPesquisarCliente->text())) return;
  if (TUIServicos::Atual().ExecutarModal(busca) != QDialog::Accepted || busca.TBClientes->IsEmpty()) return;
  // The search dialog is a local object, still alive after closing, so its current row can be read
  // here.
  vCodCliente = busca.TBClientes->FieldByName(QStringLiteral("COD_CLI")).AsInteger();
  vNomeCliente = busca.TBClientes->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString();
  lbCliente->setText(vNomeCliente);
  CarregarVendas();
}

// Returns the preview it opened, or null when the period is invalid, no sale is selected or the
// report fails; each of these has been told to the user first. The period is checked for all three
// forms, though the current sale does not depend on it.
tfrmpreview* TfrmSel_RelClientes::Imprimir() {
  // Equal dates pass, so a single day is a valid period: 5 to 5 May prints, 6 to 5 May is refused.
  if (edFim->date() < edInicio->date()) {
    messagedlgs(QStringLiteral("Data de início não pode ser maior que a data final"), mtError, {mbOK});
    edInicio->setFocus(Qt::OtherFocusReason);
    return nullptr;
  }
  const TPeriodoHistorico p = Periodo();
  QVariantMap parametros{{QStringLiteral("cod_cli"), vCodCliente}};
  // Adds the period's own parameters to the client key. The same p later builds the statement, and
  // this keeps the placeholders and the values in step when the hour filter is on or off.
  p.Parametros(parametros);
  const QString nome = lbCliente->text();
  const QString inicio = p.inicio.toString(QStringLiteral("dd/MM/yyyy")),
                fim = p.fim.toString(QStringLiteral("dd/MM/yyyy"));
  try {
    if (rbAtual->isChecked()) {
      // A sale number of 0 means that none is selected.
      const int venda = Historico->VendaAtual();
      if (venda == 0) {
        messagedlgs(QStringLiteral("Não existe compra selecionada.\n\nSelecione uma antes de imprimir."),
                    mtWarning, {mbOK});
        return nullptr;
      }
      // One parameter map feeds both datasets, so the heading and the items are of the same sale.
      const QVariantMap daVenda{{QStringLiteral("codvenda"), venda}};
      return MostraRelatorioPessoa(
          QStringLiteral("comprasatual"),
          QStringLiteral("Relatório de Compras Detalhadas do cliente: ") + nome,
          {{QStringLiteral("frCompras_Master"), ConsultaRelatorio(THistoricoCliente::SqlVenda(), daVenda)},
           {QStringLiteral("frCompras_Detail"), ConsultaRelatorio(THistoricoCliente::SqlItens(), daVenda)}});
    }
    // The two period reports use the same client and dates and differ in statement: one gives a
    // row set of sales, the other their items.
    if (rbResumidas->isChecked())
      return MostraRelatorioPessoa(QStringLiteral("comprasresumidas"),
                                   QStringLiteral("Relatório de Compras Resumidas do Cliente: ") + nome +
                                       QStringLiteral(" no Período de ") + inicio + QStringLiteral(" à ") +
                                       fim,
                                   {{QStringLiteral("frCompras_Res"),
                                     ConsultaRelatorio(THistoricoCliente::SqlVendas(p), parametros)}});
    // Needs no test of its own: with the other two buttons ruled out, only rbDetalhadas is left.
    return MostraRelatorioPessoa(QStringLiteral("comprasdetalhadas"),
                                 QStringLiteral("Relatório de Compras detalhadas do Cliente: ") + nome +
                                     QStringLiteral(" no período de ") + inicio + QStringLiteral(" à ") + fim,
                                 {{QStringLiteral("frCompras_Det"),
                                   ConsultaRelatorio(THistoricoCliente::SqlItensPeriodo(p), parametros)}});
  } catch (const std::exception& e) {
    // After the message, control falls to the null return below, so the caller sees a failure as
    // no preview.
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  return nullptr;
}

// Watches the five entry fields. Enter searches in the client field and moves on in the others;
// returning true stops the key there, so it does not reach the dialog and press a default button.
// Anything else goes to the base class.
bool TfrmSel_RelClientes::eventFilter(QObject* alvo, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (alvo == edPesquisarCliente)
        PesquisarCliente();
      else
        focusNextChild();
      return true;
    }
  }
  return TDialogoSeletor::eventFilter(alvo, e);
}
