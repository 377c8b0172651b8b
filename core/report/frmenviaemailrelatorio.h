#pragma once
// "Enviar e-mail": the subject, the recipient and the text of a report e-mail, and the mail
// component filled from the current store's e-mail settings.
#include <QDialog>

#include "core/configuracaoemail.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TOvMail;

class TfrmEnviaEmailRelatorio : public QDialog {
  Q_OBJECT
 public:
  // Reads the current store's e-mail settings (raises EOvException when the store has none).
  Q_INVOKABLE explicit TfrmEnviaEmailRelatorio(QWidget* owner = nullptr);
  ~TfrmEnviaEmailRelatorio() override;

  // Fills the mail component: sender, server, login, TLS or SSL, and one recipient.
  void AjustaParametrosDeEnvio();
  const TConfiguracaoEmail& Configuracao() const { return config_; }

  QLineEdit *edSubject, *edtAddressEmail, *edtAddressName;
  QPlainTextEdit* mAltBody;
  QPushButton *btnEnviar, *btnCancelar;
  QProgressBar* ProgressBar1;  // outside the visible area, as the log
  QPlainTextEdit* Memo1;
  TOvMail* OvMail1;

 private:
  TConfiguracaoEmail config_;
};
