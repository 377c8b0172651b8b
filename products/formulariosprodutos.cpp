/*
 * Makes the product forms known to TRegistroFormularios in a single call, so that code elsewhere
 * can open them without including their headers.
 */
#include "products/formulariosprodutos.h"

#include "core/registroformularios.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/cadastro/frmcadastrositributaria.h"
#include "products/codigos/cadastroreferencias.h"
#include "products/codigos/frmgeracodigoean.h"
#include "products/codigos/frmprodcodcaracter.h"
#include "products/ferramentas/frmfiltraprodutos.h"
#include "products/ferramentas/frmgradeprodutos.h"
#include "products/precos/frmnovoncm.h"
#include "products/precos/frmpesquisapreco.h"
#include "products/precos/frmrq_altera_precos.h"
#include "products/precos/frmrq_func_margembruta.h"
#include "products/precos/frmrq_func_preco_venda.h"

// Has to run before one of these forms is asked for through the registry. A new product form needs
// its header above and a line here. The class is passed as a template argument, so a renamed or
// removed form shows up when this function is compiled.
void RegistrarFormulariosProdutos() {
  TRegistroFormularios::Registrar<TfrmCad_Produtos_Fast>();
  TRegistroFormularios::Registrar<TfrmFiltraProdutos>();
  TRegistroFormularios::Registrar<TfrmPesquisaPreco>();
  TRegistroFormularios::Registrar<TfrmNovoNCM>();
  TRegistroFormularios::Registrar<tfrmcadastrositributaria>();
  TRegistroFormularios::Registrar<TfrmRQ_Altera_Precos>();
  TRegistroFormularios::Registrar<tfrmrq_func_preco_venda>();
  TRegistroFormularios::Registrar<TfrmRQ_Func_MargemBruta>();
  TRegistroFormularios::Registrar<tfrmprodcodcaracter>();
  TRegistroFormularios::Registrar<tfrmrq_cadastro_referencias>();
  TRegistroFormularios::Registrar<TfrmGeraCodigoEAN>();
  TRegistroFormularios::Registrar<TfrmGradeProdutos>();
}
