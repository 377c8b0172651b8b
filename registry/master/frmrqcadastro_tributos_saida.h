#pragma once
// "Cadastro de tributos": the output tax codes that products name.
#include "registry/base/registryform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TfrmRQCadastro_Tributos_Saida : public RegistryForm {
  Q_OBJECT
 public:
  explicit TfrmRQCadastro_Tributos_Saida(QWidget* dono = nullptr);
  QLineEdit *edCodigo, *edValor, *edIndice, *edValorReducao;
  QComboBox* cbTipo;
  QCheckBox* ckPadrao;
};
