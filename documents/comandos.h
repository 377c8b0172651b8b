#pragma once
// One statement of the document routines on the data module's connection, its values bound by
// position: a command (committed on its own, or with the caller's transaction scope) and the
// first column of a query's first row.
#include <QString>
#include <QVariant>
#include <QVariantList>

class TRQDados;

namespace zun::documentos {

void Executa(TRQDados& dados, const QString& sql, const QVariantList& valores);
// Empty when the query returns no row.
QVariant ValorConsulta(TRQDados& dados, const QString& sql, const QVariantList& valores);

}  // namespace zun::documentos
