/*
 * Builds and opens the queries behind the stock-entry reports. One table of document kinds feeds
 * the situation column, the filter and the situation lookup, so the three agree. The constructor
 * assembles three fixed statements that end inside their where clause; Abrir() appends conditions,
 * grouping and order to copies of them, and abre() binds the values. Ligar() then hands the opened
 * datasets and the title to the report, so it follows Abrir() with the same filter.
 */
#include "registry/pickers/selecionarentradas.h"

#include "base/formato.h"
#include "base/tdatetime.h"
#include "core/lxquery.h"
#include "core/report/relatorio.h"
#include "core/rqdados.h"

namespace {

// The situation of each kind of a stock entry.
struct TSituacaoEntrada {
  int tipo;
  const char* texto;
};
// A kind added here enters the SQL case, the list of accepted kinds and Situacao() together. Kinds
// 3 and 6 share a text on purpose of the output: they appear as one situation.
constexpr TSituacaoEntrada kSituacoes[] = {{3, "Orçamento"}, {6, "Orçamento"}, {13, "Venda Importada"},
                                           {2, "Entrada"},   {5, "Cancelada"}, {12, "NFe Importada"}};

// The situation text of vd.TIPOREGISTRO in SQL, and the kinds of a stock entry.
QString situacaoSql() {
  // Grows into "case vd.TIPOREGISTRO when 3 then 'Orçamento' when 6 then 'Orçamento' ...". The
  // texts are quoted directly, so one with an apostrophe would break the statement, and one longer
  // than 20 characters would not fit the cast.
  QString s = QStringLiteral("cast(case vd.TIPOREGISTRO");
  for (const auto& e : kSituacoes)
    s += QStringLiteral(" when %1 then '%2'").arg(e.tipo).arg(QString::fromUtf8(e.texto));
  return s + QStringLiteral(" else '' end as varchar(20)) as SITUACAO");
}
QString tiposEntrada() {
  QStringList t;
  for (const auto& e : kSituacoes) t << QString::number(e.tipo);
  // Sorts as text, giving 12, 13, 2, 3, 5, 6; the order has no effect inside an "in" list.
  t.sort();
  return QStringLiteral(" and vd.TIPOREGISTRO in (") + t.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Carries the last columns and the from clause, so it must follow the other columns, and further
// joins go after it. The left join keeps entries whose supplier is not found, with null name and
// document.
const char* const kFornecedor =
    "f.NOME_RAZAOSOCIAL as NOMERAZAOSOCIAL, f.CPF_CNPJ as CPFCNPJ from VENDA vd left join FORNECEDORES f on "
    "f.COD_FORN = vd.COD_CLI";
// Opens the where clause, which is why every later condition starts with " and". Both ends of the
// period are included, and a note without a store counts as store 0.
const char* const kPeriodo =
    " where coalesce(vd.CODLOJA, 0) = :codloja and vd.NOTA_EMISSAO_DATA between :inicio and :fim";
// Ends in a comma, so another column must follow directly.
const char* const kNota =
    "select vd.CODVENDA as COD_NOTA_ENT, vd.NOTA_NUMERO as NUMERONOTA, vd.VALORTOTALNOTA as "
    "VALORTOTALDANOTA, "
    "vd.NOTA_EMISSAO_DATA as EMISSAO, ";

QString dataTitulo(const QDate& d) {
  return FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime::fromQDate(d));
}

}  // namespace

TSelecionarEntradas::TSelecionarEntradas(TRQDados& dados, QObject* dono)
    : QObject(dono),
      dados_(dados),
      sqlTotais_(
          QStringLiteral("select ") + situacaoSql() +
          QStringLiteral(", f.NOME_RAZAOSOCIAL as NOMERAZAOSOCIAL, f.CPF_CNPJ as CPFCNPJ, "
                         "sum(vd.VALORTOTALNOTA) as TOTALDANOTA from VENDA vd left join FORNECEDORES f "
                         "on f.COD_FORN = vd.COD_CLI") +
          QLatin1String(kPeriodo)),
      sqlNotas_(QLatin1String(kNota) + situacaoSql() + QStringLiteral(", ") + QLatin1String(kFornecedor) +
                QLatin1String(kPeriodo)),
      sqlItens_(QLatin1String(kNota) + situacaoSql() + QStringLiteral(", ") +
                QStringLiteral(
                    "p.INDICEVENDA, p.CODPRODUTO as CODIGO, p.NOME, p.QUANTIDADE, p.PRECOCUSTO as PRECO, "
                    "p.TOTAL as VALORTOTAL, u.UNIDADE, ") +
                QLatin1String(kFornecedor) +
                QStringLiteral(" left join PRODVENDA p on p.CODVENDA = vd.CODVENDA left join UNIDADES u on "
                               "u.CODUNIDADE = p.CODUNIDADE") +
                QLatin1String(kPeriodo)) {
  // Each query is a child of this object, which frees it, and runs on the data module's
  // connection.
  auto consulta = [this](const char* nome) {
    auto* q = new TLXQuery(this, dados_.ZConnection1);
    q->setObjectName(QLatin1String(nome));
    return q;
  };
  TBFornecedores = consulta("TBFornecedores");
  // Only the supplier query has a fixed statement; the other three receive theirs in abre() at
  // each print.
  TBFornecedores->SetSQL(
      QStringLiteral("select COD_FORN, NOME_RAZAOSOCIAL from FORNECEDORES order by NOME_RAZAOSOCIAL"));
  TotaisNota = consulta("TotaisNota");
  NotasLancadas = consulta("NotasLancadas");
  ProdNotasENtrada = consulta("ProdNotasENtrada");
}

