/*
 * Runs a dialog that lists pairs of goods origin and ICMS taxation, and lets the user add a pair
 * through two combos. The dataset held by logica_ is the shared state: the grid reads it through a
 * model and a text proxy, and the combos write to it while a row is being inserted. Dataset
 * signals and combo changes lead to atualizaEstado, which sets buttons, combos and code label from
 * the current state. The constructor fills the combos before connecting their signals, so filling
 * them writes nothing to the dataset.
 */
#include "products/cadastro/frmcadastrositributaria.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "products/cadastro/situacaotributaria.h"
#include "registry/base/controles.h"

namespace {

// The list shows the texts of the two parts.
class TTextosSituacao : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& i, int papel) const override {
    // Just the display text is swapped; other roles, such as alignment, pass through with the
    // stored value.
    const QVariant v = QIdentityProxyModel::data(i, papel);
    if (papel != Qt::DisplayRole) return v;
    return TSituacaoTributaria::TextoDe(
        i.column() == 0 ? TSituacaoTributaria::Origens() : TSituacaoTributaria::Tributacoes(), v.toString());
  }
};

void preenche(QComboBox* c, const QList<QPair<QString, QString>>& itens) {
  // The text is what the user sees; the value travels as item data, which findData and currentData
  // use later.
  for (const auto& [texto, valor] : itens) c->addItem(texto, valor);
  // Qt selects the first item added to an empty combo, so the selection is cleared to start with
  // no choice.
  c->setCurrentIndex(-1);
}

}  // namespace

tfrmcadastrositributaria::tfrmcadastrositributaria(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmcadastrositributaria"));
  setWindowTitle(QStringLiteral("Situação Tributária"));
  logica_ = new TSituacaoTributaria(*RQDados, this);
  logica_->Abrir();

  grSituacoes = Controle<QTableView>(this, "grSituacoes");
  auto* modelo = new zun::data::TDataSetModel(logica_->TBCadSibTrib, this);
  modelo->ReadOnly = true;
  // TTextosSituacao picks its text table by column number, so the origin has to stay in column 0.
  modelo->SetColumns(QStringLiteral("ORIGEMMERCADORIA;TRIBUTACAOICMS"));
  modelo->SetCaption(QStringLiteral("ORIGEMMERCADORIA"), QStringLiteral("Origem"));
  modelo->SetCaption(QStringLiteral("TRIBUTACAOICMS"), QStringLiteral("Tributação ICMS"));
  auto* textos = new TTextosSituacao(this);
  textos->setSourceModel(modelo);
  grSituacoes->setModel(textos);
  grSituacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
  grSituacoes->setSelectionMode(QAbstractItemView::SingleSelection);
  grSituacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grSituacoes->setWordWrap(true);
  // Room for two lines of wrapped text plus 8 pixels: a font height of 16 gives rows of 40.
  grSituacoes->verticalHeader()->setDefaultSectionSize(2 * grSituacoes->fontMetrics().height() + 8);
  grSituacoes->verticalHeader()->hide();
  grSituacoes->setColumnWidth(0, 230);
  grSituacoes->horizontalHeader()->setStretchLastSection(true);
  // This has to follow setModel, which installs a new selection model. The proxy keeps row numbers
  // unchanged, so i.row() fits the source model without mapping.
  connect(grSituacoes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [modelo](const QModelIndex& i) {
            if (i.isValid()) modelo->SetCurrentRow(i.row());
          });

  cbOrigem = Controle<QComboBox>(this, "cbOrigem");
  preenche(cbOrigem, TSituacaoTributaria::Origens());
  cbTributacao = Controle<QComboBox>(this, "cbTributacao");
  preenche(cbTributacao, TSituacaoTributaria::Tributacoes());
  lbCodigo = Controle<QLabel>(this, "lbCodigo");
  btNovo = Botao(this, "btNovo", QStringLiteral("&Novo"));
  btSalvar = Botao(this, "btSalvar", QStringLiteral("&Salvar"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar"));
  btFechar = Botao(this, "btFechar", QStringLiteral("&Fechar"));

  auto* edicao = new QGridLayout;
  edicao->addWidget(new QLabel(QStringLiteral("Origem"), this), 0, 0);
  edicao->addWidget(cbOrigem, 1, 0);
  edicao->addWidget(new QLabel(QStringLiteral("Tributação ICMS"), this), 0, 1);
  edicao->addWidget(cbTributacao, 1, 1);
  edicao->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 2);
  edicao->addWidget(lbCodigo, 1, 2);
  edicao->setColumnStretch(1, 1);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btNovo, btSalvar, btCancelar}) botoes->addWidget(b);
  botoes->addStretch();
  botoes->addWidget(btFechar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(grSituacoes, 1);
  l->addLayout(edicao);
  l->addLayout(botoes);
  setFixedSize(640, 460);

  connect(btNovo, &QPushButton::clicked, this, [this] {
    logica_->Novo();
    // atualizaEstado leaves the combos alone during an insert, so the previous row's choices are
    // cleared here.
    cbOrigem->setCurrentIndex(-1);
    cbTributacao->setCurrentIndex(-1);
    cbOrigem->setFocus();
  });
  connect(btSalvar, &QPushButton::clicked, this, &tfrmcadastrositributaria::salvar);
  connect(btCancelar, &QPushButton::clicked, this, [this] { logica_->Cancelar(); });
  connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
  connect(cbOrigem, &QComboBox::currentIndexChanged, this, [this] {
    // Index -1 means no choice and is not written to the dataset, though the state is still
    // refreshed.
    if (cbOrigem->currentIndex() >= 0) logica_->DefineOrigem(cbOrigem->currentData().toString());
    atualizaEstado();
  });
  connect(cbTributacao, &QComboBox::currentIndexChanged, this, [this] {
    if (cbTributacao->currentIndex() >= 0) logica_->DefineTributacao(cbTributacao->currentData().toString());
    atualizaEstado();
  });
  for (auto sinal : {&zun::data::TDataSet::stateChanged, &zun::data::TDataSet::scrolled,
                     &zun::data::TDataSet::rowsChanged})
    connect(logica_->TBCadSibTrib, sinal, this, &tfrmcadastrositributaria::atualizaEstado);
  // The dataset was opened before its signals were connected, so the first refresh is made by
  // hand.
  atualizaEstado();
}

