/*
 * Shows butchering layouts in a two-pane window: cards of the layouts on the left, the cuts of the
 * current one with their weights and totals on the right. TGradeDesossas holds the data and does
 * the work; the window asks, confirms and passes its commands to it through executa, which shows a
 * refusal and then calls atualiza. The datasets' current records and the views' current rows
 * follow each other, with sincronizando_ breaking the loop. Models and connections must be in
 * place before Abrir, since the opened and scrolled signals refresh the window.
 */
#include "purchase/desossa/frmgradedesossas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/uiservicos.h"
#include "purchase/desossa/frmseltipodesossa.h"
#include "purchase/desossa/gradedesossas.h"
#include "purchase/itemnota/numeroedit.h"

using zun::data::TDataSet;
using zun::data::TDataSetModel;
using zun::itemnota::LeNumero;
using zun::itemnota::MostraNumero;

namespace {

// A view that paints a text over itself while its model has no rows.
template <class Vista>
class TComTextoVazio : public Vista {
 public:
  TComTextoVazio(QWidget* dono, QString texto) : Vista(dono), texto_(std::move(texto)) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The base paints first, so the text lies over the finished empty view. The painter opens on
    // the viewport because a scroll area draws its content there and not on its frame.
    Vista::paintEvent(e);
    if (this->model() && this->model()->rowCount() > 0) return;
    QPainter p(this->viewport());
    p.setPen(this->palette().color(QPalette::PlaceholderText));
    p.drawText(this->viewport()->rect(), Qt::AlignCenter, texto_);
  }

 private:
  QString texto_;
};

// A layout's card: the source product's photo, the layout's name, the product's name and code.
class TCartaoDesossa : public QStyledItemDelegate {
 public:
  TCartaoDesossa(TDataSet* desossas, QObject* dono) : QStyledItemDelegate(dono), desossas_(desossas) {}

  // In a card 76 high, the 3-pixel margins leave r 70 and the photo a square of 60. The text
  // starts 74 from the left of r: 6 before the photo, 60 for it and 8 after it.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {260, 76}; }

  void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
    const QStringList campos = desossas_->FieldNames();
    // The list's model carries only NOME, so the fields come straight from the dataset, by the row
    // of the index and not from the current record, because the other cards are painted too.
    auto valor = [&](const char* c) {
      return desossas_->RowValue(indice.row(), int(campos.indexOf(QLatin1String(c))));
    };
    // The painter is shared with the other cards, so pen, brush, font and hint must be put back at
    // the end.
    p->save();
    const QRect r = opcao.rect.adjusted(3, 3, -3, -3);
    const bool selecionado = opcao.state & QStyle::State_Selected;
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(opcao.palette.color(QPalette::Mid));
    p->setBrush(selecionado ? opcao.palette.color(QPalette::Highlight) : opcao.palette.color(QPalette::Base));
    p->drawRoundedRect(r, 6, 6);
    const QRect foto(r.left() + 6, r.top() + 5, r.height() - 10, r.height() - 10);
    QImage imagem;
    // A photo that is empty or cannot be decoded leaves a bare frame of the same size, so the
    // texts of all cards stay aligned.
    if (!imagem.loadFromData(valor("FOTO").toByteArray())) {
      p->setPen(opcao.palette.color(QPalette::Mid));
      p->setBrush(Qt::NoBrush);
      p->drawRect(foto);
    } else {
      // The photo keeps its proportions and is centred: one of 120 × 60 becomes 60 × 30 in a
      // square of 60 and is drawn 15 lower.
      const QImage ajustada = imagem.scaled(foto.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p->drawImage(foto.topLeft() +
                       QPoint((foto.width() - ajustada.width()) / 2, (foto.height() - ajustada.height()) / 2),
                   ajustada);
    }
    const QRect texto = r.adjusted(foto.width() + 14, 6, -6, -6);
    p->setPen(selecionado ? opcao.palette.color(QPalette::HighlightedText)
                          : opcao.palette.color(QPalette::Text));
    QFont negrito = opcao.font;
    negrito.setBold(true);
    p->setFont(negrito);
    p->drawText(texto, Qt::AlignLeft | Qt::AlignTop, valor("NOME").toString());
    p->setFont(opcao.font);
    p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, valor("NOMEPRODUTO").toString());
    p->drawText(texto, Qt::AlignLeft | Qt::AlignBottom, valor("CODIGOPRODUTO").toString());
    p->restore();
  }

 private:
  TDataSet* desossas_;
};

