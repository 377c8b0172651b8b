/*
 * Edits the GRADENOTA rows of one note item, either in the grid or in the line edit, and lets OK
 * through only when the saved quantities add up to `quantidade`. AbreGrade has to run first, as it
 * sets the parameters and opens the datasets. A post from either input reaches aposGravar through
 * AfterPost, which sums the rows in the database, updates the totals and queues a reread.
 * mostraLinha keeps the edit and the grid's selection on the dataset's current row, with
 * `editado_` marking text the operator typed. OK, cancel and closing the window all end in done.
 */
#include "workbench/frmrq_graden_nota_entrada.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/currency.h"
#include "base/formato.h"
#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "platform/data/datasetmodel.h"
#include "purchase/itemnota/numeroedit.h"

using zun::data::TDataSet;
using zun::data::TDataSetModel;
using zun::data::TFieldType;

namespace {

const QString kTotal = QStringLiteral("#,##0.00");
const QString kSomaDiferente =
    QStringLiteral("a quantidade distribuida na grade deve ser igual à solicitada");

// The grid's quantity is typed as in the edit: "." or "," is the decimal comma.
class TDelegadoQuantidade : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* e = new QLineEdit(pai);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TFiltroDecimal::Instalar(e);
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    static_cast<QLineEdit*>(editor)->setText(i.data(Qt::EditRole).toString());
  }
  // The text goes through LeNumero, as in GravaLinha, so the same typing gives the same quantity
  // in the grid and in the edit.
  void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
    m->setData(i, zun::itemnota::LeNumero(static_cast<QLineEdit*>(editor)->text()), Qt::EditRole);
  }
};

}  // namespace

