/*
 * Searches, edits and picks rows of one dataset, logica_->IBQuery1, which the grid and the edit
 * fields share. Button actions and searches go through acao, which runs them and then lets
 * atualizaEstado derive captions, enabled buttons and the visible panel from the dataset's state.
 * The search panel and the edit panel replace each other, and btNovo and btExcluir change their
 * role with them. Confirming stores the code in strCodigoNCM before accepting; the other ways of
 * closing go through reject, which calls Cancelar first.
 */
#include "services/ncm/frmselecionancm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "services/ncm/acoesformulario.h"
#include "services/ncm/selecionancm.h"

// RQDados is dereferenced in the initializer list, so it must already point to a valid object when
// the dialog is created.
tfrmSelecionaNCM::tfrmSelecionaNCM(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TSelecionaNCM>(*RQDados)) {
  setObjectName(QStringLiteral("frmSelecionaNCM"));
  setWindowTitle(QStringLiteral("Cadastro de NCM"));

  pnPesquisa = new QWidget(this);
  pnPesquisa->setObjectName(QStringLiteral("pnPesquisa"));
  auto* lp = new QHBoxLayout(pnPesquisa);
  lp->setContentsMargins(0, 0, 0, 0);
  auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por..."), pnPesquisa);
  grupo->setObjectName(QStringLiteral("rgPesquisa"));
  auto* lg = new QHBoxLayout(grupo);
  rbNCM = new QRadioButton(QStringLiteral("NCM"), grupo);
  rbNCM->setObjectName(QStringLiteral("rbNCM"));
  rbDescricao = new QRadioButton(QStringLiteral("Descrição"), grupo);
  rbDescricao->setObjectName(QStringLiteral("rbDescricao"));
  // Search by code is the default. Both radio buttons share a parent, so Qt keeps them mutually
  // exclusive without a button group.
  rbNCM->setChecked(true);
  lg->addWidget(rbNCM);
  lg->addWidget(rbDescricao);
  lp->addWidget(grupo);
  edPesquisa = new QLineEdit(pnPesquisa);
  edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
  TValidadorMaiusculas::Aplicar(edPesquisa);
  lp->addWidget(edPesquisa, 1);

  pnEdicao = new QWidget(this);
  pnEdicao->setObjectName(QStringLiteral("pnEdicao"));
  auto* le = new QHBoxLayout(pnEdicao);
  le->setContentsMargins(0, 0, 0, 0);
  le->addWidget(new QLabel(QStringLiteral("NCM"), pnEdicao));
  edNCM = new QLineEdit(pnEdicao);
  edNCM->setObjectName(QStringLiteral("edNCM"));
  edNCM->setMaxLength(15);
  edNCM->setFixedWidth(110);
  le->addWidget(edNCM);
  le->addWidget(new QLabel(QStringLiteral("Descrição"), pnEdicao));
  edDescricao = new QLineEdit(pnEdicao);
  edDescricao->setObjectName(QStringLiteral("edDescricao"));
  edDescricao->setMaxLength(1100);
  le->addWidget(edDescricao, 1);

  lbResultado = new QLabel(this);
  lbResultado->setObjectName(QStringLiteral("lbResultado"));
  grdNCM = new TGradeLista(this, logica_->IBQuery1, "grdNCM");
  grdNCM->Colunas({QStringLiteral("NCM"), QStringLiteral("DESCRICAO")},
                  {QStringLiteral("NCM"), QStringLiteral("Descrição")});
  grdNCM->setColumnWidth(0, 100);
  grdNCM->horizontalHeader()->setStretchLastSection(true);

  auto botao = [this](const QString& texto, const char* nome) { return BotaoServico(this, texto, nome); };
  btEditar = botao(QStringLiteral("&Editar"), "btEditar");
  btNovo = botao(QStringLiteral("&Novo - [F8]"), "btNovo");
  btExcluir = botao(QStringLiteral("&Excluir"), "btExcluir");
  btAjustar = botao(QStringLiteral("Ajustar todos que faltam"), "btAjustar");
  btOK = botao(QStringLiteral("&OK"), "btOK");
  btCancelar = botao(QStringLiteral("&Cancelar"), "btCancelar");
  btFechar = botao(QStringLiteral("&Fechar - [ESC]"), "btFechar");
  auto* lb = new QHBoxLayout;
  for (QPushButton* b : {btEditar, btNovo, btExcluir, btAjustar}) lb->addWidget(b);
  lb->addStretch(1);
  for (QPushButton* b : {btOK, btCancelar, btFechar}) lb->addWidget(b);

  auto* l = new QVBoxLayout(this);
  l->addWidget(pnPesquisa);
  l->addWidget(pnEdicao);
  l->addWidget(lbResultado);
  l->addWidget(grdNCM, 1);
  l->addLayout(lb);
  resize(720, 480);

  // The edits are bound to the same dataset the grid shows, so no code here copies values between
  // the grid's row and the fields.
  ligacoes_ = new zun::data::TDataBinder(logica_->IBQuery1, this);
  ligacoes_->Bind(edNCM, QStringLiteral("NCM"));
  ligacoes_->Bind(edDescricao, QStringLiteral("DESCRICAO"));

  connect(btEditar, &QPushButton::clicked, this, [this] { acao([this] { editar(); }); });
  connect(btNovo, &QPushButton::clicked, this, [this] { acao([this] { novoOuGravar(); }); });
  connect(btExcluir, &QPushButton::clicked, this, [this] { acao([this] { excluirOuCancelar(); }); });
  connect(btAjustar, &QPushButton::clicked, this, [this] { acao([this] { ajustar(); }); });
  connect(btOK, &QPushButton::clicked, this, [this] { acao([this] { confirmar(); }); });
  connect(btCancelar, &QPushButton::clicked, this, &tfrmSelecionaNCM::reject);
  connect(btFechar, &QPushButton::clicked, this, &tfrmSelecionaNCM::reject);
  // clicked answers the user and not setChecked, so the default set above starts no search.
  // Changing the criterion repeats the search with the text already typed.
  connect(rbNCM, &QRadioButton::clicked, this, [this] { acao([this] { Pesquisa(); }); });
  connect(rbDescricao, &QRadioButton::clicked, this, [this] { acao([this] { Pesquisa(); }); });
  // Covers state changes that do not come from a button of this dialog.
  connect(logica_->IBQuery1, &zun::data::TDataSet::stateChanged, this, &tfrmSelecionaNCM::atualizaEstado);
  edPesquisa->installEventFilter(this);

  // Opened last, because a state change runs atualizaEstado, which touches widgets that must exist
  // by then. The explicit call after it sets the first captions and panels even if no signal
  // arrives.
  logica_->Abrir();
  atualizaEstado();
}

