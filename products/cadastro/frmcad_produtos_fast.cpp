// The quick registration's widgets: the title bar, the search card and the registration card
// with its main and prices cards, the bindings to the edit dataset, and the displays that follow
// it (status, figures, list counts). The actions live in frmcad_produtos_fast_acoes.cpp.
#include "products/cadastro/frmcad_produtos_fast.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"
#include "products/cadastro/cadastroprodutos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"

using zun::data::TDataSet;
using zun::data::TFieldType;

namespace {

// Windows colour values (blue in the high byte) as Qt colours.
QColor corWindows(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Blocked rows of the search list, when not selected: their own background and text colours.
class TCorBloqueado : public QStyledItemDelegate {
 public:
  // The dataset is borrowed, not owned, and is read on every paint, so it has to live as long as
  // the delegate.
  TCorBloqueado(TDataSet* d, QObject* dono) : QStyledItemDelegate(dono), dados_(d) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    // The base call comes first because it fills in the state, the palette and the brushes; the
    // blocked colours are laid over them afterwards and would be overwritten in the other order.
    QStyledItemDelegate::initStyleOption(o, i);
    zun::data::TField* f = dados_->FindField(QStringLiteral("DESATIVADO"));
    // A dataset without the DESATIVADO column, or a selected row, keeps the base look, so the
    // selection stays visible on blocked products too.
    if (!f || (o->state & QStyle::State_Selected)) return;
    // The value is read by the number of the row being painted, not from the current record. This
    // relies on the rows of the view and those of the dataset having the same order.
    if (dados_->RowValue(i.row(), f->Index()).toInt() != 0) {
      // 12171775 is B9B9FF in hexadecimal. corWindows takes the low byte as red, so the background
      // becomes red 255, green 185, blue 185, a light red.
      o->backgroundBrush = corWindows(12171775);
      o->palette.setColor(QPalette::Text, corWindows(4210816));
    }
  }

 private:
  TDataSet* dados_;
};

// A fixed list of a drop-down: its texts and the values stored.
zun::data::TMemTable* listaFixa(QObject* dono, const QList<QPair<QString, int>>& itens) {
  // The table is a child of dono, so callers pass it straight to a binding and never delete it.
  auto* t = new zun::data::TMemTable(dono);
  t->AddField(QStringLiteral("VALOR"), TFieldType::ftInteger);
  t->AddField(QStringLiteral("TEXTO"), TFieldType::ftString, 200);
  // The columns are declared before this call and the rows are appended after it, since a row
  // needs the columns to exist.
  t->CreateDataSet();
  for (const auto& [texto, valor] : itens) {
    t->Append();
    t->FieldByName(QStringLiteral("VALOR")).SetAsInteger(valor);
    t->FieldByName(QStringLiteral("TEXTO")).SetAsString(texto);
    t->Post();
  }
  return t;
}

QLabel* rotulo(QWidget* dono, const QString& texto) { return new QLabel(texto, dono); }

QPushButton* botaoPequeno(QWidget* dono, const char* nome, const QString& caption, const QString& dica = {}) {
  QPushButton* b = Botao(dono, nome, caption);
  b->setToolTip(dica);
  // The width is the caption's own width plus 16 pixels, with 28 as the least, so "X" and "..."
  // remain easy to hit. It is measured from the button's font, hence after the button is made.
  b->setFixedWidth(qMax(28, b->fontMetrics().horizontalAdvance(caption) + 16));
  return b;
}

// A drop-down with its registry button and, when asked, its clear button, on one line.
QWidget* linha(QWidget* dono, QWidget* principal, std::initializer_list<QWidget*> botoes) {
  auto* w = new QWidget(dono);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  // The main widget alone has a stretch, so it takes all spare width while the buttons keep
  // theirs. Putting the widgets in this layout also makes w their parent, in place of the card
  // they were created on.
  h->addWidget(principal, 1);
  for (QWidget* b : botoes) h->addWidget(b);
  return w;
}

}  // namespace

TfrmCad_Produtos_Fast::TfrmCad_Produtos_Fast(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmCad_Produtos_Fast"));
  setWindowTitle(QStringLiteral("Cadastro de Produtos"));
  // A frameless window has no system title bar, so montaTitulo supplies the caption and the
  // minimise and close buttons.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // The logic has to exist before anything else: the binder, the list grid and its row colours all
  // take its datasets when they are built. RQDados is dereferenced here, so the data module must
  // be there before the form.
  logica_ = new TCadastroProdutos(*RQDados, this);
  logica_->Abrir();
  ligacoes_ = new zun::data::TDataBinder(logica_->TBPEdit, this);

  cardPanel = Controle<QStackedWidget>(this, "cardPanel");
  cardPanel->addWidget(montaPesquisa());
  cardPanel->addWidget(montaCadastro());
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(1, 1, 1, 1);
  l->setSpacing(0);
  l->addWidget(montaTitulo());
  l->addWidget(cardPanel, 1);
  setStyleSheet(QStringLiteral("TfrmCad_Produtos_Fast { border: 1px solid #404040; }"));
  resize(1000, 660);

  // The bindings come after both cards, because they need every edit and drop-down to exist.
  // During this call ligaListas finds no output tax table yet and leaves cbICMS unbound;
  // carregaTributos creates the table two steps later and binds it.
  liga();
  conecta();
  carregaTributos();
  // These labels are made in montaPrecos, so their captions can only be set once the cards are
  // built.
  lbRevendaA->setText(logica_->CaptionRevenda(QLatin1Char('A')));
  lbRevendaB->setText(logica_->CaptionRevenda(QLatin1Char('B')));
  lbRevendaC->setText(logica_->CaptionRevenda(QLatin1Char('C')));
  lbRevendaD->setText(logica_->CaptionRevenda(QLatin1Char('D')));
  cardPanel->setCurrentWidget(cardPesquisa);
  // Abrir opened the lists before liga connected their signals, so those first signals reached
  // nobody. The list count and the status are therefore brought up to date by hand once.
  atualizaLista();
  atualizaStatus();
}

// The logic and the binder are children of the form, so Qt deletes them with it and nothing is
// freed here.
TfrmCad_Produtos_Fast::~TfrmCad_Produtos_Fast() = default;

