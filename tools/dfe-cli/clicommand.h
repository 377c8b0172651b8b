#pragma once
// Subcommand registry of dfe-cli. A command file registers itself with a static
// DfeCliCommand object: DfeCliCommand cmd("key", "key compose|check ...", &runKey);
#include <QMap>
#include <QStringList>
#include <functional>

using DfeCliHandler = std::function<int(const QStringList& args)>;

struct DfeCliCommand {
  DfeCliCommand(const char* name, const char* usage, DfeCliHandler handler);
};

class QCoreApplication;
// Runs the command named by the program's arguments ("help" lists them); its exit code. A
// command this program does not have goes to `programaDosOutros`, beside it, when given (and
// "help" lists that program's commands too).
int ExecutarCli(QCoreApplication& app, const char* programaDosOutros = nullptr);
// Hands the whole command line over to a program beside this one; returns only on failure.
int RepassarCli(const char* programa);

// The full usage line of a registered command ("uso: " and every option it takes) on stderr;
// returns 2, the exit code of a wrong call.
int cliUso(const char* name);

// Text output helpers: UTF-8 on stdout / stderr, one line each, after the current prefix.
void cliOut(const QString& line);
void cliErr(const QString& line);
// The text put before every line of cliOut and cliErr (empty: none).
void PrefixoCli(const QString& prefixo);

// Arguments of a subcommand: "--name value" for the names in comValor, "--flag" otherwise,
// and the positional arguments in order.
struct DfeCliOpcoes {
  QStringList posicionais;
  QMap<QString, QString> valores;
  QStringList chaves;
};
DfeCliOpcoes LerOpcoesCli(const QStringList& args, const QStringList& comValor);
