/*
 * Turns clicks and keys into calls on the logic object and redraws the buttons from the dataset's
 * signals. An action runs through Executa, which shows a refusal and reports it, so that the focus
 * moves on only after success. The buttons are not updated by the actions themselves: the logic
 * changes the dataset, its signals reach AtualizaEstado, and captions and enabling follow. The
 * logic must already be linked to its dataset when the form is built, because the constructor uses
 * it at once.
 */
#include "registry/base/registryform.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/report/makereport.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/filtroaceleradores.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"

using zun::data::TDataSet;

RegistryForm::RegistryForm(QWidget* dono, std::unique_ptr<TRegistro> logica)
    : QDialog(dono), logica_(std::move(logica)) {
  layout_ = new QVBoxLayout(this);

  gradeLista = new TGradeLista(this, &logica_->Tabela(), "gradeLista");
  modelo = gradeLista->Modelo();
  layout_->addWidget(gradeLista, 1);

  // Shares the list's model, so both grids have the same columns and rows; just the widths have to
  // be copied before printing.
  gradeImpressao = new QTableView(this);
  gradeImpressao->setObjectName(QStringLiteral("gradeImpressao"));
  gradeImpressao->setModel(modelo);
  gradeImpressao->hide();

  pnBotoes = new QWidget(this);
  pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
  auto* lb = new QHBoxLayout(pnBotoes);
  lb->setContentsMargins(0, 0, 0, 0);
  btPrimeiro = Botao(pnBotoes, "btPrimeiro", QStringLiteral("<<"));
  btAnterior = Botao(pnBotoes, "btAnterior", QStringLiteral("<"));
  btProximo = Botao(pnBotoes, "btProximo", QStringLiteral(">"));
  btUltimo = Botao(pnBotoes, "btUltimo", QStringLiteral(">>"));
  btImprimir = Botao(pnBotoes, "btImprimir", QStringLiteral("&Imprimir"));
  btNovo = Botao(pnBotoes, "btNovo", logica_->CaptionNovoGravar());
  btExcluir = Botao(pnBotoes, "btExcluir", logica_->CaptionExcluirCancelar());
  btFechar = Botao(pnBotoes, "btFechar", QStringLiteral("&Fechar - [ESC]"));
  for (QPushButton* b : {btPrimeiro, btAnterior, btProximo, btUltimo}) {
    b->setFixedWidth(36);
    lb->addWidget(b);
  }
  lb->addStretch(1);
  for (QPushButton* b : {btImprimir, btNovo, btExcluir, btFechar}) lb->addWidget(b);
  layout_->addWidget(pnBotoes);

  ligacoes = new zun::data::TDataBinder(&logica_->Tabela(), this);

  connect(btPrimeiro, &QPushButton::clicked, this, [this] { logica_->Primeiro(); });
  connect(btAnterior, &QPushButton::clicked, this, [this] { logica_->Anterior(); });
  connect(btProximo, &QPushButton::clicked, this, [this] { logica_->Proximo(); });
  connect(btUltimo, &QPushButton::clicked, this, [this] { logica_->Ultimo(); });
  connect(btImprimir, &QPushButton::clicked, this, &RegistryForm::Imprimir);
  connect(btNovo, &QPushButton::clicked, this, &RegistryForm::NovoOuGravar);
  connect(btExcluir, &QPushButton::clicked, this, &RegistryForm::ExcluirOuCancelar);
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);

  // The four signals must keep one common signature, since the list takes a single pointer type.
  // Nothing calls AtualizaEstado in the constructor, so a member's override first runs on a
  // signal, when its own panels can exist.
  for (auto sinal : {&TDataSet::stateChanged, &TDataSet::scrolled, &TDataSet::opened, &TDataSet::rowsChanged})
    connect(&logica_->Tabela(), sinal, this, [this] { AtualizaEstado(); });

  TFiltroAceleradores::Instalar(this);
  // Installed on the application because a key goes to the focused child, not to the form;
  // eventFilter then drops what belongs to other windows.
  qApp->installEventFilter(this);
}

// A form freed without closing writes nothing: its datasets go without a post.
RegistryForm::~RegistryForm() { qApp->removeEventFilter(this); }

void RegistryForm::MontaGrade(const QStringList& campos, const QStringList& titulos) {
  gradeLista->Colunas(campos, titulos);
}

