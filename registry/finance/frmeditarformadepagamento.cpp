/*
 * Builds and runs the dialog that edits a store's payment methods: a grid of methods on the left,
 * the fields of the current one on the right. Each widget is bound to a field of the main dataset,
 * and the rules stay in TFormasPagamento, which the dialog owns. Dataset signals all lead to
 * atualiza, which works out captions, visible panels and enabled buttons from the dataset's state.
 * Saves go through executa, which shows a refusal and keeps the row in edit. Whenever a picking
 * list is reopened, its combos have to be bound again to show it.
 */
#include "registry/finance/frmeditarformadepagamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/filtrodecimal.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/report/makereport.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/finance/formaspagamento.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

QComboBox* Combo(QWidget* dono, const char* nome, const QStringList& itens = {}) {
  auto* c = Controle<QComboBox>(dono, nome);
  c->addItems(itens);
  return c;
}

QCheckBox* Marca(QWidget* dono, const char* nome, const QString& caption) {
  auto* c = Controle<QCheckBox>(dono, nome);
  c->setText(caption);
  return c;
}

// A money or percentage edit: two decimals, the decimal key gives the comma.
QLineEdit* EditDecimal(QWidget* dono, const char* nome) {
  QLineEdit* e = Edit(dono, nome, 18);
  e->setAlignment(Qt::AlignRight);
  // Accepts an optional minus, digits with dots, and at most two digits after a comma: "1.234,56"
  // passes, "1,234" cannot be typed.
  e->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?")), e));
  TFiltroDecimal::Instalar(e);
  return e;
}

// Puts the widgets side by side, packed to the left by the final stretch. The layout makes them
// children of the returned widget, whatever parent they were created with.
QWidget* Linha(QWidget* dono, const QList<QWidget*>& ws) {
  auto* w = new QWidget(dono);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* x : ws) l->addWidget(x);
  l->addStretch(1);
  return w;
}

QLabel* Rotulo(QWidget* dono, const QString& texto) { return new QLabel(texto, dono); }

// The brand picture in place of the index in the POS list.
class TDelegadoBandeira : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The style first draws the cell without text, which keeps the background and the selection, and
  // the picture is then centred over it. Left in, the text would show the index number behind the
  // picture.
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QStyleOptionViewItem opcao = o;
    initStyleOption(&opcao, i);
    opcao.text.clear();
    opcao.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opcao, p, opcao.widget);
    bool ok = false;
    const int indice = i.data(Qt::EditRole).toInt(&ok);
    // The null test is separate because a null value of a numeric type may still convert to 0,
    // which would draw the first brand.
    if (!ok || i.data(Qt::EditRole).isNull()) return;
    const QPixmap imagem = tfrmeditarformadepagamento::ImagemBandeira(indice);
    const QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, imagem.size(), o.rect);
    p->drawPixmap(r, imagem);
  }
  // Leaves room for the 40 by 26 picture with a small margin: 2 pixels at each side, 1 above and
  // below.
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    return QStyledItemDelegate::sizeHint(o, i).expandedTo(QSize(44, 28));
  }
};

// Help text shown under the tabs. Of these names, PROMISSORIA and CARTAO POS open a panel through
// PainelDaForma; the other two open none.
const char* const kNotaPadroes =
    "PROMISSORIA - Controle de Contas a Receber dos Clientes com Emissão de Promissórias Automáticas no PDV\n"
    "CARTAO POS - Cria um Grupo de Finalizadoras para vendas feitas em transações de cartão POS\n"
    "CAM ANTECIPADO - Definito para casas noturna com CAMAROTES ANTECIPADOS.\n"
    "TROCA - Tratamento de troca de mercadorias";

}  // namespace

// Draws the picture on each call, always 40 by 26. An index outside the table gives a transparent
// picture of the same size, so callers may pass -1 for a method without a brand.
QPixmap tfrmeditarformadepagamento::ImagemBandeira(int indice) {
  // One colour and initials per brand index.
  static const struct {
    // The colour is 0xAARRGGBB; the leading FF makes it opaque.
    QRgb cor;
    const char* sigla;
  } bandeiras[] = {{0xFF1A1F71, "VI"}, {0xFFEB001B, "MC"}, {0xFF2E77BB, "AE"},
                   {0xFF0079BE, "DI"}, {0xFFFFCC00, "EL"}, {0xFFB1001B, "HI"},
                   {0xFF007B5F, "CB"}, {0xFF6D6E71, "TK"}, {0xFFF47920, "OU"}};
  QPixmap p(40, 26);
  p.fill(Qt::transparent);
  // The bound follows the nine entries above and the 0 to 8 range of edIdxImg; a new brand changes
  // all three.
  if (indice < 0 || indice > 8) return p;
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor::fromRgba(bandeiras[indice].cor));
  g.setPen(Qt::NoPen);
  // The one-pixel inset keeps the smoothed edge inside the picture.
  g.drawRoundedRect(p.rect().adjusted(1, 1, -1, -1), 4, 4);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setBold(true);
  g.setFont(f);
  g.drawText(p.rect(), Qt::AlignCenter, QString::fromLatin1(bandeiras[indice].sigla));
  return p;
}

