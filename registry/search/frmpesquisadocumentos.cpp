/*
 * Shows one form in three kinds, sales, DAV and notes, with tipo_ choosing the controls, grids and
 * keys. Logica holds the datasets and the import lists; the form gathers its controls into a
 * TFiltro, passes it to Logica and shows the datasets in grids. Dataset signals come back to
 * atualizaBotoes, which keeps the buttons in step with the rows. Sales and DAV can also collect
 * documents for import and show their total, while notes are just searched and chosen. Controls
 * that a kind lacks are tested for null before shared methods use them.
 */
#include "registry/search/frmpesquisadocumentos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/search/largurasgrade.h"

using zun::data::TDataSet;

namespace {

// The status cell of a note painted by its kind; the text stays black.
class TCorSituacao : public QStyledItemDelegate {
 public:
  // Keeps a borrowed pointer to the query, which is read again at each painting.
  TCorSituacao(QObject* dono, TLXQuery* notas) : QStyledItemDelegate(dono), notas_(notas) {}

 protected:
  // Reads the painted row's values through RowValue with the view's row number, because painting
  // covers rows other than the query's current one. This relies on view rows and query rows having
  // the same numbering.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    const zun::data::TField* tipo = notas_->FindField(QStringLiteral("TIPOREGISTRO"));
    const zun::data::TField* status = notas_->FindField(QStringLiteral("STATUSNFE"));
    // Without both fields the cell keeps its default look.
    if (!tipo || !status) return;
    QColor cor;
    // The function that classifies a note also fills the colour through its last argument; its
    // return value is not needed here. A colour left invalid means the note is painted as usual.
    TPesquisaDocumentos::SituacaoNFe(notas_->RowValue(i.row(), tipo->Index()).toInt(),
                                     notas_->RowValue(i.row(), status->Index()).toString(), &cor);
    if (!cor.isValid()) return;
    o->backgroundBrush = cor;
    o->palette.setColor(QPalette::Text, Qt::black);
    o->palette.setColor(QPalette::HighlightedText, Qt::black);
    // A selected cell keeps its status hue, a little darker: darker(115) divides the brightness by
    // 1.15, so 230 becomes 200.
    o->palette.setColor(QPalette::Highlight, cor.darker(115));
  }

 private:
  TLXQuery* notas_;
};

// Puts a caption above a control. The layout moves the control under the new wrapper, so controls
// created earlier as children of the form change parent here, and showing or hiding the wrapper
// would affect both.
QWidget* Rotulado(QWidget* dono, const QString& rotulo, QWidget* controle) {
  auto* w = new QWidget(dono);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  l->addWidget(new QLabel(rotulo, w));
  l->addWidget(controle);
  return w;
}

// Frames a grid in a titled group box, which becomes the grid's parent through the layout.
QWidget* ComTitulo(QWidget* dono, const QString& titulo, QWidget* conteudo) {
  auto* g = new QGroupBox(titulo, dono);
  auto* l = new QVBoxLayout(g);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(conteudo);
  return g;
}

}  // namespace

