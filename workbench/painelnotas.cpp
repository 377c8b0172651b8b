/*
 * Builds the search page of the document list and turns its controls into a query. A search starts
 * from the button, the text box, the date fields, the kind box or the ignore-dates box;
 * Filtra_Notas then asks for a person when that search field is chosen, packs the controls with
 * Filtro and hands the result to notas_. The grid shows the dataset notas_ owns through modelo_,
 * and its current row is copied back to that dataset, so the edit action works on the row the user
 * sees. Two delegates paint the status and pricing columns, and mostraSemNotas keeps the
 * empty-list label in step with the dataset.
 */
#include "workbench/painelnotas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "base/excecoes.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "workbench/notaslancadas.h"
#include "workbench/pesquisapessoa.h"

namespace {
// A colour given as 0x00BBGGRR.
QColor bgr(unsigned v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// Paints the "Situação" cell by the row's kind; the other columns keep the grid's colours.
class TPintorSituacao : public QStyledItemDelegate {
 public:
  // Keeps a reference to the model, so the model has to outlive the delegate; the panel gives both
  // the grid as parent.
  TPintorSituacao(zun::data::TDataSetModel& modelo, QObject* parent)
      : QStyledItemDelegate(parent), modelo_(modelo) {}
  // The kind is read from the dataset row, not from the index, because TIPOREGISTRO is not among
  // the grid's columns. With no dataset or no such field the cell keeps what the base class set. A
  // value that does not convert to a number gives 0 and is painted as kind 0.
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(opcao, index);
    zun::data::TDataSet* d = modelo_.DataSet();
    const zun::data::TField* tipo = d ? d->FindField(QStringLiteral("TIPOREGISTRO")) : nullptr;
    if (!tipo) return;
    const TCoresSituacao c = CoresSituacao(d->RowValue(index.row(), tipo->Index()).toInt());
    // An invalid colour means "leave it": kinds 3 and 6 change the background and keep the grid's
    // text colour.
    if (c.fundo.isValid()) opcao->backgroundBrush = c.fundo;
    if (c.texto.isValid()) opcao->palette.setColor(QPalette::Text, c.texto);
  }

 private:
  zun::data::TDataSetModel& modelo_;
};

// The pricing flag as a check box (checked for 1).
class TCaixaPrecificado : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The base call comes first because it fills in the features and text changed below. The text is
  // cleared so the raw 1 or 0 is not drawn beside the box. Anything other than "1", null included,
  // shows unchecked.
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(opcao, index);
    opcao->features |= QStyleOptionViewItem::HasCheckIndicator;
    opcao->checkState = index.data().toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
    opcao->text.clear();
  }
};

// The order is a contract: the delegates are attached to columns 0 and 10 by number, and the
// eleven widths are applied by position. Moving, adding or removing a name means changing those
// too.
const char* const kColunas =
    "SITUACAOSTR2;NOTA_NUMERO;FORNECEDOR;NOTA_EMISSAO_DATA;NOTA_EMISSAO_HORA;ENTRADASAIDA;VALORTOTALNOTA;"
    "DATAIMPORTACAO;DESCRICAOSTATUSNFE;ARQUIVONFE;PRECIFICADO";
}  // namespace

// A kind without a case returns two invalid colours, which leaves the cell as the grid draws it.
// As an example of the byte order, bgr(2940905) is 0x2CDFE9, so red is 233, green 223 and blue 44.
TCoresSituacao CoresSituacao(int tiporegistro) {
  switch (tiporegistro) {
    case 3:
    case 6:
      return {bgr(2940905), {}};
    case 12:
      return {QColor(Qt::yellow), QColor(Qt::black)};
    case 13:
      return {QColor(Qt::yellow), {}};
    case 0:
    case 2:
      return {QColor(Qt::green), QColor(Qt::black)};
    case 4:
    case 5:
      // 6184703 is 0x5E5EFF: red 255, green 94, blue 94.
      return {bgr(6184703), QColor(Qt::black)};
    default:
      return {};
  }
}

