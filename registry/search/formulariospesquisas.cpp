/*
 * Passes the form classes to TRegistroFormularios as template arguments, without building any form
 * here. Registration happens when the function is called, not at static initialisation, so the
 * call has to come before a form is looked up in the registry. The types are named at compile
 * time, so a new form needs its header included as well as its own line.
 */
#include "registry/search/formulariospesquisas.h"

#include "core/registroformularios.h"
#include "registry/search/frmnovocliente.h"
#include "registry/search/frmpesquisadocumentos.h"
#include "registry/search/frmrq_pesquisa_produtos.h"
#include "registry/search/frmrq_pesquisarapida_servicos_os.h"
#include "registry/search/frmrqcadastro_servicos_os.h"
#include "registry/search/frmvek_pesquisa_rapida_cliente.h"
#include "registry/search/pesquisaspessoas.h"

void RegistrarFormulariosPesquisas() {
  TRegistroFormularios::Registrar<tfrmrq_pesquisa_produtos>();
  TRegistroFormularios::Registrar<tfrmrq_pesquisarapida_servicos_os>();
  TRegistroFormularios::Registrar<tfrmrqcadastro_servicos_os>();
  TRegistroFormularios::Registrar<TfrmRQ_PesquisaRapidaClientes>();
  TRegistroFormularios::Registrar<TfrmPesquisaUsuarios>();
  TRegistroFormularios::Registrar<tfrmrq_pesquisa_fornecedores>();
  TRegistroFormularios::Registrar<tfrmrq_PesquisaTransportadoras>();
  TRegistroFormularios::Registrar<TfrmVek_Pesquisa_Rapida_CLiente>();
  TRegistroFormularios::Registrar<TfrmNovoCliente>();
  TRegistroFormularios::Registrar<TfrmPesquisaVendas>();
  TRegistroFormularios::Registrar<TfrmPesquisaDAV>();
  TRegistroFormularios::Registrar<TfrmPesquisaNFe>();
}