// The cuts: the first column shows whether the cut is linked to a product; only the weight,
// share and loss are editable.
class TModeloCortes : public TDataSetModel {
 public:
  using TDataSetModel::TDataSetModel;
  // An index into the column list given to SetColumns in the constructor, where PESO comes fourth;
  // a column added before it must move this number.
  static constexpr int kPrimeiraEditavel = 3;

  QVariant data(const QModelIndex& i, int role) const override {
    if (i.column() != 0) return TDataSetModel::data(i, role);
    const bool ligado = TDataSetModel::data(i, Qt::EditRole).toInt() > 0;
    if (role == Qt::DecorationRole)
      return QApplication::style()->standardIcon(ligado ? QStyle::SP_DialogApplyButton
                                                        : QStyle::SP_DialogCancelButton);
    if (role == Qt::ToolTipRole) return ligado ? QStringLiteral("Ligado") : QStringLiteral("Sem ligação");
    // The other roles give nothing, so the raw product code is not drawn beside the icon.
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = TDataSetModel::flags(i);
    if (i.column() < kPrimeiraEditavel) f &= ~Qt::ItemIsEditable;
    return f;
  }
};

QPushButton* botao(QWidget* dono, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, dono);
  b->setObjectName(QLatin1String(nome));
  // Push buttons in a dialog are auto-default, and Enter in a field would press one of them;
  // without this, Enter in edPesoTotal just ends the edit.
  b->setAutoDefault(false);
  return b;
}

QString fixo(double v) { return MostraNumero(v, QStringLiteral("0.00")); }

}  // namespace

