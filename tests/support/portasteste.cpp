/*
 * Gives the device tests real endpoints on the local machine: a TCP listener, a raw
 * pseudo-terminal and a cupsd with its own folder, each torn down by its destructor. The listener
 * collects bytes on its own thread and shares them with the test under a mutex; the other two are
 * driven from the calling thread. Timed reads return whatever has arrived when the deadline
 * passes, so callers must check the size. The print server writes its whole configuration before
 * the process starts and sets CUPS_SERVER only once its port accepts connections.
 */
#include "portasteste.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "testenv.h"

namespace zuntest {

namespace {

// Port 0 makes the kernel pick a free port at bind; the callers that pass it read the choice back
// with getsockname.
sockaddr_in enderecoLocal(int porta) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// True means that a TCP handshake completed, so something is listening; no request is sent.
bool aceitaConexao(int porta) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a = enderecoLocal(porta);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

}  // namespace

// The port is released before returning because the caller's own server has to bind it; 0 means
// that the bind failed.
int portaLivre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = enderecoLocal(0);
  int porta = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    porta = ntohs(a.sin_port);
  }
  ::close(s);
  return porta;
}

// ---------- TCP receiver ----------

ReceptorTcp::ReceptorTcp() {
  escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int sim = 1;
  ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  sockaddr_in a = enderecoLocal(0);
  socklen_t n = sizeof a;
  // Any failure leaves escuta_ at -1 and no thread running, which ok() reports and the destructor
  // copes with.
  if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 8) != 0 ||
      ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    ::close(escuta_);
    escuta_ = -1;
    return;
  }
  porta_ = ntohs(a.sin_port);
  // Started last, since the loop uses escuta_ without a lock.
  thread_ = std::thread([this] { laco(); });
}

ReceptorTcp::~ReceptorTcp() {
  // The loop notices the flag after its current poll, which waits at most 50 ms; the listening
  // socket must outlive the join because the loop still polls it.
  parar_ = true;
  if (thread_.joinable()) thread_.join();
  if (escuta_ >= 0) ::close(escuta_);
}

void ReceptorTcp::definirResposta(const QByteArray& resposta) {
  std::lock_guard<std::mutex> trava(mutex_);
  resposta_ = resposta;
}

void ReceptorTcp::laco() {
  std::vector<int> clientes;
  while (!parar_) {
    // Rebuilt each round: fds[0] is the listener, the rest are the clients open at this moment.
    std::vector<pollfd> fds{{escuta_, POLLIN, 0}};
    for (int c : clientes) fds.push_back({c, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int c = ::accept(escuta_, nullptr, nullptr);
      if (c >= 0) {
        ++conexoes_;
        clientes.push_back(c);
        std::lock_guard<std::mutex> trava(mutex_);
        // The reply goes out right after accept, before anything is read from the client; an empty
        // one sends nothing.
        if (!resposta_.isEmpty()) (void)::write(c, resposta_.constData(), resposta_.size());
      }
    }
    // Walking fds rather than clientes allows the erase below. A client accepted just above is not
    // in fds yet, so its bytes are read in the next round.
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      // Zero (peer closed) or an error drops the client, but the bytes it already sent stay in
      // recebido_.
      if (n > 0) {
        std::lock_guard<std::mutex> trava(mutex_);
        recebido_.append(buf, n);
      } else {
        ::close(fds[i].fd);
        clientes.erase(std::find(clientes.begin(), clientes.end(), fds[i].fd));
      }
    }
  }
  for (int c : clientes) ::close(c);
}

QByteArray ReceptorTcp::recebido(int tamanho, int ms) const {
  QDeadlineTimer prazo(ms);
  for (;;) {
    {
      // The lock ends with this block, before the sleep, so that laco() can append meanwhile. The
      // whole buffer is returned and never cleared: with 10 bytes stored, asking for 4 gives all
      // 10, and again on the next call.
      std::lock_guard<std::mutex> trava(mutex_);
      if (recebido_.size() >= tamanho || prazo.hasExpired()) return recebido_;
    }
    QThread::msleep(10);
  }
}

