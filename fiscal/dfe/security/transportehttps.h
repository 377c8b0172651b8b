#pragma once
// HTTPS transport of the security facade over libcurl: POST of one SOAP envelope with the
// client certificate, proxy and time-outs of the facade. Serves every value of SSLHttpLib
// (settings copied from Windows installations keep working). The server's certificate is
// always verified (the facade's ArquivoCAsHTTP, else the system's authorities), TLS 1.2 or later.
#include <atomic>

#include "fiscal/dfe/security/seguranca.h"

class TDFeHttpCurl : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpCurl(TDFeSSL* aDFeSSL);
  QString ClassName() const override { return QStringLiteral("TDFeHttpCurl"); }

  int HTTPResultCode() const override { return FHTTPResultCode; }
  int InternalErrorCode() const override { return FInternalErrorCode; }
  void ConfigurarHTTP(const QString& url, const QString& soapAction, const QString& mimeType) override;
  // The envelope's bytes are posted as they are; the answer's bytes come back as received.
  QByteArray Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                    const QString& mimeType) override;
  void Abortar() override { FAbortar = true; }

  // Headers of the last request as sent (for the log of a support session).
  const QList<QByteArray>& CabecalhosEnviados() const { return FCabecalhos; }

 private:
  void VerificarSuporteSSLType() const;

  QString FMimeType, FSoapAction;
  QList<QByteArray> FCabecalhos;
  std::atomic<int> FHTTPResultCode{0};
  std::atomic<int> FInternalErrorCode{0};
  std::atomic<bool> FAbortar{false};
};

// Makes the libcurl transport the one of every SSLHttpLib value of the facade. The DF-e
// component calls it; idempotent.
void RegistrarTransporteHttpCurl();
// The common failure text of the transports: internal code, HTTP status and URL.
QString MensagemErroHttp(int erroInterno, int erroHttp, const QString& url, const QString& detalhe);
