/*
 * Builds the client history page, with a tab each for point-of-sale sales, electronic notes and
 * counter sales, on top of the datasets of THistoricoCliente. The grids are tied to those
 * datasets, while the figures in the boxes are labels that mostraQuadros has to refill. A sales
 * search takes the client from the Cliente callback and the period from the fields, loads through
 * THistoricoCliente and then refreshes the labels. Moving to another sale refreshes only the boxes
 * of the current one.
 */
#include "registry/clients/paginahistorico.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/clients/historicocliente.h"

namespace {

// Starts at today, so a search with untouched fields covers the current day alone.
QDateEdit* campoData(QWidget* dono, const char* nome) {
  auto* e = Controle<QDateEdit>(dono, nome);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  e->setDate(QDate::currentDate());
  return e;
}

// Shows hours and minutes only, which fits the period's rule of taking whole minutes at both ends.
QTimeEdit* hora(QWidget* dono, const char* nome, const QTime& t) {
  auto* e = Controle<QTimeEdit>(dono, nome);
  e->setDisplayFormat(QStringLiteral("HH:mm"));
  e->setTime(t);
  return e;
}

// A tab of the history, added to `tabs` under `titulo`: its page "ts" + `aba`, and at the top of
// its column the period row "Período..." with the start and end dates ("edInicio" and "edFim" +
// `datas`) and "PESQUISAR" ("btPesquisar" + `aba`). The caller fills the column below the row.
struct TAbaHistorico {
  QWidget* pagina;
  QVBoxLayout* coluna;
  // Handed back so that a caller can insert more fields into the row, as the PDV tab does with its
  // times.
  QHBoxLayout* periodo;
  QDateEdit* inicio;
  QDateEdit* fim;
  QPushButton* pesquisar;
};

// The two suffixes are separate because the PDV tab's date fields have none: "PDV" with "" names
// tsPDV, edInicio, edFim and btPesquisarPDV, while "NFe" with "NFe" names edInicioNFe and
// edFimNFe.
TAbaHistorico abaHistorico(QTabWidget* tabs, const QString& titulo, const char* aba, const char* datas) {
  TAbaHistorico a;
  // The temporary QByteArray lives until the end of the full statement, so the pointer from
  // constData is valid during the call but must not be kept in a variable.
  a.pagina = Controle<QWidget>(tabs, QByteArray("ts").append(aba).constData());
  tabs->addTab(a.pagina, titulo);
  a.coluna = new QVBoxLayout(a.pagina);
  a.inicio = campoData(a.pagina, QByteArray("edInicio").append(datas).constData());
  a.fim = campoData(a.pagina, QByteArray("edFim").append(datas).constData());
  a.pesquisar =
      Botao(a.pagina, QByteArray("btPesquisar").append(aba).constData(), QStringLiteral("PESQUISAR"));
  a.periodo = new QHBoxLayout;
  a.periodo->addWidget(new QLabel(QStringLiteral("Período..."), a.pagina));
  a.periodo->addWidget(a.inicio);
  a.periodo->addWidget(new QLabel(QStringLiteral("à"), a.pagina));
  a.periodo->addWidget(a.fim);
  a.periodo->addWidget(a.pesquisar);
  a.periodo->addStretch();
  a.coluna->addLayout(a.periodo);
  return a;
}

// A list of `tabela` with its columns.
TGradeLista* grade(QWidget* dono, zun::data::TDataSet* tabela, const char* nome, const QStringList& campos,
                   const QStringList& titulos) {
  // campos and titulos pair by position, so both lists need the same length and order.
  auto* g = new TGradeLista(dono, tabela, nome);
  g->Colunas(campos, titulos);
  return g;
}

// A box of four instalment figures.
QGroupBox* quadro(QWidget* dono, const char* nome, const QString& titulo, const char* prefixo, QLabel** pagas,
                  QLabel** vencidas, QLabel** aVencer, QLabel** total) {
  auto* g = Controle<QGroupBox>(dono, nome);
  g->setTitle(titulo);
  auto* l = new QGridLayout(g);
  const QString p = QLatin1String(prefixo);
  // Each row gives a caption, the end of the label's object name and the address of the page's
  // pointer to fill. With prefix "lbVA" the suffix "AVencer" names lbVAAVencer, the same as its
  // member.
  const struct {
    const char* rotulo;
    const char* sufixo;
    QLabel** valor;
  } linhas[] = {{"Pagas:", "Pagas", pagas},
                {"Vencidas:", "Vencidas", vencidas},
                {"A Vencer:", "AVencer", aVencer},
                {"Total a pagar:", "Total", total}};
  int i = 0;
  for (const auto& x : linhas) {
    l->addWidget(new QLabel(QString::fromUtf8(x.rotulo), g), i, 0);
    *x.valor = new QLabel(g);
    (*x.valor)->setObjectName(p + QLatin1String(x.sufixo));
    (*x.valor)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The row number advances only here, after the caption and the value have both been placed in
    // the same row.
    l->addWidget(*x.valor, i++, 1);
  }
  return g;
}

// Must stay in step with vendasTitulos, entry by entry; both serve the sales grids of the PDV and
// Balcão tabs.
QStringList vendasCampos() {
  return {QStringLiteral("PDV"),      QStringLiteral("DATAVENDA"),  QStringLiteral("HORAVENDA"),
          QStringLiteral("OPERADOR"), QStringLiteral("VALORTOTAL"), QStringLiteral("CANCELADA")};
}
QStringList vendasTitulos() {
  return {QStringLiteral("PDV"),      QStringLiteral("Data"),  QStringLiteral("Hora"),
          QStringLiteral("Operador"), QStringLiteral("Total"), QStringLiteral("Cancelada")};
}
// Must stay in step with itensTitulos. These are column names from SqlItens, so renaming an alias
// there means changing it here too.
QStringList itensCampos() {
  return {QStringLiteral("INDICEVENDA"), QStringLiteral("CODIGO"),     QStringLiteral("PRODUTO"),
          QStringLiteral("PRECOVENDA"),  QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL"),
          QStringLiteral("CANCELADO")};
}
QStringList itensTitulos() {
  return {QStringLiteral("Índice"),    QStringLiteral("Código"),     QStringLiteral("Produto"),
          QStringLiteral("Pr. Venda"), QStringLiteral("Quantidade"), QStringLiteral("Total"),
          QStringLiteral("Cancelado")};
}

}  // namespace

