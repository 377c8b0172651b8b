/*
 * Drives a Python FTP server script as a child process and reads back what it logged. The options
 * become command-line arguments, the port comes from what the process announces, and the log is a
 * file of one JSON object per line in a temporary folder.
 */
#include "ftpstandin.h"

#include <QJsonDocument>

#include "standincerts.h"
#include "testenv.h"

namespace zuntest {

FtpStandIn::~FtpStandIn() { Parar(); }

bool FtpStandIn::Iniciar(const QString& raiz, Tls tls, int bytesPorSegundo, QString* erro) {
  Parar();
  dir_ = makeTempDir(QStringLiteral("ftpstandin"));
  QStringList args{supportDir() + QStringLiteral("/ftp_standin.py"),
                   QStringLiteral("--root"),
                   raiz,
                   QStringLiteral("--user"),
                   Usuario(),
                   QStringLiteral("--password"),
                   Senha(),
                   QStringLiteral("--log"),
                   dir_ + QStringLiteral("/log.jsonl"),
                   QStringLiteral("--lifetime"),
                   QStringLiteral("300")};
  // OutraCa presents the foreign certificate and key; the other TLS modes present the server pair.
  if (tls != Tls::Nenhum) {
    const StandInCerts& c = standInCerts();
    args << QStringLiteral("--cert") << (tls == Tls::OutraCa ? c.foreignPem : c.serverPem)
         << QStringLiteral("--key") << (tls == Tls::OutraCa ? c.foreignKey : c.serverKey);
  }
  if (bytesPorSegundo > 0) args << QStringLiteral("--rate") << QString::number(bytesPorSegundo);
  if (semTamanho_) args << QStringLiteral("--no-size");
  proc_ = std::make_unique<QProcess>();
  proc_->start(systemPython(), args);
  porta_ = portaAnunciada(*proc_);
  if (porta_ > 0) return true;
  // Without a port the start has failed; waiting for the exit lets the error output arrive before
  // Parar() discards the process.
  proc_->waitForFinished(5000);
  if (erro) *erro = QString::fromUtf8(proc_->readAllStandardError());
  Parar();
  return false;
}

// Leaves dir_ set, so the log can still be read after the server has stopped.
void FtpStandIn::Parar() {
  if (proc_) {
    proc_->kill();
    proc_->waitForFinished(5000);
    proc_.reset();
  }
  porta_ = 0;
}

QString FtpStandIn::Url(const QString& caminho) const {
  return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(porta_).arg(caminho);
}

QJsonArray FtpStandIn::Registro() const {
  QJsonArray out;
  // The split yields an empty piece after a final newline, which is skipped.
  for (const QByteArray& l : readFile(dir_ + QStringLiteral("/log.jsonl")).split('\n'))
    if (!l.trimmed().isEmpty()) out.append(QJsonDocument::fromJson(l).object());
  return out;
}

// Rereads the log on each call and keeps the entries whose "cmd" matches exactly, case included,
// in log order.
QJsonArray FtpStandIn::Comandos(const QString& comando) const {
  QJsonArray out;
  for (const QJsonValue& v : Registro())
    if (v.toObject().value(QStringLiteral("cmd")).toString() == comando) out.append(v);
  return out;
}

}  // namespace zuntest
