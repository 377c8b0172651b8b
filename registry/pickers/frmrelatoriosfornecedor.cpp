/*
 * Turns a filter into SQL and opens it on five queries that the constructor creates once and each
 * call reuses. The Abrir methods choose the text, and abre binds the store, the period and the
 * optional supplier before opening. Purchases and notes build one condition string and use it for
 * both the list and its totals, while the products write their own. The supplier condition and its
 * binding must both depend on the same test, fornecedor > 0.
 */
#include "registry/pickers/frmrelatoriosfornecedor.h"

#include <QStringList>

#include "base/tdatetime.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbfield.h"

namespace {

// {6, 2, 5, 12} becomes "6, 2, 5, 12" for an SQL "in" list. The list must not be empty, since "in
// ()" is not valid SQL.
QString lista(const QList<int>& tipos) {
  QStringList t;
  for (int k : tipos) t << QString::number(k);
  return t.join(QStringLiteral(", "));
}

// The conditions of a filter over VENDA vd: the store, the kinds, the date column in the period
// and the supplier.
QString condicoes(const QList<int>& tipos, const QString& campoData, int fornecedor) {
  // The date column goes into the text as it is, so it must be one of the fixed names and never
  // user input. The values stay parameters, under the names that abre binds.
  QString c = QStringLiteral(" where coalesce(vd.CODLOJA, 0) = :codloja and vd.TIPOREGISTRO in (") +
              lista(tipos) + QStringLiteral(") and ") + campoData + QStringLiteral(" between :di and :df");
  if (fornecedor > 0) c += QStringLiteral(" and vd.COD_CLI = :fornecedor");
  return c;
}

QString campoData(int campo) {
  return campo == TfrmRelatoriosFornecedor::cdEmissao ? QStringLiteral("vd.NOTA_EMISSAO_DATA")
                                                      : QStringLiteral("vd.ENTRADASAIDA");
}

// Sums of the items of the documents that meet the conditions, by CFOP and ICMS rate.
QString totais(const QString& onde) {
  // Only p and vd exist here, so the conditions passed in may name no other alias. Two items of
  // 100 and 50 with the same CEFOP and ALIQICMS give one row with a TOTAL of 150.
  return QStringLiteral(
             "select p.CEFOP, p.ALIQICMS, sum(p.TOTAL) as TOTAL, sum(p.VALORICMS) as VALORICMS, "
             "sum(p.BASEICMS) as BASEICMS from PRODVENDA p join VENDA vd on vd.CODVENDA = p.CODVENDA") +
         onde + QStringLiteral(" group by p.CEFOP, p.ALIQICMS order by p.CEFOP, p.ALIQICMS");
}

void abre(TLXQuery& q, const QString& sql, int loja, const TfrmRelatoriosFornecedor::TFiltro& f) {
  // Closed first because the same query object is opened again for each new filter.
  q.Close();
  q.SetSQL(sql);
  q.ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
  q.ParamByName(QStringLiteral("di")).SetAsDate(TDateTime::fromQDate(f.inicio));
  q.ParamByName(QStringLiteral("df")).SetAsDate(TDateTime::fromQDate(f.fim));
  if (f.fornecedor > 0) q.ParamByName(QStringLiteral("fornecedor")).SetAsInteger(f.fornecedor);
  q.Open();
}

}  // namespace

// The data module is kept by reference, so it must outlive this object; when none is passed,
// RQDados must already exist.
TfrmRelatoriosFornecedor::TfrmRelatoriosFornecedor(QObject* dono, TRQDados* dados)
    : QObject(dono), dados_(dados ? *dados : *RQDados) {
  setObjectName(QStringLiteral("frmRelatoriosFornecedor"));
  auto consulta = [this](const char* nome) {
    auto* q = new TLXQuery(this, dados_.ZConnection1);
    q->setObjectName(QLatin1String(nome));
    return q;
  };
  TBCompras = consulta("TBCompras");
  TBTotais = consulta("TBTotais");
  TBNFe = consulta("TBNFe");
  TBTotaisNFe = consulta("TBTotaisNFe");
  TBProdEntrada = consulta("TBProdEntrada");
  TBProdEntrada->AddCalcField(QStringLiteral("TOTALCUSTO"), zun::data::TFieldType::ftCurrency);
  // Runs for each row and reads QUANTIDADE and PRECOCUSTO, so AbrirProdutos must keep both in its
  // select. 3 units at 2.50 give 7.50.
  TBProdEntrada->OnCalcFields = [](zun::data::TDataSet& d) {
    d.FieldByName(QStringLiteral("TOTALCUSTO"))
        .SetAsCurrency(d.FieldByName(QStringLiteral("QUANTIDADE")).AsCurrency() *
                       d.FieldByName(QStringLiteral("PRECOCUSTO")).AsCurrency());
  };
}