// The order matters: the datasets are opened, then the widgets are built, then bound, then
// connected. The bindings use members that the monta functions fill, so those have to run first.
tfrmeditarformadepagamento::tfrmeditarformadepagamento(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TFormasPagamento>(*RQDados)) {
  setObjectName(QStringLiteral("frmeditarformadepagamento"));
  setWindowTitle(QStringLiteral("Editar forma de pagamento"));
  TFormasPagamento& f = *logica_;
  // Opened before any signal is connected, which is why the constructor ends with its own call to
  // atualiza.
  f.Abrir();
  ligacoes_ = new zun::data::TDataBinder(f.TBFormasPagamento, this);

  grade = new TGradeLista(this, f.TBFormasPagamento, "gradeFormas");
  grade->Colunas({QStringLiteral("FORMA")}, {QStringLiteral("Descrição")});
  grade->setSortingEnabled(true);
  edDescricao = Edit(this, "edDescricao", 50);
  TValidadorMaiusculas::Aplicar(edDescricao);
  cbGrupo = Combo(this, "cbGrupo");
  cbGrupo->setEditable(true);
  // The combo must not add typed text by itself: a new group needs a key, which grupoDigitado
  // obtains before binding the list again.
  cbGrupo->setInsertPolicy(QComboBox::NoInsert);

  pgPrincipal = Controle<QTabWidget>(this, "pgPrincipal");
  pgPrincipal->addTab(montaPDV(), QStringLiteral("PDV"));
  pgPrincipal->addTab(montaCartoes(), QStringLiteral("Controle de Cartões"));
  pgPrincipal->addTab(montaAvancado(), QStringLiteral("Avançado"));

  btnNovoGravar = Botao(this, "btnNovoGravar", QString());
  btnExcluir = Botao(this, "btnExcluir", QString());
  btnImprimir = Botao(this, "btnImprimir", QStringLiteral("&Imprimir"));
  btnOK = Botao(this, "btnOK", QStringLiteral("&OK"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("&Cancelar"));

  auto* nota = Rotulo(this, QString::fromUtf8(kNotaPadroes));
  nota->setObjectName(QStringLiteral("lbNomesPadroes"));
  nota->setWordWrap(true);
  nota->setStyleSheet(QStringLiteral("color: #555;"));

  auto* direita = new QVBoxLayout;
  auto* topo = new QGridLayout;
  topo->addWidget(Rotulo(this, QStringLiteral("Descrição")), 0, 0);
  topo->addWidget(edDescricao, 0, 1);
  topo->addWidget(Rotulo(this, QStringLiteral("Grupo")), 1, 0);
  topo->addWidget(cbGrupo, 1, 1);
  direita->addLayout(topo);
  direita->addWidget(pgPrincipal, 1);
  direita->addWidget(nota);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btnNovoGravar, btnExcluir, btnImprimir}) botoes->addWidget(b);
  botoes->addStretch(1);
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  direita->addLayout(botoes);
  auto* l = new QHBoxLayout(this);
  l->addWidget(grade, 1);
  l->addLayout(direita, 3);
  resize(1000, 640);

  // Bindings.
  ligacoes_->Bind(edDescricao, QStringLiteral("FORMA"));
  ligacoes_->BindLookup(cbGrupo, QStringLiteral("IDCENTRALFORMA"), f.TBGrupos, QStringLiteral("ID"),
                        QStringLiteral("NOME"));
  // The two values are in the opposite order to the other check boxes: 0 stands for sending, and
  // 1, which posiciona writes when a method enters the POS group, for not sending.
  ligacoes_->Bind(chkEnviaPDV, QStringLiteral("ENVIAPDV"), 0, 1);
  ligacoes_->Bind(chkTotalDividido, QStringLiteral("TOTALDIVIDIDO"), 1, 0);
  ligacoes_->Bind(chkPerguntarDesc, QStringLiteral("PERGUNTARDESCPADRAO"), 1, 0);
  ligacoes_->Bind(chkTEF, QStringLiteral("TEF"), 1, 0);
  ligacoes_->Bind(edDescAcrePadrao, QStringLiteral("DESCACREPADRAO"));
  ligacoes_->Bind(edTrocoMaximo, QStringLiteral("TROCOMAXIMO"));
  ligacoes_->Bind(edIdxImg, QStringLiteral("IDXIMG"));
  ligacoes_->Bind(memoPromissoria, QStringLiteral("TXT_NOTAPROMISSORIA"));
  ligacoes_->Bind(chkCalculaTaxa, QStringLiteral("FIN_TIPOLANCAMENTODATACARTAO"), 1, 0);
  ligacoes_->Bind(edPercentualTaxa, QStringLiteral("FIN_VALORPERTERCEIRO"));
  ligacoes_->Bind(edDiaCartao, QStringLiteral("FIN_PROCAIXATODODIAX"));
  ligacoes_->Bind(edOrdem, QStringLiteral("FIN_ORDEMREL"));
  ligacoes_->Bind(edDescricaoPadrao, QStringLiteral("FIN_LANCAUTODESCRICAO"));
  ligacoes_->Bind(chkCopiaDados, QStringLiteral("FIN_COPIADADOS"), 1, 0);
  rgTipoVencimento->Ligar(f.TBFormasPagamento, QStringLiteral("FIN_TIPOLANCAMENTODATA"));
  rgImportarPara->Ligar(f.TBFormasPagamento, QStringLiteral("FIN_LANCACAIXAOUCONTASRECEBER"));
  rgTipoImportacao->Ligar(f.TBFormasPagamento, QStringLiteral("FIN_TIPOIMPORTACAO"));
  // The value lists stored as their item's position.
  for (auto [c, campo] :
       {std::pair{cbTipoPgto, "FIN_TIPOPGTO"}, std::pair{cbTipoBaixa, "FIN_TIPOBAIXAAUTOM"}}) {
    // The activated signal comes only from a choice by the user. The setCurrentIndex calls in
    // atualiza do not raise it, so showing a row never puts it in edit.
    connect(c, &QComboBox::activated, this, [this, campo](int i) {
      TDataSet& d = *logica_->TBFormasPagamento;
      // An empty list in browse has no row to receive the choice.
      if (d.IsEmpty() && d.State() == TDataSetState::dsBrowse) return;
      if (d.State() == TDataSetState::dsBrowse) d.Edit();
      d.FieldByName(QLatin1String(campo)).SetAsInteger(i);
    });
  }
  // Binds the lookup combos again from scratch, so that they take the rows of the reopened lists.
  // It captures only this, because it is kept in relookups_ and runs long after the constructor
  // has returned.
  const auto ligaLookups = [this] {
    TFormasPagamento& f = *logica_;
    for (QComboBox* c : {cbConta, cbPlanoRec, cbSubPlanoRec, cbPlanoDesp, cbSubPlanoDesp, cbFornecedor})
      ligacoes_->Unbind(c);
    ligacoes_->BindLookup(cbConta, QStringLiteral("FIN_CONTACORRENTEPADRAO"), f.TBContas,
                          QStringLiteral("CODCC"), QStringLiteral("DESCRICAO"));
    ligacoes_->BindLookup(cbPlanoRec, QStringLiteral("FIN_CARTAO_PLANCONTA_REC"), f.TBPlanoRec,
                          QStringLiteral("CODPLANC"), QStringLiteral("DESCRICAO"));
    ligacoes_->BindLookup(cbSubPlanoRec, QStringLiteral("FIN_CARTAO_SUB_PLANCONTA_REC"), f.TBSubPlanoRec,
                          QStringLiteral("CODPLANC"), QStringLiteral("DESCRICAO"));
    ligacoes_->BindLookup(cbPlanoDesp, QStringLiteral("FIN_PLANCONTAAUTODESP"), f.TBPlanoDesp,
                          QStringLiteral("CODPLANC"), QStringLiteral("DESCRICAO"));
    // This combo offers every expense sub-group, not only those of the chosen group as the revenue
    // one does.
    ligacoes_->BindLookup(cbSubPlanoDesp, QStringLiteral("FIN_PLANCONTAAUTOSUBDESP"), f.TBSubDespesas,
                          QStringLiteral("CODPLANC"), QStringLiteral("DESCRICAO"));
    ligacoes_->BindLookup(cbFornecedor, QStringLiteral("FIN_LANCANOMEDE"), f.TBFornecedores,
                          QStringLiteral("COD_FORN"), QStringLiteral("NOME_RAZAOSOCIAL"));
  };
  ligaLookups();
  // Choosing a revenue group lists its sub-groups.
  connect(cbPlanoRec, &QComboBox::activated, this, [this] {
    // The group is read from the row's field, not from the combo.
    logica_->ReabreSubPlanos(
        0, logica_->TBFormasPagamento->FieldByName(QStringLiteral("FIN_CARTAO_PLANCONTA_REC")).AsString());
    // Reopening the query does not by itself refill the combo; binding it again does.
    ligacoes_->Unbind(cbSubPlanoRec);
    ligacoes_->BindLookup(cbSubPlanoRec, QStringLiteral("FIN_CARTAO_SUB_PLANCONTA_REC"),
                          logica_->TBSubPlanoRec, QStringLiteral("CODPLANC"), QStringLiteral("DESCRICAO"));
  });
  // No binding is renewed here, since the expense sub-group combo does not read the list being
  // reopened.
  connect(cbPlanoDesp, &QComboBox::activated, this, [this] {
    logica_->ReabreSubPlanos(
        1, logica_->TBFormasPagamento->FieldByName(QStringLiteral("FIN_PLANCONTAAUTODESP")).AsString());
  });
  // Kept for the handlers that reopen lists after another form was used.
  relookups_ = ligaLookups;

  connect(btnNovoGravar, &QPushButton::clicked, this, &tfrmeditarformadepagamento::novoGravar);
  connect(btnExcluir, &QPushButton::clicked, this, &tfrmeditarformadepagamento::excluir);
  connect(btnImprimir, &QPushButton::clicked, this, &tfrmeditarformadepagamento::imprimir);
  // Both buttons end in the overridden done, which saves or cancels the pending row.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  // Run through executa, so a refusal is shown as a message instead of leaving the click handler
  // as an exception.
  connect(btnPOSADD, &QPushButton::clicked, this, [this] { executa([this] { logica_->AdicionarPOS(); }); });
  connect(btnPOSREM, &QPushButton::clicked, this, [this] { executa([this] { logica_->RemoverPOS(); }); });
  connect(btnInserirCampo, &QPushButton::clicked, this, &tfrmeditarformadepagamento::inserirCampo);
  connect(RzButton2, &QPushButton::clicked, this, &tfrmeditarformadepagamento::textoPadrao);
  connect(memoPromissoria, &QPlainTextEdit::textChanged, this, &tfrmeditarformadepagamento::limitaLinhas);
  // Qt raises editingFinished on Enter and again on loss of focus, so the handler may run twice
  // for one text; the second time it finds the name already listed.
  connect(cbGrupo->lineEdit(), &QLineEdit::editingFinished, this, &tfrmeditarformadepagamento::grupoDigitado);
  // The picture follows the spin box while the number changes, before the row is saved.
  connect(edIdxImg, &QSpinBox::valueChanged, this,
          [this](int i) { imgBandeira->setPixmap(ImagemBandeira(i)); });
  for (QPushButton* b : {btnNovoPlanoRec, btnEditarPlanoRec, btnNovoPlanoDesp, btnEditarPlanoDesp})
    connect(b, &QPushButton::clicked, this, &tfrmeditarformadepagamento::abrePlanos);
  connect(suiButton7, &QPushButton::clicked, this, &tfrmeditarformadepagamento::abreContas);
  for (QPushButton* b : {btnNovoFornecedor, btnEditarFornecedor})
    connect(b, &QPushButton::clicked, this, [this] {
      logica_->ReabreFornecedores();
      relookups_();
    });
  connect(btnNovoCliente, &QPushButton::clicked, this, [this] { novaPessoa(true); });
  connect(sButton3, &QPushButton::clicked, this, [this] { novaPessoa(false); });
  connect(sButton1, &QPushButton::clicked, this, &tfrmeditarformadepagamento::pesquisarCredor);
  connect(edPesquisaTerceiro, &QLineEdit::returnPressed, this, [this] { pesquisaTerceiro(false); });

  TDataSet* d = f.TBFormasPagamento;
  // Moving to another row, changing state and reopening all change what the buttons and panels
  // must show.
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::stateChanged, &TDataSet::opened})
    connect(d, sinal, this, [this] { atualiza(); });
  // Follows single fields too: typing a name that PainelDaForma knows opens its panel once the
  // field takes the value.
  connect(d, &TDataSet::fieldChanged, this, [this] { atualiza(); });
  // These lists can change without any signal from the main dataset, and the add and remove
  // buttons depend on whether they are empty.
  for (TDataSet* pos : {static_cast<TDataSet*>(f.TBSemPOS), static_cast<TDataSet*>(f.TBComPOS)})
    for (auto sinal : {&TDataSet::opened, &TDataSet::closed, &TDataSet::rowsChanged})
      connect(pos, sinal, this, [this] { atualiza(); });
  pgPrincipal->setCurrentIndex(0);
  pgAvancado->setCurrentIndex(0);
  // Sets the first state of the form, as the signals of the opening came before the connections.
  atualiza();
}

