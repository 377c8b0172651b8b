#pragma once
// "Cadastro de Categorias": the categories of the sector chosen above them.
#include "registry/master/registroporsetorform.h"

class TCadastroCategoria;

class TfrmRQCadastro_Categoria : public RegistroPorSetorForm {
  Q_OBJECT
 public:
  explicit TfrmRQCadastro_Categoria(QWidget* dono = nullptr);
  TCadastroCategoria& Categorias() const;
  QLineEdit *edCodigo, *edCategoria;
};