QList<int> TfrmRelatoriosFornecedor::TiposSituacao(int situacao) {
  // The position is the index: 0 gives kind 6, 1 gives 2, 2 gives 5 and 3 gives 12. Position 4,
  // like a negative one, falls outside and returns all four.
  static const QList<int> tipos = {6, 2, 5, 12};
  if (situacao >= 0 && situacao < tipos.size()) return {tipos.at(situacao)};
  return tipos;
}

void TfrmRelatoriosFornecedor::AbrirCompras(const TFiltro& f) {
  const QString onde = condicoes(TiposSituacao(f.situacao), campoData(f.campoData), f.fornecedor);
  // The case must keep in step with TiposSituacao: a kind added there without a branch here would
  // show an empty SITUACAOSTR.
  abre(*TBCompras,
       QStringLiteral(
           "select f.NOME_RAZAOSOCIAL, f.CPF_CNPJ, f.ESTADO, cast(case vd.TIPOREGISTRO when 6 then "
           "'Orçamentos' "
           "when 2 then 'Concluídas' when 5 then 'Canceladas' when 12 then 'NFe Importada' else '' end as "
           "varchar(20)) as SITUACAOSTR, vd.* from VENDA vd join FORNECEDORES f on f.COD_FORN = vd.COD_CLI") +
           onde + QStringLiteral(" order by f.NOME_RAZAOSOCIAL, f.CPF_CNPJ, vd.ENTRADASAIDA"),
       dados_.varcodigolojaatual, f);
  abre(*TBTotais, totais(onde), dados_.varcodigolojaatual, f);
}

void TfrmRelatoriosFornecedor::AbrirNFe(const TFiltro& f) {
  // The kind and the date column are fixed here, so the filter's situacao and campoData have no
  // effect on the notes.
  const QString onde = condicoes({0}, QStringLiteral("vd.ENTRADASAIDA"), f.fornecedor);
  // The left join keeps a note whose COD_CLI matches no supplier, with an empty name and document.
  abre(*TBNFe,
       QStringLiteral("select f.NOME_RAZAOSOCIAL, f.CPF_CNPJ, vd.* from VENDA vd left join FORNECEDORES f on "
                      "f.COD_FORN = vd.COD_CLI") +
           onde + QStringLiteral(" order by vd.ENTRADASAIDA, vd.NOTA_NUMERO"),
       dados_.varcodigolojaatual, f);
  abre(*TBTotaisNFe, totais(onde), dados_.varcodigolojaatual, f);
}

void TfrmRelatoriosFornecedor::AbrirProdutos(const TFiltro& f) {
  // The inner join to PRODUTOS goes through the item, so a document without items gives no row
  // despite the left join before it. The parameter names must match those that abre binds.
  QString sql = QStringLiteral(
      "select vd.CODVENDA, f.NOME_RAZAOSOCIAL, f.CPF_CNPJ, vd.NOTA_NUMERO, vd.VALORTOTALPRODUTOS, pr.CODIGO, "
      "vd.NOTA_EMISSAO_DATA, p.INDICEVENDA, p.PRECOCUSTO, p.QUANTIDADE, p.NOME from VENDA vd left join "
      "FORNECEDORES f on f.COD_FORN = vd.COD_CLI left join PRODVENDA p on p.CODVENDA = vd.CODVENDA join "
      "PRODUTOS pr on pr.CODPRODUTO = p.CODPRODUTO where vd.CODLOJA = :codloja and vd.NOTA_EMISSAO_DATA "
      "between :di and :df");
  if (f.fornecedor > 0) sql += QStringLiteral(" and vd.COD_CLI = :fornecedor");
  abre(*TBProdEntrada, sql + QStringLiteral(" order by p.NOME"), dados_.varcodigolojaatual, f);
}
