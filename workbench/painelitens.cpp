/*
 * Two panels over datasets owned by other objects: TPainelItens for the note's items and
 * TPainelDesossa for the cuts of one item. They hold no item data; buttons, Enter and double
 * clicks are passed to TItensNota or TVisaoDesossa, and the result comes back through model and
 * object signals. In the items panel both a new row and a reload end in mostraDetalhe, which
 * rewrites the detail line and emits itemMudou for whoever follows the selection. The cut panel
 * receives its heading through MostraItem and its totals through totaisMudaram.
 */
#include "workbench/painelitens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "purchase/itemnota/cadastrorapido.h"
#include "workbench/itensnota.h"
#include "workbench/visaodesossa.h"

namespace {

// Auto-default is switched off because in a dialog Qt would otherwise let Enter press one of these
// buttons while the operator is typing in a box.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QLatin1String(nome));
  b->setAutoDefault(false);
  return b;
}

// Enter in the search box: the key is consumed and the search runs.
class TEnterPesquisa : public QObject {
 public:
  // pai is only the Qt owner; the filter watches nothing until installEventFilter is called. The
  // action is stored by value, so whatever it captures must live as long as the filter.
  TEnterPesquisa(QObject* pai, std::function<void()> acao) : QObject(pai), acao_(std::move(acao)) {}
  // Works only on a QLineEdit, since o is cast without a check. Both the main Return and the
  // keypad Enter count. With blank text the key is not consumed and takes its normal course, so an
  // empty box never starts a search.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
          !static_cast<QLineEdit*>(o)->text().trimmed().isEmpty()) {
        acao_();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> acao_;
};

// The cut view's colours (the Part's RGB values), black text.
class TModeloCortes : public zun::data::TDataSetModel {
 public:
  using TDataSetModel::TDataSetModel;
  // Chooses colours by field name, not by column number, so the columns can be reordered without
  // touching this. A column with no field gives an empty name and gets the general background.
  // Roles other than background and foreground go to the base model unchanged.
  QVariant data(const QModelIndex& i, int role) const override {
    const QString f = FieldAt(i.column()) ? FieldAt(i.column())->FieldName() : QString();
    if (role == Qt::BackgroundRole) {
      static const QStringList claros = {QStringLiteral("PERCENTUAL"), QStringLiteral("QUEBRA"),
                                         QStringLiteral("CODIGO"), QStringLiteral("QUANTIDADE"),
                                         QStringLiteral("ITEM")};
      if (claros.contains(f)) return QColor(0xDC, 0xE3, 0xEF);
      // The sign is read from the edit value and not from the display text, which may be
      // formatted. A value of -0.01 gives the light red and 0 gives the light blue, so breaking
      // even is not marked as a loss.
      if (f == QLatin1String("LUCRO") || f == QLatin1String("LUCROPERCENTUAL"))
        return TDataSetModel::data(i, Qt::EditRole).toDouble() < 0 ? QColor(0xFF, 0xC7, 0xC6)
                                                                   : QColor(0xCD, 0xE9, 0xFE);
      return QColor(0xC1, 0xCE, 0xE3);
    }
    // The backgrounds are fixed light colours, so the text colour is fixed too; with a dark
    // desktop theme the default text could be light and hard to read.
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    return TDataSetModel::data(i, role);
  }
};

}  // namespace

