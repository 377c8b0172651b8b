#pragma once
// Starts the FTP stand-in (ftp_standin.py) on a free loopback port for one test: one account
// over a root folder the test fills, plain FTP or explicit TLS, and a log of every control
// connection and command received.
//
//   zuntest::FtpStandIn s;
//   ASSERT_TRUE(s.Iniciar(raiz));           // user "zun", password Senha()
//   ... ftp://127.0.0.1:<s.Porta()>/www/down/ ...;  s.Comandos("RETR") ...
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <memory>

namespace zuntest {

class FtpStandIn {
 public:
  enum class Tls {
    Nenhum,   // plain FTP only (AUTH TLS refused)
    CaTeste,  // explicit TLS offered, certificate of the test CA naming 127.0.0.1
    OutraCa   // explicit TLS offered, certificate of another CA
  };

  FtpStandIn() = default;
  ~FtpStandIn();
  FtpStandIn(const FtpStandIn&) = delete;
  FtpStandIn& operator=(const FtpStandIn&) = delete;

  // root: the folder the account sees as "/". bytesPorSegundo > 0 throttles every data transfer.
  bool Iniciar(const QString& raiz, Tls tls = Tls::Nenhum, int bytesPorSegundo = 0, QString* erro = nullptr);
  void Parar();
  // From the next Iniciar: the server does not tell a file's size (SIZE refused).
  void SemTamanho(bool sem) { semTamanho_ = sem; }

  int Porta() const { return porta_; }
  static QString Usuario() { return QStringLiteral("zun"); }
  static QString Senha() { return QStringLiteral("s3nha-do-ftp"); }
  // "ftp://127.0.0.1:<port>/" followed by the path (no leading slash needed).
  QString Url(const QString& caminho = {}) const;

  // Every log record so far, in order: conn (control connection, from 1), ip, cmd, arg, tls.
  // "CONNECT" opens a control connection; "LOGIN"/"LOGIN_FAILED" follow PASS.
  QJsonArray Registro() const;
  // The records of one command (upper case), in order.
  QJsonArray Comandos(const QString& comando) const;
  // The number of control connections made so far.
  int Conexoes() const { return int(Comandos(QStringLiteral("CONNECT")).size()); }

 private:
  std::unique_ptr<QProcess> proc_;
  QString dir_;
  int porta_ = 0;
  bool semTamanho_ = false;
};

}  // namespace zuntest
