#include "platform/instanciaunica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace zun::platform {

TInstanciaUnica::TInstanciaUnica(const QString& nomePrograma, QObject* parent) : QObject(parent) {
  // One name per program and user (the socket lives in the user's runtime folder).
  const QByteArray id = (nomePrograma.toLower() + QLatin1Char('|') + QDir::homePath()).toUtf8();
  nome_ = QStringLiteral("zun-") + nomePrograma.toLower() + QLatin1Char('-') +
          QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(12));
}

TInstanciaUnica::~TInstanciaUnica() = default;

bool TInstanciaUnica::OutraEmExecucao() {
  {
    QLocalSocket s;
    s.connectToServer(nome_);
    if (s.waitForConnected(500)) {
      s.write("ativar\n");
      s.waitForBytesWritten(1000);
      s.disconnectFromServer();
      return true;
    }
  }
  // No one answers: a socket file left by a crashed instance is removed before listening.
  QLocalServer::removeServer(nome_);
  servidor_ = new QLocalServer(this);
  servidor_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!servidor_->listen(nome_)) return false;
  connect(servidor_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* c = servidor_->nextPendingConnection()) {
      connect(c, &QLocalSocket::readyRead, this, [this, c] {
        if (c->readAll().contains("ativar")) Q_EMIT ativacaoSolicitada();
      });
      connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
    }
  });
  return false;
}

}  // namespace zun::platform
