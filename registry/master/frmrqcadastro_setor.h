#pragma once
// "Cadastro de Setor": the product sectors with their pictures.
#include "registry/base/registryform.h"

class QLabel;
class QLineEdit;
class TCadastroSetor;

class tfrmrqcadastro_setor : public RegistryForm {
  Q_OBJECT
 public:
  explicit tfrmrqcadastro_setor(QWidget* dono = nullptr);

  TCadastroSetor& Setores() const;

  QLineEdit *edCodigo, *edSetor;
  QLabel* imgFoto;
  QPushButton* btAbrirImagem;

 protected:
  void AtualizaEstado() override;

 private:
  void abrirImagem();
};