// The order of the steps matters: the grid gets its model before the delegates, widths and
// selection handler are set, and the label is brought up to date at the end, when the controls
// exist.
TPainelNotas::TPainelNotas(TNotasLancadas& notas, QWidget* parent) : QWidget(parent), notas_(notas) {
  setObjectName(QStringLiteral("pnPesquisa"));
  cbPesquisa = new QComboBox(this);
  cbPesquisa->setObjectName(QStringLiteral("cbPesquisa"));
  cbPesquisa->addItems({QStringLiteral("Número"), QStringLiteral("Cliente/Fornecedor"),
                        QStringLiteral("Valor"), QStringLiteral("Chave NFe")});
  lbPesquisa = new QLabel(QStringLiteral("Número da Nota"), this);
  lbPesquisa->setObjectName(QStringLiteral("lbPesquisa"));
  edPesquisa = new QLineEdit(this);
  edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
  // setText puts the cursor at the end, so its position is saved and restored; otherwise typing in
  // the middle of the text would jump. setText does not emit textEdited, so the handler does not
  // call itself.
  connect(edPesquisa, &QLineEdit::textEdited, edPesquisa, [this](const QString& t) {
    const int pos = edPesquisa->cursorPosition();
    edPesquisa->setText(t.toUpper());
    edPesquisa->setCursorPosition(pos);
  });
  btnPesquisar = new QPushButton(QStringLiteral("Pesquisar - [F5]"), this);
  btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
  DI = new QDateEdit(QDate::currentDate(), this);
  DI->setObjectName(QStringLiteral("DI"));
  DF = new QDateEdit(QDate::currentDate(), this);
  DF->setObjectName(QStringLiteral("DF"));
  for (QDateEdit* d : {DI, DF}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
  }
  chkEmissao = new QCheckBox(QStringLiteral("Emissão"), this);
  chkEmissao->setObjectName(QStringLiteral("chkEmissao"));
  chkEntrada = new QCheckBox(QStringLiteral("Entrada"), this);
  chkEntrada->setObjectName(QStringLiteral("chkEntrada"));
  chkImportacao = new QCheckBox(QStringLiteral("Importação"), this);
  chkImportacao->setObjectName(QStringLiteral("chkImportacao"));
  // The three date boxes are one choice: exactly one is checked.
  for (QCheckBox* c : {chkEmissao, chkEntrada, chkImportacao}) {
    // Auto-exclusion works among buttons with the same parent, so the three must stay siblings.
    // chkIgnorarDatas shares their group box later but lacks this setting, and so toggles on its
    // own.
    c->setAutoExclusive(true);
  }
  chkEmissao->setChecked(true);
  chkIgnorarDatas = new QCheckBox(QStringLiteral("Ignorar datas"), this);
  chkIgnorarDatas->setObjectName(QStringLiteral("chkIgnorarDatas"));
  cbStatus = new QComboBox(this);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->addItems(ItensFiltroTipoNotas());

  grdNotas = new QTableView(this);
  grdNotas->setObjectName(QStringLiteral("grdNotas"));
  modelo_ = new zun::data::TDataSetModel(notas_.TBNotas_Lancadas, grdNotas);
  modelo_->ReadOnly = true;
  modelo_->SetColumns(QString::fromLatin1(kColunas));
  const char* titulos[][2] = {{"SITUACAOSTR2", "Situação"},         {"NOTA_NUMERO", "Número"},
                              {"FORNECEDOR", "Fornecedor/Cliente"}, {"NOTA_EMISSAO_DATA", "Emissão"},
                              {"NOTA_EMISSAO_HORA", "Hora"},        {"ENTRADASAIDA", "Saída"},
                              {"VALORTOTALNOTA", "Total"},          {"DATAIMPORTACAO", "Importação"},
                              {"DESCRICAOSTATUSNFE", "Status NFe"}, {"ARQUIVONFE", "Chave NFe"},
                              {"PRECIFICADO", "Precificado"}};
  for (const auto& t : titulos) modelo_->SetCaption(QString::fromLatin1(t[0]), QString::fromUtf8(t[1]));
  grdNotas->setModel(modelo_);
  // The view does not take ownership of a delegate; the grid passed as parent is what frees it.
  grdNotas->setItemDelegateForColumn(0, new TPintorSituacao(*modelo_, grdNotas));
  grdNotas->setItemDelegateForColumn(10, new TCaixaPrecificado(grdNotas));
  // The columns' widths, again after every reopen of the list.
  auto larguras = [this] {
    const int l[] = {140, 80, 240, 90, 50, 90, 100, 90, 180, 320, 80};
    for (int c = 0; c < 11; ++c) grdNotas->setColumnWidth(c, l[c]);
  };
  // Connected after setModel, so on a reset the view's own slot runs first and these widths are
  // applied to the rebuilt columns.
  connect(modelo_, &QAbstractItemModel::modelReset, this, larguras);
  larguras();
  grdNotas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdNotas->setSelectionMode(QAbstractItemView::SingleSelection);
  grdNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdNotas->verticalHeader()->setDefaultSectionSize(20);
  grdNotas->verticalHeader()->hide();
  grdNotas->horizontalHeader()->setStretchLastSection(true);
  // A child of the viewport, outside the layouts, so it floats over the empty grid. Plain text is
  // needed because the angle brackets could otherwise be taken for a markup tag and the words
  // would vanish.
  lbSemNotas = new QLabel(QStringLiteral("<Sem Notas>"), grdNotas->viewport());
  lbSemNotas->setObjectName(QStringLiteral("lbSemNotas"));
  lbSemNotas->setTextFormat(Qt::PlainText);
  lbSemNotas->move(12, 12);
  // The selection model exists once setModel has run, and another setModel would replace it and
  // lose this connection. An invalid index, as when the current row is cleared, leaves the
  // dataset's row alone.
  connect(grdNotas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& atual) {
            if (atual.isValid()) modelo_->SetCurrentRow(atual.row());
          });
  connect(grdNotas, &QTableView::doubleClicked, this, [this] {
    if (notas_.TBNotas_Lancadas->Active() && !notas_.TBNotas_Lancadas->IsEmpty())
      Q_EMIT editarPedido();
    else
      Q_EMIT novoPedido();
  });
  connect(modelo_, &QAbstractItemModel::modelReset, this, &TPainelNotas::mostraSemNotas);
  connect(modelo_, &QAbstractItemModel::rowsInserted, this, &TPainelNotas::mostraSemNotas);
  connect(modelo_, &QAbstractItemModel::rowsRemoved, this, &TPainelNotas::mostraSemNotas);

  connect(cbPesquisa, &QComboBox::currentIndexChanged, this, [this](int i) {
    static const char* rotulos[] = {"Número da Nota", "Cliente / Fornecedor", "Valor", "Chave da Nfe"};
    // The labels follow the order of the items in cbPesquisa. The bound turns the -1 of a box with
    // no selection into the first label.
    lbPesquisa->setText(QString::fromUtf8(rotulos[qBound(0, i, 3)]));
    if (isVisible() && edPesquisa->isEnabled()) {
      edPesquisa->selectAll();
      edPesquisa->setFocus();
    }
  });
  connect(btnPesquisar, &QPushButton::clicked, this, &TPainelNotas::Filtra_Notas);
  connect(edPesquisa, &QLineEdit::returnPressed, this, &TPainelNotas::Filtra_Notas);
  for (QDateEdit* d : {DI, DF})
    connect(d, &QDateEdit::editingFinished, this, [this, d] {
      // editingFinished comes both on Return and on leaving the field. On Return the field still
      // has the focus and the search runs; after Tab the focus has already moved, so it does not.
      if (d->hasFocus()) Filtra_Notas();
    });
  // activated reports a choice by the user, so setting the index from code does not start a
  // search.
  connect(cbStatus, &QComboBox::activated, this, &TPainelNotas::Filtra_Notas);
  connect(chkIgnorarDatas, &QCheckBox::clicked, this, [this] {
    if (edPesquisa->isEnabled()) edPesquisa->setFocus();
    Filtra_Notas();
  });

  auto* busca = new QGridLayout;
  busca->addWidget(cbPesquisa, 1, 0);
  busca->addWidget(lbPesquisa, 0, 1);
  busca->addWidget(edPesquisa, 1, 1);
  busca->addWidget(btnPesquisar, 1, 2);
  busca->setColumnStretch(1, 1);
  auto* datas = new QGroupBox(QStringLiteral("Filtrar por data de..."), this);
  auto* ld = new QHBoxLayout(datas);
  for (QWidget* w :
       std::initializer_list<QWidget*>{DI, DF, chkEmissao, chkEntrada, chkImportacao, chkIgnorarDatas})
    ld->addWidget(w);
  auto* tipo = new QGroupBox(QStringLiteral("Nota de..."), this);
  auto* lt = new QHBoxLayout(tipo);
  lt->addWidget(cbStatus);
  auto* filtros = new QHBoxLayout;
  filtros->addWidget(datas);
  filtros->addWidget(tipo);
  filtros->addStretch();
  auto* l = new QVBoxLayout(this);
  l->addLayout(busca);
  l->addLayout(filtros);
  l->addWidget(grdNotas, 1);
  mostraSemNotas();
}