// Exceptions end here because Qt does not support them leaving a slot. After a refusal, focus goes
// to the origin if it is empty, otherwise to the taxation.
void tfrmcadastrositributaria::salvar() {
  try {
    logica_->Salvar();
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    FocarControle(*this,
                  cbOrigem->currentIndex() < 0 ? QStringLiteral("cbOrigem") : QStringLiteral("cbTributacao"));
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
}

void tfrmcadastrositributaria::atualizaEstado() {
  const bool editando = logica_->Editando();
  btNovo->setEnabled(!editando);
  btSalvar->setEnabled(editando);
  btCancelar->setEnabled(editando);
  // The combos open for an insert alone, while the buttons follow the wider editing state.
  cbOrigem->setEnabled(logica_->Inserindo());
  cbTributacao->setEnabled(logica_->Inserindo());
  TLXQuery* t = logica_->TBCadSibTrib;
  // Fields are read just when there is a row; the editing test also admits a new row in a table
  // that still counts as empty.
  const bool linha = t->Active() && (!t->IsEmpty() || editando);
  lbCodigo->setText(linha ? t->FieldByName(QStringLiteral("CLFISCAL")).AsString() : QString());
  if (!logica_->Inserindo() && linha) {
    // Without the blockers, showing a stored row would fire the combo handlers, which write to the
    // dataset and call this method again.
    QSignalBlocker a(cbOrigem), b(cbTributacao);
    cbOrigem->setCurrentIndex(
        cbOrigem->findData(t->FieldByName(QStringLiteral("ORIGEMMERCADORIA")).AsString()));
    // findData needs an exact match, so a padded "40 " is looked up as "40"; a value not in the
    // list gives -1 and an empty combo.
    cbTributacao->setCurrentIndex(
        cbTributacao->findData(t->FieldByName(QStringLiteral("TRIBUTACAOICMS")).AsString().trimmed()));
  }
}

// Closing drops a row not saved.
void tfrmcadastrositributaria::done(int r) {
  // accept and reject both end in done, so the close button and Esc pass through here.
  logica_->Cancelar();
  QDialog::done(r);
}
