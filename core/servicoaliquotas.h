#pragma once
// The remote service of the interstate rate table: it answers a query over its ESTADOS table
// with rows of named values. The program reaches it over HTTP; tests give their own.
#include <QList>
#include <QString>
#include <QVariantMap>

class IServicoTabelaAliquotas {
 public:
  virtual ~IServicoTabelaAliquotas() = default;
  // Checks that the service answers; false when it cannot be reached or refuses the login.
  virtual bool Conectar() = 0;
  // The rows of the query, each a map of column name (upper case) to value.
  virtual QList<QVariantMap> Consultar(const QString& sql) = 0;
};

// Connection settings of the service (workstation settings of the "config" key).
struct TConfServicoAliquotas {
  QString Servidor;  // host name or address
  int Porta = 7073;
  QString Caminho;  // URL path of the service program on the server
  QString Usuario;
  QString Senha;
  long TempoLimiteMs = 800000;
  QString Url() const;
};

// The HTTP client: POSTs the query text (UTF-8) to the service's URL with the login as basic
// authentication, and reads back a JSON array of objects.
class TServicoAliquotasHttp : public IServicoTabelaAliquotas {
 public:
  explicit TServicoAliquotasHttp(TConfServicoAliquotas conf) : conf_(std::move(conf)) {}
  bool Conectar() override;
  QList<QVariantMap> Consultar(const QString& sql) override;

 private:
  // Sends one request; returns the HTTP status (0 when nothing answered) and fills the body.
  long envia(const QByteArray& corpo, QByteArray& resposta, QString& erro);
  TConfServicoAliquotas conf_;
};
