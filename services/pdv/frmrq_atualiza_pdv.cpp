/*
 * Shows the terminal load as a dialog: the list with its tick columns, the options, two logs, and
 * a status line with progress. The buttons copy the options into carga_ and call it directly from
 * their slots, so the load holds up the event loop while it works. It reports back through Status
 * and Progresso, which let pending events through, and that is how a click on "Cancelar" gets to
 * set cancelar_. Because other clicks get in the same way, emExecucao disables the starting
 * buttons, while the tick and close handlers ask Executando first.
 */
#include "services/pdv/frmrq_atualiza_pdv.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dbconnection.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "services/pdv/cargapdv.h"
#include "services/pdv/frmrq_cadastro_pdv.h"

namespace {
// Positions in the field list given to Colunas below, where ATUALIZA is 0 and TRANSPTUDO is 2;
// reordering that list means changing these too.
constexpr int kColunaEnviar = 0;
constexpr int kColunaTodos = 2;
}  // namespace

tfrmrq_atualiza_pdv::tfrmrq_atualiza_pdv(QWidget* dono)
    : QDialog(dono), conexao_(std::make_unique<zun::data::TDBConnection>()) {
  setObjectName(QStringLiteral("frmrq_atualiza_pdv"));
  setWindowTitle(QStringLiteral("Atualizar dados nos PDVs"));
  resize(900, 580);
  // Created before the grid, which is built on its tb_ret_pdv; it keeps a reference to conexao_,
  // already made in the initializer list.
  carga_ = new TCargaPDV(*RQDados, *this, *conexao_, this);

  auto* l = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  suibutton2 = Botao(this, "suibutton2", QStringLiteral("&Enviar"));
  suibutton2->setToolTip(QStringLiteral("Enviar dados para os PDV's selecionados"));
  suibutton33 = Botao(this, "suibutton33", QStringLiteral("&Transfere dados"));
  bsSkinButton1 = Botao(this, "bsSkinButton1", QStringLiteral("Cadastro de &PDVs"));
  btFechar = Botao(this, "btFechar", QStringLiteral("&Fechar"));
  for (QPushButton* b : {suibutton2, suibutton33, bsSkinButton1}) barra->addWidget(b);
  barra->addStretch(1);
  barra->addWidget(btFechar);
  l->addLayout(barra);

  auto* meio = new QHBoxLayout;
  auto* opcoes = new QGroupBox(QStringLiteral("Configurações"), this);
  opcoes->setObjectName(QStringLiteral("gbConfiguracoes"));
  auto* lo = new QVBoxLayout(opcoes);
  ckEnviarTodosClientes = Controle<QCheckBox>(opcoes, "ckEnviarTodosClientes");
  ckEnviarTodosClientes->setText(QStringLiteral("&1 - Enviar todos clientes"));
  ckNaoAtualizarClientes = Controle<QCheckBox>(opcoes, "ckNaoAtualizarClientes");
  ckNaoAtualizarClientes->setText(QStringLiteral("&2 - Não atualizar clientes"));
  ckAtualizarProdutos = Controle<QCheckBox>(opcoes, "ckAtualizarProdutos");
  ckAtualizarProdutos->setText(QStringLiteral("&3 - Atualizar produtos"));
  ckAtualizarProdutos->setChecked(true);
  ckAtualizarNCM = Controle<QCheckBox>(opcoes, "ckAtualizarNCM");
  ckAtualizarNCM->setText(QStringLiteral("&4 - Atualizar Tabela IBPT / NCM"));
  for (QCheckBox* c : {ckEnviarTodosClientes, ckNaoAtualizarClientes, ckAtualizarProdutos, ckAtualizarNCM})
    lo->addWidget(c);
  lo->addStretch(1);
  meio->addWidget(opcoes);

  wwDBGrid1 = new TGradeLista(this, carga_->tb_ret_pdv, "wwDBGrid1");
  wwDBGrid1->Colunas(
      {QStringLiteral("ATUALIZA"), QStringLiteral("NOME"), QStringLiteral("TRANSPTUDO"),
       QStringLiteral("COMPUTADORIP"), QStringLiteral("FALHAS"), QStringLiteral("NOMERESPATUAL")},
      {QStringLiteral("Enviar"), QStringLiteral("PDV"), QStringLiteral("Todos Produtos"),
       QStringLiteral("Endereço Rede"), QStringLiteral("Falhas"), QStringLiteral("Último responsável")});
  wwDBGrid1->ColunaMarcada(kColunaEnviar);
  wwDBGrid1->ColunaMarcada(kColunaTodos);
  // Five widths for six columns: the sixth, index 5, is hidden further down.
  const int larguras[] = {55, 100, 105, 140, 100};
  for (int c = 0; c < 5; ++c) wwDBGrid1->setColumnWidth(c, larguras[c]);
  wwDBGrid1->horizontalHeader()->setStretchLastSection(false);
  meio->addWidget(wwDBGrid1, 1);
  l->addLayout(meio, 2);

  pgLog = Controle<QTabWidget>(this, "pgLog");
  mmResumo = Controle<QPlainTextEdit>(pgLog, "mmResumo");
  mmDetalhes = Controle<QPlainTextEdit>(pgLog, "mmDetalhes");
  for (QPlainTextEdit* m : {mmResumo, mmDetalhes}) m->setReadOnly(true);
  pgLog->addTab(mmResumo, QStringLiteral("Resumo"));
  pgLog->addTab(mmDetalhes, QStringLiteral("Detalhes"));
  l->addWidget(pgLog, 3);

  auto* rodape = new QHBoxLayout;
  lbStatus = Controle<QLabel>(this, "lbStatus");
  ProgressBar1 = Controle<QProgressBar>(this, "ProgressBar1");
  ProgressBar1->setValue(0);
  ProgressBar1->hide();
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar"));
  btCancelar->setEnabled(false);
  rodape->addWidget(lbStatus, 1);
  rodape->addWidget(ProgressBar1, 1);
  rodape->addWidget(btCancelar);
  l->addLayout(rodape);

  connect(suibutton2, &QPushButton::clicked, this, &tfrmrq_atualiza_pdv::suibutton2click);
  connect(suibutton33, &QPushButton::clicked, this, &tfrmrq_atualiza_pdv::suibutton33click);
  connect(bsSkinButton1, &QPushButton::clicked, this, &tfrmrq_atualiza_pdv::bsSkinButton1Click);
  connect(btFechar, &QPushButton::clicked, this, &tfrmrq_atualiza_pdv::reject);
  connect(btCancelar, &QPushButton::clicked, this, [this] { cancelar_ = true; });
  for (QCheckBox* c : {ckEnviarTodosClientes, ckNaoAtualizarClientes})
    connect(c, &QCheckBox::clicked, this, [this] {
      if (!ckEnviarTodosClientes->isChecked()) wwDBGrid1->setFocus();
    });
  // Mouse clicks and the space key, through the event filter, both end in alternaMarca.
  connect(wwDBGrid1, &QAbstractItemView::clicked, this, &tfrmrq_atualiza_pdv::alternaMarca);
  wwDBGrid1->installEventFilter(this);
  // The last updater's name travels with the list, hidden.
  auto* modelo = wwDBGrid1->Modelo();
  // A model reset or inserted columns can make the view rebuild its columns, so column 5 is hidden
  // again after either.
  connect(modelo, &QAbstractItemModel::modelReset, this, [this] { wwDBGrid1->setColumnHidden(5, true); });
  connect(modelo, &QAbstractItemModel::columnsInserted, this,
          [this] { wwDBGrid1->setColumnHidden(5, true); });
  wwDBGrid1->setColumnHidden(5, true);
}

