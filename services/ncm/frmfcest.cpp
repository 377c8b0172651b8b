/*
 * Dialog that looks up a CEST row by segment and code or by description, in a grid over the QCEST
 * query of TPesquisaCEST. The constructor builds the widgets and connects them, and the first show
 * fills the table if it is empty. Choosing a mode or a segment, or pressing Enter in the
 * description, then changes what the query holds, while typing a code or using the arrow keys
 * moves within it. The properties ncm and cest read the query's current row, so the row selected
 * at OK is the answer.
 */
#include "services/ncm/frmfcest.h"

#include <QApplication>
#include <QComboBox>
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
#include "registry/base/gradelista.h"
#include "services/ncm/acoesformulario.h"
#include "services/ncm/pesquisacest.h"

TfrmFCEST::TfrmFCEST(QWidget* dono) : QDialog(dono), logica_(std::make_unique<TPesquisaCEST>(*RQDados)) {
  setObjectName(QStringLiteral("frmFCEST"));
  setWindowTitle(QStringLiteral("Pesquisar CEST"));

  auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por"), this);
  grupo->setObjectName(QStringLiteral("rgPesquisarPor"));
  auto* lg = new QHBoxLayout(grupo);
  rbCodigo = new QRadioButton(QStringLiteral("Código"), grupo);
  rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
  rbDescricao = new QRadioButton(QStringLiteral("Descrição"), grupo);
  rbDescricao->setObjectName(QStringLiteral("rbDescricao"));
  rbCodigo->setChecked(true);
  lg->addWidget(rbCodigo);
  lg->addWidget(rbDescricao);
  lg->addStretch(1);

  pnCodigo = new QWidget(this);
  pnCodigo->setObjectName(QStringLiteral("pnCodigo"));
  auto* lc = new QHBoxLayout(pnCodigo);
  lc->setContentsMargins(0, 0, 0, 0);
  cbSegmento = new QComboBox(pnCodigo);
  cbSegmento->setObjectName(QStringLiteral("cbSegmento"));
  cbSegmento->addItems(TPesquisaCEST::Segmentos());
  // Filling an empty combo box selects its first entry, so the selection is cleared again. The
  // change signal is connected further down, and therefore none of this starts a search.
  cbSegmento->setCurrentIndex(-1);
  cbSegmento->setMinimumContentsLength(40);
  // Sizes the box for 40 characters instead of its longest entry, so long segment names do not
  // widen the dialog.
  cbSegmento->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lbSegmento = new QLabel(pnCodigo);
  lbSegmento->setObjectName(QStringLiteral("lbSegmento"));
  lbSegmento->setMinimumWidth(24);
  edCodigo = new QLineEdit(pnCodigo);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMaxLength(5);
  edCodigo->setFixedWidth(80);
  lc->addWidget(new QLabel(QStringLiteral("Segmento"), pnCodigo));
  lc->addWidget(cbSegmento, 1);
  lc->addWidget(lbSegmento);
  lc->addWidget(new QLabel(QStringLiteral("Código"), pnCodigo));
  lc->addWidget(edCodigo);

  pnDescricao = new QWidget(this);
  pnDescricao->setObjectName(QStringLiteral("pnDescricao"));
  auto* ld = new QHBoxLayout(pnDescricao);
  ld->setContentsMargins(0, 0, 0, 0);
  edDescricao = new QLineEdit(pnDescricao);
  edDescricao->setObjectName(QStringLiteral("edDescricao"));
  ld->addWidget(new QLabel(QStringLiteral("Descrição"), pnDescricao));
  ld->addWidget(edDescricao, 1);
  pnDescricao->hide();

  pnAguarde = new QWidget(this);
  pnAguarde->setObjectName(QStringLiteral("pnAguarde"));
  auto* la = new QVBoxLayout(pnAguarde);
  lbAguarde = new QLabel(QStringLiteral("Preenchendo tabela CEST"), pnAguarde);
  lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
  QFont f = lbAguarde->font();
  f.setBold(true);
  lbAguarde->setFont(f);
  la->addWidget(lbAguarde, 0, Qt::AlignHCenter);
  la->addWidget(new QLabel(QStringLiteral("Aguarde um momento..."), pnAguarde), 0, Qt::AlignHCenter);
  pnAguarde->hide();

  grdCEST = new TGradeLista(this, logica_->QCEST, "grdCEST");
  grdCEST->Colunas({QStringLiteral("CEST"), QStringLiteral("NCM"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("CEST"), QStringLiteral("NCM"), QStringLiteral("Descrição")});
  grdCEST->setColumnWidth(0, 80);
  grdCEST->setColumnWidth(1, 90);
  grdCEST->horizontalHeader()->setStretchLastSection(true);

  btAtualizar = BotaoServico(this, QStringLiteral("Atualizar CEST"), "btAtualizar");
  btAlinhar = BotaoServico(this, QStringLiteral("Alinhar CEST Cadastro"), "btAlinhar");
  btOK = BotaoServico(this, QStringLiteral("&OK - [F8]"), "btOK");
  auto* lb = new QHBoxLayout;
  lb->addWidget(btAtualizar);
  lb->addWidget(btAlinhar);
  lb->addStretch(1);
  lb->addWidget(btOK);

  auto* l = new QVBoxLayout(this);
  l->addWidget(grupo);
  l->addWidget(pnCodigo);
  l->addWidget(pnDescricao);
  l->addWidget(pnAguarde);
  l->addWidget(grdCEST, 1);
  l->addLayout(lb);
  resize(760, 480);

  // The clicked signal does not fire on setChecked, so checking rbCodigo above runs no search.
  connect(rbCodigo, &QRadioButton::clicked, this, [this] { acao([this] { modoPesquisa(); }); });
  connect(rbDescricao, &QRadioButton::clicked, this, [this] { acao([this] { modoPesquisa(); }); });
  connect(cbSegmento, &QComboBox::currentIndexChanged, this, [this] { acao([this] { porSegmento(); }); });
  // textEdited reports only the user's typing. Segments count from 1 and the combo box from 0, so
  // index 0 is segment 1; with no segment chosen, typing moves nothing.
  connect(edCodigo, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (cbSegmento->currentIndex() >= 0) logica_->IrParaCodigo(cbSegmento->currentIndex() + 1, t);
  });
  connect(btAtualizar, &QPushButton::clicked, this, [this] { acao([this] { atualizar(); }); });
  connect(btAlinhar, &QPushButton::clicked, this, [this] { acao([this] { alinhar(); }); });
  connect(btOK, &QPushButton::clicked, this, [this] { acao([this] { confirmar(); }); });
  edCodigo->installEventFilter(this);
  edDescricao->installEventFilter(this);
  logica_->AbrirVazia();
}

