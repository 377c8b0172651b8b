/*
 * Builds a borderless prompt whose two buttons end it with mrYes or mrNo, so the caller reads the
 * answer from the dialog's result. The constructor creates, styles and wires the controls, then
 * gives one button the first focus. keyPressEvent drops the keys that must not close the prompt or
 * do anything else in it.
 */
#include "registry/search/frmnovocliente.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/tiposmensagem.h"
#include "registry/base/controles.h"

TfrmNovoCliente::TfrmNovoCliente(QWidget* dono) : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmNovoCliente"));
  auto* cabecalho = Controle<QLabel>(this, "lbCabecalho");
  cabecalho->setText(QStringLiteral("Devolução de mercadoria"));
  QFont f = cabecalho->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  cabecalho->setFont(f);
  auto* texto = Controle<QLabel>(this, "lbExplicacao");
  texto->setText(
      QStringLiteral("Para fazer devolução ou troca é necessário lançar os dados do cliente.\n"
                     "Caso o cliente não seja cadastrado, cadastre ele agora.\n"
                     "Se ele já estiver cadastrado, pesquise pelo cliente."));
  btnNovoCliente = Botao(this, "btnNovoCliente", QStringLiteral("&NOVO CLIENTE"));
  btnJaCadastrado = Botao(this, "btnJaCadastrado", QStringLiteral("&JÁ CADASTRADO"));
  // A framed panel (the dialog has no border); a focused button turns dark blue, light blue
  // again when it loses the focus.
  setStyleSheet(QStringLiteral(
      "TfrmNovoCliente { background: #F4F8FB; border: 2px solid #1F3F66; }"
      "QPushButton { background: #ADD8E6; padding: 12px 22px; border: 1px solid #6A8CA8; font-weight: bold; }"
      "QPushButton:focus { background: #00008B; color: white; }"
      "#lbCabecalho { color: #1F3F66; }"));
  // Lets the style sheet's background and border be painted on the dialog itself.
  setAttribute(Qt::WA_StyledBackground);
  // Enter presses the focused button.
  btnNovoCliente->setAutoDefault(true);
  btnJaCadastrado->setAutoDefault(true);
  // The result code is the whole answer: mrYes for a new client, mrNo for one already registered.
  connect(btnNovoCliente, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnJaCadastrado, &QPushButton::clicked, this, [this] { done(mrNo); });
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnNovoCliente);
  botoes->addWidget(btnJaCadastrado);
  botoes->setSpacing(16);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(24, 18, 24, 20);
  l->setSpacing(14);
  l->addWidget(cabecalho);
  l->addWidget(texto);
  l->addLayout(botoes);
  setMinimumWidth(520);
  // Together with the auto-default setting, this makes an Enter pressed right after opening answer
  // mrYes.
  btnNovoCliente->setFocus();
}

void TfrmNovoCliente::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
      // QDialog turns Escape into reject, so returning before the base class is what keeps the
      // prompt open.
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
