#pragma once
// "Cadastro de Subcategorias": the subcategories of the category chosen in the
// sector above.
#include "registry/master/registroporsetorform.h"

class TCadastroSubcategoria;

class TfrmRQCadastro_Subcategoria : public RegistroPorSetorForm {
  Q_OBJECT
 public:
  explicit TfrmRQCadastro_Subcategoria(QWidget* dono = nullptr);
  TCadastroSubcategoria& Subcategorias() const;
  TGradeLista* gradeCategoria;
  QLineEdit *edPesquisaCategoria, *edCodigo, *edSubcategoria;
};