// Defined here because the header only forward-declares TPesquisaCEST, and the unique_ptr needs
// the complete type to delete it.
TfrmFCEST::~TfrmFCEST() = default;

template <class F>
void TfrmFCEST::acao(F&& f) {
  ExecutarAcao(*this, f);
}

// Empty when the query is closed or has no rows, so callers must expect an empty string. The
// const_cast is there only to call IsEmpty from a const method.
QString TfrmFCEST::ncm() const {
  const TLXQuery& q = *logica_->QCEST;
  return q.Active() && !const_cast<TLXQuery&>(q).IsEmpty() ? q.FieldByName(QStringLiteral("NCM")).AsString()
                                                           : QString();
}

QString TfrmFCEST::cest() const {
  const TLXQuery& q = *logica_->QCEST;
  return q.Active() && !const_cast<TLXQuery&>(q).IsEmpty() ? q.FieldByName(QStringLiteral("CEST")).AsString()
                                                           : QString();
}

// The flag is set before the fill starts. A later show therefore never fills again, not even after
// a failure; the user then has btAtualizar.
void TfrmFCEST::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (preenchido_) return;
  preenchido_ = true;
  acao([this] { preencherSeVazia(); });
}

void TfrmFCEST::preencherSeVazia() {
  if (!logica_->TabelaVazia()) return;
  pnAguarde->show();
  pnAguarde->repaint();
  // The fill blocks this thread, so the notice has to be painted first. User input is held back so
  // that no click or key can start another action in between.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  try {
    logica_->PreencherTabela();
  } catch (...) {
    // A failure hides the notice and reopens the list just as success does, then travels on to
    // acao, which shows it.
    pnAguarde->hide();
    logica_->AbrirVazia();
    throw;
  }
  pnAguarde->hide();
  logica_->AbrirVazia();
}

void TfrmFCEST::modoPesquisa() {
  const bool porCodigo = rbCodigo->isChecked();
  pnCodigo->setVisible(porCodigo);
  pnDescricao->setVisible(!porCodigo);
  // Going back to the code mode repeats the segment search, replacing the rows of a description
  // search. Going to the description mode searches nothing until Enter is pressed.
  if (porCodigo) {
    porSegmento();
  } else {
    edDescricao->setFocus();
    edDescricao->selectAll();
  }
}

void TfrmFCEST::porSegmento() {
  const int segmento = cbSegmento->currentIndex() + 1;
  // Without a selection currentIndex is -1, which makes segmento 0 and leaves the list as it is.
  if (segmento <= 0) return;
  logica_->PorSegmento(segmento);
  lbSegmento->setText(TPesquisaCEST::NumeroSegmento(segmento));
  edCodigo->setFocus();
  // With the old code selected, the next key typed replaces it.
  edCodigo->selectAll();
}

// Repeats only the segment search after the refill; a description already typed is not searched
// again here.
void TfrmFCEST::atualizar() {
  logica_->PreencherTabela();
  if (rbCodigo->isChecked()) porSegmento();
}

void TfrmFCEST::alinhar() {
  logica_->AlinharCESTCadastro();
  messagedlgs(QStringLiteral("CEST atualizado com sucesso."), mtInformation, {mbOK});
}

// An exception from Confirmar skips accept, so the dialog stays open with its row still selected.
void TfrmFCEST::confirmar() {
  logica_->Confirmar();
  accept();
}

void TfrmFCEST::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
      // Goes through the button, so the key runs the same guarded action as a mouse click and does
      // nothing while the button is disabled.
      btOK->click();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// Lets the arrow keys move the grid's row while the focus and the typed text stay in the edit.
// Returning true consumes the key, so the edit never sees it.
bool TfrmFCEST::eventFilter(QObject* alvo, QEvent* e) {
  if ((alvo == edCodigo || alvo == edDescricao) && e->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Up:
        logica_->QCEST->Prior();
        return true;
      case Qt::Key_Down:
        logica_->QCEST->Next();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter searches only from a description that is not blank, but it is consumed in every
        // case and so never reaches the dialog's own handling.
        if (alvo == edDescricao && !edDescricao->text().trimmed().isEmpty())
          acao([this] { logica_->PorDescricao(edDescricao->text()); });
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(alvo, e);
}
