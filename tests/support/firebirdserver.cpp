/*
 * Runs a throwaway Firebird server as a child process out of one temporary folder. Starting it
 * copies the system security database there, writes a configuration that names the copy and a free
 * port, sets the SYSDBA password with isql-fb, and only then launches the server and polls its
 * port. The folder, port, process and last error text are kept in the object, and stopping ends
 * the process before the folder is removed.
 */
#include "tests/support/firebirdserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "tests/support/testenv.h"

namespace zuntest {

namespace {
const char* kServidor = "/usr/sbin/firebird";
const char* kSeguranca = "/var/lib/firebird/3.0/system/security3.fdb";

// Binding to port 0 lets the kernel pick an unused port, which getsockname then reads back. The
// socket is closed so that the server can bind the same number; the result is 0 when either call
// fails.
int portaLivre() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t n = sizeof a;
  int porta = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    porta = ntohs(a.sin_port);
  ::close(s);
  return porta;
}

// A completed TCP connect is the whole test: nothing is sent, and the connection is closed at
// once.
bool aceita(int porta) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(quint16(porta));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}
}  // namespace

FirebirdServer::~FirebirdServer() { stop(); }

bool FirebirdServer::available() {
  return QFileInfo(QString::fromLatin1(kServidor)).isExecutable() &&
         QFileInfo(QString::fromLatin1(kSeguranca)).isReadable();
}

bool FirebirdServer::running() const { return proc_ && proc_->state() == QProcess::Running; }

bool FirebirdServer::start() {
  if (running()) return true;
  if (!QFileInfo(QString::fromLatin1(kServidor)).isExecutable()) {
    error_ = QStringLiteral("servidor Firebird não instalado (%1)").arg(QString::fromLatin1(kServidor));
    return false;
  }
  dir_ = makeTempDir(QStringLiteral("zunfbsrv"));
  QDir().mkpath(dir_ + QStringLiteral("/lock"));
  const QString seg = dir_ + QStringLiteral("/security3.fdb");
  if (!QFile::copy(QString::fromLatin1(kSeguranca), seg)) {
    error_ = QStringLiteral("não foi possível copiar %1").arg(QString::fromLatin1(kSeguranca));
    return false;
  }
  // QFile::copy carries over the source's permissions, and the copy must be writable for the user
  // statement below.
  QFile::setPermissions(seg, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  port_ = portaLivre();
  writeFile(dir_ + QStringLiteral("/firebird.conf"),
            QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                           "UdfAccess = None\n")
                .arg(port_)
                .arg(seg)
                .toUtf8());
  // isql-fb and the server get the same environment, so both use the firebird.conf and lock folder
  // in dir_.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD"), dir_);
  env.insert(QStringLiteral("FIREBIRD_LOCK"), dir_ + QStringLiteral("/lock"));

  // SYSDBA's password in the private security database, set through the embedded engine.
  QProcess isql;
  isql.setProcessEnvironment(env);
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), seg});
  isql.waitForStarted();
  isql.write(
      QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1';\nCOMMIT;\n").arg(password()).toUtf8());
  // End of input is what makes isql-fb exit; with the channel open, the wait below would run its
  // full 60 seconds.
  isql.closeWriteChannel();
  if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
    error_ = QStringLiteral("isql-fb falhou: ") + QString::fromUtf8(isql.readAllStandardError());
    return false;
  }

  proc_ = std::make_unique<QProcess>();
  proc_->setProcessEnvironment(env);
  proc_->setProcessChannelMode(QProcess::MergedChannels);
  proc_->start(QString::fromLatin1(kServidor), {});
  if (!proc_->waitForStarted()) {
    error_ = QStringLiteral("o servidor Firebird não iniciou");
    return false;
  }
  // Up to 200 tries with 50 ms pauses give about 10 seconds, and the loop ends early if the
  // process dies.
  for (int i = 0; i < 200 && running(); ++i) {
    if (aceita(port_)) return true;
    QThread::msleep(50);
  }
  // The output has to be read before stop(), which destroys proc_.
  error_ = QStringLiteral("o servidor Firebird não respondeu: ") + QString::fromUtf8(proc_->readAll());
  stop();
  return false;
}

// Asks the process to end, and kills it if it is still there after 10 seconds. With no process and
// an empty dir_ it does nothing, so repeated calls are harmless.
void FirebirdServer::stop() {
  if (proc_) {
    if (proc_->state() != QProcess::NotRunning) {
      proc_->terminate();
      if (!proc_->waitForFinished(10000)) {
        proc_->kill();
        proc_->waitForFinished(5000);
      }
    }
    proc_.reset();
  }
  if (!dir_.isEmpty()) {
    QDir(dir_).removeRecursively();
    dir_.clear();
  }
}

}  // namespace zuntest
