#pragma once
// "Cadastro de PDV": the terminals with their name, network address and database file, the
// connection test "&Conectar", the list with the failures and the last update, and below it the
// password of the terminal databases (empty keeps the stored one).
#include "registry/base/registryform.h"

class QLineEdit;
class QPushButton;
class TCadastroPDV;

class tfrmrq_cadastro_pdv : public RegistryForm {
  Q_OBJECT
 public:
  explicit tfrmrq_cadastro_pdv(QWidget* dono = nullptr);
  TCadastroPDV& PDVs() const;

  QLineEdit *edCodigo, *edNome, *edIP, *edBanco, *edSenhaPDV;
  QPushButton *btBanco, *seskinbutton8, *btGravarSenha;

  // The form's handlers.
  void btnexcluirclick();
  void edBancoButtonClick();
  void seskinbutton8click();
  void GravaSenha();
};
