#include "products/formulariosprodutos.h"

#include "core/registroformularios.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/ferramentas/frmfiltraprodutos.h"
#include "products/precos/frmnovoncm.h"
#include "products/precos/frmpesquisapreco.h"

void RegistrarFormulariosProdutos() {
  TRegistroFormularios::Registrar<TfrmCad_Produtos_Fast>();
  TRegistroFormularios::Registrar<TfrmFiltraProdutos>();
  TRegistroFormularios::Registrar<TfrmPesquisaPreco>();
  TRegistroFormularios::Registrar<TfrmNovoNCM>();
}
