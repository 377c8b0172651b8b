#include "workbench/formulariosworkbench.h"

#include "core/registroformularios.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

void RegistrarFormulariosWorkbench() { TRegistroFormularios::Registrar<TfrmRQ_Entr_Nota_Fiscal>(); }
