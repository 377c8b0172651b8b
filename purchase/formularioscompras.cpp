/*
 * Hands four form classes to the form registry through its template, so this call must come before
 * anything opens one of them by name.
 */
#include "purchase/formularioscompras.h"

#include "core/registroformularios.h"
#include "purchase/cfop/frmrq_cadastro_cefop.h"
#include "purchase/cfop/frmrq_func_total_nota.h"
#include "purchase/desossa/frmgradedesossas.h"
#include "purchase/importaxml/frmimportaxml.h"

void RegistrarFormulariosCompras() {
  TRegistroFormularios::Registrar<TfrmRQ_Cadastro_CEFOP>();
  TRegistroFormularios::Registrar<tfrmrq_func_total_nota>();
  TRegistroFormularios::Registrar<tfrmgradedesossas>();
  TRegistroFormularios::Registrar<TfrmImportaXML>();
}
