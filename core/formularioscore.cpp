// The forms of the data module's library, by class name.
#include "connector/frmovconecta.h"
#include "core/frmov_selecionar_empresa.h"
#include "core/frmrq_configuracoes_sistema.h"
#include "core/registroformularios.h"

void RegistrarFormulariosCore() {
  TRegistroFormularios::Registrar<tfrmov_selecionar_empresa>();
  TRegistroFormularios::Registrar<TfrmOVConecta>();
  TRegistroFormularios::Registrar<tfrmrq_configuracoes_sistema>();
}