// Defined here, where TFormasPagamento is a complete type, as unique_ptr needs that to delete it.
tfrmeditarformadepagamento::~tfrmeditarformadepagamento() = default;

// Gives 0 when the list is closed or empty.
int tfrmeditarformadepagamento::codfmpag() const {
  TDataSet& d = *logica_->TBFormasPagamento;
  return d.Active() && !d.IsEmpty() ? d.FieldByName(QStringLiteral("CODFMPAG")).AsInteger() : 0;
}

// Creates the page and fills the widget members; the constructor binds and connects them later.
// The three panels for special names are all created, and atualiza shows at most one.
QWidget* tfrmeditarformadepagamento::montaPDV() {
  auto* p = new QWidget(this);
  p->setObjectName(QStringLiteral("tsPDV"));
  chkEnviaPDV = Marca(p, "chkEnviaPDV", QStringLiteral("Envia para os PDVs"));
  chkTotalDividido = Marca(p, "chkTotalDividido", QStringLiteral("Não fraciona no pagamento"));
  chkPerguntarDesc = Marca(p, "chkPerguntarDesc", QStringLiteral("Lançar automaticamente"));
  chkTEF = Marca(p, "chkTEF", QStringLiteral("TEF"));
  // Stays hidden but is still bound to its field, so it has to exist.
  chkTEF->hide();
  edDescAcrePadrao = EditDecimal(p, "edDescAcrePadrao");
  edIdxImg = Controle<QSpinBox>(p, "edIdxImg");
  // The same range as the table in ImagemBandeira.
  edIdxImg->setRange(0, 8);
  imgBandeira = Controle<QLabel>(p, "imgBandeira");
  imgBandeira->setFixedSize(40, 26);

  pnDinheiro = Controle<QGroupBox>(p, "pnDinheiro");
  pnDinheiro->setTitle(QStringLiteral("DINHEIRO"));
  edTrocoMaximo = EditDecimal(pnDinheiro, "edTrocoMaximo");
  auto* ld = new QHBoxLayout(pnDinheiro);
  ld->addWidget(Rotulo(pnDinheiro, QStringLiteral("Troco Máximo")));
  ld->addWidget(edTrocoMaximo);
  ld->addStretch(1);

  pnCartaoPOS = Controle<QGroupBox>(p, "pnCartaoPOS");
  pnCartaoPOS->setTitle(QStringLiteral("CARTAO POS"));
  gradeSemPOS = new TGradeLista(pnCartaoPOS, logica_->TBSemPOS, "gradeSemPOS");
  gradeSemPOS->Colunas({QStringLiteral("FORMA")}, {QStringLiteral("Forma Pag. Cartão sem POS")});
  gradeComPOS = new TGradeLista(pnCartaoPOS, logica_->TBComPOS, "gradeComPOS");
  gradeComPOS->Colunas({QStringLiteral("IDXIMG"), QStringLiteral("FORMA")},
                       {QStringLiteral("Img"), QStringLiteral("Forma Pag. com POS")});
  // Column 0 is IDXIMG, first in the list given to Colunas. The view does not take ownership of a
  // delegate, so the grid is passed as its parent to have it deleted.
  gradeComPOS->setItemDelegateForColumn(0, new TDelegadoBandeira(gradeComPOS));
  btnPOSADD = Botao(pnCartaoPOS, "btnPOSADD", QStringLiteral("&Adicionar"));
  btnPOSREM = Botao(pnCartaoPOS, "btnPOSREM", QStringLiteral("&Remover"));
  auto* lp = new QGridLayout(pnCartaoPOS);
  // Each grid spans three rows, which puts the two buttons between them in the first two rows and
  // leaves the third free.
  lp->addWidget(gradeSemPOS, 0, 0, 3, 1);
  lp->addWidget(btnPOSADD, 0, 1);
  lp->addWidget(btnPOSREM, 1, 1);
  lp->addWidget(gradeComPOS, 0, 2, 3, 1);

  pnPromissoria = Controle<QGroupBox>(p, "pnPromissoria");
  pnPromissoria->setTitle(QStringLiteral("PROMISSÓRIA"));
  memoPromissoria = Controle<QPlainTextEdit>(pnPromissoria, "memoPromissoria");
  memoPromissoria->setUndoRedoEnabled(false);
  // The order of the items has to match the marks in inserirCampo, which are chosen by position.
  cbCampo = Combo(
      pnPromissoria, "cbCampo",
      {QStringLiteral("Nome do cliente"), QStringLiteral("CPF ou CNPJ"), QStringLiteral("Valor da venda")});
  btnInserirCampo = Botao(pnPromissoria, "btnInserirCampo", QStringLiteral("&Inserir "));
  RzButton2 = Botao(pnPromissoria, "RzButton2", QStringLiteral("Texto &Padrão"));
  auto* lm = new QVBoxLayout(pnPromissoria);
  lm->addWidget(Linha(pnPromissoria, {cbCampo, btnInserirCampo, RzButton2}));
  lm->addWidget(memoPromissoria, 1);

  auto* l = new QGridLayout(p);
  l->addWidget(chkEnviaPDV, 0, 0, 1, 2);
  l->addWidget(chkTotalDividido, 1, 0, 1, 2);
  auto* desc = new QGroupBox(QStringLiteral("Descontos e Acréscimos Padrões"), p);
  auto* ldc = new QHBoxLayout(desc);
  ldc->addWidget(edDescAcrePadrao);
  ldc->addWidget(chkPerguntarDesc);
  ldc->addStretch(1);
  l->addWidget(desc, 2, 0, 1, 2);
  l->addWidget(Linha(p, {Rotulo(p, QStringLiteral("Índice Imagem Bandeira")), edIdxImg, imgBandeira}), 3, 0,
               1, 2);
  l->addWidget(pnDinheiro, 4, 0, 1, 2);
  l->addWidget(pnCartaoPOS, 5, 0, 1, 2);
  l->addWidget(pnPromissoria, 6, 0, 1, 2);
  // Hidden panels take no height, and this last row absorbs the space they leave, keeping the rest
  // at the top.
  l->setRowStretch(7, 1);
  return p;
}

