/*
 * Passes three form classes to TRegistroFormularios; a further form needs its own line here to be
 * registered by this call.
 */
#include "workbench/formulariosworkbench.h"

#include "core/registroformularios.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/frmrq_graden_nota_entrada.h"
#include "workbench/motivosestoque.h"

void RegistrarFormulariosWorkbench() {
  TRegistroFormularios::Registrar<TfrmRQ_Entr_Nota_Fiscal>();
  TRegistroFormularios::Registrar<tfrmrq_graden_nota_entrada>();
  TRegistroFormularios::Registrar<tfrmRQMotivosEntrada>();
}