// Without dados, the logic and the window both fall back on the global RQDados, so the product
// search and the grid work on the same data module.
tfrmgradedesossas::tfrmgradedesossas(QWidget* dono, TRQDados* dados)
    : QDialog(dono),
      logica_(std::make_unique<TGradeDesossas>(dados ? *dados : *RQDados)),
      dados_(dados ? *dados : *RQDados) {
  setObjectName(QStringLiteral("frmgradedesossas"));
  setWindowTitle(QStringLiteral("Grade de Desossas"));
  resize(1000, 600);
  auto* raiz = new QHBoxLayout(this);

  // The layouts.
  auto* esquerda = new QVBoxLayout;
  auto* acoes = new QHBoxLayout;
  btNova = botao(this, "btNova", QStringLiteral("&Nova [F2]"));
  btEditar = botao(this, "btEditar", QStringLiteral("&Editar [F3]"));
  btExcluir = botao(this, "btExcluir", QStringLiteral("&Excluir"));
  btFechar = botao(this, "btFechar", QStringLiteral("&Fechar"));
  for (QPushButton* b : {btNova, btEditar, btExcluir, btFechar}) acoes->addWidget(b);
  esquerda->addLayout(acoes);
  lvDesossas = new TComTextoVazio<QListView>(this, QStringLiteral("<Sem cortes lançados>"));
  lvDesossas->setObjectName(QStringLiteral("lvDesossas"));
  modeloDesossas_ = new TDataSetModel(logica_->TBDesossas, this);
  modeloDesossas_->SetColumns(QStringLiteral("NOME"));
  modeloDesossas_->ReadOnly = true;
  lvDesossas->setModel(modeloDesossas_);
  lvDesossas->setItemDelegate(new TCartaoDesossa(logica_->TBDesossas, lvDesossas));
  lvDesossas->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDesossas->setMinimumWidth(290);
  esquerda->addWidget(lvDesossas, 1);
  raiz->addLayout(esquerda);

  // The current layout.
  auto* direita = new QVBoxLayout;
  lbNomeDesossa = new QLabel(this);
  lbNomeDesossa->setObjectName(QStringLiteral("lbNomeDesossa"));
  QFont titulo = lbNomeDesossa->font();
  titulo.setBold(true);
  titulo.setPointSizeF(titulo.pointSizeF() * 1.3);
  lbNomeDesossa->setFont(titulo);
  lbProdutoDesossa = new QLabel(this);
  lbProdutoDesossa->setObjectName(QStringLiteral("lbProdutoDesossa"));
  direita->addWidget(lbNomeDesossa);
  direita->addWidget(lbProdutoDesossa);

  auto* peso = new QHBoxLayout;
  auto* legenda =
      new QLabel(QStringLiteral("Digite um peso total para o sistema fazer os calculos automáticos"), this);
  legenda->setObjectName(QStringLiteral("lbPesoTotal"));
  legenda->setWordWrap(true);
  peso->addWidget(new QLabel(QStringLiteral("Peso total"), this));
  edPesoTotal = new QLineEdit(this);
  edPesoTotal->setObjectName(QStringLiteral("edPesoTotal"));
  zun::itemnota::PreparaEditNumerico(edPesoTotal);
  edPesoTotal->setMaximumWidth(120);
  peso->addWidget(edPesoTotal);
  btReligar = botao(this, "btReligar", QString());
  btReligar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  btReligar->setToolTip(QStringLiteral("Ligar novamente os produtos dos cortes a esta desossa"));
  peso->addWidget(btReligar);
  peso->addWidget(legenda, 1);
  direita->addLayout(peso);

  auto* cortes = new QHBoxLayout;
  btAdicionarCorte = botao(this, "btAdicionarCorte", QStringLiteral("Adicionar corte"));
  btLigarProduto = botao(this, "btLigarProduto", QStringLiteral("ligar produto"));
  btRemoverProduto = botao(this, "btRemoverProduto", QStringLiteral("Remover produto"));
  btRemoverCorte = botao(this, "btRemoverCorte", QStringLiteral("Remover corte"));
  btRecalcular = botao(this, "btRecalcular", QStringLiteral("Recalcular Pesos"));
  for (QPushButton* b : {btAdicionarCorte, btLigarProduto, btRemoverProduto, btRemoverCorte, btRecalcular})
    cortes->addWidget(b);
  cortes->addStretch(1);
  direita->addLayout(cortes);

  auto* grade = new TComTextoVazio<QTableView>(this, QStringLiteral("<Sem Items de desossa>"));
  grdItensDesossa = grade;
  grdItensDesossa->setObjectName(QStringLiteral("grdItensDesossa"));
  modeloCortes_ = new TModeloCortes(logica_->TBItensDesossa, this);
  // The order matters: TModeloCortes turns column 0 into the icon and locks the first three, and
  // the widths in atualiza follow the same order.
  modeloCortes_->SetColumns(
      QStringLiteral("ID_PRODUTO;NOMESUGERIDO;ITEMCADASTRO;PESO;PERCENTUAL;QUEBRACUSTO"));
  modeloCortes_->SetCaption(QStringLiteral("ID_PRODUTO"), QString());
  modeloCortes_->SetCaption(QStringLiteral("NOMESUGERIDO"), QStringLiteral("Nome do corte"));
  modeloCortes_->SetCaption(QStringLiteral("ITEMCADASTRO"), QStringLiteral("Item do cadastro"));
  modeloCortes_->SetCaption(QStringLiteral("PESO"), QStringLiteral("Peso"));
  modeloCortes_->SetCaption(QStringLiteral("PERCENTUAL"), QStringLiteral("Desossa %"));
  modeloCortes_->SetCaption(QStringLiteral("QUEBRACUSTO"), QStringLiteral("Quebra %"));
  grdItensDesossa->setModel(modeloCortes_);
  grdItensDesossa->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdItensDesossa->setSelectionMode(QAbstractItemView::SingleSelection);
  grdItensDesossa->verticalHeader()->hide();
  grdItensDesossa->verticalHeader()->setDefaultSectionSize(grdItensDesossa->fontMetrics().height() + 8);
  grdItensDesossa->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
  direita->addWidget(grdItensDesossa, 1);

  auto* totais = new QHBoxLayout;
  auto total = [&](const char* nome, const QString& legendaTotal) {
    if (!legendaTotal.isEmpty()) totais->addWidget(new QLabel(legendaTotal, this));
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(nome));
    totais->addWidget(l);
    totais->addSpacing(12);
    return l;
  };
  lbTotalPercentual = total("lbTotalPercentual", QStringLiteral("Desossa:"));
  lbTotalQuebra = total("lbTotalQuebra", QStringLiteral("Quebra:"));
  lbDiferenca = total("lbDiferenca", QStringLiteral("Diferença:"));
  lbTotalPeso = total("lbTotalPeso", QStringLiteral("Totais:"));
  lbDiferencaPeso = total("lbDiferencaPeso", QString());
  totais->addStretch(1);
  direita->addLayout(totais);
  raiz->addLayout(direita, 1);

  // F2 and F3 act from any control of the window (the views would take F2 as their edit key).
  qApp->installEventFilter(this);
  connect(btNova, &QPushButton::clicked, this, &tfrmgradedesossas::Nova);
  connect(btEditar, &QPushButton::clicked, this, &tfrmgradedesossas::Editar);
  connect(btExcluir, &QPushButton::clicked, this, &tfrmgradedesossas::Excluir);
  connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
  connect(btAdicionarCorte, &QPushButton::clicked, this, &tfrmgradedesossas::AdicionarCorte);
  connect(btLigarProduto, &QPushButton::clicked, this, &tfrmgradedesossas::LigarProduto);
  connect(btRemoverProduto, &QPushButton::clicked, this, &tfrmgradedesossas::RemoverProduto);
  connect(btRemoverCorte, &QPushButton::clicked, this, &tfrmgradedesossas::RemoverCorte);
  connect(btRecalcular, &QPushButton::clicked, this, &tfrmgradedesossas::RecalcularPesos);
  connect(btReligar, &QPushButton::clicked, this, &tfrmgradedesossas::Religar);
  connect(edPesoTotal, &QLineEdit::editingFinished, this, &tfrmgradedesossas::gravaPesoTotal);
  // PesoTotal follows each keystroke, while GravaPesoBase waits for editingFinished, so a
  // calculation started in between already sees the typed weight. The signal is textEdited, which
  // setText does not raise, so the refreshes of atualiza do not come back here.
  connect(edPesoTotal, &QLineEdit::textEdited, this,
          [this](const QString& t) { logica_->PesoTotal = LeNumero(t); });
  // A cut that cannot be posted is reported by the model as a signal, outside executa, so it needs
  // its own message.
  connect(modeloCortes_, &TDataSetModel::postFailed, this,
          [](const QString& m) { messagedlgs(m, mtError, {mbOK}); });
  connect(logica_.get(), &TGradeDesossas::totaisMudaram, this, &tfrmgradedesossas::mostraTotais);
  // The current rows of the views are the datasets' (both ways).
  connect(lvDesossas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            // When atualiza moves the row, the dataset is already on it and must not be moved
            // again; an invalid index means the view has no current row.
            if (sincronizando_ || !i.isValid()) return;
            modeloDesossas_->SetCurrentRow(i.row());
          });
  connect(grdItensDesossa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            if (sincronizando_ || !i.isValid()) return;
            modeloCortes_->SetCurrentRow(i.row());
            atualiza();
          });
  connect(logica_->TBDesossas, &TDataSet::scrolled, this, &tfrmgradedesossas::atualiza);
  connect(logica_->TBDesossas, &TDataSet::opened, this, &tfrmgradedesossas::atualiza);
  connect(logica_->TBItensDesossa, &TDataSet::scrolled, this, &tfrmgradedesossas::atualiza);
  connect(logica_->TBItensDesossa, &TDataSet::opened, this, &tfrmgradedesossas::atualiza);
  logica_->Abrir();
  atualiza();
}

