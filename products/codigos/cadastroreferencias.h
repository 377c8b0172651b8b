#pragma once
// "Cadastro de Referências": the product references (REFERENCIAPROD), which products point to
// through ID_REFERENCIA; a member of the code-and-name registries. A description is required
// ("a referência é inválida."); a new row draws its key from "gen_referencia".
#include <memory>

#include "registry/master/cadastronome.h"
#include "registry/master/registronomeform.h"

std::unique_ptr<TCadastroNome> CadastroReferencias(TRQDados& dados);

class tfrmrq_cadastro_referencias : public RegistroNomeForm {
  Q_OBJECT
 public:
  explicit tfrmrq_cadastro_referencias(QWidget* dono = nullptr);
};
