/*
 * Edits the four proxy settings of an HTTP component in a modal dialog. Editar runs the whole
 * round: it fills the fields through Carregar, shows the dialog, and calls Gravar only after OK,
 * so a cancelled dialog leaves the component as it was. The check box has no stored counterpart;
 * it is derived from the user name on the way in and decides on the way out whether the
 * credentials are kept.
 */
#include "services/ncm/frproxyconfig.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/uiservicos.h"
#include "services/lookups/ovhttp.h"
#include "services/ncm/acoesformulario.h"

TfrProxyConfig::TfrProxyConfig(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frProxyConfig"));
  setWindowTitle(QStringLiteral("Configuração do Servidor Proxy"));
  auto campo = [this](const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
  };
  edServidor = campo("edServidor");
  edPorta = campo("edPorta");
  // The validator blocks letters and numbers such as 70000 while typing; a blank port still gets
  // through, because btnOK calls accept unconditionally.
  edPorta->setValidator(new QIntValidator(0, 65535, edPorta));
  edPorta->setMaximumWidth(80);
  edUsuario = campo("edUsuario");
  edSenha = campo("edSenha");
  edSenha->setEchoMode(QLineEdit::Password);
  ckAutenticacao = new QCheckBox(QStringLiteral("O Servidor requer autenticação"), this);
  ckAutenticacao->setObjectName(QStringLiteral("ckAutenticacao"));
  btnOK = BotaoServico(this, QStringLiteral("OK"), "btnOK");
  btnCancelar = BotaoServico(this, QStringLiteral("Cancelar"), "btnCancelar");

  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Servidor:"), edServidor);
  f->addRow(QStringLiteral("Porta:"), edPorta);
  f->addRow(ckAutenticacao);
  f->addRow(QStringLiteral("Usuário:"), edUsuario);
  f->addRow(QStringLiteral("Senha:"), edSenha);
  auto* b = new QHBoxLayout;
  b->addStretch(1);
  b->addWidget(btnOK);
  b->addWidget(btnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(f);
  l->addLayout(b);
  resize(360, 190);

  connect(ckAutenticacao, &QCheckBox::toggled, this, &TfrProxyConfig::atualiza);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // toggled fires on changes only, so the fields under the initially unticked box must be disabled
  // by this direct call.
  atualiza();
}

void TfrProxyConfig::atualiza() {
  edUsuario->setEnabled(ckAutenticacao->isChecked());
  edSenha->setEnabled(ckAutenticacao->isChecked());
}

void TfrProxyConfig::Carregar(const TOvHTTP& http) {
  edServidor->setText(http.ProxyHost);
  edPorta->setText(http.ProxyPort);
  edUsuario->setText(http.ProxyUser);
  edSenha->setText(http.ProxyPass);
  ckAutenticacao->setChecked(!http.ProxyUser.isEmpty());
  atualiza();
}

void TfrProxyConfig::Gravar(TOvHTTP& http) const {
  http.ProxyHost = edServidor->text().trimmed();
  http.ProxyPort = edPorta->text().trimmed();
  const bool autentica = ckAutenticacao->isChecked();
  http.ProxyUser = autentica ? edUsuario->text().trimmed() : QString();
  // The password is the one text not trimmed, since blanks at its ends may belong to it.
  http.ProxyPass = autentica ? edSenha->text() : QString();
}

bool TfrProxyConfig::Editar(TOvHTTP& http, QWidget* dono) {
  TfrProxyConfig d(dono);
  d.Carregar(http);
  if (TUIServicos::Atual().ExecutarModal(d) != QDialog::Accepted) return false;
  d.Gravar(http);
  return true;
}