QWidget* TfrmCad_Produtos_Fast::montaTitulo() {
  auto* barra = Controle<QWidget>(this, "pnTitulo");
  // A plain child widget does not paint the Window colour of its palette by itself; without this
  // the blue bar would not show.
  barra->setAutoFillBackground(true);
  QPalette p = barra->palette();
  p.setColor(QPalette::Window, QColor(0x2B, 0x57, 0x9A));
  p.setColor(QPalette::WindowText, Qt::white);
  barra->setPalette(p);
  lbTitulo = Controle<QLabel>(barra, "lbTitulo");
  lbTitulo->setText(QStringLiteral("Cadastro de Produtos"));
  lbTitulo->setStyleSheet(QStringLiteral("color: white;"));
  QFont f = lbTitulo->font();
  f.setBold(true);
  lbTitulo->setFont(f);
  btMinimizar = botaoPequeno(barra, "btMinimizar", QStringLiteral("_"), QStringLiteral("Minimizar"));
  btFecharForm = botaoPequeno(barra, "btFecharForm", QStringLiteral("X"), QStringLiteral("Fechar"));
  // Clicking a title button must not pull the keyboard focus out of the field being typed in.
  for (QPushButton* b : {btMinimizar, btFecharForm}) b->setFocusPolicy(Qt::NoFocus);
  auto* h = new QHBoxLayout(barra);
  h->setContentsMargins(8, 3, 3, 3);
  h->addWidget(lbTitulo);
  h->addStretch();
  h->addWidget(btMinimizar);
  h->addWidget(btFecharForm);
  connect(btMinimizar, &QPushButton::clicked, this, [] {
    // Every visible top-level window is minimised, so the main window does not stay behind when
    // this dialog goes down. Hidden windows are skipped because showMinimized would bring them
    // into view.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->showMinimized();
  });
  connect(btFecharForm, &QPushButton::clicked, this, &QDialog::reject);
  return barra;
}

QWidget* TfrmCad_Produtos_Fast::montaPesquisa() {
  cardPesquisa = Controle<QWidget>(this, "cardPesquisa");
  QWidget* c = cardPesquisa;
  edCodigo = Edit(c, "edCodigo", 120);
  TValidadorMaiusculas::Aplicar(edCodigo);
  edCodigo->setPlaceholderText(QStringLiteral("Código ou nome do produto"));
  QFont grande = edCodigo->font();
  grande.setPointSize(grande.pointSize() + 4);
  edCodigo->setFont(grande);
  btPesquisar = Controle<QToolButton>(c, "btPesquisar");
  btPesquisar->setText(QStringLiteral("Pesquisar"));
  // The button has no action of its own: with InstantPopup a press opens the menu at once.
  btPesquisar->setPopupMode(QToolButton::InstantPopup);
  auto* menuPesquisa = new QMenu(btPesquisar);
  acPesquisarPreco = menuPesquisa->addAction(QStringLiteral("Pesquisar pelo Preço"));
  btPesquisar->setMenu(menuPesquisa);

  grProdutos = new TGradeLista(c, logica_->TBProdutos, "grProdutos");
  // Fields and captions pair up by position, and the marked column and the widths below use the
  // same indexes. A column added or moved here has to be changed in both lists and in those calls.
  grProdutos->Colunas({QStringLiteral("DESATIVADO"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
                       QStringLiteral("PRECOVENDA"), QStringLiteral("ESTOQUE")},
                      {QStringLiteral("Bloqueado"), QStringLiteral("Código"), QStringLiteral("Nome"),
                       QStringLiteral("Preço Venda"), QStringLiteral("Estoque")});
  grProdutos->ColunaMarcada(0);
  // Products can be edited in the list itself. Typing on a cell or clicking a selected one starts
  // the edit; a double click is not among the triggers.
  grProdutos->Modelo()->ReadOnly = false;
  grProdutos->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // A view does not own its delegate, so the grid is passed as the parent that frees it.
  grProdutos->setItemDelegate(new TCorBloqueado(logica_->TBProdutos, grProdutos));
  grProdutos->setColumnWidth(0, 70);
  grProdutos->setColumnWidth(1, 140);
  grProdutos->setColumnWidth(2, 360);
  grProdutos->setColumnWidth(3, 120);
  grProdutos->horizontalHeader()->setSectionsClickable(true);
  // With this policy the right-click menu is made of the actions added to the grid further down,
  // so a new tool appears there only after its own addAction on the grid.
  grProdutos->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The label sits on the viewport, the area where rows are drawn, and belongs to no layout, which
  // is why it is moved and sized by hand. atualizaLista shows it only while the list has no rows.
  lbVazio_ = new QLabel(QStringLiteral("<Produtos>"), grProdutos->viewport());
  lbVazio_->setObjectName(QStringLiteral("lbVazio"));
  lbVazio_->setStyleSheet(QStringLiteral("color: gray;"));
  lbVazio_->move(8, 8);
  lbVazio_->adjustSize();

  lbQuantidade = Controle<QLabel>(c, "lbQuantidade");
  btEditar = Botao(c, "btEditar", QStringLiteral("[F2] Editar"));
  btNovoCodigo = Botao(c, "btNovoCodigo", QStringLiteral("Novo código"));
  btBalanca = Botao(c, "btBalanca", QStringLiteral("Balança"));
  btCargaPDV = Botao(c, "btCargaPDV", QStringLiteral("Carga PDV"));
  btEtiquetas = Botao(c, "btEtiquetas", QStringLiteral("Etiquetas"));
  btConfiguracao = Controle<QToolButton>(c, "btConfiguracao");
  btConfiguracao->setText(QStringLiteral("Configuração"));
  btConfiguracao->setPopupMode(QToolButton::InstantPopup);
  auto* menuConfig = new QMenu(btConfiguracao);
  acGeraEAN = menuConfig->addAction(QStringLiteral("Geração de Código EAN"));
  acImportarNCM = menuConfig->addAction(QStringLiteral("Importar NCM"));
  btConfiguracao->setMenu(menuConfig);
  btMenuLista = Controle<QToolButton>(c, "btMenuLista");
  btMenuLista->setText(QStringLiteral("Ferramentas"));
  btMenuLista->setPopupMode(QToolButton::InstantPopup);
  auto* menuLista = new QMenu(btMenuLista);
  acGerarEtiquetas = menuLista->addAction(QStringLiteral("Gerar Etiquetas"));
  acGerarEtiquetas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  // The shortcut works only while the focus is in a widget that holds the action, or in one of its
  // children. Adding the action to the search card as well makes Ctrl+E work from the search box,
  // while the registration card does not react to it.
  acGerarEtiquetas->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  acPrecoVenda = menuLista->addAction(QStringLiteral("Preço venda"));
  btMenuLista->setMenu(menuLista);
  grProdutos->addAction(acGerarEtiquetas);
  grProdutos->addAction(acPrecoVenda);
  c->addAction(acGerarEtiquetas);
  lbItensPDV = Controle<QLabel>(c, "lbItensPDV");
  lbItensPDV->setText(QStringLiteral("Itens para enviar ao PDV"));
  lbContaPDV = Controle<QLabel>(c, "lbContaPDV");
  QFont fc = lbContaPDV->font();
  fc.setPointSize(fc.pointSize() + 6);
  fc.setBold(true);
  lbContaPDV->setFont(fc);
  lbContaPDV->setAlignment(Qt::AlignCenter);

  // The inner layouts are created without a parent. Each one gets its owner when addLayout puts it
  // in an outer layout, up to the one installed on the card.
  auto* busca = new QHBoxLayout;
  busca->addWidget(edCodigo, 1);
  busca->addWidget(btPesquisar);
  busca->addWidget(btNovoCodigo);
  auto* ferramentas = new QVBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{btBalanca, btCargaPDV, btEtiquetas, btConfiguracao, btMenuLista})
    ferramentas->addWidget(w);
  ferramentas->addStretch();
  ferramentas->addWidget(lbItensPDV, 0, Qt::AlignHCenter);
  ferramentas->addWidget(lbContaPDV);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(lbQuantidade);
  rodape->addStretch();
  rodape->addWidget(btEditar);
  auto* esquerda = new QVBoxLayout;
  esquerda->addLayout(busca);
  esquerda->addWidget(grProdutos, 1);
  esquerda->addLayout(rodape);
  auto* h = new QHBoxLayout(c);
  h->addLayout(esquerda, 1);
  h->addLayout(ferramentas);
  return c;
}

