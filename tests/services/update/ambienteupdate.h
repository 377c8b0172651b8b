#pragma once
// What the update tests share: a publisher's key pair made with `openssl`, files signed with
// it, the workstation settings of the update deployment in a scratch settings file, and the
// loopback FTP server's tree.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <functional>

#include "ftpstandin.h"
#include "platform/registroestacao.h"
#include "services/update/configupdate.h"
#include "testenv.h"

namespace zuntest {

// Processes events until `cond` holds; false after `ms`.
inline bool Esperar(const std::function<bool()>& cond, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct ChavesPublicador {
  QString privada, publica;
};

// One key pair per test program (and another, a stranger's, to sign with the wrong key).
inline const ChavesPublicador& Chaves(bool outra = false) {
  static auto fazer = [](const QString& nome) {
    ChavesPublicador c;
    const QString dir = makeTempDir(nome);
    c.privada = dir + QStringLiteral("/chave.pem");
    c.publica = dir + QStringLiteral("/publica.pem");
    run(QStringLiteral("openssl"),
        {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", c.privada});
    run(QStringLiteral("openssl"), {"pkey", "-in", c.privada, "-pubout", "-out", c.publica});
    return c;
  };
  static const ChavesPublicador a = fazer(QStringLiteral("publicador"));
  static const ChavesPublicador b = fazer(QStringLiteral("estranho"));
  return outra ? b : a;
}

// Signs a file as the publisher does: ARQUIVO.sig beside it.
inline bool Assinar(const QString& arquivo, bool outraChave = false) {
  return run(QStringLiteral("openssl"), {"dgst", "-sha256", "-sign", Chaves(outraChave).privada, "-out",
                                         arquivo + QStringLiteral(".sig"), arquivo})
             .exitCode == 0;
}

// Bytes that differ from position to position (a file changed in one byte is told apart).
inline QByteArray Conteudo(qint64 tamanho, char semente = 7) {
  QByteArray b(tamanho, Qt::Uninitialized);
  quint32 x = quint32(semente) * 2654435761u + 1;
  for (qint64 i = 0; i < tamanho; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = char(x >> 16);
  }
  return b;
}

// The deployment's settings in a scratch workstation settings file, pointing at the server.
inline QString ConfigurarAtualizacao(const QString& dir, int porta, bool comChave = true) {
  const QString arquivo = dir + QStringLiteral("/registro.ini");
  zun::platform::TRegistroEstacao::DefinirArquivo(arquivo);
  const QString k = zun::update::ChaveAtualizacao();
  using zun::platform::TRegistroEstacao;
  TRegistroEstacao::GravarValor(k, QStringLiteral("FTP Servidor"), QStringLiteral("127.0.0.1"));
  TRegistroEstacao::GravarValor(k, QStringLiteral("FTP Porta"), QString::number(porta));
  TRegistroEstacao::GravarValor(k, QStringLiteral("FTP Usuario"), FtpStandIn::Usuario());
  TRegistroEstacao::GravarValor(k, QStringLiteral("Chave Publica"), comChave ? Chaves().publica : QString());
  TRegistroEstacao::GravarValor(k, QStringLiteral("Pasta Pacotes"), dir + QStringLiteral("/pacotes/"));
  zun::update::GravaSenhaFtp(FtpStandIn::Senha());
  return arquivo;
}

}  // namespace zuntest