// Defined here, where TSelecionaNCM is a complete type; the header only forward declares it, and
// unique_ptr needs the full type to delete it.
tfrmSelecionaNCM::~tfrmSelecionaNCM() = default;

// The template body can stay in this file because acao is private and used only here. The refresh
// comes after the action, so the buttons match whatever state it left.
template <class F>
void tfrmSelecionaNCM::acao(F&& f) {
  ExecutarAcao(*this, f);
  atualizaEstado();
}

QString tfrmSelecionaNCM::textoPesquisa() const { return edPesquisa->text(); }

// Only fills the field. No search runs on a text change, so the caller must call Pesquisa
// afterwards.
void tfrmSelecionaNCM::setTextoPesquisa(const QString& t) { edPesquisa->setText(t); }

namespace {
// Gives an empty text when the query is closed or has no rows, so the properties can be read at
// any time without touching a field that has no current row.
QString CampoAtual(TLXQuery& q, const char* campo) {
  return q.Active() && !q.IsEmpty() ? q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed()
                                    : QString();
}
}  // namespace

QString tfrmSelecionaNCM::ncmAtual() const { return CampoAtual(*logica_->IBQuery1, "NCM"); }

QString tfrmSelecionaNCM::cestAtual() const { return CampoAtual(*logica_->IBQuery1, "CEST"); }