// Holds itens by reference, so it must outlive the panel. The order matters: the model is set
// before the selection model is used, and the labels exist before semItens first runs. The tax
// situations are not loaded here; edSITTrib stays empty until CarregaSituacoes is called.
TPainelItens::TPainelItens(TItensNota& itens, QWidget* parent) : QWidget(parent), itens_(itens) {
  setObjectName(QStringLiteral("pnItens"));
  auto* rotuloPesquisa = new QLabel(QStringLiteral("Código ou nome do Item"), this);
  edPesquisaProduto = new QLineEdit(this);
  edPesquisaProduto->setObjectName(QStringLiteral("edPesquisaProduto"));
  edPesquisaProduto->setPlaceholderText(QStringLiteral("Código ou nome do Item"));
  // The filter is a child of the box it watches, so the two are destroyed together.
  edPesquisaProduto->installEventFilter(new TEnterPesquisa(edPesquisaProduto, [this] { pesquisa(); }));
  btnInserir = botao(QStringLiteral("+"), "btnInserir", this);
  btnInserir->setToolTip(QStringLiteral("Inserir"));
  ComboTabelaPreco = new QComboBox(this);
  ComboTabelaPreco->setObjectName(QStringLiteral("ComboTabelaPreco"));
  ComboTabelaPreco->addItems({QStringLiteral("PREÇO DE VENDA"), QStringLiteral("REVENDA A"),
                              QStringLiteral("REVENDA B"), QStringLiteral("REVENDA C"),
                              QStringLiteral("REVENDA D")});
  edSITTrib = new QComboBox(this);
  edSITTrib->setObjectName(QStringLiteral("edSITTrib"));
  btnMudaSITTrib = botao(QStringLiteral("Sit. Trib"), "btnMudaSITTrib", this);
  cbCSOSN = new QComboBox(this);
  cbCSOSN->setObjectName(QStringLiteral("cbCSOSN"));
  const int csosn[] = {0, 101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
  // The number is kept as item data, so the handler of btnCSOSN reads it without parsing the
  // caption: "Vazio" sends 0 and "101" sends 101.
  for (int c : csosn) cbCSOSN->addItem(c == 0 ? QStringLiteral("Vazio") : QString::number(c), c);
  btnCSOSN = botao(QStringLiteral("CSOSN"), "btnCSOSN", this);
  btnItemNovo = botao(QStringLiteral("Novo"), "btnItemNovo", this);
  btnItemEditar = botao(QStringLiteral("Editar"), "btnItemEditar", this);
  btnItemExcluir = botao(QStringLiteral("Excluir"), "btnItemExcluir", this);
  btnEditarProduto = botao(QStringLiteral("Cadastro"), "btnEditarProduto", this);
  btnItemEtiqueta = botao(QStringLiteral("Etiqueta"), "btnItemEtiqueta", this);

  grdItens = new QTableView(this);
  grdItens->setObjectName(QStringLiteral("grdItens"));
  modelo_ = new zun::data::TDataSetModel(itens_.TBProdEntrada, grdItens);
  modelo_->ReadOnly = true;
  // The order here is the order on screen and must match the widths in larguras, which go by
  // position. The captions below go by field name and do not depend on it.
  modelo_->SetColumns(
      QStringLiteral("INDICEVENDA;CODIGO;CEFOP;CODIGONCM;NOME;PRECOCUSTO;QUANTIDADE;UNIDADE;OUTROS;"
                     "DESCONTOVALOR;SITUACAOTRIBUTARIA;CSOSN_I;TOTAL"));
  const char* titulos[][2] = {{"INDICEVENDA", " "},
                              {"CODIGO", "Código"},
                              {"CEFOP", "CFOP"},
                              {"CODIGONCM", "NCM"},
                              {"NOME", "Nome"},
                              {"PRECOCUSTO", "Preço"},
                              {"QUANTIDADE", "Quant."},
                              {"UNIDADE", "Un"},
                              {"OUTROS", "Outras"},
                              {"DESCONTOVALOR", "Desc."},
                              {"SITUACAOTRIBUTARIA", "Sit Trib"},
                              {"CSOSN_I", "CSOSN"},
                              {"TOTAL", "Total"}};
  // Field names are plain ASCII, but the captions hold accents in UTF-8, hence the two
  // conversions.
  for (const auto& t : titulos) modelo_->SetCaption(QString::fromLatin1(t[0]), QString::fromUtf8(t[1]));
  grdItens->setModel(modelo_);
  grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
  grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdItens->verticalHeader()->hide();
  grdItens->horizontalHeader()->setStretchLastSection(true);
  // As a child of the viewport the label floats over the empty grid and takes no room in the
  // layout.
  lbSemItens = new QLabel(QStringLiteral("<Sem itens na nota>"), grdItens->viewport());
  lbSemItens->setObjectName(QStringLiteral("lbSemItens"));
  // Plain text is needed because the angle brackets would otherwise let Qt take the whole message
  // for an HTML tag and show nothing.
  lbSemItens->setTextFormat(Qt::PlainText);
  lbSemItens->move(12, 12);
  lbDetalheItem = new QLabel(this);
  lbDetalheItem->setObjectName(QStringLiteral("lbDetalheItem"));
  // Field values are shown literally, even if one contains something that looks like markup.
  lbDetalheItem->setTextFormat(Qt::PlainText);

  // Runs on each model reset, when the header may rebuild its sections. Thirteen widths pair with
  // the thirteen columns: the first, INDICEVENDA, gets 36 and the fifth, NOME, gets 260. The
  // columnCount test covers a model with fewer columns, and the last column is stretched to the
  // edge whatever its number.
  auto larguras = [this] {
    const int l[] = {36, 110, 50, 80, 260, 80, 70, 40, 70, 70, 60, 50, 90};
    for (int c = 0; c < 13 && c < modelo_->columnCount(); ++c) grdItens->setColumnWidth(c, l[c]);
  };
  connect(modelo_, &QAbstractItemModel::modelReset, this, larguras);
  // Brings the panel in line with the rows now present. With rows but no current one it selects
  // the first, which already runs mostraDetalhe through the row handler; the call at the end then
  // runs it again. itemMudou can therefore come twice for one reload, and its listeners must bear
  // repetition.
  auto semItens = [this] {
    lbSemItens->setVisible(!itens_.TBProdEntrada->Active() || itens_.TBProdEntrada->IsEmpty());
    lbSemItens->adjustSize();
    if (modelo_->rowCount() > 0 && !grdItens->currentIndex().isValid())
      grdItens->setCurrentIndex(modelo_->index(0, 0));
    mostraDetalhe();
  };
  connect(modelo_, &QAbstractItemModel::modelReset, this, semItens);
  connect(modelo_, &QAbstractItemModel::rowsInserted, this, semItens);
  connect(modelo_, &QAbstractItemModel::rowsRemoved, this, semItens);
  connect(grdItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            // The row is set before the details are drawn, because mostraDetalhe reads the
            // dataset's current record and not the index. In the reverse order it would show the
            // item just left.
            if (i.isValid()) modelo_->SetCurrentRow(i.row());
            mostraDetalhe();
          });
  connect(grdItens, &QTableView::doubleClicked, this, [this] {
    if (itens_.TBProdEntrada->Active() && !itens_.TBProdEntrada->IsEmpty())
      itens_.InsereAlteraProduto(true, {});
  });
  connect(btnInserir, &QPushButton::clicked, this,
          [this] { itens_.InsereAlteraProduto(false, edPesquisaProduto->text()); });
  connect(btnItemEditar, &QPushButton::clicked, this, [this] { itens_.InsereAlteraProduto(true, {}); });
  connect(btnItemExcluir, &QPushButton::clicked, this, [this] { itens_.ApagaItemNota(); });
  connect(btnItemNovo, &QPushButton::clicked, this, [this] { AbreCadastroRapido(); });
  connect(btnEditarProduto, &QPushButton::clicked, this, [this] {
    // The code is read only when there is a record; otherwise the registration opens on an empty
    // code.
    const bool tem = itens_.TBProdEntrada->Active() && !itens_.TBProdEntrada->IsEmpty();
    AbreCadastroRapido(tem ? itens_.TBProdEntrada->FieldByName(QStringLiteral("CODIGO")).AsString()
                           : QString());
  });
  // "Etiqueta" queues the selected product's labels: the purchase confirmation's part, not yet here.
  connect(btnMudaSITTrib, &QPushButton::clicked, this,
          [this] { itens_.MudaSituacaoTributaria(edSITTrib->currentText().left(3)); });
  connect(btnCSOSN, &QPushButton::clicked, this,
          [this] { itens_.MudaCSOSN(cbCSOSN->currentData().toInt()); });
  // The item logic asks for the price table through this function and needs no knowledge of the
  // widget. It receives the position, from 0 for "PREÇO DE VENDA" to 4 for "REVENDA D", so
  // reordering the list changes what the number means. The function captures the panel and may be
  // called only while the panel exists.
  itens_.ComboTabelaPreco = [this] { return ComboTabelaPreco->currentIndex(); };
  connect(&itens_, &TItensNota::itensReabertos, this, semItens);

  auto* topo = new QHBoxLayout;
  topo->addWidget(rotuloPesquisa);
  topo->addWidget(edPesquisaProduto, 1);
  topo->addWidget(btnInserir);
  topo->addSpacing(12);
  topo->addWidget(new QLabel(QStringLiteral("Tabela de Preços"), this));
  topo->addWidget(ComboTabelaPreco);
  topo->addSpacing(12);
  topo->addWidget(edSITTrib);
  topo->addWidget(btnMudaSITTrib);
  topo->addWidget(cbCSOSN);
  topo->addWidget(btnCSOSN);
  auto* barra = new QHBoxLayout;
  for (QPushButton* b : {btnItemNovo, btnItemEditar, btnItemExcluir, btnEditarProduto, btnItemEtiqueta})
    barra->addWidget(b);
  barra->addStretch(1);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addLayout(topo);
  l->addLayout(barra);
  l->addWidget(grdItens, 1);
  l->addWidget(lbDetalheItem);
  // Sets the starting state, since the dataset may be closed, empty or already filled at this
  // point.
  semItens();
}

