/*
 * Gives the tests their folders, files, child processes and time zone. Temporary folders are
 * entered in one list for the whole process and removed when it exits, so callers need not delete
 * them. A command can be run to its end with a time limit, while a server that the caller keeps
 * running is read just until it announces its port. The time zone is changed for the life of an
 * object and put back by its destructor.
 */
#include "testenv.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace zuntest {

// The environment variable wins over the path compiled in; an empty value counts as not set.
QString fixturesDir() {
  const QByteArray env = qgetenv("ZUN_FIXTURES_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QStringLiteral(ZUN_TEST_FIXTURES_DIR);
}

QString supportDir() { return QStringLiteral(ZUN_SUPPORT_DIR); }

namespace {
// The folders a test program made, removed when it ends: a test that keeps the path of a database
// or a certificate to the last line leaves nothing behind. A child made by fork (a death test)
// removes nothing of its parent's.
class TPastasTemporarias {
 public:
  ~TPastasTemporarias() {
    if (::getpid() != dono_) return;
    // With an error code remove_all reports file system errors without throwing, so one folder
    // that can't be removed doesn't keep the loop from the next.
    std::error_code erro;
    for (const std::string& pasta : pastas_) std::filesystem::remove_all(pasta, erro);
  }
  void Guardar(const QString& pasta) {
    // Folders may be requested from several threads, and the list must not be changed by two at
    // once.
    std::lock_guard<std::mutex> trava(mutex_);
    pastas_.push_back(QFile::encodeName(pasta).toStdString());
  }

 private:
  // Taken when the list is created, which is at the first makeTempDir call. A child forked later
  // inherits the list but has another process id.
  const pid_t dono_ = ::getpid();
  std::mutex mutex_;
  std::vector<std::string> pastas_;
};
}  // namespace

// The random part keeps test programs running side by side apart, even with the same prefix.
QString makeTempDir(const QString& prefix) {
  static TPastasTemporarias feitas;
  const QString path = QDir::tempPath() + QLatin1Char('/') + prefix + QLatin1Char('-') +
                       QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(path);
  feitas.Guardar(path);
  return path;
}

// An unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Creates missing parent folders first. A partial write also returns false.
bool writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(data) == data.size();
}

ProcessResult run(const QString& program, const QStringList& args, int timeoutMs, const QByteArray& input,
                  const QString& workDir) {
  ProcessResult r;
  QProcess p;
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    r.err = "could not start " + program.toLocal8Bit();
    return r;
  }
  if (!input.isEmpty()) p.write(input);
  // Closed even without input, so a program that reads to the end of its standard input does not
  // wait forever.
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    r.err = "timed out";
  }
  r.out = p.readAllStandardOutput();
  // Appended, so "timed out" stays in front of whatever the program itself printed.
  r.err += p.readAllStandardError();
  // A program that crashed or was killed has no exit code of its own and gets -1.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

QString systemPython() {
  if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
  return QStringLiteral("python3");
}

// Waits for a complete line so that half a number is not read: in "PORT 8443\n" i is 0 and fim is
// 9, leaving the four characters "8443". Lines before it are skipped. Returns 0 when a wait brings
// no more output, and the time limit starts again with each piece received.
int portaAnunciada(QProcess& proc, int esperaMs) {
  QByteArray saida;
  while (proc.waitForReadyRead(esperaMs)) {
    saida += proc.readAllStandardOutput();
    const int i = int(saida.indexOf("PORT "));
    const int fim = i >= 0 ? int(saida.indexOf('\n', i)) : -1;
    if (fim > i) return saida.mid(i + 5, fim - i - 5).trimmed().toInt();
  }
  return 0;
}

// The old value is saved before the new one is set. tinha_ is kept besides the text because an
// unset variable and an empty one read the same. tzset makes the C library take up the change.
ZonaDaMaquina::ZonaDaMaquina(const char* tz)
    : antes_(qgetenv("TZ")), tinha_(qEnvironmentVariableIsSet("TZ")) {
  qputenv("TZ", tz);
  tzset();
}

ZonaDaMaquina::~ZonaDaMaquina() {
  if (tinha_)
    qputenv("TZ", antes_);
  else
    qunsetenv("TZ");
  tzset();
}

}  // namespace zuntest