TFormPesquisaDocumentos::TFormPesquisaDocumentos(QWidget* dono, TTipoDocumentos tipo)
    : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint), tipo_(tipo) {
  const bool vendas = tipo == TTipoDocumentos::Vendas, dav = tipo == TTipoDocumentos::DAV,
             nfe = tipo == TTipoDocumentos::NFe;
  // Created before the controls because the grids bind to its datasets and montaFiltros reads its
  // TBPDV. As a child of the form it is deleted with it.
  Logica = new TPesquisaDocumentos(*RQDados, tipo, this);
  setObjectName(vendas ? QStringLiteral("frmPesquisaVendas")
                : dav  ? QStringLiteral("frmPesquisaDAV")
                       : QStringLiteral("frmPesquisaNFe"));
  setWindowTitle(vendas ? QStringLiteral("Pesquisar Vendas")
                 : dav  ? QStringLiteral("Pesquisar DAV")
                        : QStringLiteral("Pesquisar NFe"));
  lbTitulo = Controle<QLabel>(this, "lbTitulo");
  lbTitulo->setText(nfe ? QStringLiteral("Pesquisar Nota Fiscal Eletrônica") : windowTitle());
  QFont grande = lbTitulo->font();
  grande.setPointSize(grande.pointSize() + 5);
  grande.setBold(true);
  lbTitulo->setFont(grande);

  edPesquisa = Edit(this, "edPesquisa");
  edPesquisa->setMinimumWidth(edPesquisa->fontMetrics().averageCharWidth() * 24);
  TValidadorMaiusculas::Aplicar(edPesquisa);
  DI = Controle<QDateEdit>(this, "DI");
  DF = Controle<QDateEdit>(this, "DF");
  // Both ends of the period start at the current day, so the first search is given today as its
  // start and end.
  for (QDateEdit* d : {DI, DF}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(QDate::currentDate());
  }
  cbPesquisa = Controle<QComboBox>(this, "cbPesquisa");
  // The position in the list is what counts: Pesquisar sends currentIndex as the criterion, so
  // "Valor da Venda" travels as 3 and "<Sem filtro>" as 0. Inserting or reordering entries changes
  // what Logica receives.
  if (vendas)
    cbPesquisa->addItems({QStringLiteral("<Sem filtro>"), QStringLiteral("Cupom Fiscal"),
                          QStringLiteral("Código da Venda"), QStringLiteral("Valor da Venda"),
                          QStringLiteral("Nome Cliente")});
  else if (dav)
    cbPesquisa->addItems({QStringLiteral("<Sem filtro>"), QStringLiteral("Número Ficha"),
                          QStringLiteral("Código do DAV"), QStringLiteral("Valor da Venda"),
                          QStringLiteral("Nome Cliente")});
  else
    cbPesquisa->addItems({QStringLiteral("<Sem filtro>"), QStringLiteral("Código da Nota"),
                          QStringLiteral("Chave NFe"), QStringLiteral("Nome Cliente/Fornecedor")});
  btnPesquisar = Botao(this, "btnPesquisar", QStringLiteral("&Pesquisar"));

  auto* barra = Controle<QWidget>(this, "pnFiltros");
  // Has to follow the creation of the text box, dates, search choice and search button, since it
  // places them in the bar.
  montaFiltros(barra);

  gradeVendas = new TGradeLista(this, Logica->TBVenda, "gradeVendas");
  gradeProdutos = new TGradeLista(this, Logica->TBProdutos, "gradeProdutos");
  if (vendas)
    gradeVendas->Colunas(
        {QStringLiteral("CODVENDA"), QStringLiteral("DATAVENDA"), QStringLiteral("HORAVENDA"),
         QStringLiteral("NUMEROCUPOMFISCAL"), QStringLiteral("DESCONTO_VAL"), QStringLiteral("VALORTOTAL"),
         QStringLiteral("NOMEPDV2"), QStringLiteral("NOMECLIENTE")},
        {QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Nº Cupom"),
         QStringLiteral("Desconto"), QStringLiteral("Total"), QStringLiteral("Origem"),
         QStringLiteral("Cliente")});
  else if (dav)
    gradeVendas->Colunas(
        {QStringLiteral("CODVENDA"), QStringLiteral("IDCAIXA"), QStringLiteral("DATAVENDA"),
         QStringLiteral("HORAVENDA"), QStringLiteral("DESCONTO_VAL"), QStringLiteral("VALORTOTAL"),
         QStringLiteral("VALORSERVICOS"), QStringLiteral("NOMECLIENTE")},
        {QStringLiteral("Código"), QStringLiteral("Ficha"), QStringLiteral("Data"), QStringLiteral("Hora"),
         QStringLiteral("Desc"), QStringLiteral("Total"), QStringLiteral("Tx. Serviço"),
         QStringLiteral("Cliente")});
  else
    gradeVendas->Colunas(
        {QStringLiteral("SITUACAOSTR2"), QStringLiteral("NOTA_NUMERO"), QStringLiteral("ENTRADASAIDA"),
         QStringLiteral("VALORTOTAL"), QStringLiteral("CLIENTEFORNECEDOR"), QStringLiteral("ARQUIVONFE")},
        {QStringLiteral("Status"), QStringLiteral("Nº Nota"), QStringLiteral("Entrada/Saída"),
         QStringLiteral("Total"), QStringLiteral("Cliente / Fornecedor"), QStringLiteral("Chave da NFe")});
  // One width per column, in the order given to Colunas: eight for sales and DAV, six for notes. A
  // column added above needs a width here. The 46 characters leave room for the 44 digits of an
  // NFe key.
  LargurasEmCaracteres(gradeVendas, vendas ? QList<int>{7, 10, 6, 10, 9, 10, 9, 30}
                                    : dav  ? QList<int>{7, 7, 10, 6, 8, 10, 10, 30}
                                           : QList<int>{13, 9, 12, 11, 40, 46});
  // Column 0 is the status text, so the colouring depends on SITUACAOSTR2 staying first. A view
  // does not own its delegate, hence the grid as the parent that deletes it.
  if (nfe) gradeVendas->setItemDelegateForColumn(0, new TCorSituacao(gradeVendas, Logica->TBVenda));
  if (vendas)
    gradeProdutos->Colunas(
        {QStringLiteral("NOMEPRODUTO"), QStringLiteral("PRECOVENDA"), QStringLiteral("QUANTIDADE"),
         QStringLiteral("DESCONTOVALOR"), QStringLiteral("TOTAL"), QStringLiteral("CANCELADO")},
        {QStringLiteral("Item"), QStringLiteral("Preço"), QStringLiteral("Quant"), QStringLiteral("Desc"),
         QStringLiteral("Total"), QStringLiteral("Cancelado")});
  else
    gradeProdutos->Colunas(
        {QStringLiteral("INDICEVENDA"), QStringLiteral("NOMEPRODUTO"),
         nfe ? QStringLiteral("PRECOCUSTO") : QStringLiteral("PRECOVENDA"), QStringLiteral("QUANTIDADE"),
         QStringLiteral("DESCONTOVALOR"), QStringLiteral("TOTAL")},
        {QStringLiteral("Ordem"), QStringLiteral("Item"),
         nfe ? QStringLiteral("Preço Venda") : QStringLiteral("Preço"),
         nfe ? QStringLiteral("Quantidade") : QStringLiteral("Quant"),
         nfe ? QStringLiteral("Desconto") : QStringLiteral("Desc"), QStringLiteral("Total")});
  LargurasEmCaracteres(gradeProdutos, vendas ? QList<int>{22, 8, 6, 7, 8, 9}
                                      : dav  ? QList<int>{5, 20, 9, 7, 8, 9}
                                             : QList<int>{5, 30, 11, 10, 9, 9});
  // A child of the viewport, so the text floats over the empty grid and takes no place in the
  // layout. atualizaBotoes switches it for sales; in the other kinds it stays hidden.
  lbSemVendas = new QLabel(QStringLiteral("<Sem vendas>"), gradeVendas->viewport());
  lbSemVendas->setObjectName(QStringLiteral("lbSemVendas"));
  lbSemVendas->move(12, 12);
  lbSemVendas->setVisible(vendas);

  // The documents on the left, the current one's items (and instalments) on the right, the import
  // lists below; the notes, with their long keys, over their items.
  auto* centro = new QGridLayout;
  if (nfe) {
    centro->addWidget(ComTitulo(this, QStringLiteral("Notas"), gradeVendas), 0, 0);
    centro->addWidget(ComTitulo(this, QStringLiteral("Itens da Nota"), gradeProdutos), 1, 0);
  } else {
    // The documents span rows 0 and 1. Sales items take one row, leaving the cell below for the
    // instalments; DAV items span both.
    centro->addWidget(ComTitulo(this, QStringLiteral("Vendas"), gradeVendas), 0, 0, 2, 1);
    centro->addWidget(ComTitulo(this, QStringLiteral("Produtos"), gradeProdutos), 0, 1, vendas ? 1 : 2, 1);
  }
  if (vendas) {
    gradeParcelas = new TGradeLista(this, Logica->TBParcelas, "gradeParcelas");
    gradeParcelas->Colunas(
        {QStringLiteral("DATA"), QStringLiteral("PARCELA"), QStringLiteral("VALOR"), QStringLiteral("FORMA")},
        {QStringLiteral("Data"), QStringLiteral("Parcela"), QStringLiteral("Valor"),
         QStringLiteral("Finalizadora")});
    LargurasEmCaracteres(gradeParcelas, {10, 8, 10, 20});
    centro->addWidget(ComTitulo(this, QStringLiteral("Condições de Pagamento"), gradeParcelas), 1, 1);
  }
  // The import lists, their buttons and the total exist for sales and DAV. For notes they are not
  // created, which is why Adicionar, Remover, mostraTotal and atualizaBotoes test for them.
  if (!nfe) {
    gradeVI = new TGradeLista(this, Logica->TBVI, "gradeVI");
    gradeVI->Colunas({QStringLiteral("CLIENTE"), QStringLiteral("DESCONTO"), QStringLiteral("VALOR")},
                     {QStringLiteral("Cliente"), QStringLiteral("Desconto"), QStringLiteral("Valor")});
    gradeItens = new TGradeLista(this, Logica->TBItens, "gradeItens");
    gradeItens->Colunas({QStringLiteral("DESCRICAO"), QStringLiteral("PRECOVENDA"),
                         QStringLiteral("QUANTIDADE"), QStringLiteral("DESCONTO"), QStringLiteral("VALOR")},
                        {QStringLiteral("Item"), QStringLiteral("Pr. Venda"), QStringLiteral("Quantidade"),
                         QStringLiteral("Desconto"), QStringLiteral("Valor")});
    LargurasEmCaracteres(gradeVI, {30, 10, 10});
    LargurasEmCaracteres(gradeItens, {22, 9, 10, 8, 9});
    btnAdicionar = Botao(this, "btnAdicionar", QStringLiteral("&Adicionar [F2]"));
    btnRemover = Botao(this, "btnRemover", QStringLiteral("&Remover [F3]"));
    auto* meio = new QHBoxLayout;
    meio->addWidget(btnAdicionar);
    meio->addWidget(btnRemover);
    meio->addStretch(1);
    centro->addLayout(meio, 2, 0, 1, 2);
    centro->addWidget(ComTitulo(this, QStringLiteral("Vendas que serão importadas"), gradeVI), 3, 0);
    centro->addWidget(ComTitulo(this, QStringLiteral("Itens que serão importados"), gradeItens), 3, 1);
    connect(btnAdicionar, &QPushButton::clicked, this, &TFormPesquisaDocumentos::Adicionar);
    connect(btnRemover, &QPushButton::clicked, this, &TFormPesquisaDocumentos::Remover);
    // In the sales search a double click does the same as the add button, with the same checks;
    // DAV documents are added by button or F2.
    if (vendas)
      connect(gradeVendas, &QAbstractItemView::doubleClicked, this, &TFormPesquisaDocumentos::Adicionar);
  }
  // Rows 0 and 1 share the height 3 to 2. With import lists, row 3 also gets 3, and the button row
  // 2 has no stretch, so it stays at its natural height.
  centro->setRowStretch(0, 3);
  centro->setRowStretch(1, 2);
  if (!nfe) {
    centro->setColumnStretch(0, 3);
    centro->setColumnStretch(1, 2);
    centro->setRowStretch(3, 3);
  }

  btnNovoGravar = Botao(this, "btnNovoGravar",
                        vendas ? QStringLiteral("&Importar - [F8]") : QStringLiteral("&OK - [F8]"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("&Cancelar - [Esc]"));
  // Goes through the overridden done, so accepting without a choice keeps the form open.
  connect(btnNovoGravar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(btnNovoGravar);
  rodape->addWidget(btnCancelar);
  if (vendas) {
    cbCFOP = Controle<QComboBox>(this, "cbCFOP");
    cbCFOP->addItems(
        {QStringLiteral("5102"), QStringLiteral("5405"), QStringLiteral("5929"), QStringLiteral("6929")});
    lbDescricao = Controle<QLabel>(this, "lbDescricao");
    lbDescricao->setWordWrap(true);
    lbDescricao->setMinimumHeight(lbDescricao->fontMetrics().lineSpacing() * 3);
    lbDescricao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(cbCFOP, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { lbDescricao->setText(TPesquisaDocumentos::DescricaoCFOP(t)); });
    chkDesconto = Controle<QCheckBox>(this, "chkDesconto");
    chkDesconto->setText(QStringLiteral("Distribuir desconto na venda"));
    chkDesconto->setChecked(true);
    rodape->addWidget(Rotulado(this, QStringLiteral("CFOP a ser usado"), cbCFOP));
    rodape->addWidget(lbDescricao, 1);
    rodape->addWidget(chkDesconto);
  } else {
    rodape->addStretch(1);
  }
  if (!nfe) {
    lbTotal = Controle<QLabel>(this, "lbTotal");
    QFont negrito = lbTotal->font();
    negrito.setBold(true);
    lbTotal->setFont(negrito);
    rodape->addWidget(new QLabel(QStringLiteral("Total: "), this));
    rodape->addWidget(lbTotal);
    mostraTotal();
  }

  auto* l = new QVBoxLayout(this);
  l->addWidget(lbTitulo);
  l->addWidget(barra);
  l->addLayout(centro, 1);
  l->addLayout(rodape);

  // Connected before the first search below, so that its result already sets the buttons.
  // Following the dataset's signals spares each search or row change a separate update.
  for (auto sinal : {&TDataSet::opened, &TDataSet::closed, &TDataSet::rowsChanged})
    connect(Logica->TBVenda, sinal, this, &TFormPesquisaDocumentos::atualizaBotoes);
  if (Logica->TBVI)
    for (auto sinal : {&TDataSet::opened, &TDataSet::rowsChanged, &TDataSet::stateChanged})
      connect(Logica->TBVI, sinal, this, &TFormPesquisaDocumentos::atualizaBotoes);
  connect(btnPesquisar, &QPushButton::clicked, this, &TFormPesquisaDocumentos::Pesquisar);

  // The sales search leaves the task bar free; the other two cover the whole screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    // For sales the height is reduced by the task bar: a screen 1080 high with a bar of 40 gives a
    // form 1040 high.
    const QRect tela = s->geometry();
    setGeometry(tela.left(), tela.top(), tela.width(),
                tela.height() - (vendas ? RQDados->fncalturabarratarefas() : 0));
  }
  // On the application, so the form sees a key before the focused control does. Qt drops the
  // filter when the form is destroyed.
  qApp->installEventFilter(this);
  // The choice is set before its change signal is connected, so setting it does not search; sales
  // and notes search explicitly here. DAV waits for the first showEvent.
  if (vendas) {
    cbPesquisa->setCurrentIndex(1);
    Pesquisar();
  } else if (dav) {
    cbPesquisa->setCurrentIndex(1);
  } else {
    cbPesquisa->setCurrentIndex(1);
    Pesquisar();
  }
  // A change of the search choice or the origin (by the operator) focuses the text and searches.
  connect(cbPesquisa, &QComboBox::currentIndexChanged, this, [this] {
    // DAV searches on a change from any source. The other kinds require the focus on the list, so
    // a change made by code does not start a search.
    if (tipo_ == TTipoDocumentos::DAV || cbPesquisa->hasFocus()) Pesquisar();
  });
  // Sets the first state also for DAV, where no search has run yet to trigger it.
  atualizaBotoes();
}

// Fills the filter bar for the kind and creates the controls that belong to it alone. The period
// goes inside the date group for notes and straight into the bar for the others.
void TFormPesquisaDocumentos::montaFiltros(QWidget* barra) {
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(Rotulado(barra, QStringLiteral("Pesquisar"), edPesquisa), 2);
  if (tipo_ == TTipoDocumentos::NFe) {
    auto* datas = new QGroupBox(QStringLiteral("Filtrar por data de..."), barra);
    datas->setObjectName(QStringLiteral("grpFiltrarData"));
    auto* ld = new QHBoxLayout(datas);
    // Radio buttons exclude each other among siblings of one parent. The separate group boxes
    // therefore keep the choice of date independent from the choice between entry and sale below.
    rbEmissao = Controle<QRadioButton>(datas, "rbEmissao");
    rbEmissao->setText(QStringLiteral("Emissão"));
    rbEmissao->setChecked(true);
    rbEntradaData = Controle<QRadioButton>(datas, "rbEntradaData");
    rbEntradaData->setText(QStringLiteral("Entrada"));
    rbImportacao = Controle<QRadioButton>(datas, "rbImportacao");
    rbImportacao->setText(QStringLiteral("Importação"));
    chkIgnorarDatas = Controle<QCheckBox>(datas, "chkIgnorarDatas");
    chkIgnorarDatas->setText(QStringLiteral("Ignorar datas"));
    for (QWidget* w : {static_cast<QWidget*>(rbEmissao), static_cast<QWidget*>(rbEntradaData),
                       static_cast<QWidget*>(rbImportacao), static_cast<QWidget*>(DI),
                       static_cast<QWidget*>(DF), static_cast<QWidget*>(chkIgnorarDatas)})
      ld->addWidget(w);
    l->addWidget(datas, 3);
    auto* nota = new QGroupBox(QStringLiteral("Nota de..."), barra);
    nota->setObjectName(QStringLiteral("grpNotaDe"));
    grpNotaDe = nota;
    auto* ln = new QHBoxLayout(nota);
    rbEntrada = Controle<QRadioButton>(nota, "rbEntrada");
    rbEntrada->setText(QStringLiteral("Entrada (Compra)"));
    rbSaida = Controle<QRadioButton>(nota, "rbSaida");
    rbSaida->setText(QStringLiteral("Venda (Saída)"));
    rbSaida->setChecked(true);
    ln->addWidget(rbEntrada);
    ln->addWidget(rbSaida);
    l->addWidget(nota, 2);
    // clicked comes from the operator and not from setChecked, so ticking the box by code does not
    // search.
    connect(chkIgnorarDatas, &QCheckBox::clicked, this, &TFormPesquisaDocumentos::Pesquisar);
  } else {
    l->addWidget(Rotulado(barra, QStringLiteral("Início"), DI));
    l->addWidget(Rotulado(barra, QStringLiteral("Fim"), DF));
  }
  if (tipo_ == TTipoDocumentos::Vendas) {
    comboPDV = Controle<QComboBox>(barra, "comboPDV");
    comboPDV->addItem(QStringLiteral("<Todos os PDVs>"), TPesquisaDocumentos::TodosPdvs);
    TLXQuery* pdv = Logica->TBPDV;
    for (pdv->First(); !pdv->Eof(); pdv->Next())
      comboPDV->addItem(pdv->FieldByName(QStringLiteral("NOME")).AsString(),
                        pdv->FieldByName(QStringLiteral("CODPDV")).AsInteger());
    comboPDV->addItem(QStringLiteral("<Balcão>"), -1);
    comboPDV->setCurrentIndex(0);
    connect(comboPDV, &QComboBox::currentIndexChanged, this, [this] {
      // A change made by code, without the focus, does not search.
      if (comboPDV->hasFocus()) Pesquisar();
    });
    l->addWidget(Rotulado(barra, QStringLiteral("Origem Venda"), comboPDV), 1);
  }
  l->addWidget(Rotulado(barra, QStringLiteral("Pesquisar por..."), cbPesquisa), 1);
  l->addWidget(btnPesquisar, 0, Qt::AlignBottom);
  if (tipo_ == TTipoDocumentos::Vendas) {
    chkNResumido = Controle<QCheckBox>(barra, "chkNResumido");
    chkNResumido->setText(QStringLiteral("Incluir nomes resumidos"));
    l->addWidget(chkNResumido, 0, Qt::AlignBottom);
  }
}

// Builds a fresh filter from the controls on each call. Fields whose controls the kind lacks keep
// the defaults of TFiltro.
void TFormPesquisaDocumentos::Pesquisar() {
  TPesquisaDocumentos::TFiltro f;
  f.di = DI->date();
  f.df = DF->date();
  f.criterio = cbPesquisa->currentIndex();
  f.texto = edPesquisa->text();
  if (comboPDV) f.pdv = comboPDV->currentData().toInt();
  if (tipo_ == TTipoDocumentos::NFe) {
    // Encodes the chosen date as 0 for issue, 1 for entry and 2 for import; with rbEmissao checked
    // neither test holds and the result is 0.
    f.dataPor = rbEntradaData->isChecked() ? 1 : rbImportacao->isChecked() ? 2 : 0;
    f.ignorarDatas = chkIgnorarDatas->isChecked();
    f.entrada = rbEntrada->isChecked();
  }
  Logica->Pesquisar(f);
  // Focus returns to the text with its content selected, so the next typing replaces the old
  // search.
  edPesquisa->setFocus();
  edPesquisa->selectAll();
}

// Adds the current document to the import lists. F2 calls this directly, without going through the
// button, so the enabled state is tested here as well; it stands for having a current document.
void TFormPesquisaDocumentos::Adicionar() {
  if (!btnAdicionar || !btnAdicionar->isEnabled()) return;
  // An exported sale may still be added after a yes, whereas one already in the list is refused
  // outright.
  if (Logica->Exportada() &&
      messagedlgs(QStringLiteral("Esta venda já foi exportada para outra NFe, deseja continuar?"), mtWarning,
                  {mbYes, mbNo}) != mrYes)
    return;
  if (Logica->Inserida()) {
    messagedlgs(QStringLiteral("Esta venda já foi inserida"), mtInformation, {mbOK});
    return;
  }
  // The short names option exists in the sales search, so DAV passes false.
  Logica->Adicionar(chkNResumido && chkNResumido->isChecked());
  mostraTotal();
}

// Takes a sale out of the import list after a confirmation. As with Adicionar, F3 arrives here
// directly and the button's state stands for a list with rows.
void TFormPesquisaDocumentos::Remover() {
  if (!btnRemover || !btnRemover->isEnabled()) return;
  if (messagedlgs(QStringLiteral("Deseja remover essa venda da lista de inserção?"), mtConfirmation,
                  {mbYes, mbNo}) != mrYes)
    return;
  // Logica changes the list first; the total shown next is read from its vTotal.
  Logica->Remover();
  mostraTotal();
}

void TFormPesquisaDocumentos::mostraTotal() {
  // With Brazilian separators the mask shows 1234.5 as "R$ 1.234,50".
  if (lbTotal)
    lbTotal->setText(QStringLiteral("R$ ") +
                     FormatFloat(QStringLiteral("#,##0.00"), Logica->vTotal, FormatoBrasil()));
}

// Derives the buttons and the empty notice from the datasets alone, so it can be called at any
// time after the controls exist. TBVI is read just when btnRemover exists, that is, when the kind
// has import lists.
void TFormPesquisaDocumentos::atualizaBotoes() {
  const bool temVendas = Logica->TBVenda->Active() && !Logica->TBVenda->IsEmpty();
  if (btnAdicionar) btnAdicionar->setEnabled(temVendas);
  if (btnRemover) btnRemover->setEnabled(Logica->TBVI->Active() && !Logica->TBVI->IsEmpty());
  if (tipo_ == TTipoDocumentos::Vendas) lbSemVendas->setVisible(!temVendas);
}

// Text of a field in the current document, or an empty string when the result is closed, has no
// rows or lacks the field. The numeric getters below turn that empty string into 0, so a caller
// cannot tell a missing value from a stored 0.
QString TFormPesquisaDocumentos::valorCorrente(const char* campo) const {
  TLXQuery* v = Logica->TBVenda;
  if (!v->Active() || v->IsEmpty()) return {};
  const zun::data::TField* f = v->FindField(QLatin1String(campo));
  return f ? f->AsString() : QString();
}

int TFormPesquisaDocumentos::CODPDV() const { return valorCorrente("CODPDV").toInt(); }
int TFormPesquisaDocumentos::CODVENDA() const { return valorCorrente("CODVENDA").toInt(); }
int TFormPesquisaDocumentos::COD_CLI() const { return valorCorrente("COD_CLI").toInt(); }
QString TFormPesquisaDocumentos::ARQUIVONFE() const { return valorCorrente("ARQUIVONFE"); }
// Empty in the kinds without a CFOP list.
QString TFormPesquisaDocumentos::CFOP() const { return cbCFOP ? cbCFOP->currentText() : QString(); }
bool TFormPesquisaDocumentos::DistribuirDesconto() const { return chkDesconto && chkDesconto->isChecked(); }

// The OK button and F8 both end here. Just an accept needs a choice; cancelling passes straight to
// QDialog.
void TFormPesquisaDocumentos::done(int r) {
  if (r == QDialog::Accepted && !Logica->TemEscolha()) {
    messagedlgs(QStringLiteral("É necessário escolher uma venda."), mtInformation, {mbOK});
    edPesquisa->setFocus();
    return;
  }
  QDialog::done(r);
}

void TFormPesquisaDocumentos::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The flag limits the DAV search to the first showing, so showing the form again keeps the
  // result and the current row.
  if (mostrado_) return;
  mostrado_ = true;
  if (tipo_ == TTipoDocumentos::DAV) Pesquisar();
}

