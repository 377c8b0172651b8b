// The subcommand registry, the output helpers and the run of a command line.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "clicommand.h"

namespace {
struct Entry {
  QString usage;
  DfeCliHandler handler;
};
// A static inside the function is built on first use. The commands register from global objects in
// several files, whose construction order is not fixed, so a plain global map might not exist yet.
QMap<QString, Entry>& registry() {
  static QMap<QString, Entry> map;
  return map;
}
}  // namespace

// Runs before main for the global command objects. A second command with the same name replaces
// the first.
DfeCliCommand::DfeCliCommand(const char* name, const char* usage, DfeCliHandler handler) {
  registry().insert(QString::fromUtf8(name), Entry{QString::fromUtf8(usage), std::move(handler)});
}

int cliUso(const char* name) {
  cliErr(QStringLiteral("uso: ") + registry().value(QString::fromUtf8(name)).usage);
  return 2;
}

namespace {
QString& prefixo() {
  static QString p;
  return p;
}
}  // namespace

void PrefixoCli(const QString& p) { prefixo() = p; }

void cliOut(const QString& line) {
  const QByteArray b = (prefixo() + line).toUtf8() + '\n';
  fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void cliErr(const QString& line) {
  const QByteArray b = (prefixo() + line).toUtf8() + '\n';
  fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

DfeCliOpcoes LerOpcoesCli(const QStringList& a, const QStringList& comValor) {
  DfeCliOpcoes o;
  for (int i = 0; i < a.size(); ++i) {
    if (a[i].startsWith(QLatin1String("--"))) {
      const QString chave = a[i].mid(2);
      // A value option typed last becomes a switch. Otherwise the next argument is taken whatever
      // it looks like: "--saida --x" stores "--x". When an option is repeated, its last value
      // stays.
      if (comValor.contains(chave) && i + 1 < a.size())
        o.valores[chave] = a[++i];
      else
        o.chaves << chave;
    } else {
      o.posicionais << a[i];
    }
  }
  return o;
}

// Hands the whole command line over to a sibling program, which takes over this process
// (standard input and output, exit code). Returns only when it cannot be started.
int RepassarCli(const char* programa) {
  // The sibling is looked for beside this executable, not in the search path.
  const QString caminho = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(programa));
  std::vector<QByteArray> args{QFile::encodeName(caminho)};
  for (const QString& a : QCoreApplication::arguments().mid(1)) args.push_back(QFile::encodeName(a));
  // argv only points into the bytes held by args, so args has to stay alive and unchanged until
  // execv.
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // execv replaces the process without flushing the C streams, so text still buffered would be
  // lost.
  fflush(stdout);
  fflush(stderr);
  execv(argv[0], argv.data());
  cliErr(QStringLiteral("Não foi possível executar %1: %2")
             .arg(caminho, QString::fromLocal8Bit(strerror(errno))));
  return 1;
}

namespace {

// The usage lines of the commands of a sibling program, as its "help" lists them.
QStringList UsosDe(const char* programa) {
  QProcess p;
  p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(programa)),
          {QStringLiteral("help")});
  // Waits at most 30 seconds. A sibling that can't start adds no lines, and the help still lists
  // this program's commands.
  p.waitForFinished(30000);
  QStringList r;
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (l.startsWith(QLatin1String("  "))) r << l.mid(2);
  return r;
}

}  // namespace

int ExecutarCli(QCoreApplication& app, const char* programaDosOutros) {
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
    QStringList usos;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) usos << it->usage;
    if (programaDosOutros) usos << UsosDe(programaDosOutros);
    usos.sort();
    cliOut(QStringLiteral("uso: dfe-cli COMANDO [argumentos]"));
    for (const QString& u : usos) cliOut(QStringLiteral("  ") + u);
    // The same list is shown in both cases, but a missing command counts as wrong use and exits
    // with 2.
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  auto it = registry().constFind(name);
  if (it == registry().cend()) {
    // A name unknown here may belong to the sibling. takeFirst changed only the local list, so
    // RepassarCli still passes the command name on.
    if (programaDosOutros) return RepassarCli(programaDosOutros);
    cliErr(QStringLiteral("comando desconhecido: ") + name);
    return 2;
  }
  // Last stop for exceptions a handler lets out: the message is printed and the exit code is 1.
  try {
    return it->handler(args);
  } catch (const std::exception& e) {
    cliErr(QString::fromUtf8(e.what()));
    return 1;
  }
}
