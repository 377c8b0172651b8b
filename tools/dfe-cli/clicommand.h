#pragma once
// Subcommand registry of dfe-cli. A command file registers itself with a static
// DfeCliCommand object: DfeCliCommand cmd("key", "key compose|check ...", &runKey);
#include <QMap>
#include <QStringList>
#include <functional>

using DfeCliHandler = std::function<int(const QStringList& args)>;

struct DfeCliCommand {
  // grafico: the command draws (fonts, PDF pages) and needs a GUI application.
  DfeCliCommand(const char* name, const char* usage, DfeCliHandler handler, bool grafico = false);
};

// The full usage line of a registered command ("uso: " and every option it takes) on stderr;
// returns 2, the exit code of a wrong call.
int cliUso(const char* name);

// Text output helpers: UTF-8 on stdout / stderr, one line each.
void cliOut(const QString& line);
void cliErr(const QString& line);

// Arguments of a subcommand: "--name value" for the names in comValor, "--flag" otherwise,
// and the positional arguments in order.
struct DfeCliOpcoes {
  QStringList posicionais;
  QMap<QString, QString> valores;
  QStringList chaves;
};
DfeCliOpcoes LerOpcoesCli(const QStringList& args, const QStringList& comValor);
