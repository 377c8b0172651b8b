#pragma once
// "Cadastro de Bancos": the banks, and beside them the current bank's
// agreements in the grid "Convênio" (the number typed in place; Insert adds
// one, Ctrl+Delete deletes it) with the wallet, variation and description in
// the edits next to it.
#include "registry/base/registryform.h"

class QLineEdit;
class TCadastroBanco;

class tfrmrq_cadastro_banco : public RegistryForm {
  Q_OBJECT
 public:
  explicit tfrmrq_cadastro_banco(QWidget* dono = nullptr);
  TCadastroBanco& Bancos() const;

  QLineEdit *edCodigo, *edBanco, *edCarteira, *edVariacao, *edDescricao;
  TGradeLista* gradeConvenios;

 protected:
  bool Tecla(QWidget* alvo, QKeyEvent* e) override;
};
