#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace zuntest {

QString fixturesDir() {
  const QByteArray env = qgetenv("ZUN_FIXTURES_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QStringLiteral(ZUN_TEST_FIXTURES_DIR);
}

QString supportDir() { return QStringLiteral(ZUN_SUPPORT_DIR); }

QString makeTempDir(const QString& prefix) {
  const QString path = QDir::tempPath() + QLatin1Char('/') + prefix + QLatin1Char('-') +
                       QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(path);
  return path;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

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
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    r.err = "timed out";
  }
  r.out = p.readAllStandardOutput();
  r.err += p.readAllStandardError();
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

QString systemPython() {
  if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
  return QStringLiteral("python3");
}

}  // namespace zuntest