// Handles the form's keys before the focused control. Returning true consumes the key; false lets
// the control act on it.
bool TFormPesquisaDocumentos::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(alvo, evento);
  // Qt delivers a key to the QWindow before the widget; the cast skips that first pass, so a key
  // is not handled twice. Keys of message boxes belong to another window and pass through.
  auto* w = qobject_cast<QWidget*>(alvo);
  if (!w || w->window() != this) return QDialog::eventFilter(alvo, evento);
  auto* e = static_cast<QKeyEvent*>(evento);
  // A date edit holds an inner line edit, so the parent is compared too and a key counts whichever
  // of the two receives it.
  const bool naBusca =
      w == edPesquisa || w == DI || w == DF || w->parentWidget() == DI || w->parentWidget() == DF;
  switch (e->key()) {
    case Qt::Key_F8:
      if (btnNovoGravar->isEnabled()) btnNovoGravar->click();
      return true;
    case Qt::Key_F2:
      // Notes have no import list, so F2 and F3 go on to the focused control.
      if (tipo_ == TTipoDocumentos::NFe) return false;
      Adicionar();
      return true;
    case Qt::Key_F3:
      if (tipo_ == TTipoDocumentos::NFe) return false;
      Remover();
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Outside the search fields Enter is left to the control, so a focused button can still
      // react to it.
      if (!naBusca) return false;
      Pesquisar();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // From the text box the arrows move through the documents without leaving it. In a date
      // field they do the same instead of stepping the date, unless the result is closed, when the
      // date edit gets the key.
      if (!naBusca || !Logica->TBVenda->Active()) return false;
      if (e->key() == Qt::Key_Up)
        Logica->TBVenda->Prior();
      else
        Logica->TBVenda->Next();
      return true;
    default:
      return false;
  }
}