tfrmrq_atualiza_pdv::~tfrmrq_atualiza_pdv() = default;

// Loads the list on the first show only. The flag is set before loading, so later show events,
// even after a failed load, do not repeat it. An empty list leads straight to the registration
// form.
void tfrmrq_atualiza_pdv::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (aberto_) return;
  aberto_ = true;
  try {
    carga_->AbrirLista();
  } catch (const std::exception& erro) {
    messagedlgs(QString::fromUtf8(erro.what()), mtError, {mbOK});
    return;
  }
  if (carga_->ListaVazia()) {
    messagedlgs(TCargaPDV::MensagemSemPDV(), mtError, {mbOK});
    bsSkinButton1Click();
  }
}

// Flips the tick and posts it at once: 1 becomes 0, any other value becomes 1. The index only
// chooses the field; the row changed is the dataset's current one, so the grid must have moved
// there first.
void tfrmrq_atualiza_pdv::alternaMarca(const QModelIndex& i) {
  if (carga_->Executando() || (i.column() != kColunaEnviar && i.column() != kColunaTodos)) return;
  TLXQuery* t = carga_->tb_ret_pdv;
  if (t->IsEmpty()) return;
  const QString campo =
      i.column() == kColunaEnviar ? QStringLiteral("ATUALIZA") : QStringLiteral("TRANSPTUDO");
  t->Edit();
  t->FieldByName(campo).SetAsInteger(t->FieldByName(campo).AsInteger() == 1 ? 0 : 1);
  t->Post();
}

// Plain space toggles a tick and goes no further; other keys, and space with a modifier, take the
// usual path. From column 3 of row 4 the target is column 0 of row 4, while from column 2 it stays
// in column 2.
bool tfrmrq_atualiza_pdv::eventFilter(QObject* o, QEvent* e) {
  if (o != wwDBGrid1 || e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space ||
      static_cast<QKeyEvent*>(e)->modifiers())
    return QDialog::eventFilter(o, e);
  // The focused tick, or the row's "Enviar" from any other cell of the row.
  const QModelIndex i = wwDBGrid1->currentIndex();
  const int linha = i.isValid() ? i.row() : 0;
  // With no current cell linha is 0, so an empty list stops here and the key is swallowed.
  if (linha >= wwDBGrid1->model()->rowCount()) return true;
  const QModelIndex alvo = wwDBGrid1->model()->index(
      linha, i.isValid() && i.column() == kColunaTodos ? kColunaTodos : kColunaEnviar);
  // Comes before the toggle, as alternaMarca edits the current record.
  wwDBGrid1->setCurrentIndex(alvo);
  alternaMarca(alvo);
  return true;
}

