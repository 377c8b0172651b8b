// Worker of a timed send.
#include "fiscal/dfe/security/threadenvio.h"

#include <thread>

// Runs one HTTP send on its own thread so that the caller can stop waiting for it. The constructor
// fills the shared state and starts Executar; the caller polls Done, then joins through Esperar or
// lets go through Abort. Object and thread both own the state, so a detached worker keeps its
// transport and texts. The mutex m guards results and flags, while trava admits one send at a
// time.
struct TDFeSendThread::Estado {
  mutable std::mutex m;
  std::unique_ptr<TDFeSSLHttpClass> http;
  std::shared_ptr<std::mutex> trava;
  QByteArray conteudoXML, response;
  QString url, soapAction, mimeType;
  QString exceptMessage;
  bool httpDone = true;
  bool terminado = false;
  bool abortado = false;
  std::thread thread;
};

static void Executar(std::shared_ptr<TDFeSendThread::Estado> e) {
  {
    std::lock_guard<std::mutex> g(e->m);
    e->httpDone = false;
    e->response.clear();
    e->exceptMessage.clear();
  }
  try {
    std::lock_guard<std::mutex> envio(*e->trava);
    bool abandonado;
    {
      std::lock_guard<std::mutex> g(e->m);
      abandonado = e->abortado;
    }
    // A worker given up while it waited for the lock does not send any more.
    if (!abandonado) {
      const QByteArray r = e->http->Enviar(e->conteudoXML, e->url, e->soapAction, e->mimeType);
      std::lock_guard<std::mutex> g(e->m);
      e->response = r;
    }
    // Locks m anew: the guard above ended with its block, and std::mutex cannot be locked twice by
    // one thread.
    std::lock_guard<std::mutex> g(e->m);
    e->httpDone = true;
  } catch (const EOvException& ex) {
    std::lock_guard<std::mutex> g(e->m);
    e->exceptMessage = ex.Message();
    e->httpDone = true;
  } catch (const std::exception& ex) {
    std::lock_guard<std::mutex> g(e->m);
    e->exceptMessage = QString::fromUtf8(ex.what());
    e->httpDone = true;
  }
  std::lock_guard<std::mutex> g(e->m);
  e->terminado = true;
}

TDFeSendThread::TDFeSendThread(TDFeSSL* aDFeSSL, const TDFeSSLHttpClassOf& classeHttp,
                               std::shared_ptr<std::mutex> trava, const QByteArray& conteudoXML,
                               const QString& url, const QString& soapAction, const QString& mimeType) {
  if (!aDFeSSL || conteudoXML.isEmpty() || url.isEmpty() || !classeHttp || !trava)
    throw EOvDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
  FEstado = std::make_shared<Estado>();
  FEstado->trava = std::move(trava);
  FEstado->conteudoXML = conteudoXML;
  FEstado->url = url;
  FEstado->soapAction = soapAction;
  FEstado->mimeType = mimeType;
  FEstado->http.reset(classeHttp(aDFeSSL));
  // Started last, because the worker reads the request fields without locking m.
  FEstado->thread = std::thread(Executar, FEstado);
}

TDFeSendThread::~TDFeSendThread() {
  if (!FAbandonado) Esperar();
}

QByteArray TDFeSendThread::Response() const {
  std::lock_guard<std::mutex> g(FEstado->m);
  return FEstado->response;
}

QString TDFeSendThread::ExceptMessage() const {
  std::lock_guard<std::mutex> g(FEstado->m);
  return FEstado->exceptMessage;
}

bool TDFeSendThread::Done() const {
  std::lock_guard<std::mutex> g(FEstado->m);
  // A non-empty answer or error counts before the thread has ended; terminado covers an empty
  // answer.
  return FEstado->terminado || !FEstado->response.isEmpty() || !FEstado->exceptMessage.isEmpty();
}

void TDFeSendThread::Esperar() {
  // The joinable test lets the destructor call this again after the caller has already joined.
  if (FEstado->thread.joinable()) FEstado->thread.join();
}

void TDFeSendThread::Abort() {
  bool emAndamento;
  {
    std::lock_guard<std::mutex> g(FEstado->m);
    // Stops a worker still waiting for trava; Abortar below is for a request in progress.
    FEstado->abortado = true;
    emAndamento = !FEstado->httpDone;
    if (emAndamento) FEstado->httpDone = true;
  }
  if (emAndamento) FEstado->http->Abortar();
  FAbandonado = true;
  // The worker keeps its state alive and ends on its own.
  if (FEstado->thread.joinable()) FEstado->thread.detach();
}
