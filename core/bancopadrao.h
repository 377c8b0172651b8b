#pragma once
// The workstation's default database "dados/comercial.fdb": made from the base schema
// (db/base-schema.sql, built into the program) when it is missing.
#include <QString>

// The base schema script built into the program.
QString ScriptBaseSchema();
// Creates caminho from the base schema when it is the default database of pastaPrograma and
// does not exist; true when it was created. Raises EDatabaseError when the creation fails.
bool CriaBancoPadraoSeFaltar(const QString& caminho, const QString& pastaPrograma);