// Called before each run; the boxes stay enabled meanwhile, but a change made during the run waits
// for the next one. CriarCampos has no box here and is left as it is.
void tfrmrq_atualiza_pdv::leOpcoes() {
  carga_->EnviarTodosClientes = ckEnviarTodosClientes->isChecked();
  carga_->NaoAtualizarClientes = ckNaoAtualizarClientes->isChecked();
  carga_->AtualizarProdutos = ckAtualizarProdutos->isChecked();
  carga_->AtualizarNCM = ckAtualizarNCM->isChecked();
}

// Brackets a run. Clearing cancelar_ at both ends keeps a late "Cancelar" from stopping the next
// run. The progress bar is only shown here, not hidden.
void tfrmrq_atualiza_pdv::emExecucao(bool sim) {
  cancelar_ = false;
  suibutton2->setEnabled(!sim);
  suibutton33->setEnabled(!sim);
  bsSkinButton1->setEnabled(!sim);
  btCancelar->setEnabled(sim);
  if (sim) {
    pgLog->setCurrentWidget(mmResumo);
    ProgressBar1->show();
  }
}

void tfrmrq_atualiza_pdv::suibutton2click() {
  leOpcoes();
  emExecucao(true);
  try {
    carga_->suibutton2click();
  } catch (...) {
    // Without this an exception would leave the starting buttons disabled.
    emExecucao(false);
    throw;
  }
  emExecucao(false);
  StatusVisivel(true);
}

// Runs the load without queueing anything first, then reopens the list to show what the run left
// in it.
void tfrmrq_atualiza_pdv::suibutton33click() {
  leOpcoes();
  emExecucao(true);
  try {
    carga_->TransfereDadosPDVs();
  } catch (...) {
    emExecucao(false);
    throw;
  }
  emExecucao(false);
  carga_->AbrirLista();
}

void tfrmrq_atualiza_pdv::bsSkinButton1Click() {
  abremodal<tfrmrq_cadastro_pdv>();
  // The list is reopened because the registration form may have changed it; EnableControls has to
  // follow on both paths, or the grid would stop following the dataset.
  carga_->tb_ret_pdv->DisableControls();
  try {
    carga_->AbrirLista();
  } catch (...) {
    carga_->tb_ret_pdv->EnableControls();
    throw;
  }
  carga_->tb_ret_pdv->EnableControls();
}

void tfrmrq_atualiza_pdv::marcatodospdvs(int valor) { carga_->marcatodospdvs(valor); }

// Escape, the window's close button and "&Fechar" all arrive here. During a run the dialog stays
// open even after a yes, which only sets the flag; it must be closed again once the run ends.
void tfrmrq_atualiza_pdv::reject() {
  if (carga_->Executando()) {
    // A run is stopped first: the terminal being loaded keeps nothing of it.
    if (messagedlgs(QStringLiteral("Há uma carga em andamento. Deseja cancelá-la?"), mtConfirmation,
                    {mbYes, mbNo}) == mrYes)
      cancelar_ = true;
    return;
  }
  QDialog::reject();
}

void tfrmrq_atualiza_pdv::Resumo(const QString& linha) { mmResumo->appendPlainText(linha); }

void tfrmrq_atualiza_pdv::Detalhes(const QString& linha) { mmDetalhes->appendPlainText(linha); }

// The text is set before atende so that the repaint can include it.
void tfrmrq_atualiza_pdv::Status(const QString& texto) {
  lbStatus->setText(texto);
  atende();
}

void tfrmrq_atualiza_pdv::atende() {
  // The window repaints and takes the operator's "Cancelar" at most every 40 ms, not at every row.
  if (atendido_.isValid() && atendido_.elapsed() < 40) return;
  QCoreApplication::processEvents();
  // Restarted after the events are handled, so the 40 ms count from the end of that work. The
  // first call finds the timer invalid and goes through.
  atendido_.start();
}

void tfrmrq_atualiza_pdv::StatusVisivel(bool visivel) { lbStatus->setVisible(visivel); }

// The maximum is set first and the position capped to it, since QProgressBar ignores a value out
// of range: 120 of 100 shows as 100. A negative maximum counts as 0, which Qt draws as a busy bar.
void tfrmrq_atualiza_pdv::Progresso(int posicao, int maximo) {
  ProgressBar1->setMaximum(qMax(maximo, 0));
  ProgressBar1->setValue(qMin(posicao, qMax(maximo, 0)));
  atende();
}

void tfrmrq_atualiza_pdv::ProgressoVisivel(bool visivel) { ProgressBar1->setVisible(visivel); }

int tfrmrq_atualiza_pdv::Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) {
  return messagedlgs(texto, tipo, botoes);
}

void tfrmrq_atualiza_pdv::Som() { QApplication::beep(); }
