#pragma once
// Paths and small process helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace zuntest {

// Folder of the official schemas, samples and endpoint lists (shared/fixtures).
QString fixturesDir();
// Folder of tests/support (stand-in servers, scripts).
QString supportDir();
// A fresh, empty folder below the system's temporary folder; removed by the caller or at exit.
QString makeTempDir(const QString& prefix = QStringLiteral("zuntest"));
// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes a whole file, creating its folder; false on failure.
bool writeFile(const QString& path, const QByteArray& data);

struct ProcessResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};
// Runs a program with an argument list (no shell) and waits up to timeoutMs.
ProcessResult run(const QString& program, const QStringList& args, int timeoutMs = 60000,
                  const QByteArray& input = {}, const QString& workDir = {});

// The system's python3 (Debian's, which has the packaged modules), not a user-installed one.
QString systemPython();

// Reads a started stand-in's output until it announces "PORT <n>" on a line of its own; gives the
// port, or 0 when the process ends or says nothing for esperaMs.
int portaAnunciada(QProcess& proc, int esperaMs = 15000);

// The machine's time zone (TZ) for the life of the object; the one before comes back after.
class ZonaDaMaquina {
 public:
  explicit ZonaDaMaquina(const char* tz);
  ~ZonaDaMaquina();
  ZonaDaMaquina(const ZonaDaMaquina&) = delete;
  ZonaDaMaquina& operator=(const ZonaDaMaquina&) = delete;

 private:
  QByteArray antes_;
  bool tinha_;
};

}  // namespace zuntest
