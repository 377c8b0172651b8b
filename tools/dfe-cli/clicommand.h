#pragma once
// Subcommand registry of dfe-cli. A command file registers itself with a static
// DfeCliCommand object: DfeCliCommand cmd("key", "key compose|check ...", &runKey);
#include <QStringList>
#include <functional>

using DfeCliHandler = std::function<int(const QStringList& args)>;

struct DfeCliCommand {
  DfeCliCommand(const char* name, const char* usage, DfeCliHandler handler);
};

// Text output helpers: UTF-8 on stdout / stderr, one line each.
void cliOut(const QString& line);
void cliErr(const QString& line);
