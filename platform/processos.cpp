/*
 * Looks for a program by file name among the processes listed in /proc, and starts programs that
 * go on running by themselves. The two functions share no state.
 */
#include "platform/processos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace zun::platform {

namespace {
QString semExe(QString n) {
  n = n.trimmed();
  if (n.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) n.chop(4);
  return n;
}
}  // namespace

bool ProcessoEmExecucao(const QString& nomeExecutavel) {
  // Just the file name counts, so a full path may be passed; an empty name matches nothing.
  const QString procurado = semExe(QFileInfo(nomeExecutavel).fileName());
  if (procurado.isEmpty()) return false;
  const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& id : ids) {
    bool numero = false;
    // Process folders have numeric names; the other entries of /proc are skipped.
    id.toLongLong(&numero);
    if (!numero) continue;
    // The executable's file name; /proc/<id>/exe is readable only for our own processes, so
    // the first word of the command line is the fallback (as for programs run by Wine).
    QString nome =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/") + id + QStringLiteral("/exe"))).fileName();
    if (nome.isEmpty()) {
      QFile cmd(QStringLiteral("/proc/") + id + QStringLiteral("/cmdline"));
      if (cmd.open(QIODevice::ReadOnly)) {
        const QByteArray primeiro = cmd.readAll().split('\0').value(0);
        // Backslashes become slashes so that a Windows path such as C:\app\x.exe yields x.exe.
        nome = QFileInfo(QString::fromLocal8Bit(primeiro).replace(QLatin1Char('\\'), QLatin1Char('/')))
                   .fileName();
      }
    }
    // Linux adds this 10-character ending to the link when the running file was removed or
    // replaced.
    if (nome.endsWith(QLatin1String(" (deleted)"))) nome.chop(10);
    if (!nome.isEmpty() && semExe(nome).compare(procurado, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

qint64 ExecutaPrograma(const QString& programa, const QString& parametros, int modoExibicao) {
  Q_UNUSED(modoExibicao);
  if (!QFileInfo::exists(programa)) return 0;
  qint64 pid = 0;
  if (!QProcess::startDetached(programa, QProcess::splitCommand(parametros), QString(), &pid)) return 0;
  return pid;
}

}  // namespace zun::platform