QWidget* TfrmCad_Produtos_Fast::montaCadastro() {
  cardCadastro = Controle<QWidget>(this, "cardCadastro");
  QWidget* c = cardCadastro;
  lbCodigoProduto = Controle<QLabel>(c, "lbCodigoProduto");
  QFont grande = lbCodigoProduto->font();
  grande.setPointSize(grande.pointSize() + 10);
  grande.setBold(true);
  lbCodigoProduto->setFont(grande);
  lbCodigoProduto->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbCodigoProduto->setToolTip(QStringLiteral("Código do produto"));
  btCopiarCodigo = Botao(c, "btCopiarCodigo", QStringLiteral("Copiar Código"));
  btCopiarCodigo->setFocusPolicy(Qt::NoFocus);
  lbBloqueadoImg = Controle<QLabel>(c, "lbBloqueadoImg");
  lbBloqueadoImg->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  lbBloqueado = Controle<QLabel>(c, "lbBloqueado");
  lbBloqueado->setText(QStringLiteral("Item bloqueado"));
  lbBloqueado->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));

  // The main and prices pages share one product code above and one button bar below, because only
  // this inner stack changes page. Both pages edit the same record, so going from one to the other
  // saves and loses nothing.
  cardCadastroInterno = Controle<QStackedWidget>(c, "cardCadastroInterno");
  cardCadastroInterno->addWidget(montaPrincipal());
  cardCadastroInterno->addWidget(montaPrecos());

  btGravar = Botao(c, "btGravar", QStringLiteral("[F8] SALVAR"));
  btCancelar = Botao(c, "btCancelar", QStringLiteral("[ESC] CANCELAR"));
  btGrade = Botao(c, "btGrade", QStringLiteral("[F4] GRADE"));
  btBloquear = Botao(c, "btBloquear", QStringLiteral("DESBLOQUEAR"));
  // The minimum width is taken while the button holds the longer of its two captions. When
  // atualizaStatus changes it to "BLOQUEAR" the button keeps its size and the bar does not shift.
  btBloquear->setMinimumWidth(btBloquear->sizeHint().width());
  ckEmitirEtiquetas = Controle<QCheckBox>(c, "ckEmitirEtiquetas");
  ckEmitirEtiquetas->setText(QStringLiteral("Emitir etiquetas"));
  lbCirculo = Controle<QLabel>(c, "lbCirculo");
  lbCirculo->setFixedSize(16, 16);
  lbStatus = Controle<QLabel>(c, "lbStatus");
  lbStatus->setMinimumWidth(80);
  lbStatus->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the form watches the mouse events of the label and of the
  // circle beside it through its event filter.
  lbStatus->installEventFilter(this);
  lbCirculo->installEventFilter(this);

  auto* topo = new QHBoxLayout;
  topo->addWidget(lbCodigoProduto);
  topo->addWidget(btCopiarCodigo);
  topo->addStretch();
  topo->addWidget(lbBloqueadoImg);
  topo->addWidget(lbBloqueado);
  auto* barra = new QHBoxLayout;
  barra->addWidget(btGravar);
  barra->addWidget(btCancelar);
  barra->addWidget(btGrade);
  barra->addWidget(btBloquear);
  barra->addWidget(ckEmitirEtiquetas);
  barra->addStretch();
  barra->addWidget(lbCirculo);
  barra->addWidget(lbStatus);
  auto* v = new QVBoxLayout(c);
  v->addLayout(topo);
  v->addWidget(cardCadastroInterno, 1);
  v->addLayout(barra);
  return c;
}

