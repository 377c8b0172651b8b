/*
 * Compares upgrade statements with what the database already contains. Carregar fills sets of
 * upper-case names and a map of column data from the system tables; PrecisaExecutar then
 * recognises a statement by regular expression and looks its target up. Registrar adds the effect
 * of a statement that was run, so later statements of the same list are judged against the new
 * state without another query. Carregar has to succeed before the answers mean anything.
 */
#include "core/atualizacaoestrutura.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include "platform/data/dbconnection.h"

namespace {

// Firebird pads the names in its system tables with blanks, so they are trimmed before they can
// serve as keys.
QString limpo(const QVariant& v) { return v.toString().trimmed().toUpper(); }

// A quoted name loses its quotes and keeps its case, while a bare one is folded to upper case as
// SQL does: cliente gives CLIENTE.
QString nomeSql(QString n) {
  n = n.trimmed();
  if (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) return n.mid(1, n.size() - 2);
  return n.toUpper();
}

const QRegularExpression& re(const char* padrao) {
  // One compiled pattern per text (the patterns are this file's own constants).
  static QHash<const char*, QRegularExpression> cache;
  // The key is the address of the pattern, not its text, so padrao must be a string literal that
  // lives as long as the program.
  auto it = cache.find(padrao);
  if (it == cache.end())
    it = cache.insert(padrao, QRegularExpression(QLatin1String(padrao),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption));
  return *it;
}

}  // namespace

bool TCatalogoBanco::Carregar(zun::data::TDBConnection& conexao) {
  // An empty driver name counts as Firebird; with another driver nothing is queried.
  if (conexao.Param(QStringLiteral("DriverID")) != QLatin1String("FB") &&
      !conexao.Param(QStringLiteral("DriverID")).isEmpty())
    return false;
  conexao.EnsureConnected();
  QSqlQuery q(conexao.Database());
  q.setForwardOnly(true);
  auto ler = [this, &q](const char* sql, QSet<QString>& destino) {
    ++consultas_;
    if (!q.exec(QLatin1String(sql))) return false;
    while (q.next()) destino.insert(limpo(q.value(0)));
    return true;
  };
  if (!ler("select rdb$relation_name from rdb$relations", tabelas_) ||
      !ler("select rdb$index_name from rdb$indices", indices_) ||
      !ler("select rdb$constraint_name from rdb$relation_constraints", restricoes_) ||
      !ler("select rdb$generator_name from rdb$generators", geradores_) ||
      !ler("select rdb$trigger_name from rdb$triggers", triggers_))
    return false;
  ++consultas_;
  // The length in characters is preferred to the length in bytes, so a VARCHAR(10) in a four-byte
  // character set yields 10 and not 40. For NOT NULL the column's own flag comes before that of
  // its domain, and 0 stands in when both are null.
  if (!q.exec(QStringLiteral(
          "select rf.rdb$relation_name, rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, "
          "coalesce(f.rdb$character_length, f.rdb$field_length), f.rdb$field_precision, f.rdb$field_scale, "
          "coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) "
          "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source")))
    return false;
  while (q.next()) {
    Coluna c;
    c.tipo = q.value(2).toInt();
    c.subtipo = q.value(3).toInt();
    c.tamanho = q.value(4).toInt();
    c.precisao = q.value(5).toInt();
    c.escala = q.value(6).toInt();
    c.naoNulo = q.value(7).toInt() == 1;
    colunas_.insert(limpo(q.value(0)) + QLatin1Char('.') + limpo(q.value(1)), c);
  }
  q.finish();
  conexao.Commit();
  return true;
}

std::optional<TCatalogoBanco::Coluna> TCatalogoBanco::DadosColuna(const QString& t, const QString& c) const {
  auto it = colunas_.constFind(t.toUpper() + QLatin1Char('.') + c.toUpper());
  if (it == colunas_.cend()) return std::nullopt;
  return *it;
}

bool TCatalogoBanco::MesmoTipo(const Coluna& a, const QString& tipoSql) {
  const QString t = tipoSql.trimmed().toUpper();
  QRegularExpressionMatch m;
  if (t == QLatin1String("INTEGER")) return a.tipo == 8 && a.escala == 0 && a.subtipo == 0;
  if (t == QLatin1String("SMALLINT")) return a.tipo == 7 && a.escala == 0 && a.subtipo == 0;
  // The catalog keeps the scale as a negative number: NUMERIC(15,2) matches precision 15 with
  // scale -2. Without a scale the second capture is empty and converts to 0.
  if ((m = re(R"(^(?:NUMERIC|DECIMAL)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\)$)").match(t)).hasMatch())
    return (a.tipo == 7 || a.tipo == 8 || a.tipo == 16) && a.precisao == m.captured(1).toInt() &&
           -a.escala == m.captured(2).toInt();
  if ((m = re(R"(^VARCHAR\s*\(\s*(\d+)\s*\)$)").match(t)).hasMatch())
    return a.tipo == 37 && a.tamanho == m.captured(1).toInt();
  return false;
}