// Creates the tabs, then connects the signals, and finally fills the boxes, which needs all their
// labels to exist. It starts no search itself; Abrir does that.
TPaginaHistorico::TPaginaHistorico(QWidget* dono, THistoricoCliente& historico)
    : QWidget(dono), h_(historico) {
  setObjectName(QStringLiteral("pnHistorico"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  tabs = Controle<QTabWidget>(this, "pgHistorico");
  l->addWidget(tabs);

  // "PDV"
  const TAbaHistorico pdv = abaHistorico(tabs, QStringLiteral("PDV"), "PDV", "");
  edInicio = pdv.inicio;
  edFim = pdv.fim;
  btPesquisarPDV = pdv.pesquisar;
  edHoraInicio = hora(pdv.pagina, "edHoraInicio", h_.HoraInicial());
  edHoraFim = hora(pdv.pagina, "edHoraFim", h_.HoraFinal());
  // The row starts as caption 0, start date 1, "à" 2, end date 3, button 4. Inserting at 2 puts
  // the start time after its date and moves the end date to 4 and the button to 5, so inserting at
  // 5 puts the end time between those two. Swapping the two calls would misplace them.
  pdv.periodo->insertWidget(2, edHoraInicio);
  pdv.periodo->insertWidget(5, edHoraFim);
  // The time fields exist even when hidden, because Periodo reads them in either case.
  edHoraInicio->setVisible(h_.FiltroPorHora());
  edHoraFim->setVisible(h_.FiltroPorHora());

  auto* meio = new QHBoxLayout;
  gradeVendas = grade(pdv.pagina, h_.TBVendas, "gradeVendas", vendasCampos(), vendasTitulos());
  meio->addWidget(gradeVendas, 3);
  auto* parcelas = Controle<QGroupBox>(pdv.pagina, "grParcelas");
  parcelas->setTitle(QStringLiteral(" Parcelas: "));
  auto* lpar = new QVBoxLayout(parcelas);
  gradeParcelas = grade(parcelas, h_.TBParcelas, "gradeParcelas",
                        {QStringLiteral("QUITADA"), QStringLiteral("RECEBIDO_DATA"),
                         QStringLiteral("RECEBIDO_HORA"), QStringLiteral("FORMA"), QStringLiteral("VALOR")},
                        {QStringLiteral("Quitada"), QStringLiteral("Data"), QStringLiteral("Hora"),
                         QStringLiteral("Forma"), QStringLiteral("Valor")});
  auto* recebimento = new QLabel(QStringLiteral("Recebimento"), parcelas);
  recebimento->setAlignment(Qt::AlignCenter);
  lpar->addWidget(recebimento);
  lpar->addWidget(gradeParcelas);
  meio->addWidget(parcelas, 2);
  pdv.coluna->addLayout(meio, 2);

  auto* quadros = new QHBoxLayout;
  // The addresses of the label members are passed so that quadro can create the labels and store
  // them; until then the pointers must not be used.
  quadros->addWidget(quadro(pdv.pagina, "grVendaAtual", QStringLiteral("Venda Atual"), "lbVA", &lbVAPagas,
                            &lbVAVencidas, &lbVAAVencer, &lbVATotal));
  quadros->addWidget(quadro(pdv.pagina, "grTodasVendas", QStringLiteral("Todas as vendas"), "lbTV",
                            &lbTVPagas, &lbTVVencidas, &lbTVAVencer, &lbTVTotal));
  auto* totais = Controle<QGroupBox>(pdv.pagina, "grTotais");
  auto* lt = new QGridLayout(totais);
  lt->addWidget(new QLabel(QStringLiteral("Total Período"), totais), 0, 0);
  lbTotalPeriodo = Controle<QLabel>(totais, "lbTotalPeriodo");
  lt->addWidget(lbTotalPeriodo, 0, 1);
  lt->addWidget(new QLabel(QStringLiteral("Total Cancelado"), totais), 1, 0);
  lbTotalCancelado = Controle<QLabel>(totais, "lbTotalCancelado");
  lt->addWidget(lbTotalCancelado, 1, 1);
  quadros->addWidget(totais);
  pdv.coluna->addLayout(quadros);

  auto* itens = Controle<QGroupBox>(pdv.pagina, "grItens");
  itens->setTitle(QStringLiteral("  Ítens da Compra:"));
  auto* li = new QVBoxLayout(itens);
  gradeItens = grade(itens, h_.TBItens, "gradeItens", itensCampos(), itensTitulos());
  li->addWidget(gradeItens);
  pdv.coluna->addWidget(itens, 2);

  // "Nota Fiscal Eletrônica"
  const TAbaHistorico nfe = abaHistorico(tabs, QStringLiteral("Nota Fiscal Eletrônica"), "NFe", "NFe");
  edInicioNFe = nfe.inicio;
  edFimNFe = nfe.fim;
  btPesquisarNFe = nfe.pesquisar;
  gradeNotas = grade(nfe.pagina, h_.TBNotas, "gradeNotas",
                     {QStringLiteral("DATA"), QStringLiteral("NUMERONOTA"), QStringLiteral("TOTAL"),
                      QStringLiteral("XML"), QStringLiteral("CODVENDA")},
                     {QStringLiteral("DATA"), QStringLiteral("NUMERO NOTA"), QStringLiteral("TOTAL"),
                      QStringLiteral("XML"), QStringLiteral("ID VENDA")});
  nfe.coluna->addWidget(gradeNotas, 1);
  // One list serves as field names and as titles, so these texts must match the column aliases of
  // the TBItensNota statement.
  const QStringList colunasItensNota{QStringLiteral("INDICE"), QStringLiteral("PRODUTO"),
                                     QStringLiteral("QUANT"),  QStringLiteral("VALOR"),
                                     QStringLiteral("TOTAL"),  QStringLiteral("CANCELADO")};
  gradeItensNota = grade(nfe.pagina, h_.TBItensNota, "gradeItensNota", colunasItensNota, colunasItensNota);
  nfe.coluna->addWidget(gradeItensNota, 1);

  // "Balcão": the point-of-sale tab's lists.
  const TAbaHistorico balcao = abaHistorico(tabs, QStringLiteral("Balcão"), "Balcao", "Balcao");
  edInicioBalcao = balcao.inicio;
  edFimBalcao = balcao.fim;
  btPesquisarBalcao = balcao.pesquisar;
  // Tied to the same dataset as the grid of the PDV tab, so a search or a row change there shows
  // here too, and choosing a row here also changes the current sale there.
  gradeVendasBalcao = grade(balcao.pagina, h_.TBVendas, "gradeVendasBalcao", vendasCampos(), vendasTitulos());
  balcao.coluna->addWidget(gradeVendasBalcao, 1);
  gradeItensBalcao = grade(balcao.pagina, h_.TBItens, "gradeItensBalcao", itensCampos(), itensTitulos());
  balcao.coluna->addWidget(gradeItensBalcao, 1);

  connect(btPesquisarPDV, &QPushButton::clicked, this, &TPaginaHistorico::PesquisarPDV);
  connect(btPesquisarNFe, &QPushButton::clicked, this, &TPaginaHistorico::PesquisarNFe);
  connect(btPesquisarBalcao, &QPushButton::clicked, this, &TPaginaHistorico::PesquisarBalcao);
  // Connected after the tabs are added, since QTabWidget already signals a change when it gets its
  // first tab, which would start a search during construction. Index 0 is the PDV tab because it
  // was added first, and each return to it reloads the sales.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 0) PesquisarPDV();
  });
  // Only the current sale's box depends on the row. Passing false avoids querying the other box
  // and the two totals again at each move.
  connect(h_.TBVendas, &zun::data::TDataSet::scrolled, this, [this] { mostraQuadros(false); });
  // While no sales have been loaded, this writes zero figures so that the boxes do not start out
  // blank.
  mostraQuadros(true);
}

