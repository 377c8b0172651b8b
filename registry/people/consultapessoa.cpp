/*
 * Runs one parameterised query and returns its first row as a list in column order; further rows
 * are not looked at.
 */
#include "registry/people/consultapessoa.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

QVariantList LinhaConsulta(TRQDados& dados, const QString& sql, const QVariantList& valores) {
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(sql);
  for (int i = 0; i < valores.size(); ++i) q.Params().Items(i).Value = valores.at(i);
  q.Open();
  QVariantList linha;
  if (q.IsEmpty()) return linha;
  for (int i = 0; i < q.FieldCount(); ++i) linha << q.Fields(i).Value();
  return linha;
}