// posicaoGrade_ is the grid's index in the layout. The first panel goes in at 0 and moves the grid
// to 1, the second goes in at 1, so panels stack from top to bottom in the order of the calls.
void RegistryForm::InsereAcima(QWidget* w) {
  layout_->insertWidget(posicaoGrade_, w);
  ++posicaoGrade_;
}

// The bar's index is looked up at each call, so later panels land under earlier ones, right above
// the buttons.
void RegistryForm::InsereAbaixo(QWidget* w) { layout_->insertWidget(layout_->indexOf(pnBotoes), w); }

// Opens the datasets first, so callers can use it before the form is shown.
bool RegistryForm::Localizar(const QString& campo, const QVariant& valor) {
  logica_->Abrir();
  return logica_->Tabela().Locate(campo, valor);
}

bool RegistryForm::LocalizarEm(const QString& dataset, const QString& campo, const QVariant& valor) {
  logica_->Abrir();
  // Finds the dataset by object name among the logic's children, so a member must name its
  // datasets and make them its descendants.
  auto* d = logica_->findChild<zun::data::TDataSet*>(dataset);
  if (!d || !d->Active()) return false;
  return d->Locate(campo, valor);
}

// A row already being edited, or a new one not yet saved, is left as it is and counts as success.
bool RegistryForm::Editar() {
  logica_->Abrir();
  TLXQuery& t = logica_->Tabela();
  if (!t.Active() || t.IsEmpty()) return false;
  if (!logica_->Editando()) t.Edit();
  return true;
}

// The panel is built but not placed: the caller still has to pass it to InsereAcima or
// InsereAbaixo, unlike PainelOK, which places itself.
QWidget* RegistryForm::PainelCodigoNome(QLineEdit*& codigo, QLineEdit*& nome, const char* nomeEdit,
                                        const QString& rotulo, int tamanho) {
  auto* painel = Controle<QWidget>(this, "pnEdicao");
  auto* g = new QGridLayout(painel);
  g->setContentsMargins(0, 0, 0, 0);
  codigo = Edit(painel, "edCodigo");
  codigo->setReadOnly(true);
  // Without a focus policy, Enter and Tab step over the key and go to the name.
  codigo->setFocusPolicy(Qt::NoFocus);
  nome = Edit(painel, nomeEdit, tamanho);
  TValidadorMaiusculas::Aplicar(nome);
  g->addWidget(new QLabel(QStringLiteral("Código"), painel), 0, 0);
  g->addWidget(codigo, 1, 0);
  g->addWidget(new QLabel(rotulo, painel), 0, 1);
  g->addWidget(nome, 1, 1);
  g->setColumnStretch(1, 1);
  return painel;
}

QWidget* RegistryForm::PainelOK(QPushButton*& ok, QPushButton*& cancelar, const QString& captionOK,
                                const QString& captionCancelar) {
  auto* painel = Controle<QWidget>(this, "pnOK");
  auto* l = new QHBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  ok = Botao(painel, "btOK", captionOK);
  cancelar = Botao(painel, "btCancelar", captionCancelar);
  l->addStretch(1);
  l->addWidget(ok);
  l->addWidget(cancelar);
  InsereAbaixo(painel);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  return painel;
}

// During an edit the grid, print and close are disabled, and the navigation goes off because
// Navegacao returns all false. Esc still closes the form, since Tecla calls reject directly, and
// the pending row is then cancelled in done.
void RegistryForm::AtualizaEstado() {
  const bool editando = logica_->Editando();
  btNovo->setText(logica_->CaptionNovoGravar());
  btExcluir->setText(logica_->CaptionExcluirCancelar());
  btNovo->setIcon(style()->standardIcon(editando ? QStyle::SP_DialogSaveButton : QStyle::SP_FileIcon));
  btExcluir->setIcon(style()->standardIcon(editando ? QStyle::SP_DialogCancelButton : QStyle::SP_TrashIcon));
  const TNavegacao n = logica_->Navegacao();
  btPrimeiro->setEnabled(n.primeiro);
  btAnterior->setEnabled(n.anterior);
  btProximo->setEnabled(n.proximo);
  btUltimo->setEnabled(n.ultimo);
  for (QWidget* w : {static_cast<QWidget*>(gradeLista), static_cast<QWidget*>(btImprimir),
                     static_cast<QWidget*>(btFechar)})
    w->setEnabled(!editando);
}