// Defined here, where gradedesossas.h is included, because the unique_ptr must see the whole
// TGradeDesossas to delete it.
tfrmgradedesossas::~tfrmgradedesossas() = default;

// Brings the window into line with the datasets: current rows, labels, weight, buttons and column
// widths. It runs after each command and on each scrolled or opened signal, often several times
// for one action, so it must stay repeatable and must not change data.
void tfrmgradedesossas::atualiza() {
  TGradeDesossas& l = *logica_;
  sincronizando_ = true;
  if (l.TemDesossas()) {
    const QModelIndex i = modeloDesossas_->index(l.TBDesossas->RecNo(), 0);
    if (lvDesossas->currentIndex() != i) lvDesossas->setCurrentIndex(i);
  }
  if (l.TemCortes()) {
    // A grid without a current cell reports column -1, which max turns into 0; otherwise the
    // column is kept while the row moves, so the user stays in the same column.
    const int coluna = std::max(grdItensDesossa->currentIndex().column(), 0);
    const QModelIndex i = modeloCortes_->index(l.TBItensDesossa->RecNo(), coluna);
    if (grdItensDesossa->currentIndex().row() != i.row()) grdItensDesossa->setCurrentIndex(i);
  }
  sincronizando_ = false;
  lbNomeDesossa->setText(l.NomeDesossa());
  const QString codigo =
      l.TemDesossas() ? l.TBDesossas->FieldByName(QStringLiteral("CODIGOPRODUTO")).AsString() : QString();
  lbProdutoDesossa->setText(l.TemDesossas()
                                ? l.TBDesossas->FieldByName(QStringLiteral("NOMEPRODUTO")).AsString() +
                                      QStringLiteral(" - ") + codigo
                                : QString());
  // The field is left alone while it has the focus, or a signal arriving in mid-typing would
  // replace the half-typed number.
  if (!edPesoTotal->hasFocus()) edPesoTotal->setText(MostraNumero(l.PesoTotal, QStringLiteral("0.000")));
  btEditar->setEnabled(l.TemDesossas());
  btExcluir->setEnabled(l.TemDesossas());
  btAdicionarCorte->setEnabled(l.TemDesossas());
  btLigarProduto->setEnabled(l.TemCortes() && l.ProdutoCorte() <= 0);
  btRemoverProduto->setEnabled(l.TemCortes() && l.ProdutoCorte() > 0);
  btRemoverCorte->setEnabled(l.TemCortes());
  btRecalcular->setEnabled(l.TemCortes());
  btReligar->setEnabled(l.TemCortes());
  // Widths once the model has its columns (a reset puts them back).
  const int larguras[] = {28, 150, 160, 80, 80};
  for (int c = 0; c < 5; ++c) grdItensDesossa->setColumnWidth(c, larguras[c]);
  grdItensDesossa->horizontalHeader()->setStretchLastSection(true);
}

