#pragma once
// The login dialog and the dialog of a new password (the initial administrator's, an expired
// one, "Trocar Senha"). They only ask: the caller's check decides, through TControleUsuarios.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmLogin : public QDialog {
  Q_OBJECT
 public:
  // `confere` checks the login typed (it tells the operator why it refused); true closes the
  // dialog accepted. Attempts are unlimited.
  explicit TfrmLogin(std::function<bool(const QString& login, const QString& senha)> confere,
                     QWidget* parent = nullptr);
  QLineEdit* edLogin;
  QLineEdit* edSenha;
  QPushButton* btnEntrar;
  QPushButton* btnCancelar;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void entrar();
  std::function<bool(const QString&, const QString&)> confere_;
};

class TfrmSenhaAdmin : public QDialog {
  Q_OBJECT
 public:
  // `texto`: the line above the boxes ("Defina a senha do usuário Admin"); with `pedeAtual` the
  // current password is asked first and checked with `confereAtual`.
  explicit TfrmSenhaAdmin(const QString& titulo, const QString& texto, QWidget* parent = nullptr,
                          std::function<bool(const QString&)> confereAtual = {});
  QLabel* lbTexto;
  QLineEdit* edSenhaAtual = nullptr;
  QLineEdit* edNovaSenha;
  QLineEdit* edConfirmaSenha;
  QPushButton* btnOK;
  QPushButton* btnCancelar;
  QString NovaSenha() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirmar();
  std::function<bool(const QString&)> confereAtual_;
};
