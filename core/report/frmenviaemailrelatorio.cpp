/*
 * Builds a dialog that collects the subject, recipient and text of an e-mail, and owns the mail
 * component that will carry it. The store's settings are read once, in the constructor, and copied
 * to the component only when AjustaParametrosDeEnvio is called. Accepting the dialog sends
 * nothing: the caller fills in the message and sends it.
 */
#include "core/report/frmenviaemailrelatorio.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/rqdados.h"
#include "net/mail/ovmail.h"

// Without the RQDados data module the settings are asked for store 0. An exception from that
// reading leaves the constructor, so no dialog exists then.
TfrmEnviaEmailRelatorio::TfrmEnviaEmailRelatorio(QWidget* owner)
    : QDialog(owner),
      OvMail1(new TOvMail(this)),
      config_(LerConfiguracaoEmail(RQDados ? RQDados->varcodigolojaatual : 0)) {
  setObjectName(QStringLiteral("frmEnviaEmailRelatorio"));
  setWindowTitle(QStringLiteral("Enviar e-mail"));
  OvMail1->setObjectName(QStringLiteral("OvMail1"));
  auto* raiz = new QVBoxLayout(this);
  auto* campos = new QFormLayout;
  // The object name matches the member name, so the field can also be found with findChild.
  auto edita = [this](const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nome));
    return e;
  };
  edSubject = edita("edSubject");
  edtAddressEmail = edita("edtAddressEmail");
  edtAddressName = edita("edtAddressName");
  campos->addRow(QStringLiteral("Título"), edSubject);
  campos->addRow(QStringLiteral("E-mail destinatário"), edtAddressEmail);
  campos->addRow(QStringLiteral("Nome do destinatário"), edtAddressName);
  raiz->addLayout(campos);
  raiz->addWidget(new QLabel(QStringLiteral("Texto da mensagem"), this));
  mAltBody = new QPlainTextEdit(this);
  mAltBody->setObjectName(QStringLiteral("mAltBody"));
  mAltBody->setLineWrapMode(QPlainTextEdit::NoWrap);
  raiz->addWidget(mAltBody, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  btnEnviar = new QPushButton(QStringLiteral("Enviar"), this);
  btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
  btnEnviar->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar - [Esc]"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  // Only closes with Accepted; the fields stay readable because the dialog object outlives its
  // modal run.
  connect(btnEnviar, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  botoes->addWidget(btnEnviar);
  botoes->addWidget(btnCancelar);
  raiz->addLayout(botoes);

  // The progress and the log are kept out of sight.
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMaximum(11);
  ProgressBar1->hide();
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->hide();
  resize(460, 360);
}

TfrmEnviaEmailRelatorio::~TfrmEnviaEmailRelatorio() = default;

// Call it after the dialog is accepted, since it reads the recipient fields as they stand at that
// moment.
void TfrmEnviaEmailRelatorio::AjustaParametrosDeEnvio() {
  OvMail1->setFrom(config_.Email);
  OvMail1->setFromName(config_.NomeFantasia);
  OvMail1->setHost(config_.Host);
  OvMail1->setUsername(config_.Usuario);
  OvMail1->setPassword(config_.Senha);
  OvMail1->setPort(QString::number(config_.Porta));
  // These flags are only switched on here; a setting that is off leaves the component's own value
  // untouched.
  if (config_.TLS) OvMail1->setSetTLS(true);
  if (config_.SSL) OvMail1->setSetSSL(true);
  // The charset columns are read and not applied: the component keeps UTF-8 and Windows-1252.
  OvMail1->AddAddress(edtAddressEmail->text(), edtAddressName->text());
}