// The dates are passed on as typed. A start after the end is not rejected: the between condition
// then matches nothing and the list comes out empty.
TPeriodoHistorico TPaginaHistorico::Periodo() const {
  TPeriodoHistorico p;
  p.inicio = edInicio->date();
  p.fim = edFim->date();
  p.horaInicio = edHoraInicio->time();
  p.horaFim = edHoraFim->time();
  p.porHora = h_.FiltroPorHora();
  return p;
}

// Selecting the tab that is already current sends no signal, so that case has to search directly.
// With the two branches the sales are loaded once, whichever tab was showing.
void TPaginaHistorico::Abrir() {
  if (tabs->currentIndex() != 0)
    tabs->setCurrentIndex(0);  // loads through the tab change
  else
    PesquisarPDV();
  edInicio->setFocus(Qt::OtherFocusReason);
}

// With no Cliente callback set the search runs for client 0. A failed load is reported in a
// message, and the boxes are refreshed afterwards in either case, so that they follow the state
// the sales were left in.
void TPaginaHistorico::PesquisarPDV() {
  const int cliente = Cliente ? Cliente() : 0;
  try {
    h_.CarregarVendas(cliente, Periodo());
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  mostraQuadros(true);
}

// tudo also refreshes the figures that do not depend on the current row: the box of all sales and
// the period's totals. They change with the client or the period, so a new search passes true.
void TPaginaHistorico::mostraQuadros(bool tudo) {
  // With the sales closed there is no current sale to ask about, so the ten labels get the text of
  // an empty sum and no query is made.
  if (!h_.TBVendas->Active()) {
    for (QLabel* l : {lbVAPagas, lbVAVencidas, lbVAAVencer, lbVATotal, lbTVPagas, lbTVVencidas, lbTVAVencer,
                      lbTVTotal, lbTotalPeriodo, lbTotalCancelado})
      l->setText(TSomaParcelas().Texto());
    return;
  }
  const TQuadroParcelas atual = h_.ParcelasVendaAtual();
  lbVAPagas->setText(atual.pagas.Texto());
  lbVAVencidas->setText(atual.vencidas.Texto());
  lbVAAVencer->setText(atual.aVencer.Texto());
  lbVATotal->setText(atual.totalAPagar.Texto());
  if (!tudo) return;
  const TQuadroParcelas todas = h_.ParcelasTodas();
  lbTVPagas->setText(todas.pagas.Texto());
  lbTVVencidas->setText(todas.vencidas.Texto());
  lbTVAVencer->setText(todas.aVencer.Texto());
  lbTVTotal->setText(todas.totalAPagar.Texto());
  lbTotalPeriodo->setText(h_.TotalPeriodo().Texto());
  lbTotalCancelado->setText(h_.TotalCancelado().Texto());
}

// Uses the dates of its own tab, without times, and leaves the sales boxes as they are. An empty
// result and a failed query are told apart: the first returns false and gets the information
// message, the second arrives as an exception and shows its own text.
void TPaginaHistorico::PesquisarNFe() {
  const int cliente = Cliente ? Cliente() : 0;
  try {
    if (!h_.CarregarNotas(cliente, edInicioNFe->date(), edFimNFe->date()))
      messagedlgs(QStringLiteral("Nenhum Registro de Venda Encontrado Nesse Período"), mtInformation, {mbOK});
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
}

void TPaginaHistorico::PesquisarBalcao() {
  messagedlgs(QStringLiteral("Esta Função Não Está Disponivel!!"), mtInformation, {mbOK});
}
