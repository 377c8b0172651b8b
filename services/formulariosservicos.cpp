/*
 * Enters the service forms in the TRegistroFormularios registry, with one call for each form type.
 * Registration goes by type, so a further form needs both its header included above and a
 * Registrar line of its own below.
 */
#include "services/formulariosservicos.h"

#include "core/registroformularios.h"
#include "services/ncm/frmfcest.h"
#include "services/ncm/frmimportaibpt.h"
#include "services/ncm/frmpesquisacnpj.h"
#include "services/ncm/frmselecionancm.h"
#include "services/pdv/frmrq_atualiza_pdv.h"
#include "services/pdv/frmrq_cadastro_pdv.h"
#include "services/update/frmupdaterapido.h"

void RegistrarFormulariosServicos() {
  TRegistroFormularios::Registrar<TfrmPesquisaCNPJ>();
  TRegistroFormularios::Registrar<tfrmSelecionaNCM>();
  TRegistroFormularios::Registrar<TfrmFCEST>();
  TRegistroFormularios::Registrar<TfrmImportaIBPT>();
  TRegistroFormularios::Registrar<TfrmUpdateRapido>();
  TRegistroFormularios::Registrar<tfrmrq_cadastro_pdv>();
  TRegistroFormularios::Registrar<tfrmrq_atualiza_pdv>();
}