// Clearing first keeps a second call from doubling the list. It also drops the operator's choice,
// so afterwards the first situation in CLFISCAL order is selected, or none if the table is empty.
void TPainelItens::CarregaSituacoes() {
  edSITTrib->clear();
  TLXQuery q(nullptr, itens_.Dados().ZConnection1);
  q.SetSQL(QStringLiteral("select CLFISCAL from CLASFISCAL order by CLFISCAL"));
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) edSITTrib->addItem(q.Fields(0).AsString());
}

// The text is left selected, so the next code typed or scanned replaces it without the operator
// having to erase it.
void TPainelItens::pesquisa() {
  itens_.InsereAlteraProduto(false, edPesquisaProduto->text());
  edPesquisaProduto->selectAll();
}

void TPainelItens::AbreCadastroRapido(const QString& codigo) {
  // The namespace is required: inside this method the bare name would find the method itself. Only
  // a true result reopens the items, with the code of the document already shown, so that changed
  // product data appears in the grid.
  if (zun::itemnota::AbreCadastroRapido(codigo)) itens_.AbreItens(itens_.CodVenda());
}

// Both ways out emit itemMudou. The signal with no items matters as much as the other, since it
// tells listeners to drop what they show of the previous item.
void TPainelItens::mostraDetalhe() {
  TLXQuery* t = itens_.TBProdEntrada;
  if (!t->Active() || t->IsEmpty()) {
    lbDetalheItem->clear();
    emit itemMudou();
    return;
  }
  const char* campos[][2] = {{"BASEICMS", "Base ICMS"},
                             {"CEST", "CEST"},
                             {"OUTROS", "Outros"},
                             {"FRETE", "Frete"},
                             {"IPIENTRADA", "IPI"},
                             {"TEMSUBSTITUICAOTRIBUTARIA", "ST"},
                             {"SEGURO", "Seguro"},
                             {"ALIQICMS", "ICMS"},
                             {"CST", "CST"},
                             {"COFINS_VALOR", "COFINS"},
                             {"FORN_VALORFRETE", "Frete"},
                             {"VALORICMS", "Valor ICMS"}};
  QStringList partes;
  // Each pair becomes "label: value", joined by three spaces, as in "Base ICMS: 100   CEST: ...".
  // An empty field keeps its label, so the sequence stays the same for every item.
  for (const auto& c : campos)
    partes << QString::fromUtf8(c[1]) + QStringLiteral(": ") + t->FieldByName(QLatin1String(c[0])).AsString();
  lbDetalheItem->setText(partes.join(QStringLiteral("   ")));
  emit itemMudou();
}

