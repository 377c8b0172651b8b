/*
 * Builds the SQL of the document list and its parameters without running anything.
 * MontaConsultaNotas takes the select from ColunasListaNotas, appends the conditions and orders by
 * the chosen date column. Text joined into the SQL comes from constants here or from camposNotas,
 * while values from the filter go into the parameter map under the names used in the SQL. The same
 * name subqueries serve the list, fed by columns of venda, and a single document, fed by
 * parameters.
 */
#include "workbench/filtronotas.h"

#include <QRegularExpression>

namespace {
// The person's and the carrier's names of a document, from its person kind, person code and
// carrier code (columns of VENDA or parameters).
QString nomesDaNota(const char* tipo, const char* pessoa, const char* transportadora) {
  // Scalar subqueries give null when the person or carrier does not exist, so the document still
  // appears in the list. %2 is used twice because one code points to suppliers or clients
  // depending on the kind.
  return QStringLiteral(
             "  case when %1 = 0"
             " then (select f.nome_razaosocial from fornecedores f where f.cod_forn = %2)"
             " else (select c.nome_razaosocial from clientes c where c.cod_cli = %2) end as FORNECEDOR,\r\n"
             "  (select t.nome_razaosocial from transportadora t where t.cod_forn = %3)"
             " as TRANSPORTADORASTR")
      .arg(QLatin1String(tipo), QLatin1String(pessoa), QLatin1String(transportadora));
}

// The flag is 0 as soon as one product of the document has chkatualizado = 1, otherwise 1. A
// document without items also gives 1.
const char* const kPrecificado =
    "  case when exists (select 1 from prodvenda pv join produtos p on p.codproduto = pv.codproduto"
    " where pv.codvenda = venda.codvenda and p.chkatualizado = 1) then 0 else 1 end as PRECIFICADO\r\n";

// A column name cannot be a bound parameter, so the choice is mapped to fixed text. An unknown
// value falls back to the issue date.
QString colunaData(TColunaDataNotas c) {
  switch (c) {
    case TColunaDataNotas::Entrada:
      return QStringLiteral("venda.entradasaida");
    case TColunaDataNotas::Importacao:
      return QStringLiteral("venda.dataimportacao");
    case TColunaDataNotas::Emissao:
    default:
      return QStringLiteral("venda.nota_emissao_data");
  }
}

// A number typed in the search box; 0 when the text is no number.
double numeroDe(const QString& texto, bool inteiro) {
  QString t = texto.trimmed();
  if (inteiro) {
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text that is not wholly an integer, such as "12a", gives 0 rather than its leading digits.
    return ok ? double(n) : 0;
  }
  // "1.234,56" and "1234.56" both read as the amount.
  if (t.contains(QLatin1Char(',')))
    t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0;
}
}  // namespace