// Runs on totaisMudaram and after a new total weight. The differences are taken against 100
// percent and PesoTotal: a share of 95 and cuts weighing 190 out of 200 leave 5 % and 10 Kg, and
// going over turns them negative. The loss enters neither difference.
void tfrmgradedesossas::mostraTotais() {
  const TGradeDesossas::TTotais t = logica_->Totais();
  lbTotalPercentual->setText(fixo(t.percentual) + QStringLiteral(" %"));
  lbTotalQuebra->setText(fixo(t.quebra) + QStringLiteral(" %"));
  lbDiferenca->setText(fixo(100 - t.percentual) + QStringLiteral(" %"));
  lbTotalPeso->setText(fixo(t.peso) + QStringLiteral(" Kg"));
  lbDiferencaPeso->setText(fixo(logica_->PesoTotal - t.peso) + QStringLiteral(" Kg"));
}

// Runs one command of the window. An ERecusa becomes a message, while any other exception leaves
// without reaching atualiza. The refresh also follows a refusal, because the command may have
// moved a record before it gave up.
template <class F>
void tfrmgradedesossas::executa(F&& acao) {
  try {
    acao();
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
  }
  atualiza();
}

// Only ID can be searched, in any letter case; another field name returns false at once and moves
// nothing.
bool tfrmgradedesossas::Localizar(const QString& campo, const QVariant& valor) {
  if (campo.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) return false;
  const bool achou = logica_->Localizar(valor.toInt());
  atualiza();
  return achou;
}

// The text is read before executa, whose atualiza may rewrite the field once the focus has gone.
// It is set again afterwards because atualiza skips a field that still has the focus, as after
// Enter. The totals are redone here since the weight difference depends on PesoTotal.
void tfrmgradedesossas::gravaPesoTotal() {
  const double peso = LeNumero(edPesoTotal->text());
  executa([&] { logica_->GravaPesoBase(peso); });
  edPesoTotal->setText(MostraNumero(peso, QStringLiteral("0.000")));
  mostraTotais();
}

void tfrmgradedesossas::Nova() {
  tfrmrq_seltipodesossa tipo(this, &dados_);
  if (TUIServicos::Atual().ExecutarModal(tipo) != QDialog::Accepted) return;
  executa([&] { logica_->NovaDesossa(tipo.Nome(), tipo.CodProduto(), tipo.Grupo()); });
}

void tfrmgradedesossas::Editar() {
  if (!logica_->TemDesossas()) return;
  tfrmrq_seltipodesossa tipo(this, &dados_);
  tipo.Preenche(logica_->NomeDesossa(), logica_->ProdutoDesossa(), logica_->GrupoDesossa());
  if (TUIServicos::Atual().ExecutarModal(tipo) != QDialog::Accepted) return;
  executa([&] { logica_->EditarDesossa(tipo.Nome(), tipo.CodProduto(), tipo.Grupo()); });
}

void tfrmgradedesossas::Excluir() {
  if (!logica_->TemDesossas()) return;
  if (messagedlgs(QStringLiteral("Confirma excluir a desossa \"%1\" ?").arg(logica_->NomeDesossa()),
                  mtWarning, {mbYes, mbNo}) == mrNo)
    return;
  executa([&] { logica_->ExcluirDesossa(); });
}