// Creates the card page; as with the other pages, its widgets are bound by the constructor
// afterwards.
QWidget* tfrmeditarformadepagamento::montaCartoes() {
  auto* p = new QWidget(this);
  p->setObjectName(QStringLiteral("tsCartoes"));
  // The position of the item is what is stored, so the order is part of the data: cards are 1, the
  // value the two POS lists filter on.
  cbTipoPgto = Combo(p, "cbTipoPgto",
                     {QStringLiteral("DINHEIRO"), QStringLiteral("CARTÕES DEBITO E CREDITO"),
                      QStringLiteral("TICKETS E CONVÊNIOS")});
  chkCalculaTaxa = Marca(p, "chkCalculaTaxa", QStringLiteral("Calcula Taxa de Cartão"));
  edPercentualTaxa = EditDecimal(p, "edPercentualTaxa");
  cbTipoBaixa = Combo(p, "cbTipoBaixa",
                      {QStringLiteral("Manual"), QStringLiteral("Semi-Automática (Perguntar Antes)"),
                       QStringLiteral("Automática")});
  // Only shows the stored value; the user cannot change it here.
  cbTipoBaixa->setEnabled(false);
  // The values 0 and 1 are the ones antesDeGravar tests to decide the lowest day it accepts.
  rgTipoVencimento = new TGrupoOpcoes(
      QStringLiteral("Tipo de Vencimentos"),
      {{0, QStringLiteral("Data Fixa")}, {1, QStringLiteral("Dias após lançamento")}}, true, p);
  rgTipoVencimento->setObjectName(QStringLiteral("rgTipoVencimento"));
  edDiaCartao = Edit(p, "edDiaCartao", 4);
  edDiaCartao->setToolTip(QStringLiteral("Se zero será lançada na mesma data da venda"));
  // The validator allows 0 for both kinds of due date. Whether 0 is valid depends on the kind
  // chosen, and that is checked on saving.
  edDiaCartao->setValidator(new QIntValidator(0, 9999, edDiaCartao));
  edOrdem = Edit(p, "edOrdem", 6);
  edOrdem->setValidator(new QIntValidator(0, 999999, edOrdem));

  auto* terceiro = new QGroupBox(QStringLiteral("Vai ser lançada em nome de ..."), p);
  terceiro->setObjectName(QStringLiteral("pnTerceiro"));
  lbTipoTerceiro = Controle<QLabel>(terceiro, "lbTipoTerceiro");
  lbNomeTerceiro = Controle<QLabel>(terceiro, "lbNomeTerceiro");
  edPesquisaTerceiro = Edit(terceiro, "edPesquisaTerceiro", 50);
  TValidadorMaiusculas::Aplicar(edPesquisaTerceiro);
  btnNovoCliente = Botao(terceiro, "btnNovoCliente", QStringLiteral("Cliente"));
  sButton3 = Botao(terceiro, "sButton3", QStringLiteral("Fornecedor"));
  sButton1 = Botao(terceiro, "sButton1", QStringLiteral("Pesquisar Credor"));
  auto* lt = new QGridLayout(terceiro);
  lt->addWidget(lbTipoTerceiro, 0, 0);
  lt->addWidget(lbNomeTerceiro, 0, 1, 1, 3);
  lt->addWidget(edPesquisaTerceiro, 1, 0, 1, 4);
  lt->addWidget(btnNovoCliente, 2, 1);
  lt->addWidget(sButton3, 2, 2);
  lt->addWidget(sButton1, 2, 3);

  auto* l = new QGridLayout(p);
  // The row counter moves on with the last widget of each row, so a label uses r and the field
  // beside it r++. Rows can be added in between without renumbering.
  int r = 0;
  l->addWidget(Rotulo(p, QStringLiteral("Tipo de Forma de Pagamento")), r, 0);
  l->addWidget(cbTipoPgto, r++, 1);
  l->addWidget(chkCalculaTaxa, r++, 0, 1, 2);
  l->addWidget(Rotulo(p, QStringLiteral("Percentual da Taxa")), r, 0);
  l->addWidget(Linha(p, {edPercentualTaxa, Rotulo(p, QStringLiteral("%"))}), r++, 1);
  l->addWidget(Rotulo(p, QStringLiteral("Tipo de Lançamento")), r, 0);
  l->addWidget(cbTipoBaixa, r++, 1);
  l->addWidget(rgTipoVencimento, r++, 0, 1, 2);
  l->addWidget(Rotulo(p, QStringLiteral("Fator Vencimento")), r, 0);
  l->addWidget(edDiaCartao, r++, 1);
  l->addWidget(Rotulo(p, QStringLiteral("Fator Ordenação")), r, 0);
  l->addWidget(edOrdem, r++, 1);
  l->addWidget(terceiro, r++, 0, 1, 2);
  l->setRowStretch(r, 1);
  return p;
}

