#pragma once
// A private Firebird server for tests that must go "through the server": it listens on a
// free loopback port with a configuration, security database and lock folder of its own
// (SYSDBA's password is password()), and is stopped when the object goes away.
//
//   zuntest::FirebirdServer srv;
//   if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "sem servidor Firebird";
//   ASSERT_TRUE(srv.start()) << srv.error().toStdString();
//   ... Server = "127.0.0.1/" + QString::number(srv.port()) ...
#include <QProcess>
#include <QString>
#include <memory>

namespace zuntest {

class FirebirdServer {
 public:
  FirebirdServer() = default;
  ~FirebirdServer();
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  // Whether this machine can run one: the server program and the system's security database
  // (read as a template) are there and readable. Tests skip when not.
  static bool available();

  // Starts the server and waits until it accepts connections; false (see error()) when the
  // server program or the system's security database is not available.
  bool start();
  void stop();
  bool running() const;
  int port() const { return port_; }
  QString password() const { return QStringLiteral("quillfern"); }
  // The "host/port" text of a Firebird Server line.
  QString server() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }
  const QString& error() const { return error_; }
  const QString& folder() const { return dir_; }

 private:
  std::unique_ptr<QProcess> proc_;
  QString dir_;
  QString error_;
  int port_ = 0;
};

}  // namespace zuntest
