#pragma once
// Creation of a Firebird database file from an SQL script (the base schema): the file is
// created with the embedded engine in UTF8, so that Portuguese text round-trips, and each
// statement of the script runs and is committed on its own.
#include <QString>
#include <QStringList>

namespace zun::data {

// Splits a script into statements: ";" ends a statement (or the terminator chosen with
// "SET TERM x ;" for procedures and triggers); comments and COMMIT lines are dropped.
QStringList SeparaComandos(const QString& script);

// Creates the database file at caminho (its folder is created when missing) and runs the
// script; raises EDatabaseError naming the failing statement, and then removes the half-made
// file. Does nothing when the file already exists and returns false in that case.
bool CriaBancoFirebird(const QString& caminho, const QString& script,
                       const QString& usuario = QStringLiteral("SYSDBA"), const QString& senha = QString());

}  // namespace zun::data
