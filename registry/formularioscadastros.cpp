#include "registry/formularioscadastros.h"

#include "core/registroformularios.h"
#include "registry/master/frmrq_cadastro_cidades.h"

void RegistrarFormulariosCadastros() { TRegistroFormularios::Registrar<tfrmrq_cadastro_cidades>(); }