QWidget* TfrmCad_Produtos_Fast::montaPrincipal() {
  cardEdicaoPrincipal = Controle<QWidget>(this, "cardEdicaoPrincipal");
  QWidget* c = cardEdicaoPrincipal;
  edNome = Edit(c, "edNome", 120);
  TValidadorMaiusculas::Aplicar(edNome);
  edNomePeq = Edit(c, "edNomePeq", 30);
  TValidadorMaiusculas::Aplicar(edNomePeq);
  edGTIN = Edit(c, "edGTIN", 60);
  btGTIN = botaoPequeno(c, "btGTIN", QStringLiteral("..."), QStringLiteral("Copiar o código do produto"));
  cbNCM = Controle<QComboBox>(c, "cbNCM");
  // The box must become editable before the calls below: until then the combo has no line edit and
  // completer() returns null.
  cbNCM->setEditable(true);
  // The drop-down shows each code with its description; the box holds the code.
  cbNCM->setModel(new QStandardItemModel(0, 2, cbNCM));
  // The popup is a table so that it can show two columns. Rows are selected whole, and the combo
  // takes its text from column 0 of the model, the code.
  auto* vistaNCM = new QTableView(cbNCM);
  vistaNCM->horizontalHeader()->hide();
  vistaNCM->verticalHeader()->hide();
  vistaNCM->setShowGrid(false);
  vistaNCM->setSelectionBehavior(QAbstractItemView::SelectRows);
  vistaNCM->setWordWrap(false);
  vistaNCM->horizontalHeader()->setStretchLastSection(true);
  // The box itself is narrow, so the popup gets its own minimum width to leave room for the
  // descriptions.
  vistaNCM->setMinimumWidth(520);
  cbNCM->setView(vistaNCM);
  // Pressing Enter on a code that is not in the list leaves it as text in the box and adds no
  // item, so the drop-down goes on showing only what came from the table.
  cbNCM->setInsertPolicy(QComboBox::NoInsert);
  cbNCM->completer()->setCompletionMode(QCompleter::PopupCompletion);
  btNCM = botaoPequeno(c, "btNCM", QStringLiteral("..."), QStringLiteral("Pesquisar NCM"));
  cbICMS = Controle<QComboBox>(c, "cbICMS");
  btICMS = botaoPequeno(c, "btICMS", QStringLiteral("..."), QStringLiteral("Cadastro de tributos de saída"));
  cbCFOP = Controle<QComboBox>(c, "cbCFOP");
  btCFOP = botaoPequeno(c, "btCFOP", QStringLiteral("..."), QStringLiteral("Cadastro de CFOP"));
  btLimpaCFOP = botaoPequeno(c, "btLimpaCFOP", QStringLiteral("X"), QStringLiteral("Limpar"));
  cbCSOSN = Controle<QComboBox>(c, "cbCSOSN");
  cbUnidade = Controle<QComboBox>(c, "cbUnidade");
  cbUnidade->setMaxVisibleItems(20);
  btUnidade = botaoPequeno(c, "btUnidade", QStringLiteral("..."), QStringLiteral("Cadastro de unidades"));
  btLimpaUnidade = botaoPequeno(c, "btLimpaUnidade", QStringLiteral("X"), QStringLiteral("Limpar"));
  edEstoque = Edit(c, "edEstoque");
  TFiltroDecimal::Instalar(edEstoque);
  lbEstoque = rotulo(c, QStringLiteral("Estoque"));
  lbEstoque->setObjectName(QStringLiteral("lbEstoque"));
  edValidadeBalanca = Edit(c, "edValidadeBalanca");
  // Only whole numbers are accepted, and at most four digits. The edit is the validator's parent
  // and frees it.
  edValidadeBalanca->setValidator(new QIntValidator(0, 9999, edValidadeBalanca));
  cbOrigem = Controle<QComboBox>(c, "cbOrigem");
  cbCST = Controle<QComboBox>(c, "cbCST");
  cbCST->setEditable(true);
  cbCST->setInsertPolicy(QComboBox::NoInsert);
  // A CST has three characters, the origin and two for the taxation, so typing stops there. The
  // line edit exists only because the combo was made editable first.
  cbCST->lineEdit()->setMaxLength(3);
  ckPesagem = Controle<QCheckBox>(c, "ckPesagem");
  // The ampersand makes the 1 a mnemonic, so Alt+1 reaches this box from the keyboard.
  ckPesagem->setText(QStringLiteral("&1 - Balança"));
  ckPermiteDesconto = Controle<QCheckBox>(c, "ckPermiteDesconto");
  ckPermiteDesconto->setText(QStringLiteral("Não permite Desconto"));
  cbSetor = Controle<QComboBox>(c, "cbSetor");
  btSetor = botaoPequeno(c, "btSetor", QStringLiteral("..."), QStringLiteral("Cadastro de setores"));
  btLimpaSetor = botaoPequeno(c, "btLimpaSetor", QStringLiteral("X"), QStringLiteral("Limpar"));
  lbFotoSetor = Controle<QLabel>(c, "lbFotoSetor");
  lbFotoSetor->setFixedSize(40, 40);
  lbFotoSetor->setScaledContents(true);
  cbCategoria = Controle<QComboBox>(c, "cbCategoria");
  btCategoria =
      botaoPequeno(c, "btCategoria", QStringLiteral("..."), QStringLiteral("Cadastro de categorias"));
  btLimpaCategoria = botaoPequeno(c, "btLimpaCategoria", QStringLiteral("X"), QStringLiteral("Limpar"));
  cbSubcategoria = Controle<QComboBox>(c, "cbSubcategoria");
  btSubcategoria =
      botaoPequeno(c, "btSubcategoria", QStringLiteral("..."), QStringLiteral("Cadastro de subcategorias"));
  btLimpaSubcategoria = botaoPequeno(c, "btLimpaSubcategoria", QStringLiteral("X"), QStringLiteral("Limpar"));
  cbReferencia = Controle<QComboBox>(c, "cbReferencia");
  btReferencia =
      botaoPequeno(c, "btReferencia", QStringLiteral("..."), QStringLiteral("Cadastro de referências"));
  btLimpaReferencia = botaoPequeno(c, "btLimpaReferencia", QStringLiteral("X"), QStringLiteral("Limpar"));
  cbFornecedor = Controle<QComboBox>(c, "cbFornecedor");
  btFornecedor =
      botaoPequeno(c, "btFornecedor", QStringLiteral("..."), QStringLiteral("Cadastro de fornecedores"));
  btLimpaFornecedor = botaoPequeno(c, "btLimpaFornecedor", QStringLiteral("X"), QStringLiteral("Limpar"));
  cbFamilia = Controle<QComboBox>(c, "cbFamilia");
  btFamilia = botaoPequeno(c, "btFamilia", QStringLiteral("..."), QStringLiteral("Cadastro de famílias"));
  btLimpaFamilia = botaoPequeno(c, "btLimpaFamilia", QStringLiteral("X"), QStringLiteral("Limpar"));
  edPrecoCompra = Edit(c, "edPrecoCompra");
  edPrecoVenda = Edit(c, "edPrecoVenda");
  edMargem = Edit(c, "edMargem");
  edComissao = Edit(c, "edComissao");
  for (QLineEdit* e : {edPrecoCompra, edPrecoVenda, edMargem, edComissao}) TFiltroDecimal::Instalar(e);
  ckPerguntaComissao = Controle<QCheckBox>(c, "ckPerguntaComissao");
  ckPerguntaComissao->setText(QStringLiteral("Perguntar Comissão"));
  btMargem = Botao(c, "btMargem", QStringLiteral("Margem"));
  btSugerido = Botao(c, "btSugerido", QStringLiteral("Sugerido"));
  lbImagem = Controle<QLabel>(c, "lbImagem");
  lbImagem->setFixedSize(150, 150);
  lbImagem->setFrameShape(QFrame::StyledPanel);
  lbImagem->setAlignment(Qt::AlignCenter);
  // atualizaStatus scales the photo itself and keeps its proportions; letting the label scale its
  // contents would stretch the picture to the square.
  lbImagem->setScaledContents(false);
  btImagem = Botao(c, "btImagem", QStringLiteral("Imagem"));
  btLimpaImagem = botaoPequeno(c, "btLimpaImagem", QStringLiteral("X"), QStringLiteral("Limpar a imagem"));
  btMais = Botao(c, "btMais", QStringLiteral("Mais +"));
  btMais->setFlat(true);
  lbImpostoAproximado = Controle<QLabel>(c, "lbImpostoAproximado");
  lbMargemReal = Controle<QLabel>(c, "lbMargemReal");
  lbPrecoCusto = Controle<QLabel>(c, "lbPrecoCusto");
  lbPrecoSugerido = Controle<QLabel>(c, "lbPrecoSugerido");
  lbValidaTributo = Controle<QLabel>(c, "lbValidaTributo");
  lbValidaTributo->setWordWrap(true);

  // Without this each combo would ask for the width of its longest text, and the origin
  // descriptions alone would push the form wide. The search goes through the whole card, so it has
  // to come after the last combo is created.
  for (QComboBox* cb : c->findChildren<QComboBox*>()) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(8);
  }
  auto* g = new QGridLayout;
  g->setHorizontalSpacing(10);
  g->setVerticalSpacing(2);
  int r = 0;
  // Puts a title in one grid row and its widget in the row below, which is why r goes up by two
  // after each band of fields. Inside the lambda linha is a row number and hides the function of
  // the same name; the calls to that function are made outside it.
  auto campo = [&](int linha, int coluna, const QString& titulo, QWidget* w, int largura = 1) {
    g->addWidget(rotulo(c, titulo), linha, coluna, 1, largura);
    g->addWidget(w, linha + 1, coluna, 1, largura);
  };
  campo(r, 0, QStringLiteral("Nome"), edNome, 3);
  campo(r, 3, QStringLiteral("Nome resumido"), edNomePeq);
  r += 2;
  campo(r, 0, QStringLiteral("Código GTIN"), linha(c, edGTIN, {btGTIN}));
  campo(r, 1, QStringLiteral("Código NCM"), linha(c, cbNCM, {btNCM}));
  campo(r, 2, QStringLiteral("ICMS de venda"), linha(c, cbICMS, {btICMS}));
  campo(r, 3, QStringLiteral("CFOP de Saída"), linha(c, cbCFOP, {btCFOP, btLimpaCFOP}));
  r += 2;
  campo(r, 0, QStringLiteral("CST Origem"), cbOrigem, 2);
  campo(r, 2, QStringLiteral("CST Venda"), cbCST);
  campo(r, 3, QStringLiteral("CSOSN"), cbCSOSN);
  r += 2;
  campo(r, 0, QStringLiteral("Unidade"), linha(c, cbUnidade, {btUnidade, btLimpaUnidade}));
  // This title is placed by hand because atualizaStatus changes its text, while campo creates a
  // label that nobody keeps a pointer to.
  g->addWidget(lbEstoque, r, 1);
  g->addWidget(edEstoque, r + 1, 1);
  campo(r, 2, QStringLiteral("Validade na balança"), edValidadeBalanca);
  auto* marcas = new QHBoxLayout;
  marcas->addWidget(ckPesagem);
  marcas->addWidget(ckPermiteDesconto);
  // The check boxes have no title above them, so they go straight to the lower row of the band,
  // level with the edits beside them.
  g->addLayout(marcas, r + 1, 3);
  r += 2;
  campo(r, 0, QStringLiteral("Setor"), linha(c, cbSetor, {btSetor, btLimpaSetor, lbFotoSetor}));
  campo(r, 1, QStringLiteral("Categoria / Marca"), linha(c, cbCategoria, {btCategoria, btLimpaCategoria}));
  campo(r, 2, QStringLiteral("Subcategoria"),
        linha(c, cbSubcategoria, {btSubcategoria, btLimpaSubcategoria}));
  campo(r, 3, QStringLiteral("Referência"), linha(c, cbReferencia, {btReferencia, btLimpaReferencia}));
  r += 2;
  campo(r, 0, QStringLiteral("Fornecedor"), linha(c, cbFornecedor, {btFornecedor, btLimpaFornecedor}), 2);
  campo(r, 2, QStringLiteral("Família"), linha(c, cbFamilia, {btFamilia, btLimpaFamilia}), 2);
  r += 2;
  campo(r, 0, QStringLiteral("Preço de Compra"), edPrecoCompra);
  campo(r, 1, QStringLiteral("Preço de Venda"), edPrecoVenda);
  campo(r, 2, QStringLiteral("Margem"), linha(c, edMargem, {btMargem}));
  campo(r, 3, QStringLiteral("Comissão"), linha(c, edComissao, {ckPerguntaComissao}));
  r += 2;
  auto* figuras = new QGridLayout;
  figuras->setHorizontalSpacing(16);
  figuras->addWidget(rotulo(c, QStringLiteral("Preço de Custo")), 0, 0);
  figuras->addWidget(lbPrecoCusto, 1, 0);
  figuras->addWidget(rotulo(c, QStringLiteral("Sugerido")), 0, 1);
  figuras->addWidget(linha(c, lbPrecoSugerido, {btSugerido}), 1, 1);
  figuras->addWidget(rotulo(c, QStringLiteral("Margem real")), 0, 2);
  figuras->addWidget(lbMargemReal, 1, 2);
  figuras->addWidget(rotulo(c, QStringLiteral("Tributos aproximados")), 0, 3);
  figuras->addWidget(lbImpostoAproximado, 1, 3);
  // The CST message takes the full width under the four figures and wraps, since the error text is
  // much longer than any of them.
  figuras->addWidget(lbValidaTributo, 2, 0, 1, 4);
  g->addLayout(figuras, r, 0, 1, 4);
  for (int i = 0; i < 4; ++i) g->setColumnStretch(i, 1);

  auto* imagem = new QVBoxLayout;
  imagem->addWidget(lbImagem);
  imagem->addWidget(linha(c, btImagem, {btLimpaImagem}));
  imagem->addStretch();
  imagem->addWidget(btMais, 0, Qt::AlignRight);
  auto* h = new QHBoxLayout(c);
  h->addLayout(g, 1);
  h->addLayout(imagem);
  return c;
}

