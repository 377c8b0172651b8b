/*
 * Two password dialogs that leave the checking of existing passwords to callbacks given by the
 * caller. TfrmLogin closes as accepted only when its callback approves the typed pair.
 * TfrmSenhaAdmin asks for a new password twice, after the current one if a callback for it was
 * given, and offers the result through NovaSenha. Neither stores anything itself. In both, F8 and
 * the main button lead to the same check.
 */
#include "workbench/frmlogin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messagedlgs.h"

namespace {
// Shared by both dialogs so that the password boxes have the same masking and the same limit of 60
// characters: what fits in one fits in the others.
QLineEdit* caixaDeSenha(QWidget* dono, const char* nome) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QLatin1String(nome));
  e->setEchoMode(QLineEdit::Password);
  e->setMaxLength(60);
  return e;
}

QHBoxLayout* botoes(QPushButton* ok, QPushButton* cancelar) {
  auto* l = new QHBoxLayout;
  l->addStretch(1);
  l->addWidget(ok);
  l->addWidget(cancelar);
  return l;
}
}  // namespace

// The callback receives login and password as typed, without trimming, and is kept for as long as
// the dialog lives, so whatever it captures must live that long too.
TfrmLogin::TfrmLogin(std::function<bool(const QString&, const QString&)> confere, QWidget* parent)
    : QDialog(parent), confere_(std::move(confere)) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("Login - ZUN - NFe"));
  edLogin = new QLineEdit(this);
  edLogin->setObjectName(QStringLiteral("edLogin"));
  edLogin->setMaxLength(30);
  edSenha = caixaDeSenha(this, "edSenha");
  btnEntrar = new QPushButton(QStringLiteral("&Entrar"), this);
  btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
  btnEntrar->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  auto* titulo = new QLabel(QStringLiteral("Informe seu usuário e sua senha"), this);
  // font() returns a read-only reference, so a copy is made bold and set back, keeping the family
  // and size.
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Usuário:"), edLogin);
  form->addRow(QStringLiteral("Senha:"), edSenha);
  auto* l = new QVBoxLayout(this);
  l->addWidget(titulo);
  l->addLayout(form);
  l->addLayout(botoes(btnEntrar, btnCancelar));
  connect(btnEntrar, &QPushButton::clicked, this, &TfrmLogin::entrar);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Enter moves on from the login to the password.
  connect(edLogin, &QLineEdit::returnPressed, edSenha, [this] { edSenha->setFocus(); });
  setFixedWidth(340);
}

void TfrmLogin::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F8) {
    // Goes through click() rather than calling entrar(), so a disabled button would also disable
    // the key.
    btnEntrar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// An empty callback counts as a refusal. After a refusal the dialog stays open without a message
// of its own; the login is kept and only the password has to be typed again.
void TfrmLogin::entrar() {
  if (confere_ && confere_(edLogin->text(), edSenha->text())) {
    accept();
    return;
  }
  edSenha->clear();
  edSenha->setFocus();
}

TfrmSenhaAdmin::TfrmSenhaAdmin(const QString& titulo, const QString& texto, QWidget* parent,
                               std::function<bool(const QString&)> confereAtual)
    : QDialog(parent), confereAtual_(std::move(confereAtual)) {
  setObjectName(QStringLiteral("frmSenhaAdmin"));
  setWindowTitle(titulo);
  lbTexto = new QLabel(texto, this);
  lbTexto->setObjectName(QStringLiteral("lbTexto"));
  lbTexto->setWordWrap(true);
  QFont f = lbTexto->font();
  f.setBold(true);
  lbTexto->setFont(f);
  auto* form = new QFormLayout;
  // The callback decides whether the current password is asked for. edSenhaAtual is created only
  // here, so any use of it must stay behind the same test, as in confirmar.
  if (confereAtual_) {
    edSenhaAtual = caixaDeSenha(this, "edSenhaAtual");
    form->addRow(QStringLiteral("Senha atual:"), edSenhaAtual);
  }
  edNovaSenha = caixaDeSenha(this, "edNovaSenha");
  edConfirmaSenha = caixaDeSenha(this, "edConfirmaSenha");
  form->addRow(QStringLiteral("Nova senha:"), edNovaSenha);
  form->addRow(QStringLiteral("Confirme a senha:"), edConfirmaSenha);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(lbTexto);
  l->addLayout(form);
  l->addLayout(botoes(btnOK, btnCancelar));
  connect(btnOK, &QPushButton::clicked, this, &TfrmSenhaAdmin::confirmar);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(edNovaSenha, &QLineEdit::returnPressed, edConfirmaSenha, [this] { edConfirmaSenha->setFocus(); });
  setFixedWidth(380);
}

// Reads the box itself, so call it while the dialog exists and after it was accepted; before that,
// the text has passed no check.
QString TfrmSenhaAdmin::NovaSenha() const { return edNovaSenha->text(); }

void TfrmSenhaAdmin::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F8) {
    btnOK->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Runs three checks in order and stops at the first failure with a message and the focus on the
// box to correct. Only when all pass does the dialog close as accepted.
void TfrmSenhaAdmin::confirmar() {
  if (confereAtual_ && !confereAtual_(edSenhaAtual->text())) {
    messagedlgs(QStringLiteral("A senha atual não confere."), mtError, {mbOK});
    edSenhaAtual->clear();
    edSenhaAtual->setFocus();
    return;
  }
  // Must come before the comparison, since two empty boxes are equal and would pass it.
  if (edNovaSenha->text().isEmpty()) {
    messagedlgs(QStringLiteral("Informe a nova senha."), mtError, {mbOK});
    edNovaSenha->setFocus();
    return;
  }
  // The comparison is exact: case and spaces count, so "abc" and "abc " differ. Only the
  // confirmation is cleared, and the new password stays for another try.
  if (edNovaSenha->text() != edConfirmaSenha->text()) {
    messagedlgs(QStringLiteral("As senhas não conferem."), mtError, {mbOK});
    edConfirmaSenha->clear();
    edConfirmaSenha->setFocus();
    return;
  }
  accept();
}