// Returns the product for a cut, or 0 when none was picked or the user declines to take one that
// belongs to another layout. The call to VerificaProdutoCorte uses no result, so it can stop the
// flow only by an exception; both callers therefore run this method inside executa.
int tfrmgradedesossas::escolheProdutoCorte() {
  const int produto = dados_.ProcuraProduto(0, QString());
  if (produto <= 0) return 0;
  logica_->VerificaProdutoCorte(produto);
  const QString outra = logica_->OutraDesossaDoProduto(produto);
  if (!outra.isEmpty() &&
      messagedlgs(QStringLiteral("O produto já faz parte da desossa \"%1\". Deseja ligá-lo a esta desossa?")
                      .arg(outra),
                  mtWarning, {mbYes, mbNo}) != mrYes)
    return 0;
  return produto;
}

// The name is asked first and the product second; giving up at either step adds nothing.
void tfrmgradedesossas::AdicionarCorte() {
  if (!logica_->TemDesossas()) return;
  TfrmNovoCorte corte(this);
  if (TUIServicos::Atual().ExecutarModal(corte) != QDialog::Accepted) return;
  executa([&] {
    if (const int produto = escolheProdutoCorte(); produto > 0)
      logica_->AdicionarCorte(corte.Descricao(), produto);
  });
}

void tfrmgradedesossas::LigarProduto() {
  // The same condition as the button's in atualiza: a cut that already has a product must lose it
  // through RemoverProduto before it can take another.
  if (!logica_->TemCortes() || logica_->ProdutoCorte() > 0) return;
  executa([&] {
    if (const int produto = escolheProdutoCorte(); produto > 0) logica_->LigarProduto(produto);
  });
}

void tfrmgradedesossas::RemoverProduto() {
  if (!logica_->TemCortes() || logica_->ProdutoCorte() <= 0) return;
  if (messagedlgs(QStringLiteral("Excluir ligação com o produto \"%1\" ?").arg(logica_->NomeProdutoCorte()),
                  mtWarning, {mbYes, mbNo}) == mrNo)
    return;
  executa([&] { logica_->RemoverProduto(); });
}

void tfrmgradedesossas::RemoverCorte() {
  if (!logica_->TemCortes()) return;
  if (messagedlgs(QStringLiteral("Confirma excluir o corte \"%1\" ?").arg(logica_->NomeCorte()), mtWarning,
                  {mbYes, mbNo}) == mrNo)
    return;
  executa([&] { logica_->RemoverCorte(); });
}

void tfrmgradedesossas::RecalcularPesos() {
  // The field is read again, so the recalculation uses the weight on screen even if its edit has
  // not ended. This sets PesoTotal only and does not call GravaPesoBase.
  logica_->PesoTotal = LeNumero(edPesoTotal->text());
  executa([&] { logica_->RecalcularPesos(); });
}

void tfrmgradedesossas::Religar() {
  executa([&] { logica_->ReligarProdutos(); });
}

// Being installed on the application, this sees the events of every object in the interface, so
// the cheap test of the type comes first; returning false lets an event go on as usual.
bool tfrmgradedesossas::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(alvo);
  // Limits the keys to the widgets of this window: a dialog opened over it has its own window()
  // and keeps its F2. A key press also reaches the QWindow before the widget; that one fails the
  // cast, so the command does not run twice.
  if (!w || w->window() != this || !isVisible()) return false;
  const int tecla = static_cast<QKeyEvent*>(evento)->key();
  if (tecla == Qt::Key_F2) {
    Nova();
    return true;
  }
  if (tecla == Qt::Key_F3) {
    if (btEditar->isEnabled()) Editar();
    // F3 is swallowed even when there is no layout to edit, so it does not go on to the control.
    return true;
  }
  if (alvo == grdItensDesossa) {
    // In an empty grid the current row is -1 and rowCount() - 1 is -1 too, so Down adds the first
    // cut when there is a layout. With 3 rows, Down adds from row 2 and otherwise moves as usual.
    const bool ultima = grdItensDesossa->currentIndex().row() == modeloCortes_->rowCount() - 1;
    if (tecla == Qt::Key_Insert || (tecla == Qt::Key_Down && ultima && logica_->TemDesossas())) {
      executa([&] { logica_->InserirCorteNaGrade(); });
      return true;
    }
  }
  return false;
}