// ---------- Pseudo-terminal pair ----------

ParPty::ParPty() {
  int escravo = -1;
  char nome[256] = {};
  if (::openpty(&mestre_, &escravo, nome, nullptr, nullptr) != 0) {
    mestre_ = -1;
    return;
  }
  // Raw mode turns off echo, line editing and newline translation, so that bytes cross the pair
  // unchanged.
  termios t{};
  ::tcgetattr(escravo, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(escravo, TCSANOW, &t);
  // Keeping the slave open also keeps the line alive when the device closes its own descriptor; on
  // Linux the master's reads would otherwise fail.
  escravoFd_ = escravo;
  nomeEscravo_ = QString::fromLocal8Bit(nome);
}

ParPty::~ParPty() {
  if (escravoFd_ >= 0) ::close(escravoFd_);
  if (mestre_ >= 0) ::close(mestre_);
}

void ParPty::escreverNoMestre(const QByteArray& bytes) {
  (void)::write(mestre_, bytes.constData(), bytes.size());
}

QByteArray ParPty::lerDoMestre(int tamanho, int ms) {
  QByteArray r;
  QDeadlineTimer prazo(ms);
  while (r.size() < tamanho && !prazo.hasExpired()) {
    pollfd p{mestre_, POLLIN, 0};
    // Waits only for what is left of the deadline, so data arriving in pieces does not stretch the
    // total time.
    if (::poll(&p, 1, static_cast<int>(qMax<qint64>(1, prazo.remainingTime()))) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(mestre_, buf, sizeof buf);
    if (n > 0) r.append(buf, n);
  }
  return r;
}

// ---------- Private print server ----------

namespace {

const char* kCupsd = "/usr/sbin/cupsd";

// The raw queue's device: a backend of the private server that appends each job to the file
// its device URI names (cupsd sends a raw job to a file: device only through a filter).
const char* kBackend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'file arquivo \"Arquivo\" \"Arquivo de teste\"'; exit 0; fi\n"
    "destino=\"${DEVICE_URI#arquivo:}\"\n"
    "if [ $# -ge 6 ]; then cat \"$6\" >> \"$destino\"; else cat >> \"$destino\"; fi\n";

}  // namespace

CupsPrivado::CupsPrivado() = default;

CupsPrivado::~CupsPrivado() {
  if (processo_) {
    // SIGTERM lets cupsd shut down in order; it is killed only after 5 s. The folder goes last
    // because the server writes in it.
    processo_->terminate();
    if (!processo_->waitForFinished(5000)) {
      processo_->kill();
      processo_->waitForFinished(2000);
    }
  }
  if (tinhaServidor_)
    qputenv("CUPS_SERVER", servidorAnterior_);
  else if (processo_)
    qunsetenv("CUPS_SERVER");
  if (!pasta_.isEmpty()) QDir(pasta_).removeRecursively();
}

QString CupsPrivado::arquivoDaFila(const QString& fila) const {
  return pasta_ + QStringLiteral("/saida/") + fila + QStringLiteral(".prn");
}

// Returns as soon as the size is reached, even if the job is still being written, so tamanho
// should be the full length expected.
QByteArray CupsPrivado::aguardarArquivo(const QString& fila, int tamanho, int ms) const {
  QDeadlineTimer prazo(ms);
  for (;;) {
    const QByteArray r = readFile(arquivoDaFila(fila));
    if (r.size() >= tamanho || prazo.hasExpired()) return r;
    QThread::msleep(50);
  }
}

// A failure after the folder is created leaves folder and process to the destructor.
bool CupsPrivado::iniciar(const QStringList& filas, bool padrao, QString* motivo) {
  auto falhar = [&](const QString& m) {
    if (motivo) *motivo = m;
    return false;
  };
  if (!QFileInfo(QString::fromLatin1(kCupsd)).isExecutable())
    return falhar(QStringLiteral("cupsd não está instalado (pacote cups-daemon)"));
  pasta_ = makeTempDir(QStringLiteral("zuntest-cups"));
  // Creating bin/backend also creates bin, which the link and the script below need.
  for (const char* sub : {"spool", "cache", "state", "tmp", "log", "bin/backend", "saida"})
    QDir().mkpath(pasta_ + '/' + sub);
  // The jobs run as the server's user: the output folder must be writable by it.
  QFile::setPermissions(pasta_ + QStringLiteral("/saida"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
  // ServerBin points into pasta_, so cupsd looks there for its helper programs; the link supplies
  // the system's own.
  QFile::link(QStringLiteral("/usr/lib/cups/daemon"), pasta_ + QStringLiteral("/bin/daemon"));
  // cupsd chooses a backend by the URI scheme, so this file name must match the "arquivo:" of
  // DeviceURI.
  const QString backend = pasta_ + QStringLiteral("/bin/backend/arquivo");
  writeFile(backend, kBackend);
  QFile::setPermissions(backend, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
  // Chosen beforehand because the same number goes into Listen, the readiness probe and
  // CUPS_SERVER.
  porta_ = portaLivre();
  writeFile(pasta_ + QStringLiteral("/cupsd.conf"),
            QStringLiteral(
                "Listen 127.0.0.1:%1\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(porta_)
                .toUtf8());
  // One arg() call fills every %1, keeping spool, logs and state inside pasta_.
  QByteArray arquivos = QStringLiteral(
                            "ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                            "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                            "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nFileDevice Yes\n")
                            .arg(pasta_)
                            .toUtf8();
  // Run as root, cupsd hands jobs to an unprivileged user.
  if (::getuid() == 0) arquivos += "User lp\nGroup lp\n";
  writeFile(pasta_ + QStringLiteral("/cups-files.conf"), arquivos);
  QByteArray impressoras;
  for (int i = 0; i < filas.size(); ++i) {
    const QByteArray f = filas[i].toUtf8();
    // With filas {"a", "b"} and padrao set, this writes a DefaultPrinter block for a and a Printer
    // block for b. The abort-job policy drops a failed job instead of stopping the queue.
    impressoras += (i == 0 && padrao ? "<DefaultPrinter " : "<Printer ") + f + ">\nInfo " + f +
                   "\nDeviceURI arquivo:" + arquivoDaFila(filas[i]).toUtf8() +
                   "\nState Idle\nStateTime 0\nType 4\nAccepting Yes\nShared No\nJobSheets none none\n"
                   "OpPolicy default\nErrorPolicy abort-job\n</" +
                   (i == 0 && padrao ? "DefaultPrinter" : "Printer") + ">\n";
  }
  writeFile(pasta_ + QStringLiteral("/printers.conf"), impressoras);

  processo_ = std::make_unique<QProcess>();
  processo_->setProcessChannelMode(QProcess::MergedChannels);
  // The -f option keeps cupsd in the foreground; as a daemon it would detach, and state() and
  // terminate() would no longer refer to it.
  processo_->start(QString::fromLatin1(kCupsd),
                   {QStringLiteral("-f"), QStringLiteral("-c"), pasta_ + QStringLiteral("/cupsd.conf"),
                    QStringLiteral("-s"), pasta_ + QStringLiteral("/cups-files.conf")});
  if (!processo_->waitForStarted(5000)) return falhar(QStringLiteral("cupsd não pôde ser iniciado"));
  QDeadlineTimer prazo(15000);
  // A started process may not be listening yet, so the port is probed for up to 15 s, giving up
  // early if cupsd exits.
  while (!aceitaConexao(porta_)) {
    if (processo_->state() != QProcess::Running || prazo.hasExpired()) {
      const QString log = QString::fromLocal8Bit(processo_->readAll() + readFile(pasta_ + "/log/error_log"));
      return falhar(QStringLiteral("cupsd não respondeu na porta %1: %2").arg(porta_).arg(log.trimmed()));
    }
    QThread::msleep(50);
  }
  // The flag tells a variable set to empty from one not set, which the saved bytes alone cannot.
  tinhaServidor_ = qEnvironmentVariableIsSet("CUPS_SERVER");
  servidorAnterior_ = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", servidor().toUtf8());
  return true;
}

}  // namespace zuntest
