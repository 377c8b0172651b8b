/*
 * Runs SQL with values bound by position and keeps each prepared statement in a hash under its
 * exact text. Insere and Atualiza build that text from map keys, so maps with the same columns
 * reuse one statement; Valor goes through Linha, and the writes go through Executa.
 */
#include "purchase/importaxml/comandosimportacao.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

TComandosImportacao::TComandosImportacao(TRQDados& dados) : dados_(dados) {}
TComandosImportacao::~TComandosImportacao() = default;

QString TComandosImportacao::Marcas(int n, int primeiro) {
  QStringList m;
  for (int i = 0; i < n; ++i) m << QStringLiteral(":P%1").arg(primeiro + i);
  return m.join(QStringLiteral(", "));
}

TLXCommand& TComandosImportacao::comando(const QString& sql) {
  // operator[] adds an empty pointer for a new text, so the command is created on first use only.
  auto& c = comandos_[sql];
  if (!c) {
    c = std::make_shared<TLXCommand>(nullptr, dados_.ZConnection1);
    c->SetCommandText(sql);
  }
  return *c;
}

TLXQuery& TComandosImportacao::consulta(const QString& sql) {
  auto& q = consultas_[sql];
  if (!q) {
    q = std::make_shared<TLXQuery>(nullptr, dados_.ZConnection1);
    q->SetSQL(sql);
  }
  return *q;
}

int TComandosImportacao::Executa(const QString& sql, const QVariantList& valores) {
  TLXCommand& c = comando(sql);
  for (int i = 0; i < valores.size(); ++i) c.Params().Items(i).Value = valores.at(i);
  c.Execute();
  return c.RowsAffected();
}

QVariantList TComandosImportacao::Linha(const QString& sql, const QVariantList& valores) {
  TLXQuery& q = consulta(sql);
  // Closed before the new values are set, so that Open runs the query again with them.
  q.Close();
  for (int i = 0; i < valores.size(); ++i) q.Params().Items(i).Value = valores.at(i);
  q.Open();
  QVariantList linha;
  if (!q.IsEmpty())
    for (int i = 0; i < q.FieldCount(); ++i) linha << q.Fields(i).Value();
  q.Close();
  return linha;
}

QVariant TComandosImportacao::Valor(const QString& sql, const QVariantList& valores) {
  const QVariantList l = Linha(sql, valores);
  return l.isEmpty() ? QVariant() : l.first();
}

void TComandosImportacao::Insere(const QString& tabela, const QVariantMap& colunas) {
  // keys() and values() of a QVariantMap follow the same key order, which keeps each value under
  // its column.
  Executa(QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(tabela, colunas.keys().join(QStringLiteral(", ")), Marcas(int(colunas.size()))),
          colunas.values());
}

int TComandosImportacao::Atualiza(const QString& tabela, const QVariantMap& colunas,
                                  const QStringList& chaves, const QVariantList& valoresChave) {
  // One counter numbers both lists: two columns and one key give "set A = :P0, B = :P1 where K =
  // :P2", matching the column values followed by the key values.
  QStringList sets, onde;
  int i = 0;
  for (const QString& c : colunas.keys()) sets << QStringLiteral("%1 = :P%2").arg(c).arg(i++);
  for (const QString& k : chaves) onde << QStringLiteral("%1 = :P%2").arg(k).arg(i++);
  return Executa(QStringLiteral("update %1 set %2 where %3")
                     .arg(tabela, sets.join(QStringLiteral(", ")), onde.join(QStringLiteral(" and "))),
                 colunas.values() + valoresChave);
}
