#pragma once
// Loopback SMTP sink for the mail tests (smtp_sink.py on 127.0.0.1): plain, STARTTLS or
// implicit TLS with a certificate of a test CA made at run time, optional login, and every
// message kept for the test to read back, raw and as parsed by Python's email package.
#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuntest {

struct SmtpSinkOptions {
  QString mode = QStringLiteral("plain");  // "plain", "starttls" or "implicit"
  QString user;                            // login required when set
  QString password;
  bool dsn = false;      // offer delivery status notification
  QStringList failRcpt;  // recipients refused with 550
  int failData = 0;      // first N messages refused with 451
};

class SmtpSink {
 public:
  explicit SmtpSink(SmtpSinkOptions options = {});
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // Starts the server; false with *erro filled when it cannot.
  bool start(QString* erro = nullptr);
  int port() const { return port_; }
  QString portText() const { return QString::number(port_); }
  // The PEM file of the CA that signed the server certificate (for TLS modes).
  QString caFile() const;

  int messageCount() const;
  // 1-based: the message as the server received it.
  QByteArray rawMessage(int n) const;
  // 1-based: mail_from, rcpt_tos, notify, tls, authenticated.
  QJsonObject envelope(int n) const;
  // 1-based: subject, from, to, cc, reply_to, headers, defects and the part tree, each leaf
  // with content_type, charset, disposition, filename, content_id, description and payload_b64.
  QJsonObject parsed(int n) const;

 private:
  SmtpSinkOptions options_;
  QString dir_;
  int port_ = 0;
  std::unique_ptr<QProcess> process_;
};

// Test CA and a server certificate for 127.0.0.1 and localhost, made once per process.
struct SmtpTestCerts {
  QString caFile, certFile, keyFile;
  QString erro;
};
const SmtpTestCerts& smtpTestCerts();

// The payload of a parsed leaf part, decoded from its base64.
QByteArray parsedPayload(const QJsonObject& leaf);

}  // namespace zuntest
