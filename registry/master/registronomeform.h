#pragma once
// The forms of the code-and-name registries: product families and telemarketing
// client types.
#include "registry/base/registryform.h"

class QLineEdit;
class TCadastroNome;

class RegistroNomeForm : public RegistryForm {
  Q_OBJECT
 public:
  struct TTextos {
    QString titulo, rotuloNome, campoChave, campoNome;
    const char* editNome;
    int tamanho;
  };
  RegistroNomeForm(QWidget* dono, std::unique_ptr<TCadastroNome> logica, const TTextos& textos);
  QLineEdit *edCodigo, *edNome;
};

// "Cadastro de familia de produtos".
class TfrmRQCadastroFamilias : public RegistroNomeForm {
  Q_OBJECT
 public:
  explicit TfrmRQCadastroFamilias(QWidget* dono = nullptr);
};

// "Tipos de cliente de telemarketing".
class tfrmrq_cad_tipocli_telemarketing : public RegistroNomeForm {
  Q_OBJECT
 public:
  explicit tfrmrq_cad_tipocli_telemarketing(QWidget* dono = nullptr);
};