// The returned page is itself a tab widget with three pages of its own, kept in pgAvancado so the
// constructor can select its first page.
QWidget* tfrmeditarformadepagamento::montaAvancado() {
  pgAvancado = Controle<QTabWidget>(this, "pgAvancado");
  auto* principal = new QWidget(pgAvancado);
  cbConta = Combo(principal, "cbConta");
  suiButton7 = Botao(principal, "suiButton7", QStringLiteral("Nova"));
  edDescricaoPadrao = Edit(principal, "edDescricaoPadrao", 80);
  TValidadorMaiusculas::Aplicar(edDescricaoPadrao);
  // The numbers in the captions are one above the stored values: "1 - Caixa" is 0 and "5 - Conta
  // Assinada" is 4.
  rgImportarPara = new TGrupoOpcoes(QStringLiteral(" Importar para ... "),
                                    {{0, QStringLiteral("&1 - Caixa")},
                                     {1, QStringLiteral("&2 - Contas a Receber")},
                                     {2, QStringLiteral("&3 - Não Importar")},
                                     {3, QStringLiteral("&4 - Valor Nulo no Caixa")},
                                     {4, QStringLiteral("&5 - Conta Assinada")}},
                                    false, principal);
  rgImportarPara->setObjectName(QStringLiteral("rgImportarPara"));
  rgTipoImportacao = new TGrupoOpcoes(
      QStringLiteral(" Tipo de importação "),
      {{0, QStringLiteral("Apenas &Totais")}, {1, QStringLiteral("&Detalhada")}}, false, principal);
  rgTipoImportacao->setObjectName(QStringLiteral("rgTipoImportacao"));
  chkCopiaDados =
      Marca(principal, "chkCopiaDados", QStringLiteral("Importar dados na baixa e usar dados padrões"));
  // Hidden like chkTEF, and bound to its field all the same.
  chkCopiaDados->hide();
  auto* lp = new QGridLayout(principal);
  lp->addWidget(Rotulo(principal, QStringLiteral("Conta Destino: ")), 0, 0);
  lp->addWidget(cbConta, 0, 1);
  lp->addWidget(suiButton7, 0, 2);
  lp->addWidget(Rotulo(principal, QStringLiteral("Descrição Padrão")), 1, 0);
  lp->addWidget(edDescricaoPadrao, 1, 1, 1, 2);
  lp->addWidget(rgImportarPara, 2, 0, 1, 2);
  lp->addWidget(rgTipoImportacao, 2, 2);
  lp->setRowStretch(3, 1);

  // Builds the part the revenue and expense pages share. The pointers are taken by reference, so
  // the caller's members are filled, and the layout is returned for the caller to add rows from
  // row 3 on.
  const auto paginaPlanos = [this](QWidget* pg, QComboBox*& grupo, QComboBox*& sub, QPushButton*& novo,
                                   QPushButton*& editar, const char* nGrupo, const char* nSub,
                                   const char* nNovo, const char* nEditar) {
    grupo = Combo(pg, nGrupo);
    sub = Combo(pg, nSub);
    novo = Botao(pg, nNovo, QStringLiteral("Novo"));
    editar = Botao(pg, nEditar, QStringLiteral("Editar"));
    auto* l = new QGridLayout(pg);
    l->addWidget(Rotulo(pg, QStringLiteral("Grupo")), 0, 0);
    l->addWidget(grupo, 0, 1);
    l->addWidget(Rotulo(pg, QStringLiteral("Subgrupo")), 1, 0);
    l->addWidget(sub, 1, 1);
    l->addWidget(Linha(pg, {novo, editar}), 2, 1);
    l->setColumnStretch(1, 1);
    return l;
  };
  auto* receitas = new QWidget(pgAvancado);
  auto* lr = paginaPlanos(receitas, cbPlanoRec, cbSubPlanoRec, btnNovoPlanoRec, btnEditarPlanoRec,
                          "cbPlanoRec", "cbSubPlanoRec", "btnNovoPlanoRec", "btnEditarPlanoRec");
  // The revenue page ends here, so row 3 is only filler; on the expense page rows 3 and 4 hold the
  // supplier and the filler is row 5.
  lr->setRowStretch(3, 1);
  auto* despesas = new QWidget(pgAvancado);
  auto* ld = paginaPlanos(despesas, cbPlanoDesp, cbSubPlanoDesp, btnNovoPlanoDesp, btnEditarPlanoDesp,
                          "cbPlanoDesp", "cbSubPlanoDesp", "btnNovoPlanoDesp", "btnEditarPlanoDesp");
  cbFornecedor = Combo(despesas, "cbFornecedor");
  btnNovoFornecedor = Botao(despesas, "btnNovoFornecedor", QStringLiteral("Novo"));
  btnEditarFornecedor = Botao(despesas, "btnEditarFornecedor", QStringLiteral("Editar"));
  ld->addWidget(Rotulo(despesas, QStringLiteral("Fornecedor")), 3, 0);
  ld->addWidget(cbFornecedor, 3, 1);
  ld->addWidget(Linha(despesas, {btnNovoFornecedor, btnEditarFornecedor}), 4, 1);
  ld->setRowStretch(5, 1);
  pgAvancado->addTab(principal, QStringLiteral("&Principal"));
  pgAvancado->addTab(receitas, QStringLiteral("Plano de Contas de &Receitas"));
  pgAvancado->addTab(despesas, QStringLiteral("Plano de Contas de &Despesas"));
  return pgAvancado;
}

