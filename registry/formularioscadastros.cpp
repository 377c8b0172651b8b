/*
 * Fills the form registry with the registry forms in a single call, one template instantiation for
 * each class. The forms of the search folder are added through their own function, called from the
 * same place. The list is written by hand: including a form's header does not register it, so a
 * new form needs both its include and its line in the function.
 */
#include "registry/formularioscadastros.h"

#include "core/registroformularios.h"
#include "registry/clients/frmeditarveiculos.h"
#include "registry/clients/frmovetiquetasclientes.h"
#include "registry/clients/frmrelatoriotiopcliente.h"
#include "registry/clients/frmrq_editarclientesmdi.h"
#include "registry/clients/frmrq_fast_cliente.h"
#include "registry/clients/frmsel_relclientes.h"
#include "registry/master/frmcadsetorregional.h"
#include "registry/master/frmrq_cadastro_banco.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "registry/master/frmrqcadastro_categoria.h"
#include "registry/master/frmrqcadastro_setor.h"
#include "registry/master/frmrqcadastro_subcategoria.h"
#include "registry/master/frmrqcadastro_tributos_saida.h"
#include "registry/master/frmrqcadastrounidades.h"
#include "registry/master/registronomeform.h"
#include "registry/people/frmovcapturacam.h"
#include "registry/people/frmrelaniversarios.h"
#include "registry/people/frmvernomapa.h"
#include "registry/pickers/frmrq_selecionar_geral.h"
#include "registry/pickers/frmrq_selecionar_pdv.h"
#include "registry/pickers/frmrq_selecionarentradas.h"
#include "registry/pickers/frmrq_selecionarmesano.h"
#include "registry/pickers/frmselecionafornecedores.h"
#include "registry/pickers/frmselecionar_data_loja.h"
#include "registry/search/formulariospesquisas.h"
#include "registry/suppliers/frmrq_editarfornecedoresmdi.h"
#include "registry/users/frmrq_editarfuncionariosmdi.h"

// Has to run before a room asks for one of these forms by its class name.
void RegistrarFormulariosCadastros() {
  // The class is given as a type and not as text, so a form that is renamed or removed stops the
  // build here instead of failing when someone opens it. The prefixes tfrm and Tfrm are both in
  // use, and the spelling must match the class exactly.
  TRegistroFormularios::Registrar<tfrmrq_cadastro_cidades>();
  TRegistroFormularios::Registrar<tfrmrqcadastrounidades>();
  TRegistroFormularios::Registrar<tfrmrqcadastro_setor>();
  TRegistroFormularios::Registrar<TfrmRQCadastro_Categoria>();
  TRegistroFormularios::Registrar<TfrmRQCadastro_Subcategoria>();
  // No header included above is named after this class; it comes in through one of the others. The
  // same holds for tfrmrq_cad_tipocli_telemarketing and TfrmRQ_Editar_Transportadora.
  TRegistroFormularios::Registrar<TfrmRQCadastroFamilias>();
  TRegistroFormularios::Registrar<TfrmRQCadastro_Tributos_Saida>();
  TRegistroFormularios::Registrar<tfrmrq_cadastro_banco>();
  TRegistroFormularios::Registrar<TfrmCadSetorRegional>();
  TRegistroFormularios::Registrar<tfrmrq_cad_tipocli_telemarketing>();
  TRegistroFormularios::Registrar<tfrmrq_selecionarmesano>();
  TRegistroFormularios::Registrar<TfrmSelecionar_Data_Loja>();
  TRegistroFormularios::Registrar<TfrmSelecionaFornecedores>();
  TRegistroFormularios::Registrar<tfrmrq_selecionar_geral>();
  TRegistroFormularios::Registrar<tfrmrq_selecionar_pdv>();
  TRegistroFormularios::Registrar<tfrmrq_selecionarentradas>();
  TRegistroFormularios::Registrar<tfrmRQ_EditarClientesMDI>();
  TRegistroFormularios::Registrar<tfrmRQ_EditarFuncionariosMDI>();
  TRegistroFormularios::Registrar<tfrmRQ_EditarFornecedoresMDI>();
  TRegistroFormularios::Registrar<TfrmRQ_Editar_Transportadora>();
  // Keeps the search forms' list next to those forms, so a new one is added there and not here.
  RegistrarFormulariosPesquisas();
  TRegistroFormularios::Registrar<tfrmeditarveiculos>();
  TRegistroFormularios::Registrar<TfrmRelatorioTiopCliente>();
  TRegistroFormularios::Registrar<tfrmrq_fast_cliente>();
  TRegistroFormularios::Registrar<TfrmSel_RelClientes>();
  TRegistroFormularios::Registrar<TfrmRelAniversarios>();
  TRegistroFormularios::Registrar<tfrmovetiquetasclientes>();
  TRegistroFormularios::Registrar<tfrmovcapturacam>();
  TRegistroFormularios::Registrar<TfrmVernoMapa>();
}
