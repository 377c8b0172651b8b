#include "registry/search/formulariospesquisas.h"

#include "core/registroformularios.h"
#include "registry/search/frmrq_pesquisa_produtos.h"

void RegistrarFormulariosPesquisas() { TRegistroFormularios::Registrar<tfrmrq_pesquisa_produtos>(); }