// Derives the whole look of the form from the current state, so it can be called at any time and
// in any order. It must not change the main dataset, whose signals call it: that would make it
// call itself.
void tfrmeditarformadepagamento::atualiza() {
  TFormasPagamento& f = *logica_;
  TDataSet& d = *f.TBFormasPagamento;
  const bool editando = d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert;
  // A first row being inserted counts as a row even if the dataset still reports itself empty.
  const bool linha = d.Active() && (!d.IsEmpty() || editando);
  const TPainelForma painel =
      linha ? PainelDaForma(d.FieldByName(QStringLiteral("FORMA")).AsString()) : TPainelForma::Nenhum;
  pnDinheiro->setVisible(painel == TPainelForma::Dinheiro);
  pnCartaoPOS->setVisible(painel == TPainelForma::CartaoPOS);
  pnPromissoria->setVisible(painel == TPainelForma::Promissoria);
  // While the card fee is calculated, the two import choices do not apply and are locked.
  const bool taxa = linha && d.FieldByName(QStringLiteral("FIN_TIPOLANCAMENTODATACARTAO")).AsInteger() == 1;
  rgImportarPara->setEnabled(!taxa);
  rgTipoImportacao->setEnabled(!taxa);
  // The button has one role per state, and novoGravar makes the same distinction; the caption and
  // the action have to stay in step.
  btnNovoGravar->setText(editando ? QStringLiteral("&Gravar - [f8]") : QStringLiteral("&Novo - [f8]"));
  btnExcluir->setText(editando ? QStringLiteral("&Cancelar") : QStringLiteral("&Excluir"));
  btnExcluir->setEnabled(editando || linha);
  // With a pending row the user has to save or cancel it first. The locked grid also keeps the
  // current row from changing during the edit.
  for (QPushButton* b : {btnOK, btnCancelar, btnImprimir}) b->setEnabled(!editando);
  grade->setEnabled(!editando);
  btnPOSADD->setEnabled(f.TBSemPOS->Active() && !f.TBSemPOS->IsEmpty());
  btnPOSREM->setEnabled(f.TBComPOS->Active() && !f.TBComPOS->IsEmpty());
  if (linha) {
    // A null field gives -1, which clears a combo's choice and draws an empty picture, whereas 0
    // would show the first item.
    const auto indice = [&d](const char* campo) {
      const zun::data::TField& c = d.FieldByName(QLatin1String(campo));
      return c.IsNull() ? -1 : c.AsInteger();
    };
    cbTipoPgto->setCurrentIndex(indice("FIN_TIPOPGTO"));
    cbTipoBaixa->setCurrentIndex(indice("FIN_TIPOBAIXAAUTOM"));
    imgBandeira->setPixmap(ImagemBandeira(indice("IDXIMG")));
  }
  mostraTerceiro();
}