// Catching by reference keeps the real type, which MostraRecusa needs to tell a warning from an
// error.
bool RegistryForm::Executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const ERecusa& r) {
    MostraRecusa(r);
    return false;
  }
}

int RegistryForm::Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                           TCaixaRegistro caixa) const {
  if (caixa == TCaixaRegistro::Padrao) return TUIServicos::Atual().MensagemPadrao(texto, tipo, botoes);
  return messagedlgs(texto, tipo, botoes);
}

void RegistryForm::MostraRecusa(const ERecusa& r) {
  const TMsgDlgType tipo = dynamic_cast<const ERecusaAviso*>(&r) ? mtWarning : mtError;
  Pergunta(r.Message(), tipo, {mbOK}, logica_->Config().recusas);
  FocarControle(*this, r.Controle());
  // The text is selected only if the focus really reached the named edit; otherwise another edit's
  // text would be selected and lost at the next key.
  if (auto* e = qobject_cast<QLineEdit*>(focusWidget()); e && e->objectName() == r.Controle()) e->selectAll();
}

void RegistryForm::Foca(const QString& nome) {
  if (nome.isEmpty()) return;
  auto* w = findChild<QWidget*>(nome);
  if (w && w->isVisible() && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

// After a refusal the focus stays where MostraRecusa put it, so the operator can correct the
// value.
void RegistryForm::NovoOuGravar() {
  if (Executa([this] { logica_->NovoOuGravar(); })) Foca(logica_->Config().controleNome);
}

// The question belongs to the delete alone; cancelling an edit runs at once. The empty test comes
// before it so that nobody is asked about a row that does not exist.
void RegistryForm::ExcluirOuCancelar() {
  if (!logica_->Editando()) {
    if (!logica_->Tabela().Active() || logica_->Tabela().IsEmpty()) return;
    const TConfigRegistro& c = logica_->Config();
    if (Pergunta(c.confirmaExclusao, mtWarning, {mbYes, mbNo}, c.caixaExclusao) != mrYes) return;
  }
  if (Executa([this] { logica_->ExcluirOuCancelar(); })) Foca(logica_->Config().controleNome);
}

void RegistryForm::Imprimir() {
  // Copied at each print, because the operator may have dragged the columns since the last one.
  for (int c = 0; c < modelo->columnCount(); ++c)
    gradeImpressao->setColumnWidth(c, gradeLista->columnWidth(c));
  makereport(gradeImpressao, logica_->TituloImpressao(), true);
}

// QDialog's accept, reject and window close all end here, so accepting also cancels a row that was
// not saved. Fechar goes first, so that the row is gone before the dialog reports its result.
void RegistryForm::done(int r) {
  logica_->Fechar();
  QDialog::done(r);
}

bool RegistryForm::Tecla(QWidget* alvo, QKeyEvent* e) {
  const TConfigRegistro& c = logica_->Config();
  const int k = e->key();
  // Alt and Ctrl combinations are left to accelerators and shortcuts; Shift does not exclude a
  // key.
  if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
  if (k == Qt::Key_Escape) {
    reject();
    return true;
  }
  // The key is compared by its text: Key_F8 gives "F8", so teclaNovo must be written as
  // QKeySequence writes it. The key counts as used even when the button is disabled.
  if (QKeySequence(k).toString() == c.teclaNovo) {
    if (btNovo->isEnabled()) btNovo->click();
    return true;
  }
  if ((k == Qt::Key_Down || k == Qt::Key_Up) && c.setasMovemLista && !logica_->Editando() &&
      !gradeLista->hasFocus()) {
    k == Qt::Key_Down ? logica_->Proximo() : logica_->Anterior();
    return true;
  }
  // Enter is used up under either rule, so it doesn't press the dialog's default button. A member
  // with a control that needs Enter has to deal with it in its own Tecla before calling this one.
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (c.enter == TEnterRegistro::ProximoControle) focusNextChild();
    return true;
  }
  return false;
}

bool RegistryForm::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(alvo);
  // Message boxes and drop-down lists are windows of their own, so their keys pass untouched. A
  // key that a control ignores is offered again for its parent, so Tecla can run more than once
  // for one press.
  if (!w || w->window() != this || !isVisible()) return false;
  return Tecla(w, static_cast<QKeyEvent*>(evento));
}
