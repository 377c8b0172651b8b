#pragma once
// One read of the people registries on the data module's connection, its values bound by
// position (named parameters in their first-occurrence order): the first row of a query (figures, names,
// counts), empty when it returns no row.
#include <QString>
#include <QVariantList>

class TRQDados;

QVariantList LinhaConsulta(TRQDados& dados, const QString& sql, const QVariantList& valores = {});
