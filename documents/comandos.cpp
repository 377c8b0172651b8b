/*
 * Runs a single SQL statement on the shared connection, either for its effect or for one value,
 * through a command or query object that lives only for the call.
 */
#include "documents/comandos.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

namespace zun::documentos {

void Executa(TRQDados& dados, const QString& sql, const QVariantList& valores) {
  TLXCommand c(nullptr, dados.ZConnection1);
  c.SetCommandText(sql);
  // Value i goes to parameter i, so valores must follow the order of Params().
  for (int i = 0; i < valores.size(); ++i) c.Params().Items(i).Value = valores.at(i);
  c.Execute();
}

QVariant ValorConsulta(TRQDados& dados, const QString& sql, const QVariantList& valores) {
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(sql);
  for (int i = 0; i < valores.size(); ++i) q.Params().Items(i).Value = valores.at(i);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

}  // namespace zun::documentos