QWidget* TfrmCad_Produtos_Fast::montaPrecos() {
  cardPrecos = Controle<QWidget>(this, "cardPrecos");
  QWidget* c = cardPrecos;
  lbRevendaA = Controle<QLabel>(c, "lbRevendaA");
  lbRevendaB = Controle<QLabel>(c, "lbRevendaB");
  lbRevendaC = Controle<QLabel>(c, "lbRevendaC");
  lbRevendaD = Controle<QLabel>(c, "lbRevendaD");
  edRevendaA = Edit(c, "edRevendaA");
  edRevendaB = Edit(c, "edRevendaB");
  edRevendaC = Edit(c, "edRevendaC");
  edRevendaD = Edit(c, "edRevendaD");
  edQuantidadeAtacado = Controle<QSpinBox>(c, "edQuantidadeAtacado");
  // A QSpinBox stops at 99 unless told otherwise and forces values into its range, so the range is
  // set here, before the field is bound and a larger stored quantity could be cut.
  edQuantidadeAtacado->setRange(0, 999999);
  edPrecoQuantidade = Edit(c, "edPrecoQuantidade");
  cbCSTCOFINS = Controle<QComboBox>(c, "cbCSTCOFINS");
  cbCSTPIS = Controle<QComboBox>(c, "cbCSTPIS");
  edCOFINS = Edit(c, "edCOFINS");
  edPIS = Edit(c, "edPIS");
  for (QLineEdit* e : {edRevendaA, edRevendaB, edRevendaC, edRevendaD, edPrecoQuantidade, edCOFINS, edPIS})
    TFiltroDecimal::Instalar(e);
  btMargem2 = Botao(c, "btMargem2", QStringLiteral("Margem"));
  btSugerido2 = Botao(c, "btSugerido2", QStringLiteral("Sugerido"));
  btMenos = Botao(c, "btMenos", QStringLiteral("Menos -"));
  btMenos->setFlat(true);

  auto* g = new QGridLayout;
  g->setHorizontalSpacing(12);
  const std::pair<QLabel*, QLineEdit*> revendas[] = {
      {lbRevendaA, edRevendaA}, {lbRevendaB, edRevendaB}, {lbRevendaC, edRevendaC}, {lbRevendaD, edRevendaD}};
  int col = 0;
  // col goes up only after the edit is placed, so each resale caption stands right above its own
  // price: A in column 0 through D in column 3.
  for (const auto& [l, e] : revendas) {
    g->addWidget(l, 0, col);
    g->addWidget(e, 1, col++);
  }
  g->addWidget(rotulo(c, QStringLiteral("Quantidade")), 2, 0);
  g->addWidget(edQuantidadeAtacado, 3, 0);
  g->addWidget(rotulo(c, QStringLiteral("Preço de Atacado")), 2, 1);
  g->addWidget(edPrecoQuantidade, 3, 1);
  g->addWidget(btMargem2, 3, 2);
  g->addWidget(btSugerido2, 3, 3);
  g->addWidget(rotulo(c, QStringLiteral("CST COFINS")), 4, 0, 1, 3);
  g->addWidget(cbCSTCOFINS, 5, 0, 1, 3);
  g->addWidget(rotulo(c, QStringLiteral("COFINS")), 4, 3);
  g->addWidget(edCOFINS, 5, 3);
  g->addWidget(rotulo(c, QStringLiteral("CST PIS")), 6, 0, 1, 3);
  g->addWidget(cbCSTPIS, 7, 0, 1, 3);
  g->addWidget(rotulo(c, QStringLiteral("PIS")), 6, 3);
  g->addWidget(edPIS, 7, 3);
  for (int i = 0; i < 4; ++i) g->setColumnStretch(i, 1);
  // The sizing loop in montaPrincipal covers only its own card, so these two boxes with their long
  // texts are limited here.
  for (QComboBox* cb : {cbCSTCOFINS, cbCSTPIS}) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(20);
  }
  auto* v = new QVBoxLayout(c);
  v->addLayout(g);
  v->addStretch();
  v->addWidget(btMenos, 0, Qt::AlignRight);
  return c;
}