QString ColunasListaNotas(const QByteArray& camposNotas) {
  QString s = QString::fromUtf8(camposNotas);
  static const QRegularExpression de(QStringLiteral("\\bfrom\\s+venda\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch m;
  qsizetype pos = -1;
  // The loop keeps the last match. A subquery among the columns may have its own "from venda", and
  // the extra columns must go before the final one. The word boundary keeps a longer table name
  // from matching.
  for (auto it = de.globalMatch(s); it.hasNext();) pos = it.next().capturedStart();
  if (pos < 0) return s;
  QString antes = s.left(pos);
  // Trailing blanks and line breaks are cut so that the comma follows the last column directly.
  while (antes.endsWith(QLatin1Char(' ')) || antes.endsWith(QLatin1Char('\n')) ||
         antes.endsWith(QLatin1Char('\r')))
    antes.chop(1);
  return antes + QStringLiteral(",\r\n") +
         nomesDaNota("venda.tipocliforn", "venda.cod_cli", "venda.transportadora") + QStringLiteral(",\r\n") +
         QLatin1String(kPrecificado) + s.mid(pos);
}

// Maps a position to a stored kind, and the two differ: item 1 gives 0, item 7 gives 9 and item 9
// gives 13. Since 0 is a real kind, "no filter" is -1. Positions outside the table also give -1.
int TipoDoFiltroNotas(int item) {
  static const int tipos[] = {-1, 0, 2, 3, 4, 5, 6, 9, 12, 13};
  return item >= 0 && item < int(std::size(tipos)) ? tipos[item] : -1;
}

// The order must match the table in TipoDoFiltroNotas: inserting a text here without its kind
// there shifts the filters after it.
QStringList ItensFiltroTipoNotas() {
  return {QStringLiteral("<Todas>"),
          QStringLiteral("NF-e"),
          QStringLiteral("Compra"),
          QStringLiteral("Venda - Orçamento"),
          QStringLiteral("Venda - Cancelada"),
          QStringLiteral("Compra - Cancelada"),
          QStringLiteral("Compra - Orçamento"),
          QStringLiteral("Compra - Excluída"),
          QStringLiteral("Compra - Importada"),
          QStringLiteral("Venda - Importada")};
}

TConsultaNotas MontaConsultaNotas(const TFiltroNotas& f, const QByteArray& camposNotas) {
  TConsultaNotas c;
  const QString data = colunaData(f.colunaData);
  QString w = QStringLiteral(
      "\r\nwhere (venda.codpdv = -1 or venda.codpdv is null) and coalesce(venda.codloja, 0) = :codloja"
      " and venda.tiporegistro not in (1, 7, 8)");
  c.parametros.insert(QStringLiteral("codloja"), f.codloja);
  // The test is >= 0 so that kind 0 still filters. Without a kind, the list is limited only by the
  // fixed exclusion of 1, 7 and 8 above.
  if (const int tipo = TipoDoFiltroNotas(f.tipo); tipo >= 0) {
    w += QStringLiteral(" and venda.tiporegistro = :tiporegistro");
    c.parametros.insert(QStringLiteral("tiporegistro"), tipo);
  }
  if (!f.ignorarDatas) {
    // Both ends are included, and a document whose chosen date is null drops out, since between is
    // not true for null.
    w += QStringLiteral(" and ") + data + QStringLiteral(" between :di and :df");
    c.parametros.insert(QStringLiteral("di"), f.di);
    c.parametros.insert(QStringLiteral("df"), f.df);
  }
  const QString texto = f.texto.trimmed();
  switch (f.campo) {
    case TCampoPesquisaNotas::Numero:
      // An empty box adds no condition, so the other filters alone decide the list.
      if (!texto.isEmpty()) {
        w += QStringLiteral(" and venda.nota_numero = :nota_numero");
        c.parametros.insert(QStringLiteral("nota_numero"), qint64(numeroDe(texto, true)));
      }
      break;
    case TCampoPesquisaNotas::ClienteFornecedor:
      // A client (type code 1) is a document with TIPOCLIFORN 1; a supplier (2), or no person, 0.
      w += QStringLiteral(" and venda.tipocliforn = :tipocliforn and venda.cod_cli = :cod_cli");
      c.parametros.insert(QStringLiteral("tipocliforn"), f.pessoaTipo == 1 ? 1 : 0);
      c.parametros.insert(QStringLiteral("cod_cli"), f.pessoaCodigo);
      break;
    case TCampoPesquisaNotas::Valor:
      w += QStringLiteral(" and venda.valortotalnota = :valortotalnota");
      c.parametros.insert(QStringLiteral("valortotalnota"), numeroDe(texto, false));
      break;
    case TCampoPesquisaNotas::ChaveNFe:
      if (!texto.isEmpty()) {
        w += QStringLiteral(" and venda.arquivonfe = :arquivonfe");
        c.parametros.insert(QStringLiteral("arquivonfe"), texto);
      }
      break;
  }
  // The conditions can simply be appended because the select ends in "from venda". The order uses
  // the same column as the date range.
  c.sql = ColunasListaNotas(camposNotas) + w + QStringLiteral("\r\norder by ") + data;
  return c;
}

// rdb$database is Firebird's system table with a single row, so the select gives exactly one row
// even when no name is found.
QString ConsultaNomesDaNota() {
  return QStringLiteral("select\r\n") + nomesDaNota(":tipocliforn", ":cod_cli", ":transportadora") +
         QStringLiteral("\r\nfrom rdb$database");
}
