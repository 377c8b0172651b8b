/*
 * Runs smtp_sink.py as a child process and reads the mail it received from files in a temporary
 * folder. Starting it turns the options into arguments, adds a certificate for the TLS modes, and
 * waits for a "PORT n" line on the child's output to learn where to connect. Messages are then
 * found as msg-N.eml and msg-N.json, so reading them needs no further talk with the server. The
 * port is usable only after a successful start, and destroying the sink ends the child before its
 * folder is removed.
 */
#include "smtp_sink.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "testenv.h"

namespace zuntest {

namespace {

// The certificates have a folder of their own because they are shared by the sinks of the process
// and must outlive each of them.
QString certDir() {
  static const QString dir = makeTempDir(QStringLiteral("zun-smtp-certs"));
  return dir;
}

// Runs openssl three times in a fixed order: the CA, the server's request, then the signature that
// needs both. The first failure stops the rest and is reported in erro. The paths are filled in
// even then, so check erro before using them.
SmtpTestCerts makeCerts() {
  SmtpTestCerts c;
  const QString d = certDir();
  c.caFile = d + QStringLiteral("/ca.crt");
  c.certFile = d + QStringLiteral("/server.crt");
  c.keyFile = d + QStringLiteral("/server.key");
  const QString caKey = d + QStringLiteral("/ca.key");
  const QString csr = d + QStringLiteral("/server.csr");
  const QString ext = d + QStringLiteral("/server.ext");
  writeFile(ext,
            "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
  const QList<QStringList> steps = {
      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", c.caFile, "-days", "3",
       "-subj", "/CN=ZunNfe SMTP Test CA"},
      {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", c.keyFile, "-out", csr, "-subj", "/CN=localhost"},
      {"x509", "-req", "-in", csr, "-CA", c.caFile, "-CAkey", caKey, "-CAcreateserial", "-out", c.certFile,
       "-days", "3", "-extfile", ext},
  };
  for (const QStringList& args : steps) {
    const ProcessResult r = run(QStringLiteral("openssl"), args);
    if (r.exitCode != 0) {
      c.erro = QStringLiteral("openssl falhou: ") + QString::fromLocal8Bit(r.err);
      return c;
    }
  }
  return c;
}

}  // namespace

// The static is initialised once, so a failure is kept too: later calls return the same erro and
// do not try again.
const SmtpTestCerts& smtpTestCerts() {
  static const SmtpTestCerts certs = makeCerts();
  return certs;
}

// A leaf without payload_b64 gives an empty array.
QByteArray parsedPayload(const QJsonObject& leaf) {
  return QByteArray::fromBase64(leaf.value(QStringLiteral("payload_b64")).toString().toLatin1());
}

SmtpSink::SmtpSink(SmtpSinkOptions options) : options_(std::move(options)) {
  dir_ = makeTempDir(QStringLiteral("zun-smtp-sink"));
}

SmtpSink::~SmtpSink() {
  if (process_) {
    // The child sees the end of its standard input and gets five seconds to finish by itself
    // before it is killed. The folder is removed after that, when the server should no longer be
    // writing there.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  QDir(dir_).removeRecursively();
}

QString SmtpSink::caFile() const { return smtpTestCerts().caFile; }

bool SmtpSink::start(QString* erro) {
  QStringList args = {supportDir() + QStringLiteral("/smtp_sink.py"),
                      QStringLiteral("serve"),
                      QStringLiteral("--dir"),
                      dir_,
                      QStringLiteral("--mode"),
                      options_.mode};
  // A plain sink asks for no certificates, so its tests do not depend on openssl.
  if (options_.mode != QLatin1String("plain")) {
    const SmtpTestCerts& c = smtpTestCerts();
    if (!c.erro.isEmpty()) {
      if (erro) *erro = c.erro;
      return false;
    }
    args << QStringLiteral("--cert") << c.certFile << QStringLiteral("--key") << c.keyFile;
  }
  if (!options_.user.isEmpty())
    args << QStringLiteral("--user") << options_.user << QStringLiteral("--password") << options_.password;
  if (options_.dsn) args << QStringLiteral("--dsn");
  for (const QString& r : options_.failRcpt) args << QStringLiteral("--fail-rcpt") << r;
  if (options_.failData > 0) args << QStringLiteral("--fail-data") << QString::number(options_.failData);

  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  process_->start(systemPython(), args);
  if (!process_->waitForStarted(10000)) {
    if (erro) *erro = QStringLiteral("python3 não iniciou");
    return false;
  }
  QByteArray saida;
  // The line may arrive in pieces, so output is collected up to the first line break. The 20
  // seconds apply to each wait, not to the whole loop.
  while (!saida.contains('\n')) {
    if (!process_->waitForReadyRead(20000)) {
      if (erro)
        *erro = QStringLiteral("o servidor SMTP de teste não respondeu: ") +
                QString::fromLocal8Bit(process_->readAllStandardError());
      return false;
    }
    saida += process_->readAllStandardOutput();
  }
  const QByteArray linha = saida.left(saida.indexOf('\n')).trimmed();
  // Some other first line is taken as the server's explanation and handed to the caller.
  if (!linha.startsWith("PORT ")) {
    if (erro) *erro = QString::fromLocal8Bit(linha);
    return false;
  }
  // "PORT 2525" gives 2525. Text that is not a number converts to 0, which makes start return
  // false.
  port_ = linha.mid(5).toInt();
  return port_ > 0;
}

int SmtpSink::messageCount() const {
  // Counts the .eml files alone, so the .json file beside a message does not count it twice.
  return static_cast<int>(QDir(dir_).entryList({QStringLiteral("msg-*.eml")}, QDir::Files).size());
}

QByteArray SmtpSink::rawMessage(int n) const { return readFile(dir_ + QStringLiteral("/msg-%1.eml").arg(n)); }

// A missing file or invalid JSON gives an empty object.
QJsonObject SmtpSink::envelope(int n) const {
  return QJsonDocument::fromJson(readFile(dir_ + QStringLiteral("/msg-%1.json").arg(n))).object();
}

// Starts a second, short-lived Python process on the stored file, so the running server is not
// involved. If its output is not JSON the result is empty.
QJsonObject SmtpSink::parsed(int n) const {
  const ProcessResult r =
      run(systemPython(), {supportDir() + QStringLiteral("/smtp_sink.py"), QStringLiteral("parse"),
                           dir_ + QStringLiteral("/msg-%1.eml").arg(n)});
  return QJsonDocument::fromJson(r.out).object();
}

}  // namespace zuntest
