/*
 * Builds the correction-letter tab around one dataset, TBCCE, and keeps its boxes and buttons in
 * step with the current letter. Control runs in a circle: a row picked in the grid goes to the
 * model, the dataset moves, and its signals call dtCartaCorrecaoDataChange, which rewrites the
 * boxes and brings the grid to the same row. The letter text alone goes through the data binder;
 * status and moment are copied by hand on each refresh. Whether a letter may be created or sent is
 * decided by TCartasCorrecao, and the panel only reflects the answer.
 */
#include "workbench/painelcartacorrecao.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "workbench/cartascorrecao.h"

namespace {
// The adjacent literals join into one string, so the paragraphs come only from the \n\n pairs. The
// accents are stored as UTF-8, which is why the constructor decodes this with fromUtf8 and not as
// Latin-1.
const char* const kObservacoes =
    "Observações da CCE:\n\n"
    "1 - A Carta de Correção mais recente substitui as anteriores: ela deve conter todas as correções a "
    "serem consideradas.\n\n"
    "2 - A Carta de Correção não pode corrigir os valores que determinam o imposto (base de cálculo, "
    "alíquota, diferença de preço, quantidade, valor da operação), os dados cadastrais que mudem o "
    "remetente ou o destinatário, nem a data de emissão ou de saída.\n\n"
    "3 - Podem ser emitidas até 20 cartas de correção para a mesma NF-e.\n\n"
    "4 - A Carta de Correção só pode ser emitida para uma NF-e autorizada.\n\n"
    "5 - O texto é livre e deve conter no mínimo 15 e no máximo 500 caracteres (os quais não poderão conter "
    "acentos e/ou caracteres especiais).";

// The box is read-only in both cases; habilitada only decides whether it is greyed. An enabled
// read-only box still takes the focus, so its text can be selected and copied.
QLineEdit* caixa(QWidget* dono, const char* nome, bool habilitada) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QLatin1String(nome));
  e->setReadOnly(true);
  e->setEnabled(habilitada);
  return e;
}
}  // namespace

