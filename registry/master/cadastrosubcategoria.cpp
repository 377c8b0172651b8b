/*
 * Chains three lists, sectors to categories to subcategories, so that a move in one runs the query
 * of the next again. Signals connected in the constructor drive the chain, and each step acts only
 * on a list that is already open. Only the subcategories are editable; while one is being edited
 * its list is left alone. NovoRegistro and Verificar both rely on the current category, the first
 * to fill the new row and the second to refuse a save without one.
 */
#include "registry/master/cadastrosubcategoria.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("SUBCATEGORIA");
  c.campoChave = QStringLiteral("CODSUBCAT");
  c.gerador = QStringLiteral("SUBCATEGORIA_CODSUBCAT_GEN");
  c.confirmaExclusao = QStringLiteral("Tem certeza que deseja excluir este registro?");
  c.controleNome = QStringLiteral("edSubcategoria");
  c.usos = {{QStringLiteral("produtos"), QStringLiteral("codsubcategoria")}};
  return c;
}

}  // namespace

TCadastroSubcategoria::TCadastroSubcategoria(TRQDados& dados, QObject* dono)
    : TCadastroPorSetor(dados, configuracao(), dono) {
  TBCategoria = NovaListaCategorias();
  TBCategoria->UpdatesEnabled = false;
  TBSubCategoria = new TLXQuery(this, dados.ZConnection1);
  TBSubCategoria->setObjectName(QStringLiteral("TBSubCategoria"));
  TBSubCategoria->SetSQL(
      QStringLiteral("select CODSUBCAT, SUBCATEGORIA, CODCATEGORIA from "
                     "SUBCATEGORIA where CODCATEGORIA = "
                     ":codcategoria order by CODCATEGORIA, SUBCATEGORIA"));
  Ligar(TBSubCategoria);
  // Sector -> its categories (always); category -> its subcategories, unless
  // one is edited.
  auto categorias = [this] {
    // A closed list is skipped, so signals that come before Abrir open nothing.
    if (TBCategoria->Active())
      Reabre(TBCategoria, QStringLiteral("codsetor"), TBSetor, QStringLiteral("CODSETOR"));
  };
  auto subcategorias = [this] {
    // Reopening closes the list first, which would take away the row being edited.
    if (TBSubCategoria->Active() && !Editando())
      Reabre(TBSubCategoria, QStringLiteral("codcategoria"), TBCategoria, QStringLiteral("CODCATEGORIA"));
  };
  // Both signals are needed: a reopened master may have a new current row without a move by the
  // user. A move to another sector reopens the categories, and their opened signal then reopens
  // the subcategories.
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::opened}) {
    connect(TBSetor, sinal, this, categorias);
    connect(TBCategoria, sinal, this, subcategorias);
  }
}

void TCadastroSubcategoria::Abrir() {
  // Opened from the bottom up. On a first call the two lower lists open with key -1, as their
  // masters are still closed; opening the sectors last then sends the real keys down through the
  // signals.
  if (!TBSubCategoria->Active())
    Reabre(TBSubCategoria, QStringLiteral("codcategoria"), TBCategoria, QStringLiteral("CODCATEGORIA"));
  if (!TBCategoria->Active())
    Reabre(TBCategoria, QStringLiteral("codsetor"), TBSetor, QStringLiteral("CODSETOR"));
  if (!TBSetor->Active()) TBSetor->Open();
}

int TCadastroSubcategoria::CategoriaAtual() const {
  return TBCategoria->Active() && !TBCategoria->IsEmpty()
             ? TBCategoria->FieldByName(QStringLiteral("CODCATEGORIA")).AsInteger()
             : -1;
}

QString TCadastroSubcategoria::TituloImpressao() const {
  // The field is read only when there is a current category; otherwise the title ends at the
  // slash. With sector BEBIDAS and category SUCOS it gives "Subcategorias de BEBIDAS/SUCOS".
  const QString categoria =
      CategoriaAtual() >= 0 ? TBCategoria->FieldByName(QStringLiteral("CATEGORIA")).AsString() : QString();
  return QStringLiteral("Subcategorias de ") + NomeSetor() + QLatin1Char('/') + categoria;
}

void TCadastroSubcategoria::NovoRegistro(TDataSet& d) {
  // Without a category the field stays unset, and Verificar refuses the record at the save.
  if (CategoriaAtual() >= 0) d.FieldByName(QStringLiteral("CODCATEGORIA")).SetAsInteger(CategoriaAtual());
}

void TCadastroSubcategoria::Verificar(TDataSet& d) {
  if (CategoriaAtual() < 0)
    throw ERecusaAviso(QStringLiteral("É necessário escolher uma Categoria para a SUBCATEGORIA"), QString());
  if (d.FieldByName(QStringLiteral("SUBCATEGORIA")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("A subcategoria é inválida."), QStringLiteral("edSubcategoria"));
}