tfrmrq_graden_nota_entrada::tfrmrq_graden_nota_entrada(QWidget* dono)
    : QDialog(dono, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmrq_graden_nota_entrada"));
  setWindowTitle(QStringLiteral("Caixa novo"));
  resize(560, 420);

  tbgradeprod = new TLXQuery(this);
  tbgradeprod->setObjectName(QStringLiteral("tbgradeprod"));
  tbgradeprod->SetSQL(QStringLiteral(
      "select ID, CODPRODUTO, LOTE, COR, DESCRICAO, QUANTIDADE from GRADEPROD where CODPRODUTO = :codproduto "
      "order by ID"));
  // These cells are only looked up by the calculated fields below; nothing in this dialog writes
  // to GRADEPROD.
  tbgradeprod->UpdatesEnabled = false;

  tbgrade = new TLXQuery(this);
  tbgrade->setObjectName(QStringLiteral("tbgrade"));
  tbgrade->SetSQL(QStringLiteral(
      "select COD_NOT_E, COD_PROD, INDICE, ID, QUANTIDADE from GRADENOTA where COD_NOT_E = :cod_not_e and "
      "COD_PROD = :cod_prod and INDICE = :indice order by ID"));
  tbgrade->UpdateTableName = QStringLiteral("GRADENOTA");
  // The cell's lot, colour and size, looked up from the row's ID.
  tbgrade->AddCalcField(QStringLiteral("LOTE"), TFieldType::ftString, 30);
  tbgrade->AddCalcField(QStringLiteral("COR"), TFieldType::ftString, 25);
  tbgrade->AddCalcField(QStringLiteral("TAMANHO"), TFieldType::ftString, 30);
  // Runs for a row of tbgrade and finds its cell in tbgradeprod by ID. The pairs are target and
  // source: LOTE and COR keep their names, while TAMANHO is filled from DESCRICAO. With
  // tbgradeprod closed, the three fields are set to null.
  tbgrade->OnCalcFields = [this](TDataSet& d) {
    const QVariant id = d.FieldByName(QStringLiteral("ID")).Value();
    for (auto [calculado, origem] : {std::pair{"LOTE", "LOTE"}, {"COR", "COR"}, {"TAMANHO", "DESCRICAO"}}) {
      const QVariant v = tbgradeprod->Active()
                             ? tbgradeprod->Lookup(QStringLiteral("ID"), {id}, QLatin1String(origem))
                             : QVariant();
      d.FieldByName(QLatin1String(calculado)).SetValue(v);
    }
  };
  // Quantities saved from the grid and from the edit both pass here, so the total has a single
  // place where it is computed.
  tbgrade->AfterPost = [this](TDataSet&) { aposGravar(); };

  // Only prepared here: AbreGrade fills its parameters with the same item as tbgrade, and the
  // dialog itself does not execute it. The holder of the dialog can run it for that item.
  ib_dsql_apagatudo = new TLXCommand(this);
  ib_dsql_apagatudo->setObjectName(QStringLiteral("ib_dsql_apagatudo"));
  ib_dsql_apagatudo->SetCommandText(QStringLiteral(
      "delete from GRADENOTA where COD_NOT_E = :cod_not_e and COD_PROD = :cod_prod and INDICE = :indice"));

  lbnome = new QLabel(this);
  lbnome->setObjectName(QStringLiteral("lbnome"));
  QFont f = lbnome->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  lbnome->setFont(f);

  modelo_ = new TDataSetModel(tbgrade, this);
  modelo_->SetColumns(QStringLiteral("LOTE;COR;TAMANHO;QUANTIDADE"));
  modelo_->SetCaption(QStringLiteral("LOTE"), QStringLiteral("Lote"));
  modelo_->SetCaption(QStringLiteral("COR"), QStringLiteral("Cor"));
  modelo_->SetCaption(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"));
  modelo_->SetCaption(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"));
  grdGrade = new QTableView(this);
  grdGrade->setObjectName(QStringLiteral("grdGrade"));
  grdGrade->setModel(modelo_);
  // Column 3 is QUANTIDADE in the SetColumns order above. AbreGrade and mostraLinha use the same 3
  // to place the selection, so a change in the column order has to reach all of them.
  grdGrade->setItemDelegateForColumn(3, new TDelegadoQuantidade(grdGrade));
  grdGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdGrade->setSelectionMode(QAbstractItemView::SingleSelection);
  grdGrade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  grdGrade->horizontalHeader()->setStretchLastSection(true);
  grdGrade->verticalHeader()->hide();
  // Selecting a row in the grid moves the dataset; mostraLinha does the reverse when the dataset
  // moves.
  connect(grdGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& atual) {
            if (atual.isValid()) modelo_->SetCurrentRow(atual.row());
          });

  edQuantidade = new QLineEdit(this);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TFiltroDecimal::Instalar(edQuantidade);
  // textEdited is sent for typing but not for setText, so the values mostraLinha puts in the edit
  // do not count as typed.
  connect(edQuantidade, &QLineEdit::textEdited, this, [this] { editado_ = true; });
  // Also sent when the edit loses focus with nothing changed; GravaLinha then returns at once
  // because `editado_` is false.
  connect(edQuantidade, &QLineEdit::editingFinished, this, [this] { GravaLinha(); });
  connect(tbgrade, &TDataSet::scrolled, this, [this] { mostraLinha(); });
  connect(tbgrade, &TDataSet::opened, this, [this] { mostraLinha(); });

  lbQuantidadeComprar = new QLabel(this);
  lbQuantidadeComprar->setObjectName(QStringLiteral("lbQuantidadeComprar"));
  lbQuantidadeDigitada = new QLabel(this);
  lbQuantidadeDigitada->setObjectName(QStringLiteral("lbQuantidadeDigitada"));
  for (QLabel* l : {lbQuantidadeComprar, lbQuantidadeDigitada}) {
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(f);
  }

  btnOK = new QPushButton(QStringLiteral("&OK - [F8]"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // With autoDefault off neither button becomes the dialog's default, which leaves Enter to
  // keyPressEvent for moving between the fields.
  btnOK->setAutoDefault(false);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar - [ESC]"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

  auto* totais = new QGridLayout;
  totais->addWidget(new QLabel(QStringLiteral("Quantidade:"), this), 0, 0);
  totais->addWidget(edQuantidade, 0, 1);
  totais->addWidget(new QLabel(QStringLiteral("Quantidade a comprar"), this), 1, 0);
  totais->addWidget(lbQuantidadeComprar, 1, 1);
  totais->addWidget(new QLabel(QStringLiteral("Quantidade digitada"), this), 2, 0);
  totais->addWidget(lbQuantidadeDigitada, 2, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lbnome);
  l->addWidget(grdGrade, 1);
  l->addLayout(totais);
  l->addLayout(botoes);

  // The amount to buy follows `quantidade`, which the caller sets after creating the dialog.
  tmQuantidade = new QTimer(this);
  tmQuantidade->setObjectName(QStringLiteral("tmQuantidade"));
  tmQuantidade->setInterval(100);
  connect(tmQuantidade, &QTimer::timeout, this,
          [this] { lbQuantidadeComprar->setText(FormatFloat(kTotal, quantidade)); });
  tmQuantidade->start();
  mostraTotais();
}

tfrmrq_graden_nota_entrada::~tfrmrq_graden_nota_entrada() = default;

// Both datasets are closed before their parameters change, so that opening them reads the new
// item. tbgradeprod opens first because the calculated fields of tbgrade look their values up in
// it.
void tfrmrq_graden_nota_entrada::AbreGrade(int venda, int produto, int indice) {
  tbgradeprod->Close();
  tbgradeprod->ParamByName(QStringLiteral("codproduto")).SetAsInteger(produto);
  tbgradeprod->Open();
  tbgrade->Close();
  tbgrade->ParamByName(QStringLiteral("cod_not_e")).SetAsInteger(venda);
  tbgrade->ParamByName(QStringLiteral("cod_prod")).SetAsInteger(produto);
  tbgrade->ParamByName(QStringLiteral("indice")).SetAsInteger(indice);
  tbgrade->Open();
  zun::data::TParams& p = ib_dsql_apagatudo->Params();
  p.ParamByName(QStringLiteral("cod_not_e")).SetAsInteger(venda);
  p.ParamByName(QStringLiteral("cod_prod")).SetAsInteger(produto);
  p.ParamByName(QStringLiteral("indice")).SetAsInteger(indice);
  // Nothing typed is counted until a row is saved.
  totalinserido = 0;
  mostraTotais();
  // Starts on the quantity of the first row, ready for typing. An item without rows gets no
  // selection, and mostraLinha leaves the edit empty and disabled.
  if (modelo_->rowCount() > 0) grdGrade->setCurrentIndex(modelo_->index(0, 3));
}

// Saves only text that was typed, on an existing row, while the dataset is browsing. If the grid
// has already put the row in edit state, nothing is written here and `editado_` stays set. Post
// leads to aposGravar, so `totalinserido` is up to date when this returns true.
bool tfrmrq_graden_nota_entrada::GravaLinha() {
  if (!editado_ || !tbgrade->Active() || tbgrade->IsEmpty() ||
      tbgrade->State() != zun::data::TDataSetState::dsBrowse)
    return false;
  editado_ = false;
  tbgrade->Edit();
  tbgrade->FieldByName(QStringLiteral("QUANTIDADE"))
      .SetAsFloat(zun::itemnota::LeNumero(edQuantidade->text()));
  tbgrade->Post();
  return true;
}

// Sums in the database over the three parameters tbgrade was opened with. coalesce turns the null
// sum of an item without rows into 0.
void tfrmrq_graden_nota_entrada::aposGravar() {
  if (!tbgrade->Active()) return;
  // Uses the connection of tbgrade, so the sum includes rows posted in the caller's transaction
  // and not yet committed.
  TLXQuery soma(nullptr, tbgrade->Connection());
  soma.SetSQL(QStringLiteral(
      "select coalesce(sum(QUANTIDADE), 0) from GRADENOTA where COD_NOT_E = :v and COD_PROD = :p and "
      "INDICE = :i"));
  soma.ParamByName(QStringLiteral("v")).Value = tbgrade->ParamByName(QStringLiteral("cod_not_e")).Value;
  soma.ParamByName(QStringLiteral("p")).Value = tbgrade->ParamByName(QStringLiteral("cod_prod")).Value;
  soma.ParamByName(QStringLiteral("i")).Value = tbgrade->ParamByName(QStringLiteral("indice")).Value;
  soma.Open();
  totalinserido = soma.Fields(0).AsFloat();
  mostraTotais();
  // A quantity posted from the grid shows in the edit, so that OK does not write the old one back.
  mostraLinha();
  // The rows are read again once the post has finished (a grid edit is still on the stack).
  QTimer::singleShot(0, this, [this] {
    // Tested again because the call runs later: by then the dataset may be closed, or the operator
    // may have begun another edit that a refresh would disturb. With `this` as context, the call
    // is dropped if the dialog is destroyed first.
    if (tbgrade->Active() && tbgrade->State() == zun::data::TDataSetState::dsBrowse) tbgrade->Refresh();
  });
}

// Puts the saved quantity of the current row in the edit, replacing whatever was there, which is
// why `editado_` is cleared too.
void tfrmrq_graden_nota_entrada::mostraLinha() {
  editado_ = false;
  const bool temLinha = tbgrade->Active() && !tbgrade->IsEmpty();
  edQuantidade->setEnabled(temLinha);
  edQuantidade->setText(
      temLinha ? FloatToStrGeral(tbgrade->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat()) : QString());
  // RecNo is used directly as the model's row. The comparison stops the loop in which selecting a
  // row moves the dataset, which scrolls and comes back here.
  if (temLinha && tbgrade->RecNo() != grdGrade->currentIndex().row())
    grdGrade->setCurrentIndex(modelo_->index(tbgrade->RecNo(), 3));
}

void tfrmrq_graden_nota_entrada::mostraTotais() {
  lbQuantidadeComprar->setText(FormatFloat(kTotal, quantidade));
  lbQuantidadeDigitada->setText(FormatFloat(kTotal, totalinserido));
}

// F8 and Esc click the buttons, so they take the same path as the mouse. Enter clicks a focused
// button and otherwise moves to the next field. Keys already consumed by the focused widget do not
// arrive here.
void tfrmrq_graden_nota_entrada::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
      btnOK->click();
      return;
    case Qt::Key_Escape:
      btnCancelar->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
        b->click();
        return;
      }
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// accept and reject both come through here, and so does the window's close button, which rejects.
// Only acceptance saves and checks. Example: for a quantity of 10, saving 4 in one row gives a
// total of 4 and OK is refused; saving 6 in another gives 10 and the dialog closes.
void tfrmrq_graden_nota_entrada::done(int resultado) {
  if (resultado == QDialog::Accepted) {
    // A quantity still open in the grid, or typed in the edit, is saved first.
    QWidget* foco = focusWidget();
    // An open cell editor is a child of the grid's viewport, which tells it from the other fields.
    // commitData is a protected slot of the view, hence the call by name.
    if (foco && foco->parentWidget() == grdGrade->viewport())
      QMetaObject::invokeMethod(grdGrade, "commitData", Q_ARG(QWidget*, foco));
    // Comes after the grid's commit and before the comparison, which needs the total that
    // aposGravar computes.
    GravaLinha();
    // At the column's four decimals, in fixed point: 0,1 + 0,2 is 0,3.
    if (Currency(quantidade) != Currency(totalinserido)) {
      // Returning without QDialog::done keeps the dialog open, with its timer still running, so
      // the operator can correct the rows.
      messagedlgs(kSomaDiferente, mtWarning, {mbOK});
      return;
    }
  }
  tmQuantidade->stop();
  QDialog::done(resultado);
}
