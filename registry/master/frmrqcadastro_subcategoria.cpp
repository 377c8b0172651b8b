/*
 * Maintains subcategories below a grid of categories, which the logic object supplies as a second
 * dataset, TBCategoria. The grid and its search box work on that dataset, while the code and name
 * edits are bound to the subcategory record. Data is opened once the widgets exist, and the state
 * is updated last.
 */
#include "registry/master/frmrqcadastro_subcategoria.h"

#include <QLineEdit>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/master/cadastrosubcategoria.h"

TfrmRQCadastro_Subcategoria::TfrmRQCadastro_Subcategoria(QWidget* dono)
    : RegistroPorSetorForm(dono, std::make_unique<TCadastroSubcategoria>(*RQDados)) {
  setObjectName(QStringLiteral("frmRQCadastro_Subcategoria"));
  setWindowTitle(QStringLiteral("Cadastro de Subcategorias"));
  resize(620, 640);
  // The logic object already exists here, because the base constructor received it, so its dataset
  // can be given to the grid before Abrir.
  gradeCategoria = new TGradeLista(this, Subcategorias().TBCategoria, "gradeCategoria");
  gradeCategoria->Colunas({QStringLiteral("CATEGORIA")}, {QStringLiteral("Categoria")});
  gradeCategoria->setMaximumHeight(150);
  InsereAcima(gradeCategoria);
  // The ampersand makes Alt+C the shortcut of this search box.
  edPesquisaCategoria = CaixaPesquisa("edPesquisaCategoria", QStringLiteral("Pesquisar &categoria"),
                                      Subcategorias().TBCategoria, QStringLiteral("CATEGORIA"));
  travados_ << gradeCategoria;
  InsereAcima(
      PainelCodigoNome(edCodigo, edSubcategoria, "edSubcategoria", QStringLiteral("Subcategoria"), 25));
  MontaGrade({QStringLiteral("CODSUBCAT"), QStringLiteral("SUBCATEGORIA")},
             {QStringLiteral("Código"), QStringLiteral("Subcategoria")});
  Logica().Abrir();
  ligacoes->Bind(edCodigo, QStringLiteral("CODSUBCAT"));
  ligacoes->Bind(edSubcategoria, QStringLiteral("SUBCATEGORIA"));
  AtualizaEstado();
}

TCadastroSubcategoria& TfrmRQCadastro_Subcategoria::Subcategorias() const {
  return static_cast<TCadastroSubcategoria&>(Logica());
}
