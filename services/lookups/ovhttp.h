#pragma once
// The synchronous HTTP client under the online lookups (postal code, company registry,
// tax-burden table): a fixed accept-charset line, a hook that may rewrite the URL, time-outs,
// redirects followed by its own rules, UTF-8 detection, optional entity decoding, the answer as
// text lines and one exception with a detailed message. Requests block the calling thread and
// show the wait cursor meanwhile.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/excecoes.h"

namespace zun::net {
class TTransferenciaCurl;
}

// The lines of a text as a string list loads them: CR LF, CR or LF end a line, and a final break
// adds no empty line.
QStringList LinhasDoTexto(const QString& texto);

// Raised for every final answer other than 200, and when nothing answered.
class EOvHTTPError : public EOvException {
 public:
  using EOvException::EOvException;
};

// The request and the last answer of the client.
struct THTTPSend {
  QList<QByteArray> Headers;                       // request header lines ("Name: value")
  QByteArray Document;                             // request body; after a request, the answer's bytes
  QString MimeType = QStringLiteral("text/html");  // Content-Type of a request body
  QList<QByteArray> Cookies;  // cookies of the caller ("name=value"), besides the kept ones
  int ResultCode = 0;
  QString ResultString;               // the answer's reason phrase
  QList<QByteArray> ResponseHeaders;  // the answer's header lines
  int SockErrorCode = 0;              // the transport's error code (0: the transfer completed)
  QString SockErrorText;
  // Empties the request's headers, body and cookies (the answer code stays).
  void Clear();
};

class TOvHTTP : public QObject {
  Q_OBJECT
 public:
  explicit TOvHTTP(QObject* dono = nullptr);
  ~TOvHTTP() override;

  QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  bool ParseText = false;  // decode HTML and XML entities in the answer
  bool IsUTF8 = false;     // take every answer as UTF-8 without looking
  int TimeOut = 90000;     // ms; the connect and inactivity time-outs when above 0
  // Certificates trusted for HTTPS servers (file or folder); empty: the system's store.
  QString ArquivoCAs;
  std::function<void(QString& url)> OnAntesAbrirHTTP;

  THTTPSend HTTPSend;
  QStringList RespHTTP;  // the last answer's text, one line per entry
  QString URL;           // the URL of the last request, after redirects

  void HTTPGet(const QString& url);
  // POSTs whatever body and headers the caller put into HTTPSend.
  void HTTPPost(const QString& url);
  void HTTPPost(const QString& url, const QByteArray& dados);
  void HTTPPut(const QString& url);
  void HTTPMethod(const QString& metodo, const QString& url);

  // The trimmed rest of the first answer header line beginning with `nome` ("Location:"),
  // compared case-sensitively; empty when there is none.
  QString GetHeaderValue(const QString& nome) const;
  // A query-string value: trimmed, reduced to the ANSI code page and percent-encoded.
  static QString AjustaParam(const QString& texto);
  // Copies the proxy of the environment (https_proxy, http_proxy, all_proxy) into the four
  // proxy properties.
  void LerConfiguracoesProxy();
  // The host, port, user and password of a proxy text ("http=host:port;https=..." or
  // "user:password@host:port", with or without a scheme).
  static void InterpretarProxy(const QString& texto, QString& host, QString& porta, QString& usuario,
                               QString& senha);

  // The URL a redirect location leads to from `url`: absolute ("//", http/https/ftp "://",
  // "www."), host-relative ("/x") or path-relative ("x"). Empty when the location may not be
  // followed (another scheme than http and https).
  static QString ResolverRedirecionamento(const QString& url, const QString& localizacao);

 protected:
  // The text of the last answer (decoded), as it went into RespHTTP.
  QString TextoResposta() const { return texto_; }

 private:
  void enviar(const QByteArray& metodo);
  std::unique_ptr<zun::net::TTransferenciaCurl> transferencia_;
  QString texto_;
};