void tfrmSelecionaNCM::Pesquisa() {
  // Cleared first, so that a search that fails does not leave the count of the previous one on
  // screen.
  lbResultado->clear();
  const int n = logica_->Pesquisa(
      edPesquisa->text(), rbDescricao->isChecked() ? TSelecionaNCM::pesqDescricao : TSelecionaNCM::pesqNCM);
  lbResultado->setText(TSelecionaNCM::TextoContagem(n));
}

void tfrmSelecionaNCM::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (semeado_) return;
  // Set before the action runs, so it is tried once per dialog object: neither a failure nor a
  // second show repeats it.
  semeado_ = true;
  acao([this] { logica_->SemearSeVazia(); });
}

// Derives everything from the dataset and keeps no state of its own, so it can be called
// repeatedly and in any order. The NCM can be typed only while inserting; for an existing row just
// the description is open to change. btFechar and btEditar are disabled during an edit, which
// leaves btNovo and btExcluir to end it in their second role.
void tfrmSelecionaNCM::atualizaEstado() {
  const bool editando = logica_->Editando();
  const bool inserindo = logica_->IBQuery1->State() == zun::data::TDataSetState::dsInsert;
  btNovo->setText(logica_->CaptionNovoGravar());
  btExcluir->setText(logica_->CaptionExcluirCancelar());
  edNCM->setEnabled(inserindo);
  btFechar->setEnabled(!editando);
  btEditar->setEnabled(!editando);
  pnEdicao->setVisible(editando);
  pnPesquisa->setVisible(!editando);
}

void tfrmSelecionaNCM::editar() {
  logica_->Editar();
  atualizaEstado();
  edNCM->setFocus();
}

void tfrmSelecionaNCM::novoOuGravar() {
  try {
    logica_->NovoOuGravar();
  } catch (...) {
    // A failed save can leave the row still in edit, so the panels are refreshed and the focus
    // returned before the exception goes on to acao's ExecutarAcao.
    atualizaEstado();
    edNCM->setFocus();
    throw;
  }
  // The refresh must come before setFocus: a disabled widget takes no focus, and edNCM is enabled
  // only once the dataset is in dsInsert.
  atualizaEstado();
  edNCM->setFocus();
}

// Outside an edit this deletes the current row: an empty list does nothing, and any answer but Yes
// keeps the row. During an edit the same button cancels, and no question is asked.
void tfrmSelecionaNCM::excluirOuCancelar() {
  if (!logica_->Editando()) {
    if (logica_->IBQuery1->IsEmpty()) return;
    if (messagedlgs(QStringLiteral("Tem certeza que deseja excluir este registro?"), mtWarning,
                    {mbYes, mbNo}) != mrYes)
      return;
  }
  logica_->ExcluirOuCancelar();
  atualizaEstado();
  edNCM->setFocus();
}

void tfrmSelecionaNCM::confirmar() {
  // Stored before accept, so the caller finds the code as soon as the modal call returns. If
  // Confirmar throws, strCodigoNCM keeps its old value and the dialog stays open.
  strCodigoNCM = logica_->Confirmar();
  accept();
}

void tfrmSelecionaNCM::ajustar() { logica_->AjustarTodosQueFaltam(); }

// Both btCancelar and btFechar end here, as does closing the window, so Cancelar runs before the
// dialog goes away. strCodigoNCM is left untouched.
void tfrmSelecionaNCM::reject() {
  logica_->Cancelar();
  QDialog::reject();
}

void tfrmSelecionaNCM::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
      btNovo->click();
      return;
    // QDialog would close on Escape at once. Here, during an edit, it clicks btExcluir, which then
    // has its cancel role, and the dialog stays open; a second Escape, with the edit over, closes
    // it through btFechar.
    case Qt::Key_Escape:
      if (logica_->Editando())
        btExcluir->click();
      else
        btFechar->click();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// Keeps the focus in the search field while the user works the list: Return or Enter searches, and
// the arrows move the dataset's current row. These keys are consumed, so Return does not reach the
// dialog's default button.
bool tfrmSelecionaNCM::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == edPesquisa && e->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        acao([this] { Pesquisa(); });
        return true;
      case Qt::Key_Up:
        logica_->IBQuery1->Prior();
        return true;
      case Qt::Key_Down:
        logica_->IBQuery1->Next();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(alvo, e);
}