// The panel keeps a reference to cartas, which must outlive it. All widgets are created before the
// dataset signals are connected, because the refresh they trigger uses the buttons, the boxes, the
// model and the grid without testing for null.
TPainelCartaCorrecao::TPainelCartaCorrecao(TCartasCorrecao& cartas, QWidget* parent)
    : QWidget(parent), cartas_(cartas) {
  setObjectName(QStringLiteral("pnCartaCorrecao"));
  auto* raiz = new QHBoxLayout(this);

  auto* esquerda = new QVBoxLayout;
  gridListaCC = new QTableView(this);
  gridListaCC->setObjectName(QStringLiteral("gridListaCC"));
  modelo_ = new zun::data::TDataSetModel(cartas_.TBCCE, gridListaCC);
  modelo_->SetColumns(QStringLiteral("SEQUENCIA"));
  modelo_->SetCaption(QStringLiteral("SEQUENCIA"), QStringLiteral("Carta Nº"));
  modelo_->ReadOnly = true;
  gridListaCC->setModel(modelo_);
  gridListaCC->horizontalHeader()->setStretchLastSection(true);
  gridListaCC->verticalHeader()->setVisible(false);
  gridListaCC->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridListaCC->setSelectionMode(QAbstractItemView::SingleSelection);
  gridListaCC->setMaximumWidth(120);
  // This has to follow setModel, which gives the view a new selection model; a connection made
  // earlier would listen to the wrong object. An invalid index, as when the current row goes away,
  // leaves the dataset where it is.
  connect(gridListaCC->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            if (i.isValid()) modelo_->SetCurrentRow(i.row());
          });
  esquerda->addWidget(gridListaCC, 1);
  btnNovaCarta = new QPushButton(QStringLiteral("Nova Carta"), this);
  btnNovaCarta->setObjectName(QStringLiteral("btnNovaCarta"));
  btnTransmiteCCE = new QPushButton(QStringLiteral("&Transmitir"), this);
  btnTransmiteCCE->setObjectName(QStringLiteral("btnTransmiteCCE"));
  esquerda->addWidget(btnNovaCarta);
  esquerda->addWidget(btnTransmiteCCE);
  raiz->addLayout(esquerda);

  auto* centro = new QVBoxLayout;
  auto* titulo = new QLabel(QStringLiteral("Descrição da Carta de Correção Eletrônica (CCe)"), this);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  centro->addWidget(titulo);
  edMemoCCe = new QPlainTextEdit(this);
  edMemoCCe->setObjectName(QStringLiteral("edMemoCCe"));
  centro->addWidget(edMemoCCe, 1);
  auto* g = new QGridLayout;
  edIdStatus = caixa(this, "edIdStatus", false);
  edIdStatus->setMaximumWidth(60);
  edStatus = caixa(this, "edStatus", true);
  edDataHora = caixa(this, "edDataHora", false);
  g->addWidget(new QLabel(QStringLiteral("Status da Carta:"), this), 0, 0);
  g->addWidget(edIdStatus, 0, 1);
  g->addWidget(edStatus, 0, 2);
  g->addWidget(new QLabel(QStringLiteral("Data e Hora da Emissão:"), this), 1, 0);
  g->addWidget(edDataHora, 1, 1, 1, 2);
  chkEditado = new QCheckBox(QStringLiteral("Usar Editado"), this);
  chkEditado->setObjectName(QStringLiteral("chkEditado"));
  edArquivoCCE = new QLineEdit(this);
  edArquivoCCE->setObjectName(QStringLiteral("edArquivoCCE"));
  g->addWidget(chkEditado, 2, 0);
  g->addWidget(edArquivoCCE, 2, 1, 1, 2);
  centro->addLayout(g);
  MemoResp = new QPlainTextEdit(this);
  MemoResp->setObjectName(QStringLiteral("MemoResp"));
  MemoResp->setReadOnly(true);
  MemoResp->hide();
  centro->addWidget(MemoResp);
  raiz->addLayout(centro, 1);

  lbObservacoes = new QLabel(QString::fromUtf8(kObservacoes), this);
  lbObservacoes->setObjectName(QStringLiteral("lbObservacoes"));
  lbObservacoes->setWordWrap(true);
  lbObservacoes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lbObservacoes->setFrameShape(QFrame::StyledPanel);
  lbObservacoes->setMargin(8);
  lbObservacoes->setMaximumWidth(300);
  raiz->addWidget(lbObservacoes);

  // CARTA is the only field bound here. The other boxes have no binder and depend on the four
  // connections below.
  binder_ = new zun::data::TDataBinder(cartas_.TBCCE, this);
  binder_->Bind(edMemoCCe, QStringLiteral("CARTA"));
  // Moving between letters is not enough: opening and closing must fill or clear the boxes, and a
  // change of state can alter what PodeTransmitir and PodeCriar answer.
  connect(cartas_.TBCCE, &zun::data::TDataSet::scrolled, this,
          &TPainelCartaCorrecao::dtCartaCorrecaoDataChange);
  connect(cartas_.TBCCE, &zun::data::TDataSet::opened, this,
          &TPainelCartaCorrecao::dtCartaCorrecaoDataChange);
  connect(cartas_.TBCCE, &zun::data::TDataSet::closed, this,
          &TPainelCartaCorrecao::dtCartaCorrecaoDataChange);
  connect(cartas_.TBCCE, &zun::data::TDataSet::stateChanged, this,
          &TPainelCartaCorrecao::dtCartaCorrecaoDataChange);
  // The dataset may already be open when the panel is built, and then no signal would come to fill
  // the boxes.
  dtCartaCorrecaoDataChange();
}

void TPainelCartaCorrecao::dtCartaCorrecaoDataChange() {
  btnTransmiteCCE->setEnabled(cartas_.PodeTransmitir());
  btnNovaCarta->setEnabled(cartas_.PodeCriar());
  zun::data::TDataSet* d = cartas_.TBCCE;
  // IsEmpty is asked only of an open dataset. When tem is false no field is read below, and the
  // boxes are emptied so that the previous letter's data does not linger.
  const bool tem = d->Active() && !d->IsEmpty();
  edMemoCCe->setEnabled(tem);
  edIdStatus->setText(tem ? d->FieldByName(QStringLiteral("IDSTATUS")).AsString() : QString());
  edStatus->setText(tem ? d->FieldByName(QStringLiteral("STATUS")).AsString() : QString());
  const TDateTime quando = tem ? d->FieldByName(QStringLiteral("DATAHORA")).AsDateTime() : TDateTime();
  // A value of 0 counts as no moment and leaves the box empty. Otherwise the hour is on the
  // 24-hour clock: 5 March 2024 at 2:07 pm reads 05/03/2024 14:07:00.
  edDataHora->setText(
      quando.value() == 0 ? QString() : quando.toQDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  if (tem) {
    // Comparing the rows stops the circle between grid and dataset. With the grid on row 0 and
    // RecNo giving 2, setCurrentIndex fires the row handler, which sets row 2 in the model; a
    // refresh caused by that finds both at 2 and does nothing more. The validity test covers a
    // record for which the model has no row.
    const QModelIndex i = modelo_->index(d->RecNo(), 0);
    if (i.isValid() && gridListaCC->currentIndex().row() != i.row()) gridListaCC->setCurrentIndex(i);
  }
}
