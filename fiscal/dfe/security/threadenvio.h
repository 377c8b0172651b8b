#pragma once
// Worker of a timed send: runs one transport's send inside the facade's send lock.
#include <QString>
#include <memory>
#include <mutex>

#include "fiscal/dfe/security/seguranca.h"

class TDFeSendThread {
 public:
  // Starts at once. Refuses a missing facade, an empty XML or an empty URL.
  TDFeSendThread(TDFeSSL* aDFeSSL, const TDFeSSLHttpClassOf& classeHttp, std::shared_ptr<std::mutex> trava,
                 const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                 const QString& mimeType);
  // Waits for a worker that was not abandoned.
  ~TDFeSendThread();

  QByteArray Response() const;
  QString ExceptMessage() const;
  bool Done() const;
  // Waits for the end of the worker.
  void Esperar();
  // Abandons the worker: it frees itself when its transfer ends; a running send is told to stop.
  void Abort();

  struct Estado;

 private:
  std::shared_ptr<Estado> FEstado;
  bool FAbandonado = false;
};
