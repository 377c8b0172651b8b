/*
 * Sets up the category form on top of RegistroPorSetorForm: a code and name panel, the list, and
 * the bindings to the current record. Widgets are built before Abrir, and AtualizaEstado comes
 * last, when the data is open and bound.
 */
#include "registry/master/frmrqcadastro_categoria.h"

#include <QLineEdit>

#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/master/cadastrocategoria.h"

TfrmRQCadastro_Categoria::TfrmRQCadastro_Categoria(QWidget* dono)
    : RegistroPorSetorForm(dono, std::make_unique<TCadastroCategoria>(*RQDados)) {
  setObjectName(QStringLiteral("frmRQCadastro_Categoria"));
  setWindowTitle(QStringLiteral("Cadastro de Categorias"));
  resize(620, 560);
  InsereAcima(PainelCodigoNome(edCodigo, edCategoria, "edCategoria", QStringLiteral("Categoria"), 25));
  // Field names and column titles match by position.
  MontaGrade({QStringLiteral("CODCATEGORIA"), QStringLiteral("CATEGORIA")},
             {QStringLiteral("Código"), QStringLiteral("Categoria")});
  Logica().Abrir();
  ligacoes->Bind(edCodigo, QStringLiteral("CODCATEGORIA"));
  ligacoes->Bind(edCategoria, QStringLiteral("CATEGORIA"));
  AtualizaEstado();
}

TCadastroCategoria& TfrmRQCadastro_Categoria::Categorias() const {
  return static_cast<TCadastroCategoria&>(Logica());
}