// Ties the card's edits to the edit dataset and the drop-downs to their lists.
void TfrmCad_Produtos_Fast::liga() {
  // The binder already knows the edit dataset, so each call names just a widget and a field. The
  // fixed widgets are bound here directly; the drop-downs over registries go through ligaListas,
  // because their lists can be reopened and need binding again.
  zun::data::TDataBinder* b = ligacoes_;
  b->Bind(edNome, QStringLiteral("NOME"));
  b->Bind(edNomePeq, QStringLiteral("NOMEPEQ"));
  b->Bind(edGTIN, QStringLiteral("CODIGOEANTRIB"));
  b->Bind(edEstoque, QStringLiteral("ESTOQUE"));
  b->Bind(edValidadeBalanca, QStringLiteral("BALANC_VALIDADE"));
  b->Bind(ckPesagem, QStringLiteral("PESAGEM"));
  b->Bind(ckPermiteDesconto, QStringLiteral("PERMITE_DESCONTO"));
  b->Bind(ckPerguntaComissao, QStringLiteral("PERGUNTACOMISSAOPDV"));
  b->Bind(edPrecoCompra, QStringLiteral("PRECOCOMPRA"));
  b->Bind(edPrecoVenda, QStringLiteral("PRECOVENDA"));
  b->Bind(edMargem, QStringLiteral("MARGEMIDEAL"));
  b->Bind(edComissao, QStringLiteral("COMISSAO"));
  b->Bind(edRevendaA, QStringLiteral("PREVENDAA"));
  b->Bind(edRevendaB, QStringLiteral("PREVENDAB"));
  b->Bind(edRevendaC, QStringLiteral("PREVENDAC"));
  b->Bind(edRevendaD, QStringLiteral("PREVENDAD"));
  b->Bind(edQuantidadeAtacado, QStringLiteral("PRECOQUANTIDADEITENS"));
  b->Bind(edPrecoQuantidade, QStringLiteral("PRECOQUANTIDADE"));
  b->Bind(edCOFINS, QStringLiteral("COFINS"));
  b->Bind(edPIS, QStringLiteral("PIS"));
  // These two combos are bound by their text and not as lookups, so a code that is missing from
  // the drop-down can still be typed and reach the field.
  b->Bind(cbCST, QStringLiteral("SITUACAOTRIBUTARIA"));
  b->Bind(cbNCM, QStringLiteral("CODIGONCM"));

  // The item "Vazio" stores 0 and gives the user a way to leave the code unset. For the others the
  // text and the stored number are the same.
  QList<QPair<QString, int>> csosn = {{QStringLiteral("Vazio"), 0}};
  for (int v : {101, 102, 103, 201, 202, 203, 300, 400, 500, 900}) csosn.append({QString::number(v), v});
  b->BindLookup(cbCSOSN, QStringLiteral("CSOSN_SAIDA"), listaFixa(this, csosn), QStringLiteral("VALOR"),
                QStringLiteral("TEXTO"));
  const QList<QPair<QString, int>> origens = {
      {QStringLiteral("0 - Nacional"), 0},
      {QStringLiteral("1 - Estrangeira - Importação direta"), 1},
      {QStringLiteral("2 - Estrangeira - Adquirida no mercado interno"), 2},
      {QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%"), 3},
      {QStringLiteral(
           "4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos "
           "básicos"),
       4},
      {QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"),
       5},
      {QStringLiteral(
           "6 - Estrangeira - Importação direta, sem similar nacional, constante em lista de CAMEX"),
       6},
      {QStringLiteral("7 - Estrangeira, adquirida no mercado interno, sem similar nacional, conforme CAMEX"),
       7}};
  b->BindLookup(cbOrigem, QStringLiteral("ORIGEMPRODUTO"), listaFixa(this, origens), QStringLiteral("VALOR"),
                QStringLiteral("TEXTO"));
  // The leading zero is only in the text: choosing "01 - ..." stores the number 1, and "49 - ..."
  // stores 49.
  const QList<QPair<QString, int>> cstPisCofins = {
      {QStringLiteral("01 - Operação Tributável com Alíquota Básica"), 1},
      {QStringLiteral("02 - Operação Tributável com Alíquota Diferenciada"), 2},
      {QStringLiteral("03 - Operação Tributável com Alíquota por Unidade de Medida de Produto"), 3},
      {QStringLiteral("04 - Operação Tributável Monofásica - Revenda a Alíquota Zero"), 4},
      {QStringLiteral("05 - Operação Tributável por Substituição Tributária"), 5},
      {QStringLiteral("06 - Operação Tributável a Alíquota Zero"), 6},
      {QStringLiteral("07 - Operação Isenta da Contribuição"), 7},
      {QStringLiteral("08 - Operação sem Incidência da Contribuição"), 8},
      {QStringLiteral("09 - Operação com Suspensão da Contribuição"), 9},
      {QStringLiteral("49 - Outras Operações de Saída"), 49},
      {QStringLiteral("99 - Outras Operações"), 99}};
  // One table serves both combos, since the codes are the same for the two taxes; each combo still
  // writes to its own field.
  auto* listaPisCofins = listaFixa(this, cstPisCofins);
  b->BindLookup(cbCSTCOFINS, QStringLiteral("CSTCOFINS"), listaPisCofins, QStringLiteral("VALOR"),
                QStringLiteral("TEXTO"));
  b->BindLookup(cbCSTPIS, QStringLiteral("CSTPIS"), listaPisCofins, QStringLiteral("VALOR"),
                QStringLiteral("TEXTO"));
  // Comes last because ligaListas ends with a refresh, which then covers the bindings made above
  // as well.
  ligaListas();

  TDataSet* d = logica_->TBPEdit;
  // Opening, moving, changing state or closing can each change what the card shows, so all four
  // lead to the same two updates. Taking them in one loop requires the signals to have the same
  // signature.
  for (auto sinal : {&TDataSet::opened, &TDataSet::scrolled, &TDataSet::stateChanged, &TDataSet::closed})
    connect(d, sinal, this, [this] {
      atualizaStatus();
      atualizaFiguras();
    });
  // The figures depend on many fields, so they are shown again after any change. The status update
  // also loads and scales the photo, so it runs only for the four fields it displays.
  connect(d, &TDataSet::fieldChanged, this, [this, d](int campo) {
    atualizaFiguras();
    const QString nome = d->Fields(campo).FieldName();
    if (nome == QLatin1String("DESATIVADO") || nome == QLatin1String("IDGRADE") ||
        nome == QLatin1String("FOTO") || nome == QLatin1String("CODIGO"))
      atualizaStatus();
    // After the grid form the logic sets these two fields from the product's grid rows, without
    // the user typing. The refresh makes the bound edits show the new stock.
    if (nome == QLatin1String("ESTOQUE") || nome == QLatin1String("IDGRADE")) ligacoes_->Refresh();
  });
  TDataSet* lista = logica_->TBProdutos;
  // The count, the button colour and the empty-list label follow the list through these signals,
  // so a search does not need to update them itself.
  for (auto sinal : {&TDataSet::opened, &TDataSet::rowsChanged, &TDataSet::closed})
    connect(lista, sinal, this, &TfrmCad_Produtos_Fast::atualizaLista);
}

// The drop-downs over the registries' lists (bound again whenever a list is reopened).
void TfrmCad_Produtos_Fast::ligaListas() {
  for (QComboBox* c : {cbUnidade, cbICMS, cbCFOP, cbSetor, cbCategoria, cbSubcategoria, cbReferencia,
                       cbFornecedor, cbFamilia})
    religa(c);
  // The CST list: the codes of CLASFISCAL.
  {
    // Clearing and filling the combo would otherwise emit change signals, which look the same as
    // the user emptying the field. The blocker ends with the enclosing braces, before the final
    // refresh.
    QSignalBlocker bloqueio(cbCST);
    // clear() also wipes the typed text, so it is kept and put back, even when the code is not
    // among the items.
    const QString atual = cbCST->currentText();
    cbCST->clear();
    TLXQuery* t = logica_->TBCadSibTrib;
    // The list is opened only when closed; a list already open is read again from its first row.
    if (!t->Active()) t->Open();
    for (t->First(); !t->Eof(); t->Next())
      cbCST->addItem(t->FieldByName(QStringLiteral("CLFISCAL")).AsString());
    cbCST->setEditText(atual);
  }
  {
    QSignalBlocker bloqueio(cbNCM);
    const QString atual = cbNCM->currentText();
    cbNCM->clear();
    TLXQuery* t = logica_->TBNCM;
    if (!t->Active()) t->Open();
    // The cast relies on the model that montaPrincipal gave the combo. clear() removed its rows
    // but left the model in place, and appendRow hands the new items over to it.
    auto* m = static_cast<QStandardItemModel*>(cbNCM->model());
    for (t->First(); !t->Eof(); t->Next())
      m->appendRow({new QStandardItem(t->FieldByName(QStringLiteral("NCM")).AsString().trimmed()),
                    new QStandardItem(t->FieldByName(QStringLiteral("DESCRICAO")).AsString())});
    // The code column is fitted once its rows are in; the description column stretches over the
    // rest. The cast relies on the table view set in montaPrincipal.
    static_cast<QTableView*>(cbNCM->view())->resizeColumnToContents(0);
    cbNCM->setEditText(atual);
  }
  // The combos were just rebuilt or bound anew, so the record's values are brought back into them.
  ligacoes_->Refresh();
}

void TfrmCad_Produtos_Fast::religa(QComboBox* c) {
  // The old binding goes first, so a combo whose list was reopened does not end up bound twice.
  ligacoes_->Unbind(c);
  TCadastroProdutos& l = *logica_;
  // campo is the field in the product, chave the matching key in the list and texto what the box
  // shows. The first two can have different names: the supplier is CODFAB in the product and
  // COD_FORN in its list.
  auto liga = [&](const char* campo, TLXQuery* q, const char* chave, const char* texto) {
    if (!q->Active()) q->Open();
    ligacoes_->BindLookup(c, QLatin1String(campo), q, QLatin1String(chave), QLatin1String(texto));
  };
  if (c == cbUnidade) liga("CODUNIDADE", l.TBUnidades, "CODUNIDADE", "UNIDADE");
  if (c == cbCFOP) liga("CEFOP", l.TBCEFOP, "CODCEFOP", "TEXTO");
  if (c == cbSetor) liga("CODSETOR", l.TBSetor, "CODSETOR", "NOMESETOR");
  if (c == cbCategoria) liga("CODCATEGORIA", l.TBCategorias, "CODCATEGORIA", "CATEGORIA");
  if (c == cbSubcategoria) liga("CODSUBCATEGORIA", l.TBSubCategorias, "CODSUBCAT", "SUBCATEGORIA");
  if (c == cbReferencia) liga("ID_REFERENCIA", l.TBReferencia, "ID", "DESCRICAO");
  if (c == cbFornecedor) liga("CODFAB", l.TBFornCombo, "COD_FORN", "NOME_RAZAOSOCIAL");
  if (c == cbFamilia) liga("FAMILIA", l.TBFamilias, "FAMILIA", "NOME");
  if (c == cbICMS) {
    // The output taxes live in a memory table that carregaTributos makes and names. Until that has
    // run the search gives null and the combo stays unbound.
    auto* lista = findChild<zun::data::TMemTable*>(QStringLiteral("TBTributos"));
    if (lista)
      ligacoes_->BindLookup(c, QStringLiteral("TRIBUTOSAIDA"), lista, QStringLiteral("VALOR"),
                            QStringLiteral("TEXTO"));
  }
}

void TfrmCad_Produtos_Fast::carregaTributos() {
  auto* lista = findChild<zun::data::TMemTable*>(QStringLiteral("TBTributos"));
  // The table is created and given its columns once; later calls find it by its name and only load
  // the rows again.
  if (!lista) {
    lista = new zun::data::TMemTable(this);
    lista->setObjectName(QStringLiteral("TBTributos"));
    // The value is text because it holds rates such as "1800" next to letter codes such as "FF".
    lista->AddField(QStringLiteral("VALOR"), TFieldType::ftString, 4);
    lista->AddField(QStringLiteral("TEXTO"), TFieldType::ftString, 120);
  }
  lista->CreateDataSet();
  for (const TItemTributo& i : logica_->CarregaTributos()) {
    lista->Append();
    lista->FieldByName(QStringLiteral("VALOR")).SetAsString(i.valor);
    lista->FieldByName(QStringLiteral("TEXTO")).SetAsString(i.texto);
    lista->Post();
  }
  // Rebinding can change the combo's current item. The flag is up for just that step, so that a
  // change handler can tell it from a choice made by the user, which fills in other fiscal fields.
  // The table is already filled by then.
  carregandoTributos_ = true;
  religa(cbICMS);
  carregandoTributos_ = false;
}

int TfrmCad_Produtos_Fast::UltimoID() const { return logica_->UltimoID; }

double TfrmCad_Produtos_Fast::PrecoVendaEditado() const {
  TLXQuery* d = logica_->TBPEdit;
  // A closed or empty dataset gives 0, and the field is not read at all.
  return d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("PRECOVENDA")).AsFloat() : 0;
}