// The first pattern that matches decides, and a statement that fits none is run. A type MesmoTipo
// does not know never compares equal, so its ALTER is run as well.
bool TCatalogoBanco::PrecisaExecutar(const QString& sql) const {
  QRegularExpressionMatch m;
  if ((m = re(R"(^\s*CREATE\s+TABLE\s+("?\w+"?))").match(sql)).hasMatch())
    return !TemTabela(nomeSql(m.captured(1)));
  if ((m = re(R"(^\s*CREATE\s+(?:UNIQUE\s+)?(?:ASC\w*\s+|DESC\w*\s+)?INDEX\s+(\w+))").match(sql)).hasMatch())
    return !TemIndice(m.captured(1));
  if ((m = re(R"(^\s*CREATE\s+(?:GENERATOR|SEQUENCE)\s+(\w+))").match(sql)).hasMatch())
    return !TemGerador(m.captured(1));
  if ((m = re(R"(^\s*CREATE\s+TRIGGER\s+(\w+))").match(sql)).hasMatch()) return !TemTrigger(m.captured(1));
  // Both constraint patterns must stay ahead of the ADD column one, which would otherwise read the
  // word CONSTRAINT as a column name.
  if ((m = re(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+CONSTRAINT\s+(\w+))").match(sql)).hasMatch())
    return !TemRestricao(m.captured(2));
  if ((m = re(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+DROP\s+CONSTRAINT\s+(\w+))").match(sql)).hasMatch())
    return TemRestricao(m.captured(2));
  if ((m = re(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+(?:COLUMN\s+)?("?\w+"?))").match(sql)).hasMatch())
    return !DadosColuna(m.captured(1), nomeSql(m.captured(2)));
  if ((m = re(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ALTER\s+(?:COLUMN\s+)?(\w+)\s+TYPE\s+(.+?)\s*;?\s*$)")
               .match(sql))
          .hasMatch()) {
    // A column missing from the catalog gives false, so no type change is sent for it.
    const auto c = DadosColuna(m.captured(1), m.captured(2));
    return c && !MesmoTipo(*c, m.captured(3));
  }
  if ((m = re(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ALTER\s+(?:COLUMN\s+)?(\w+)\s+(SET|DROP)\s+NOT\s+NULL)")
               .match(sql))
          .hasMatch()) {
    const auto c = DadosColuna(m.captured(1), m.captured(2));
    // SET is needed on a nullable column and DROP on a NOT NULL one: for DROP on a nullable column
    // both sides are false, and the statement is skipped.
    return c && c->naoNulo != (m.captured(3).toUpper() == QLatin1String("SET"));
  }
  // An update of a column that does not exist yet waits for the start that has the column.
  if ((m = re(R"(^\s*UPDATE\s+(\w+)\s+SET\s+(\w+)\s*=)").match(sql)).hasMatch())
    return DadosColuna(m.captured(1), m.captured(2)).has_value();
  return true;
}

// Follows the same order of patterns as PrecisaExecutar. An added column is stored with zeroed
// data, which equals no SQL type, so a later ALTER TYPE on it still runs.
void TCatalogoBanco::Registrar(const QString& sql) {
  QRegularExpressionMatch m;
  if ((m = re(R"(^\s*CREATE\s+TABLE\s+("?\w+"?))").match(sql)).hasMatch())
    tabelas_.insert(nomeSql(m.captured(1)));
  else if ((m = re(R"(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+))").match(sql)).hasMatch())
    indices_.insert(m.captured(1).toUpper());
  else if ((m = re(R"(^\s*CREATE\s+(?:GENERATOR|SEQUENCE)\s+(\w+))").match(sql)).hasMatch())
    geradores_.insert(m.captured(1).toUpper());
  else if ((m = re(R"(^\s*CREATE\s+TRIGGER\s+(\w+))").match(sql)).hasMatch())
    triggers_.insert(m.captured(1).toUpper());
  else if ((m = re(R"(^\s*ALTER\s+TABLE\s+\w+\s+ADD\s+CONSTRAINT\s+(\w+))").match(sql)).hasMatch())
    restricoes_.insert(m.captured(1).toUpper());
  else if ((m = re(R"(^\s*ALTER\s+TABLE\s+\w+\s+DROP\s+CONSTRAINT\s+(\w+))").match(sql)).hasMatch())
    restricoes_.remove(m.captured(1).toUpper());
  else if ((m = re(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+(?:COLUMN\s+)?("?\w+"?))").match(sql)).hasMatch())
    colunas_.insert(m.captured(1).toUpper() + QLatin1Char('.') + nomeSql(m.captured(2)), Coluna{});
}