// Any type other than summary or detail falls back to the totals template.
QString TSelecionarEntradas::Modelo(int tipo) {
  switch (tipo) {
    case trResumido:
      return QStringLiteral("rel\\relatorioentradares.fr3");
    case trDetalhado:
      return QStringLiteral("rel\\relatorioentradadet.fr3");
    default:
      return QStringLiteral("rel\\notaseresumidas.fr3");
  }
}

QString TSelecionarEntradas::Titulo(const TFiltro& f) {
  // Assembled from left to right: the report type, the period, then the optional parts. seTodas
  // and supplier 0 add nothing, so the shortest title stops after the period.
  QString t = f.tipo == trResumido    ? QStringLiteral("Entradas no estoque resumidas no período de ")
              : f.tipo == trDetalhado ? QStringLiteral("Entradas no estoque detalhadas no período de ")
                                      : QStringLiteral("Entrada no estoque com totais no período de ");
  t += dataTitulo(f.inicio) + QStringLiteral(" à ") + dataTitulo(f.fim) + QLatin1Char(' ');
  if (f.situacao == seConfirmadas) t += QStringLiteral(" entrada confirmada");
  if (f.situacao == seOrcamentos) t += QStringLiteral(" em orçamento");
  if (f.fornecedor > 0) t += QStringLiteral(" do fornecedor ") + f.nomeFornecedor;
  return t;
}

QString TSelecionarEntradas::Situacao(int tiporegistro) {
  for (const auto& e : kSituacoes)
    if (e.tipo == tiporegistro) return QString::fromUtf8(e.texto);
  return {};
}

// Closes first so the statement can be replaced and rerun with new values. The supplier is bound
// under the same test, f.fornecedor > 0, that makes Abrir() add ":fornecedor"; if the two tests
// differed, the parameter would be looked up without existing or left without a value.
void TSelecionarEntradas::abre(TLXQuery& q, const QString& sql, const TFiltro& f) const {
  q.Close();
  q.SetSQL(sql);
  q.ParamByName(QStringLiteral("codloja")).SetAsInteger(dados_.varcodigolojaatual);
  q.ParamByName(QStringLiteral("inicio")).SetAsDate(TDateTime::fromQDate(f.inicio));
  q.ParamByName(QStringLiteral("fim")).SetAsDate(TDateTime::fromQDate(f.fim));
  if (f.fornecedor > 0) q.ParamByName(QStringLiteral("fornecedor")).SetAsInteger(f.fornecedor);
  q.Open();
}

void TSelecionarEntradas::Abrir(const TFiltro& f) {
  // Every report lists only the kinds of a stock entry (a sale of kind 1 is none), then the
  // situation's kinds and the supplier.
  QString condicoes = tiposEntrada();
  // Narrows the six kinds by intersection: with this condition only kind 2 is left. Kinds 5, 12
  // and 13 therefore appear just under seTodas.
  if (f.situacao == seConfirmadas) condicoes += QStringLiteral(" and vd.TIPOREGISTRO = 2");
  if (f.situacao == seOrcamentos) condicoes += QStringLiteral(" and vd.TIPOREGISTRO in (3, 6)");
  if (f.fornecedor > 0) condicoes += QStringLiteral(" and vd.COD_CLI = :fornecedor");
  if (f.tipo == trTotais) {
    // Column 1 is the situation text, not the kind, so kinds 3 and 6 add up: 100 of kind 3 and 50
    // of kind 6 from one supplier give a single "Orçamento" row of 150.
    abre(*TotaisNota,
         sqlTotais_ + condicoes +
             QStringLiteral(" group by 1, f.NOME_RAZAOSOCIAL, f.CPF_CNPJ order by f.NOME_RAZAOSOCIAL, 1"),
         f);
    return;
  }
  // Shared by notes and items so both datasets run through the notes in the same sequence.
  // CODVENDA separates notes of the same date and supplier, keeping each note's items together;
  // INDICEVENDA then orders the items within it.
  const QString ordem = QStringLiteral(" order by vd.NOTA_EMISSAO_DATA, f.NOME_RAZAOSOCIAL, vd.CODVENDA");
  abre(*NotasLancadas, sqlNotas_ + condicoes + ordem, f);
  if (f.tipo == trDetalhado)
    abre(*ProdNotasENtrada, sqlItens_ + condicoes + ordem + QStringLiteral(", p.INDICEVENDA"), f);
}

// Takes the same branches as Abrir(), so a report receives just the datasets opened for its type.
// With a different filter it could register a dataset that is closed or still holds an earlier
// print.
void TSelecionarEntradas::Ligar(TRelatorio& r, const TFiltro& f) const {
  if (f.tipo == trTotais) {
    r.RegistrarDataSet(QStringLiteral("TotaisNota"), TotaisNota);
  } else {
    r.RegistrarDataSet(QStringLiteral("NotasLancadas"), NotasLancadas);
    if (f.tipo == trDetalhado) r.RegistrarDataSet(QStringLiteral("ProdNotasENtrada"), ProdNotasENtrada);
  }
  r.Titulo = Titulo(f);
  r.Variaveis.insert(QStringLiteral("TITULO"), r.Titulo);
}
