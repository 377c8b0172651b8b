/*
 * Writes the SQL for looking up clients, users, suppliers and people in general, without running
 * it. Base functions give the select; the search functions append a condition and an order and
 * return the text with its parameter values. Column names come from fixed tables or literals
 * chosen by field number, while the typed text travels only as a bound parameter. Client and user
 * searches continue a where clause with "and", whereas the supplier search adds its own "where",
 * so the bases are not interchangeable.
 */
#include "registry/search/consultaspessoas.h"

#include <algorithm>

namespace consultaspessoas {

namespace {

// Matches anywhere unless the user typed a wildcard: "ana" becomes "%ana%", but "ana%" stays as it
// is.
QString Contido(const QString& t) {
  return t.contains(QLatin1Char('%')) ? t : QLatin1Char('%') + t + QLatin1Char('%');
}

// Matches from the start: "jo" becomes "jo%". A text with its own % is again left alone.
QString Prefixo(const QString& t) { return t.contains(QLatin1Char('%')) ? t : t + QLatin1Char('%'); }

// A column searched as text and the column the rows are ordered by, per field number.
struct TColuna {
  // The two differ for codes: the search needs text, but ordering by that text would put 10 before
  // 9, so the plain column sorts.
  const char* procurada;
  const char* ordem;
};

// Out-of-range numbers go to the nearest end: 0 picks the first column and 9 the fourth. The
// result refers into the caller's table, which is static in both searches and so outlives the
// call.
const TColuna& Coluna(const TColuna (&colunas)[4], int campo) { return colunas[std::clamp(campo, 1, 4) - 1]; }

}  // namespace

QString BaseClientes() {
  return QStringLiteral(
      "select COD_CLI, FISICA_JURIDICA, CPF_CNPJ, NOME_RAZAOSOCIAL, CEP, COD_CIDADE, BAIRRO, ENDERECO,\r\n"
      "  ATIVO, BLOQUEADO, LIMITEDECREDITO, FONE_RESIDENCIAL, FONE_COMERCIAL\r\n"
      "from CLIENTES\r\n"
      "where ativo=0 and cod_cli>0");
}

QString BaseUsuarios() {
  // Renames nome to NOME_RAZAOSOCIAL, so users come back under the same name column as clients.
  return QStringLiteral(
      "select tipo, CODusuario, FISICA_JURIDICA, CPF_CNPJ, nome as NOME_RAZAOSOCIAL, CEP, COD_CIDADE,\r\n"
      "  BAIRRO, ENDERECO, ATIVO, BLOQUEADO, LIMITEDECREDITO, FONE_RESIDENCIAL, FONE_COMERCIAL\r\n"
      "from USUARIOS\r\n"
      "where coalesce(ativo,0)=0 and (tipo is null or tipo<>'P')");
}

QString Pessoas() {
  // The first select names the columns for the whole union, and "order by 4, 2" means NOME, then
  // TIPOID. NOME is compared with upper(), so the caller binds it in capitals and with any
  // wildcards it wants.
  return QStringLiteral(
      "select cast('CLIENTE' as varchar(14)) as TIPO, 1 as TIPOID, cod_cli as ID, nome_razaosocial as "
      "NOME\r\n"
      "from clientes where cod_cli>0 and upper(nome_razaosocial) like :NOME\r\n"
      "union\r\n"
      "select cast('FORNECEDOR' as varchar(14)), 2, cod_forn, nome_razaosocial\r\n"
      "from fornecedores where cod_forn>0 and upper(nome_razaosocial) like :NOME\r\n"
      "union\r\n"
      "select cast('USUARIOS' as varchar(14)), 3, codusuario, nome\r\n"
      "from usuarios where codusuario>0 and tipo='U' and upper(nome) like :NOME\r\n"
      "union\r\n"
      "select cast('TRANSPORTADORA' as varchar(14)), 4, cod_forn, nome_razaosocial\r\n"
      "from transportadora where cod_forn>0 and upper(nome_razaosocial) like :NOME\r\n"
      "order by 4, 2");
}

TConsultaPesquisa ProcuraClientes(const QString& base, int campo, const QString& texto) {
  static const TColuna colunas[4] = {{"CAST(COD_CLI AS VARCHAR(11))", "COD_CLI"},
                                     {"NOME_RAZAOSOCIAL", "NOME_RAZAOSOCIAL"},
                                     {"FONE_COMERCIAL", "FONE_COMERCIAL"},
                                     {"FONE_RESIDENCIAL", "FONE_RESIDENCIAL"}};
  const TColuna& c = Coluna(colunas, campo);
  // Column and text are both put in capitals, which makes the match ignore case: field 2 with
  // "silva" looks for NOME_RAZAOSOCIAL like "%SILVA%". A code is matched as text too, so "12" also
  // finds 112 and 120.
  return {base + QStringLiteral(" and COD_CLI>0 and Upper(%1) like :FILTRO ORDER BY %2")
                     .arg(QLatin1String(c.procurada), QLatin1String(c.ordem)),
          {{QStringLiteral("FILTRO"), Contido(texto).toUpper()}}};
}

TConsultaPesquisa ProcuraUsuarios(const QString& base, int campo, const QString& texto) {
  static const TColuna colunas[4] = {{"CAST(codusuario AS VARCHAR(11))", "codusuario"},
                                     {"nome", "nome"},
                                     {"FONE_COMERCIAL", "FONE_COMERCIAL"},
                                     {"FONE_RESIDENCIAL", "FONE_RESIDENCIAL"}};
  const TColuna& c = Coluna(colunas, campo);
  // Unlike the client search this one matches from the start, so "jo" finds names beginning with
  // JO. It also restricts the rows to type 'U', which is narrower than BaseUsuarios().
  return {base + QStringLiteral(" and codUSUARIO>0 and coalesce(ativo,0)=0 and tipo='U' and Upper(%1) like "
                                ":FILTRO order by %2")
                     .arg(QLatin1String(c.procurada), QLatin1String(c.ordem)),
          {{QStringLiteral("FILTRO"), Prefixo(texto.toUpper())}}};
}

TConsultaPesquisa ProcuraFornecedores(const QString& base, int campo, const QString& texto, bool prefixo) {
  QString t = texto;
  // A blank search still needs a value: code 0 for the code field, "A" for the others, which with
  // prefixo set lists what begins with A.
  if (t.trimmed().isEmpty()) t = campo == FornCodigo ? QStringLiteral("0") : QStringLiteral("A");
  QVariant valor = prefixo ? Prefixo(t) : Contido(t);
  const char* condicao = "(f.nome_razaosocial like :campo or f.nome_fantasia like :campo)";
  const char* ordem = "f.nome_razaosocial, f.nome_fantasia";
  switch (campo) {
    // Codes are compared as numbers, so the pattern made above is replaced. "12" finds exactly
    // supplier 12; "12a" or "12%" does not convert and searches for 0.
    case FornCodigo: {
      bool numero = false;
      const int codigo = t.trimmed().toInt(&numero);
      valor = numero ? codigo : 0;
      condicao = "f.cod_forn=:campo";
      ordem = "f.cod_forn";
      break;
    }
    case FornFone:
      condicao = "f.fone_comercial like :campo";
      ordem = "f.fone_comercial";
      break;
    case FornContato:
      condicao = "f.representante like :campo";
      ordem = "f.representante";
      break;
    // Other field numbers keep the name condition set before the switch, where one parameter
    // serves both the legal and the trade name.
    default:
      break;
  }
  return {
      base + QStringLiteral("\r\nwhere %1\r\norder by %2").arg(QLatin1String(condicao), QLatin1String(ordem)),
      {{QStringLiteral("campo"), valor}}};
}

// The sort takes effect before the cut at this level, so the result is the first 50 by name,
// whatever order the base has. The base must return a column called nome_razaosocial.
QString Primeiros50(const QString& base) {
  return QStringLiteral("select first 50 * from (\r\n") + base +
         QStringLiteral("\r\n) order by nome_razaosocial");
}

}  // namespace consultaspessoas