// Shows the person stored in the current method. As atualiza calls this on every signal, the
// database is asked only when the stored pair differs from the last person found.
void tfrmeditarformadepagamento::mostraTerceiro() {
  TFormasPagamento& f = *logica_;
  TDataSet& d = *f.TBFormasPagamento;
  QString tipo, nome;
  if (d.Active() && !d.IsEmpty()) {
    const int t = d.FieldByName(QStringLiteral("FIN_TIPOTERCEIRO")).AsInteger();
    const int c = d.FieldByName(QStringLiteral("FIN_CODTERCEIRO")).AsInteger();
    if (t != f.vTipo || c != f.vCodigoUsuario) f.MostraTerceiro(t, c);
    // A failed lookup leaves vTipo and vCodigoUsuario as they were, so this comparison keeps
    // another method's person from being shown; the labels are then blank.
    if (f.TBTerceiros->Active() && !f.TBTerceiros->IsEmpty() && t == f.vTipo && c == f.vCodigoUsuario) {
      tipo = NomeTipoTerceiro(t);
      nome = f.TBTerceiros->FieldByName(QStringLiteral("NOME")).AsString();
    }
  }
  lbTipoTerceiro->setText(tipo);
  lbNomeTerceiro->setText(nome);
}

// Runs a step that may be refused and tells whether it went through. Only ERecusa is handled; any
// other exception goes on to the caller.
bool tfrmeditarformadepagamento::executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return false;
  }
}

// In browse begins a new method, otherwise saves the pending one. After a refusal the row stays in
// edit, so the same button saves again.
void tfrmeditarformadepagamento::novoGravar() {
  TDataSet& d = *logica_->TBFormasPagamento;
  if (d.State() == TDataSetState::dsBrowse)
    d.Append();
  else
    executa([this] { ligacoes_->Post(); });
  edDescricao->setFocus();
  edDescricao->selectAll();
}

// In browse deletes after asking, otherwise drops the pending changes without asking, as the
// caption says in each state.
void tfrmeditarformadepagamento::excluir() {
  TDataSet& d = *logica_->TBFormasPagamento;
  if (d.State() == TDataSetState::dsBrowse) {
    if (d.IsEmpty()) return;
    if (messagedlgs(QStringLiteral("Confirma excluir a forma de pagamento \"%1\"?")
                        .arg(d.FieldByName(QStringLiteral("FORMA")).AsString()),
                    mtWarning, {mbYes, mbNo}) != mrNo)
      d.Delete();
  } else {
    // Cancelled through the binder, which also holds the bound widgets.
    ligacoes_->Cancel();
  }
  edDescricao->setFocus();
}

void tfrmeditarformadepagamento::imprimir() {
  makereport(grade, QStringLiteral("Formas de pagamento"), true);
}

void tfrmeditarformadepagamento::inserirCampo() {
  // In the order of the items of cbCampo.
  static const char* const marcas[] = {"<NOME>", "<CPFCNPJ>", "<VALOR>"};
  const int i = cbCampo->currentIndex();
  // The index is -1 when nothing is chosen.
  if (i < 0 || i > 2) return;
  QString texto = QString::fromLatin1(marcas[i]);
  QTextCursor c = memoPromissoria->textCursor();
  // A mark may carry a place for the caret, which is removed before inserting: "A<$cursor$>B" at
  // position 10 would insert "AB" and leave the caret at 11. The three marks above have none, so
  // the caret ends after the inserted text.
  const int cursor = texto.indexOf(QLatin1String("<$cursor$>"));
  texto.remove(QLatin1String("<$cursor$>"));
  const int inicio = c.position();
  c.insertText(texto);
  if (cursor >= 0) c.setPosition(inicio + cursor);
  // textCursor returns a copy, so the moved cursor has to be handed back to the memo.
  memoPromissoria->setTextCursor(c);
  memoPromissoria->setFocus();
}

void tfrmeditarformadepagamento::textoPadrao() {
  // Asked first because the standard text replaces all that the field holds.
  if (messagedlgs(QStringLiteral("Deseja inserir o texto padrão de promissória? "), mtConfirmation,
                  {mbYes, mbNo}) != mrYes)
    return;
  logica_->TextoPadrao();
  // The text was written to the field, not to the memo, so the bound widgets are told to read
  // again.
  ligacoes_->Refresh();
}

