#pragma once
// SMTP client of the mail component. libcurl opens the connection and logs in (greeting,
// EHLO, STARTTLS, AUTH, with the server certificate always verified); the envelope and the
// message then go as plain SMTP commands over that same connection, one step at a time, so
// that the component can report and retry each step.
#include <QByteArray>
#include <QString>
#include <QStringList>

class TSMTPSend {
 public:
  TSMTPSend();
  ~TSMTPSend();
  TSMTPSend(const TSMTPSend&) = delete;
  TSMTPSend& operator=(const TSMTPSend&) = delete;

  QString TargetHost;
  QString TargetPort = QStringLiteral("25");
  QString UserName;
  QString Password;
  bool FullSSL = false;  // TLS from the moment of connection
  bool AutoTLS = false;  // STARTTLS when the server offers it
  int Timeout = 0;       // ms for each answer; 0: one minute
  int ConnectTimeout = 0;
  QString CAFile;     // certificates trusted for the server; empty: the system's store
  QString DSNNotify;  // NOTIFY parameter of RCPT (e.g. "SUCCESS,FAILURE"); empty: none
  // Set once a message text was handed over: the server has closed that transaction (even
  // when it refused the text), so another try needs MAIL FROM and RCPT TO again.
  bool TransacaoEncerrada = false;

  // Each step returns true on the expected answer; the answer stays in the fields below.
  bool Login();
  bool MailFrom(const QString& endereco);
  bool MailTo(const QString& endereco);
  bool MailData(const QByteArray& mensagem);
  bool Logout();
  void Close();
  bool Connected() const { return curl_ != nullptr; }

  // Extensions the server listed after the last EHLO (without the "250" prefixes).
  const QStringList& ESMTPcap() const { return capacidades_; }
  bool FindCap(const QString& nome) const;
  int ResultCode() const { return codigo_; }
  // The server's last answer, every line; when there was none, the connection's error text.
  QString FullResult() const;

  // Used by libcurl's trace callback; keeps only what the server said.
  void traceIn(const char* dados, size_t n);
  void traceOut(const char* dados, size_t n);

 private:
  void* curl_ = nullptr;
  QStringList resposta_;
  QStringList capacidades_;
  QString erro_;
  QByteArray pendente_;
  int codigo_ = 0;
  bool novaResposta_ = true;
  bool emEhlo_ = false;
  char bufferErro_[256] = {};

  bool comando(const QByteArray& linha, int esperado);
  bool enviar(const QByteArray& dados);
  bool lerResposta();
  bool aguardar(bool leitura);
  int prazo() const { return Timeout > 0 ? Timeout : 60000; }
};