bool TfrmCad_Produtos_Fast::Pesquisou() const { return logica_->Pesquisou; }

// The page on view is itself the state, so there is no separate flag to keep in step with it.
bool TfrmCad_Produtos_Fast::naPesquisa() const { return cardPanel->currentWidget() == cardPesquisa; }

void TfrmCad_Produtos_Fast::atualizaLista() {
  TLXQuery* l = logica_->TBProdutos;
  // A closed list counts as zero, so closing it shows the same text as a search that found
  // nothing.
  const int n = l->Active() ? l->RecordCount() : 0;
  if (n == 0)
    lbQuantidade->setText(QStringLiteral("Nenhum produto encontrado"));
  else
    lbQuantidade->setText(QString::number(n) + (n == 1 ? QStringLiteral(" produto encontrado")
                                                       : QStringLiteral(" produtos encontrados")));
  // name() gives the colour in the #rrggbb form that a style sheet reads.
  btEditar->setStyleSheet(n == 0 ? QStringLiteral("background-color: %1;").arg(corWindows(5475999).name())
                                 : QStringLiteral("background-color: white;"));
  // The menu button and the grid's right-click menu hold the same action, so one change of text
  // reaches both.
  acGerarEtiquetas->setText(n > 0 ? QStringLiteral("Gerar Etiquetas do Produto selecionado")
                                  : QStringLiteral("Gerar Etiquetas"));
  lbVazio_->setVisible(n == 0);
}