// Holds visao by reference, so it must outlive the panel. The model belongs to the grid and is
// needed only in this constructor and its row handler, so it is not kept as a member.
TPainelDesossa::TPainelDesossa(TVisaoDesossa& visao, QWidget* parent) : QWidget(parent), visao_(visao) {
  setObjectName(QStringLiteral("pnCortes"));
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  QFont f = lbProduto->font();
  f.setBold(true);
  lbProduto->setFont(f);
  edCustoItem = new QLineEdit(this);
  edCustoItem->setObjectName(QStringLiteral("edCustoItem"));
  edPesoItem = new QLineEdit(this);
  edPesoItem->setObjectName(QStringLiteral("edPesoItem"));
  for (QLineEdit* e : {edCustoItem, edPesoItem}) {
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
  }
  btnAtualizarDesossa = botao(QStringLiteral("Atualizar"), "btnAtualizarDesossa", this);
  btnDesossaCadProd = botao(QStringLiteral("Cadastro"), "btnDesossaCadProd", this);
  wwDBGrid2 = new QTableView(this);
  wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
  auto* modelo = new TModeloCortes(visao_.TBDesossa, wwDBGrid2);
  modelo->ReadOnly = true;
  // TModeloCortes colours these by name: CODIGO, ITEM and QUANTIDADE get the lighter shade, and
  // the other five get the general one.
  modelo->SetColumns(
      QStringLiteral("CODIGO;ITEM;QUANTIDADE;TOTALCUSTO;PRECOVENDAATUAL;TOTALVENDA;MARGEM;FATOR"));
  wwDBGrid2->setModel(modelo);
  wwDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  wwDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  wwDBGrid2->verticalHeader()->hide();
  wwDBGrid2->horizontalHeader()->setStretchLastSection(true);
  // Keeps the dataset on the row the operator chose, which matters because EditaProdutoDesossa is
  // called without saying which cut is meant.
  connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [modelo](const QModelIndex& i) {
            if (i.isValid()) modelo->SetCurrentRow(i.row());
          });
  connect(wwDBGrid2, &QTableView::doubleClicked, this, [this] { visao_.EditaProdutoDesossa(); });
  connect(btnDesossaCadProd, &QPushButton::clicked, this, [this] { visao_.EditaProdutoDesossa(); });
  lbVenda = new QLabel(this);
  lbVenda->setObjectName(QStringLiteral("lbVenda"));
  lbCusto = new QLabel(this);
  lbCusto->setObjectName(QStringLiteral("lbCusto"));
  lbMargemGeral = new QLabel(this);
  lbMargemGeral->setObjectName(QStringLiteral("lbMargemGeral"));
  // The three texts come ready-made from TVisaoDesossa and are replaced together, so they belong
  // to the same calculation. Until the first signal the labels are blank.
  connect(&visao_, &TVisaoDesossa::totaisMudaram, this, [this] {
    lbVenda->setText(visao_.TextoVenda());
    lbCusto->setText(visao_.TextoCusto());
    lbMargemGeral->setText(visao_.TextoMargemGeral());
  });

  auto* topo = new QHBoxLayout;
  topo->addWidget(lbProduto, 1);
  topo->addWidget(new QLabel(QStringLiteral("Custo"), this));
  topo->addWidget(edCustoItem);
  topo->addWidget(new QLabel(QStringLiteral("Peso"), this));
  topo->addWidget(edPesoItem);
  topo->addWidget(btnAtualizarDesossa);
  topo->addWidget(btnDesossaCadProd);
  auto* totais = new QGridLayout;
  const char* rotulos[] = {"Venda", "Custo", "Margem Geral"};
  // Paired by position with rotulos: entry i supplies the caption in row 0 and its value below it
  // in row 1.
  QLabel* valores[] = {lbVenda, lbCusto, lbMargemGeral};
  for (int i = 0; i < 3; ++i) {
    totais->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), this), 0, i);
    totais->addWidget(valores[i], 1, i);
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addLayout(topo);
  l->addWidget(wwDBGrid2, 1);
  l->addLayout(totais);
}

// Only writes the heading; the cuts in the grid are not loaded here, so the caller must see that
// both refer to the same item. The cost shows two to four decimals and the weight exactly three:
// 12.5 has the digits 12.50 as a cost and 12.500 as a weight.
void TPainelDesossa::MostraItem(const QString& nome, double custo, double peso) {
  lbProduto->setText(nome);
  edCustoItem->setText(FormatFloat(QStringLiteral("#,##0.00##"), custo));
  edPesoItem->setText(FormatFloat(QStringLiteral("#,##0.000"), peso));
}
