/*
 * Keeps the categories of the sector selected in TBSetor, which comes from the TCadastroPorSetor
 * base. The sector's scroll and open signals read the category list again, except during an edit,
 * when moving the list would disturb the record in hand. New records take the current sector, and
 * the save is refused without one.
 */
#include "registry/master/cadastrocategoria.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("CATEGORIA");
  c.campoChave = QStringLiteral("CODCATEGORIA");
  c.gerador = QStringLiteral("CATEGORIA_CODCATEGORIA_GEN");
  c.confirmaExclusao = QStringLiteral("Tem certeza que deseja excluir esta categoria?");
  c.controleNome = QStringLiteral("edCategoria");
  // The tables and columns that point to a category, which the base uses to refuse deleting one in
  // use.
  c.usos = {{QStringLiteral("produtos"), QStringLiteral("codcategoria")},
            {QStringLiteral("subcategoria"), QStringLiteral("codcategoria")}};
  return c;
}

}  // namespace

TCadastroCategoria::TCadastroCategoria(TRQDados& dados, QObject* dono)
    : TCadastroPorSetor(dados, configuracao(), dono) {
  TBCategoria = NovaListaCategorias();
  Ligar(TBCategoria);
  // The categories follow the sector unless one is being edited.
  auto segue = [this] {
    if (TBCategoria->Active() && !Editando())
      Reabre(TBCategoria, QStringLiteral("codsetor"), TBSetor, QStringLiteral("CODSETOR"));
  };
  connect(TBSetor, &zun::data::TDataSet::scrolled, this, segue);
  connect(TBSetor, &zun::data::TDataSet::opened, this, segue);
}

void TCadastroCategoria::Abrir() {
  // Opened before the sectors: when TBSetor then opens, its signal finds this list active and
  // reads it again for the sector.
  if (!TBCategoria->Active())
    Reabre(TBCategoria, QStringLiteral("codsetor"), TBSetor, QStringLiteral("CODSETOR"));
  if (!TBSetor->Active()) TBSetor->Open();
}

QString TCadastroCategoria::TituloImpressao() const {
  return QStringLiteral("Categorias do setor ") + NomeSetor();
}

void TCadastroCategoria::NovoRegistro(TDataSet& d) {
  // A negative SetorAtual means no sector is chosen; the field is then left unset and Verificar
  // refuses the save.
  if (SetorAtual() >= 0) d.FieldByName(QStringLiteral("CODSETOR")).SetAsInteger(SetorAtual());
}

void TCadastroCategoria::Verificar(TDataSet& d) {
  if (SetorAtual() < 0)
    throw ERecusaAviso(QStringLiteral("É necessário escolher um SETOR para esta CATEGORIA"), QString());
  if (d.FieldByName(QStringLiteral("CATEGORIA")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("A categoria é inválida."), QStringLiteral("edCategoria"));
}
