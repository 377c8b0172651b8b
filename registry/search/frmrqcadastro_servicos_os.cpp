/*
 * Edits one service record through boxes bound to a dataset that TCadastroServicos holds. Nothing
 * here opens or posts that dataset; the dialog only reflects its state and asks the logic object
 * whether the record may be confirmed. The button and F8 both end in done, where a refusal keeps
 * the dialog open.
 */
#include "registry/search/frmrqcadastro_servicos_os.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/base/controles.h"
#include "registry/base/filtroaceleradores.h"
#include "registry/base/maiusculas.h"
#include "registry/search/cadastroservicos.h"

using zun::data::TDataSet;

tfrmrqcadastro_servicos_os::tfrmrqcadastro_servicos_os(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmrqcadastro_servicos_os"));
  setWindowTitle(QStringLiteral("Cadastro de Fabricantes"));
  Logica = new TCadastroServicos(*RQDados, this);
  TBFabricante = Logica->TBFabricante;
  edCodigo = Edit(this, "edCodigo");
  edCodigo->setReadOnly(true);
  // Without a focus policy the code box is skipped by Tab and by the Enter key's move to the next
  // control.
  edCodigo->setFocusPolicy(Qt::NoFocus);
  edSetor = Edit(this, "edSetor", 60);
  TValidadorMaiusculas::Aplicar(edSetor);
  edValor = Edit(this, "edValor");
  edComissao = Edit(this, "edComissao");
  TFiltroDecimal::Instalar(edValor);
  TFiltroDecimal::Instalar(edComissao);
  btnOK = Botao(this, "btnOK", QStringLiteral("Gravar - [F8]"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar - [ESC]"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

  ligacoes_ = new zun::data::TDataBinder(TBFabricante, this);
  ligacoes_->Bind(edCodigo, QStringLiteral("CODSERV"));
  ligacoes_->Bind(edSetor, QStringLiteral("DESCRICAO"));
  ligacoes_->Bind(edValor, QStringLiteral("VALOR"));
  ligacoes_->Bind(edComissao, QStringLiteral("COMISSAO"));

  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Código"), edCodigo);
  campos->addRow(QStringLiteral("Serviço"), edSetor);
  campos->addRow(QStringLiteral("Valor"), edValor);
  campos->addRow(QStringLiteral("Comissão"), edComissao);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(campos);
  l->addStretch(1);
  l->addLayout(botoes);
  resize(420, 200);
  for (auto sinal : {&TDataSet::stateChanged, &TDataSet::opened, &TDataSet::closed})
    connect(TBFabricante, sinal, this, &tfrmrqcadastro_servicos_os::atualizaEstado);
  // The dataset may already be in some state before the signals are connected, so the button is
  // set once by hand.
  atualizaEstado();
  TFiltroAceleradores::Instalar(this);
}

int tfrmrqcadastro_servicos_os::codigocliente() const { return Logica->codigocliente; }

// Saving is offered only while the record is in edit or insert; merely browsing or having the
// dataset closed disables it.
void tfrmrqcadastro_servicos_os::atualizaEstado() {
  const auto s = TBFabricante->State();
  btnOK->setEnabled(s == zun::data::TDataSetState::dsEdit || s == zun::data::TDataSetState::dsInsert);
}

// accept() and reject() both arrive here, so one check covers every way of confirming.
// ConfereAoConfirmar refuses by throwing ERecusa; the message is shown and the return skips
// QDialog::done, leaving the typed values on screen. Cancelling is not checked.
void tfrmrqcadastro_servicos_os::done(int r) {
  if (r == QDialog::Accepted) {
    try {
      Logica->ConfereAoConfirmar();
    } catch (const ERecusa& recusa) {
      MostrarRecusa(*this, recusa);
      return;
    }
  }
  QDialog::done(r);
}

void tfrmrqcadastro_servicos_os::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Returning here keeps Enter from reaching QDialog, which would press the default button.
      focusNextChild();
      return;
    case Qt::Key_F8:
      if (btnOK->isEnabled()) btnOK->click();
      return;
    default:
      // Esc reaches QDialog this way and rejects the dialog.
      QDialog::keyPressEvent(e);
  }
}
