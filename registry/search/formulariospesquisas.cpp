#include "registry/search/formulariospesquisas.h"

#include "core/registroformularios.h"
#include "registry/search/frmrq_pesquisa_produtos.h"
#include "registry/search/frmrq_pesquisarapida_servicos_os.h"
#include "registry/search/frmrqcadastro_servicos_os.h"

void RegistrarFormulariosPesquisas() {
  TRegistroFormularios::Registrar<tfrmrq_pesquisa_produtos>();
  TRegistroFormularios::Registrar<tfrmrq_pesquisarapida_servicos_os>();
  TRegistroFormularios::Registrar<tfrmrqcadastro_servicos_os>();
}