// Holds the memo to MaximoLinhasPromissoria lines by going back to the last accepted text. A
// pasted block that goes over the limit is therefore refused as a whole, not cut.
void tfrmeditarformadepagamento::limitaLinhas() {
  // setPlainText below raises textChanged again; the flag stops that inner call.
  if (limitando_) return;
  // Blocks are the lines ended by Enter; a long line that wraps on screen counts as one.
  if (memoPromissoria->document()->blockCount() > MaximoLinhasPromissoria) {
    limitando_ = true;
    // setPlainText sends the caret to the start, so its place is kept, limited to the restored
    // text: with 80 characters kept and the caret at 85, it goes to 80.
    const int posicao = qMin(memoPromissoria->textCursor().position(), int(textoAnterior_.size()));
    memoPromissoria->setPlainText(textoAnterior_);
    QTextCursor c = memoPromissoria->textCursor();
    c.setPosition(posicao);
    memoPromissoria->setTextCursor(c);
    limitando_ = false;
    // The field goes back to the text kept.
    TDataSet& d = *logica_->TBFormasPagamento;
    // A row in browse cannot take a value, so the field is written only during an edit.
    if (d.State() != TDataSetState::dsBrowse)
      d.FieldByName(QStringLiteral("TXT_NOTAPROMISSORIA")).SetAsString(textoAnterior_);
    return;
  }
  // Reached only by text within the limit, which becomes the one to go back to.
  textoAnterior_ = memoPromissoria->toPlainText();
}

// Turns a typed name into a group. Blank text, or a list with no row to receive it, does nothing.
void tfrmeditarformadepagamento::grupoDigitado() {
  const QString nome = cbGrupo->currentText().trimmed();
  TDataSet& d = *logica_->TBFormasPagamento;
  if (nome.isEmpty() || (d.IsEmpty() && d.State() == TDataSetState::dsBrowse)) return;
  // This match ignores case, so "cartoes" finds "CARTOES" and creates no second group.
  if (cbGrupo->findText(nome, Qt::MatchFixedString) >= 0) return;
  // The group is created at once, apart from the method's own edit; cancelling that edit does not
  // remove it.
  const int id = logica_->Grupo(nome);
  // The combo is unbound while the field changes and bound again when both the list and the field
  // hold the new group.
  ligacoes_->Unbind(cbGrupo);
  if (d.State() == TDataSetState::dsBrowse) d.Edit();
  d.FieldByName(QStringLiteral("IDCENTRALFORMA")).SetAsInteger(id);
  ligacoes_->BindLookup(cbGrupo, QStringLiteral("IDCENTRALFORMA"), logica_->TBGrupos, QStringLiteral("ID"),
                        QStringLiteral("NOME"));
}

void tfrmeditarformadepagamento::abrePlanos() {
  // If the form is not available the lists are still read again, and the user sees no error.
  try {
    abremodal(QStringLiteral("tfrmrq_cadplanodecontas"));
  } catch (const EFormularioIndisponivel&) {
  }
  logica_->ReabrePlanos();
  // Has to come after the lists are reopened, because it loads the combos from them.
  relookups_();
}

// Works as abrePlanos does, for the accounts list only.
void tfrmeditarformadepagamento::abreContas() {
  try {
    abremodal(QStringLiteral("tfrmrq_cadastro_contas"));
  } catch (const EFormularioIndisponivel&) {
  }
  logica_->ReabreContas();
  relookups_();
}

void tfrmeditarformadepagamento::pesquisaTerceiro(bool porCodigo) {
  // The method is changed only when somebody was found; otherwise it keeps its stored counterpart.
  if (logica_->PesquisaTerceiro(porCodigo, edPesquisaTerceiro->text())) logica_->GravaTerceiro();
  ligacoes_->Refresh();
  mostraTerceiro();
}

// A key above 0 means that a person was registered. MostraTerceiro has to succeed before
// GravaTerceiro, which stores the pair the former leaves in vTipo and vCodigoUsuario.
void tfrmeditarformadepagamento::novaPessoa(bool cliente) {
  const int chave = cliente ? RQDados->InserirCliente() : RQDados->InserirFornecedor();
  if (chave > 0 && logica_->MostraTerceiro(cliente ? 1 : 2, chave)) logica_->GravaTerceiro();
  mostraTerceiro();
}

void tfrmeditarformadepagamento::pesquisarCredor() {
  TPreparoFormulario preparo;
  // The search form is given an empty Nome, and the two properties named next are read back from
  // it.
  preparo.propriedades = {{QStringLiteral("Nome"), QString()}};
  preparo.ler = {QStringLiteral("ID"), QStringLiteral("TIPOID")};
  const TResultadoFormulario r = abremodal(QStringLiteral("TfrmVek_Pesquisa_Rapida_CLiente"), preparo);
  if (r.resultado != QDialog::Accepted) return;
  // A value missing from the result converts to 0, which MostraTerceiro refuses, so the method
  // stays as it was.
  if (logica_->MostraTerceiro(r.lidos.value(QStringLiteral("TIPOID")).toInt(),
                              r.lidos.value(QStringLiteral("ID")).toInt()))
    logica_->GravaTerceiro();
  mostraTerceiro();
}

void tfrmeditarformadepagamento::keyPressEvent(QKeyEvent* e) {
  // F8 saves or starts a new method, as the button's caption says.
  if (e->key() == Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
    // A click on a disabled button does nothing, so the key obeys the same state as the mouse.
    btnNovoGravar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Every way of closing comes through here, Esc and the window's close button included, so a
// pending row is settled even though OK and Cancel are disabled during an edit.
void tfrmeditarformadepagamento::done(int r) {
  TDataSet& d = *logica_->TBFormasPagamento;
  const bool editando = d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert;
  if (r == QDialog::Accepted) {
    // With no method at all there is no description to ask for, and OK just closes.
    if (d.Active() && (editando || !d.IsEmpty()) &&
        d.FieldByName(QStringLiteral("FORMA")).AsString().trimmed().isEmpty()) {
      messagedlgs(QStringLiteral("Descrição inválida"), mtError, {mbOK});
      edDescricao->setFocus();
      edDescricao->selectAll();
      return;
    }
    // A refused save keeps the dialog open with the row still in edit.
    if (editando && !executa([this] { ligacoes_->Post(); })) return;
  } else if (editando) {
    ligacoes_->Cancel();
  }
  // Called last, as it is what closes the dialog; the returns above leave it open.
  QDialog::done(r);
}
