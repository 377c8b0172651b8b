/*
 * Builds and runs the filtered product query and holds the lookup queries for its filters. The
 * constructor only prepares the queries. FiltraDados starts again from the fixed base text each
 * time, adds a condition for each filter in use, binds the values and opens the result, so
 * conditions from an earlier call never pile up. Total then reports on that last result.
 */
#include "products/ferramentas/filtraprodutos.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

TFiltraProdutos::TFiltraProdutos(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  // Each query gets this object as its parent, which owns it and shares its lifetime.
  auto consulta = [this, &dados](const char* nome, const QString& sql) {
    auto* q = new TLXQuery(this, dados.ZConnection1);
    q->setObjectName(QLatin1String(nome));
    q->SetSQL(sql);
    return q;
  };
  // Ends inside the where clause so that further conditions can be added with "and". The outer
  // joins keep products that have no sector, category, maker or unit; inner joins would drop them
  // from the list.
  varSqlProd = QStringLiteral(
      "select P.CODIGO, P.CODPRODUTO, P.NOME, case when P.PESAGEM = 1 then 'Sim' else 'Não' end PESAGEM, "
      "P.PRECOVENDA, SE.NOMESETOR, CAT.CATEGORIA, FAB.NOME MARCA, UN.UNIDADE from PRODUTOS P "
      "left outer join SETOR SE on SE.CODSETOR = P.CODSETOR "
      "left outer join CATEGORIA CAT on CAT.CODCATEGORIA = P.CODCATEGORIA "
      "left outer join FABRICANTE FAB on FAB.CODFAB = P.CODFAB "
      "left outer join UNIDADES UN on UN.CODUNIDADE = P.CODUNIDADE "
      "where coalesce(P.KIT,0)=0 and coalesce(P.DESATIVADO,0)=0 and P.CODLOJA=:CODLOJA ");
  TBProdutos = consulta("TBProdutos", varSqlProd);
  TBProdutos->UpdatesEnabled = false;
  TBSetor = consulta("TBSetor",
                     QStringLiteral("select CODSETOR, NOMESETOR, P_PR_VENDA from SETOR order by NOMESETOR"));
  TBCategoria =
      consulta("TBCategoria", QStringLiteral("select CODCATEGORIA, CATEGORIA, CODSETOR from CATEGORIA "
                                             "where CODSETOR=:CODSETOR order by CODSETOR, CATEGORIA"));
  TBFabricante =
      consulta("TBFabricante", QStringLiteral("select CODFAB, NOME, APELIDO from FABRICANTE order by NOME"));
  TBUnidades =
      consulta("TBUnidades", QStringLiteral("select CODUNIDADE, UNIDADE, PARTICIONAR, FATOR from UNIDADES "
                                            "order by UNIDADE"));
}

// An empty optional means no condition, while a value of 0 still filters by 0. With setor 3 and
// Pesagem, for example, the text gains "and P.CODSETOR=:SETOR" and "and P.PESAGEM=1", and only
// SETOR is bound besides the store.
void TFiltraProdutos::FiltraDados(const TFiltroProdutos& filtro) {
  QString sql = varSqlProd;
  if (filtro.setor) sql += QStringLiteral(" and P.CODSETOR=:SETOR ");
  if (filtro.categoria) sql += QStringLiteral(" and P.CODCATEGORIA=:CATEGORIA ");
  if (filtro.fabricante) sql += QStringLiteral(" and P.CODFAB=:FABRICANTE ");
  if (filtro.unidade) sql += QStringLiteral(" and P.CODUNIDADE=:UNIDADE ");
  if (filtro.pesagem == TFiltroProdutos::Pesagem) sql += QStringLiteral(" and P.PESAGEM=1 ");
  if (filtro.pesagem == TFiltroProdutos::SemPesagem) sql += QStringLiteral(" and P.PESAGEM=0 ");
  // The order must come after all conditions. Filtroatual is joined as text, since a column cannot
  // be bound as a parameter, so it has to be a valid sort expression for this query, like " P.NOME
  // ".
  sql += QStringLiteral(" order by ") + Filtroatual;
  TBProdutos->Close();
  TBProdutos->SetSQL(sql);
  const int loja = dados_.TBConfig->Active()
                       ? dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()
                       : dados_.varcodigolojaatual;
  TBProdutos->ParamByName(QStringLiteral("CODLOJA")).SetAsInteger(loja);
  // Binding follows SetSQL and repeats the same tests as above, because a parameter exists only if
  // its condition was added to the text.
  if (filtro.setor) TBProdutos->ParamByName(QStringLiteral("SETOR")).SetAsInteger(*filtro.setor);
  if (filtro.categoria) TBProdutos->ParamByName(QStringLiteral("CATEGORIA")).SetAsInteger(*filtro.categoria);
  if (filtro.fabricante)
    TBProdutos->ParamByName(QStringLiteral("FABRICANTE")).SetAsInteger(*filtro.fabricante);
  if (filtro.unidade) TBProdutos->ParamByName(QStringLiteral("UNIDADE")).SetAsInteger(*filtro.unidade);
  TBProdutos->Open();
}

void TFiltraProdutos::AbreCategorias(std::optional<int> setor) {
  TBCategoria->Close();
  if (setor)
    TBCategoria->ParamByName(QStringLiteral("CODSETOR")).SetAsInteger(*setor);
  else
    TBCategoria->ParamByName(QStringLiteral("CODSETOR")).Clear();
}

// Gives 0 before the first filtering, when the query is still closed.
int TFiltraProdutos::Total() { return TBProdutos->Active() ? TBProdutos->RecordCount() : 0; }
