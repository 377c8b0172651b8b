#include "registry/formularioscadastros.h"

#include "core/registroformularios.h"
#include "registry/master/frmcadsetorregional.h"
#include "registry/master/frmrq_cadastro_banco.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "registry/master/frmrqcadastro_categoria.h"
#include "registry/master/frmrqcadastro_setor.h"
#include "registry/master/frmrqcadastro_subcategoria.h"
#include "registry/master/frmrqcadastro_tributos_saida.h"
#include "registry/master/frmrqcadastrounidades.h"
#include "registry/master/registronomeform.h"

void RegistrarFormulariosCadastros() {
  TRegistroFormularios::Registrar<tfrmrq_cadastro_cidades>();
  TRegistroFormularios::Registrar<tfrmrqcadastrounidades>();
  TRegistroFormularios::Registrar<tfrmrqcadastro_setor>();
  TRegistroFormularios::Registrar<TfrmRQCadastro_Categoria>();
  TRegistroFormularios::Registrar<TfrmRQCadastro_Subcategoria>();
  TRegistroFormularios::Registrar<TfrmRQCadastroFamilias>();
  TRegistroFormularios::Registrar<TfrmRQCadastro_Tributos_Saida>();
  TRegistroFormularios::Registrar<tfrmrq_cadastro_banco>();
  TRegistroFormularios::Registrar<TfrmCadSetorRegional>();
  TRegistroFormularios::Registrar<tfrmrq_cad_tipocli_telemarketing>();
}
