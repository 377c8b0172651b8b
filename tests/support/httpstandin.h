#pragma once
// Starts the HTTP/HTTPS stand-in (http_standin.py) on a free loopback port for one test and
// reads back the requests it received.
//
//   zuntest::HttpStandIn s;
//   ASSERT_TRUE(s.Iniciar({{"/a", {zuntest::HttpStandIn::Resposta(200, "texto")}}}));
//   ... GET s.Url("/a") ...;  s.Pedidos()[0]["headers"] ...
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <memory>

namespace zuntest {

class HttpStandIn {
 public:
  enum class Tls {
    Nenhum,       // plain HTTP
    CaTeste,      // HTTPS with a certificate of the test CA naming 127.0.0.1 and localhost
    OutraCa,      // HTTPS with a certificate of another CA
    OutroHost,    // HTTPS with a certificate of the test CA naming another host only
    SomenteTls10  // HTTPS offering TLS 1.0 only (test CA)
  };
  using Cabecalhos = QList<QPair<QString, QString>>;

  HttpStandIn() = default;
  ~HttpStandIn();
  HttpStandIn(const HttpStandIn&) = delete;
  HttpStandIn& operator=(const HttpStandIn&) = delete;

  // One answer of a route: status, body (UTF-8), headers, and optional delay and range support.
  static QJsonObject Resposta(int status, const QString& corpo = {}, const Cabecalhos& cabecalhos = {});
  // The same with the body's bytes as they are.
  static QJsonObject RespostaBytes(int status, const QByteArray& corpo, const Cabecalhos& cabecalhos = {});
  // A redirect with the Location header.
  static QJsonObject Redirecionar(int status, const QString& destino);

  // routes: path (with or without query) -> answers used in turn, the last repeating.
  // False (and the reason in *erro) when the stand-in does not start; with SomenteTls10 it
  // also fails when the machine's OpenSSL cannot serve TLS 1.0 (SemTls10() then tells).
  bool Iniciar(const QMap<QString, QList<QJsonObject>>& rotas, Tls tls = Tls::Nenhum, QString* erro = nullptr,
               const QJsonObject& padrao = {});
  void Parar();
  bool SemTls10() const { return semTls10_; }

  int Porta() const { return porta_; }
  // "http://127.0.0.1:<port>" (https for the TLS modes) followed by the path.
  QString Url(const QString& caminho = {}) const;
  // Every request received so far, in order: method, path, headers ([name, value] pairs), body,
  // body_b64, time.
  QJsonArray Pedidos() const;
  // The value of a header of a logged request (case-insensitive name); empty when absent.
  static QString Cabecalho(const QJsonObject& pedido, const QString& nome);
  // The CA file that verifies the HTTPS modes' certificates.
  static QString CaTestePem();

 private:
  std::unique_ptr<QProcess> proc_;
  QString dir_;
  int porta_ = 0;
  bool https_ = false;
  bool semTls10_ = false;
};

}  // namespace zuntest
