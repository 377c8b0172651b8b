#pragma once
// "Configuração do Servidor Proxy": the proxy of an HTTP component. The check box enables the
// user and password fields; the password lives in the component's memory only.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TOvHTTP;

class TfrProxyConfig : public QDialog {
  Q_OBJECT
 public:
  explicit TfrProxyConfig(QWidget* dono = nullptr);

  QLineEdit *edServidor, *edPorta, *edUsuario, *edSenha;
  QCheckBox* ckAutenticacao;
  QPushButton *btnOK, *btnCancelar;

  // The component's four values into the fields.
  void Carregar(const TOvHTTP& http);
  // The fields back into the component (without authentication: no user and no password).
  void Gravar(TOvHTTP& http) const;
  // Shows the dialog on the component's values; OK copies them back. True on OK.
  static bool Editar(TOvHTTP& http, QWidget* dono = nullptr);

 private:
  void atualiza();
};