TFiltroNotas TPainelNotas::Filtro() const {
  TFiltroNotas f;
  // The index is cast straight to the enum, so the items of cbPesquisa must keep the enum's order.
  f.campo = TCampoPesquisaNotas(cbPesquisa->currentIndex());
  f.texto = edPesquisa->text();
  // The person goes along whatever the search field is; both numbers are 0 until a person has been
  // chosen.
  f.pessoaCodigo = pessoaCodigo_;
  f.pessoaTipo = pessoaTipo_;
  f.colunaData = chkImportacao->isChecked() ? TColunaDataNotas::Importacao
                 : chkEntrada->isChecked()  ? TColunaDataNotas::Entrada
                                            : TColunaDataNotas::Emissao;
  f.ignorarDatas = chkIgnorarDatas->isChecked();
  f.di = DI->date();
  f.df = DF->date();
  // The position in ItensFiltroTipoNotas is the filter value itself, so reordering that list
  // changes what is searched.
  f.tipo = cbStatus->currentIndex();
  f.codloja = notas_.Dados().varcodigolojaatual;
  return f;
}

void TPainelNotas::Filtra_Notas() {
  // "Cliente/Fornecedor" asks the person first, whatever has the focus.
  if (cbPesquisa->currentIndex() == int(TCampoPesquisaNotas::ClienteFornecedor)) {
    const TPessoaEscolhida p = PesquisaPessoa(edPesquisa->text());
    // Returning before the two assignments keeps the previously chosen person as well as the list.
    if (!p.escolhida) return;
    pessoaCodigo_ = p.id;
    pessoaTipo_ = p.tipoid;
  }
  // Disabled while the query runs, so that a second search cannot be started from the panel. The
  // failure path re-enables it before showing the message.
  setEnabled(false);
  try {
    notas_.Filtra_Notas(Filtro());
  } catch (const std::exception& e) {
    setEnabled(true);
    mostraSemNotas();
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
    return;
  }
  setEnabled(true);
  mostraSemNotas();
}

// A closed dataset counts as empty, and Active is tested first so that IsEmpty is asked of an open
// one.
void TPainelNotas::mostraSemNotas() {
  const bool vazia = !notas_.TBNotas_Lancadas->Active() || notas_.TBNotas_Lancadas->IsEmpty();
  lbSemNotas->setVisible(vazia);
}
