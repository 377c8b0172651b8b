/*
 * Turns SQL text with named parameters into text with "?" places and keeps the values that go
 * there. LeParametros scans the text once and returns the rewritten SQL with two name lists.
 * TParams::Redefine builds the value list from the distinct names, while the ordered list tells
 * the code that binds which value belongs at each place.
 */
#include "platform/data/dbparams.h"

#include "platform/data/dberro.h"

namespace zun::data {

TParam* TParams::FindParam(const QString& name) {
  for (auto& p : items_)
    if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

TParam& TParams::ParamByName(const QString& name) {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
  return *p;
}

// Old values are looked up in items_ while the new list is built, so the replacement comes last. A
// name that is gone loses its value; a new one starts null.
void TParams::Redefine(const QStringList& names) {
  std::vector<TParam> novos;
  for (const QString& n : names) {
    TParam p(n);
    if (TParam* antigo = FindParam(n)) p.Value = antigo->Value;
    novos.push_back(std::move(p));
  }
  items_ = std::move(novos);
}

TSqlParametrizado LeParametros(const QString& sql) {
  TSqlParametrizado r;
  r.sql.reserve(sql.size());
  const int n = int(sql.size());
  auto identificador = [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          // A doubled quote does not end the text: in 'a'':b' the scan goes on, so :b is not taken
          // for a parameter.
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      r.sql += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      int j = sql.indexOf(QLatin1Char('\n'), i);
      if (j < 0) j = n - 1;
      r.sql += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      int j = sql.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? n - 1 : j + 1;
      r.sql += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
      r.sql += QLatin1String("::");
      ++i;
    } else if (c == QLatin1Char(':') && i + 1 < n && identificador(sql[i + 1]) &&
               (i == 0 || !identificador(sql[i - 1]))) {
      int j = i + 1;
      while (j < n && identificador(sql[j])) ++j;
      const QString nome = sql.mid(i + 1, j - i - 1);
      // For "A = :X OR B = :x" ordem receives X and x, nomes only X, and the text becomes "A = ?
      // OR B = ?".
      r.ordem << nome;
      bool existe = false;
      for (const QString& x : r.nomes) existe = existe || x.compare(nome, Qt::CaseInsensitive) == 0;
      if (!existe) r.nomes << nome;
      r.sql += QLatin1Char('?');
      i = j - 1;
    } else {
      r.sql += c;
    }
  }
  return r;
}

}  // namespace zun::data