void TfrmCad_Produtos_Fast::atualizaStatus() {
  TLXQuery* d = logica_->TBPEdit;
  // A new product that is not posted yet may leave the dataset counting as empty, so inserting
  // also counts as having a record. Without that second test the card would show no code for a new
  // product.
  const bool comLinha = d->Active() && (!d->IsEmpty() || logica_->Inserindo());
  lbCodigoProduto->setText(comLinha ? d->FieldByName(QStringLiteral("CODIGO")).AsString() : QString());
  QImage foto;
  if (comLinha) RQDados->mostraimagemg(*d, QStringLiteral("FOTO"), foto);
  // Clearing on a null image keeps the photo of the previous product from staying on the card.
  // Otherwise it is fitted inside the label: 300 by 600 becomes 75 by 150.
  if (foto.isNull())
    lbImagem->clear();
  else
    lbImagem->setPixmap(
        QPixmap::fromImage(foto.scaled(lbImagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  const bool bloqueado = comLinha && d->FieldByName(QStringLiteral("DESATIVADO")).AsInteger() != 0;
  lbBloqueado->setVisible(bloqueado);
  lbBloqueadoImg->setVisible(bloqueado);
  // The caption names what a click will do, so it is the opposite of the current state.
  btBloquear->setText(bloqueado ? QStringLiteral("DESBLOQUEAR") : QStringLiteral("BLOQUEAR"));
  // An IDGRADE below 1 means no grid, and the stock is typed by hand. With a grid the stock comes
  // from the grid's rows, so the edit is disabled, read-only and out of the tab order. With no
  // record open it counts as having no grid.
  const bool semGrade = !comLinha || d->FieldByName(QStringLiteral("IDGRADE")).AsInteger() < 1;
  edEstoque->setEnabled(semGrade);
  edEstoque->setReadOnly(!semGrade);
  edEstoque->setFocusPolicy(semGrade ? Qt::StrongFocus : Qt::NoFocus);
  lbEstoque->setText(semGrade ? QStringLiteral("Estoque") : QStringLiteral("Estoque de Grade"));
  // An empty colour stands for neither inserting nor editing, and then the circle is not drawn.
  QString cor;
  if (logica_->Inserindo()) {
    lbStatus->setText(QStringLiteral("Inserindo"));
    cor = QStringLiteral("#2EB82E");
    btGrade->setStyleSheet(QStringLiteral("background-color: %1;").arg(corWindows(5475999).name()));
  } else if (logica_->Editando()) {
    lbStatus->setText(QStringLiteral("Em edição"));
    cor = QStringLiteral("#F2D600");
    btGrade->setStyleSheet(QStringLiteral("background-color: white;"));
  } else {
    lbStatus->clear();
  }
  // A radius of 8 on the 16-pixel label makes the square a circle. The empty style sheet takes
  // away the colour left by the last edit.
  lbCirculo->setStyleSheet(
      cor.isEmpty() ? QString() : QStringLiteral("background-color: %1; border-radius: 8px;").arg(cor));
}

void TfrmCad_Produtos_Fast::atualizaFiguras() {
  TLXQuery* d = logica_->TBPEdit;
  // The same rule as in atualizaStatus: an empty dataset still has figures to show while
  // inserting. Without a record the four figures are cleared, but the CST message is left as it
  // was.
  if (!d->Active() || (d->IsEmpty() && !logica_->Inserindo())) {
    for (QLabel* l : {lbImpostoAproximado, lbMargemReal, lbPrecoCusto, lbPrecoSugerido}) l->clear();
    return;
  }
  const QString moeda = QStringLiteral("R$ ###,###,##0.00");
  lbImpostoAproximado->setText(
      FormatFloat(moeda, d->FieldByName(QStringLiteral("IMPOSTOAPROXIMADO")).AsFloat()));
  // The margin arrives as finished text, either a percentage or "erro", so it is shown without the
  // currency format of the others.
  lbMargemReal->setText(d->FieldByName(QStringLiteral("MARGEMREAL")).AsString());
  lbPrecoCusto->setText(FormatFloat(moeda, d->FieldByName(QStringLiteral("PRECOCUSTOCALC")).AsFloat()));
  lbPrecoSugerido->setText(FormatFloat(moeda, d->FieldByName(QStringLiteral("PRECOSUGERIDO")).AsFloat()));
  const QString valida = d->FieldByName(QStringLiteral("VALIDATRIBUTO")).AsString();
  // Without a gross-margin formula the check does not run and the label keeps its last text.
  if (!valida.isEmpty()) lbValidaTributo->setText(valida);
  // The colour is chosen from what the label holds and not from valida, so a message kept from
  // before keeps its matching colour.
  lbValidaTributo->setStyleSheet(lbValidaTributo->text() == QLatin1String("OK")
                                     ? QStringLiteral("color: #006000;")
                                     : QStringLiteral("color: #C00000;"));
}
