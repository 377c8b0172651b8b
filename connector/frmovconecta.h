#pragma once
// The connection settings form: edits the database, server, user, password, kind of
// server and ports, and writes them enciphered to the program's CONEXAO.INI on Save.
// Pontex shows it as its only window; ZunNfe shows it modally when it cannot connect.
// Its file choosers and error box go through TUIServicos.
#include <QDialog>

#include "connector/ovconecta.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmOVConecta : public QDialog {
  Q_OBJECT

 public:
  // pastaPrograma: the executable's folder (by default the running program's).
  explicit TfrmOVConecta(QWidget* parent = nullptr, const QString& pastaPrograma = {});
  ~TfrmOVConecta() override;

  const QString& Arq() const { return logica_.Arq(); }
  // Set when the operator pressed Save.
  bool OK() const { return ok_; }

  // Fills the controls from a connection file.
  void CarregaConexao(const QString& arquivo);

  // Handlers.
  void bsSkinButton1Click();  // Save
  void bsSkinButton2Click();  // Cancel
  void bsSkinButton4Click();  // browse for the database file
  void sBitBtn1Click();       // import the settings of another file
  void cbTipoConexaoChange(const QString& texto);
  void sButton1Click();  // show or hide the password

  // Every close passes here: writes the settings when OK is set; a failed write keeps
  // the form open.
  void done(int resultado) override;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void FormCreate();
  // Writes the settings when OK is set; false when they could not be written.
  bool FormCloseQuery();
  void MostraErro(const QString& mensagem);
  void MontaTela();

  TOVConecta logica_;
  bool ok_ = false;
  bool centralizado_ = false;

  QLineEdit* edBancoDados_ = nullptr;
  QPushButton* bsSkinButton4_ = nullptr;
  QLineEdit* edServidor_ = nullptr;
  QComboBox* cbTipoConexao_ = nullptr;
  QLineEdit* edUsuario_ = nullptr;
  QLineEdit* edSenha_ = nullptr;
  QSpinBox* edPorta_ = nullptr;
  QPushButton* sButton1_ = nullptr;
  QSpinBox* spndtPortaWeb_ = nullptr;
  QPushButton* bsSkinButton1_ = nullptr;
  QPushButton* bsSkinButton2_ = nullptr;
  QPushButton* sBitBtn1_ = nullptr;
};
