#pragma once
// The remote service of the interstate rate table: it answers a query over its ESTADOS table
// with rows of named values. The program reaches it over HTTPS; tests give their own.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// Told of the bytes received so far (and the total, 0 while unknown) while a form waits on the
// service; returning false cancels the call.
using TProgressoServico = std::function<bool(qint64 recebidos, qint64 total)>;

class IServicoTabelaAliquotas {
 public:
  virtual ~IServicoTabelaAliquotas() = default;
  // Checks that the service answers; false when it cannot be reached or refuses the login.
  virtual bool Conectar() = 0;
  // The rows of the query, each a map of column name (upper case) to value.
  virtual QList<QVariantMap> Consultar(const QString& sql) = 0;
  TProgressoServico Progresso;
};

// True when the name is one of the rate columns of ESTADOS ("AL" and a state's letters, or
// "ALIM"), the fixed list the download fills; a name made from outside text is checked here
// before it goes into a statement.
bool ColunaAliquotaEstados(const QString& coluna);

// Connection settings of the service (workstation settings of the "config" key).
struct TConfServicoAliquotas {
  // Host name or address; "http://" before it asks for plain HTTP, anything else is HTTPS.
  QString Servidor;
  int Porta = 7073;
  QString Caminho;  // URL path of the service program on the server
  QString Usuario;
  QString Senha;
  // As the fiscal engine's web services: seconds, so that an import never hangs on a dead server.
  long TempoLimiteMs = 5000;
  // Certificates trusted for the server (file or folder); empty: the system's store.
  QString ArquivoCAs;
  QString Url() const;
  bool Https() const;
};

// The HTTP client: POSTs the query text (UTF-8) to the service's URL with the login as basic
// authentication, and reads back a JSON array of objects. The server's certificate is always
// verified, and a login is never sent over plain HTTP.
class TServicoAliquotasHttp : public IServicoTabelaAliquotas {
 public:
  explicit TServicoAliquotasHttp(TConfServicoAliquotas conf) : conf_(std::move(conf)) {}
  bool Conectar() override;
  QList<QVariantMap> Consultar(const QString& sql) override;

 private:
  // Sends one request; returns the HTTP status (0 when nothing answered) and fills the body.
  // Raises when the login would travel in the clear or the call was cancelled.
  long envia(const QByteArray& corpo, QByteArray& resposta);
  TConfServicoAliquotas conf_;
};
