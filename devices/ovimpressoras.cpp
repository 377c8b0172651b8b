// Print queues of the print server (CUPS_SERVER or the system's) and raw jobs sent to them.
#include <cups/cups.h>

#include <QMutex>

#include "devices/ovportas.h"

namespace {

// The server named by CUPS_SERVER when the call is made: libcups keeps the first one it read,
// so a change of the variable is passed on.
void acompanharServidor() {
  static QMutex mutex;
  static QByteArray ultimo;
  static bool lido = false;
  QMutexLocker trava(&mutex);
  const QByteArray atual = qgetenv("CUPS_SERVER");
  if (lido && atual == ultimo) return;
  lido = true;
  ultimo = atual;
  cupsSetServer(nullptr);
}

}  // namespace

namespace {

// The server's queues in its order, and its default queue.
QStringList filasDoServidor(QString* padrao) {
  acompanharServidor();
  cups_dest_t* destinos = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
  QStringList filas;
  for (int i = 0; i < n; ++i) {
    if (destinos[i].instance) continue;
    filas << QString::fromUtf8(destinos[i].name);
    if (padrao && destinos[i].is_default) *padrao = filas.last();
  }
  cupsFreeDests(n, destinos);
  return filas;
}

}  // namespace

QStringList ImpressorasInstaladas() { return filasDoServidor(nullptr); }

QString ImpressoraPadrao() {
  QString padrao;
  filasDoServidor(&padrao);
  return padrao;
}

void EnviarTrabalhoRaw(const QString& fila, const QString& documento, const QByteArray& dados) {
  acompanharServidor();
  const QByteArray nome = fila.toUtf8();
  const QByteArray titulo = documento.toUtf8();
  const int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), titulo.constData(), 0, nullptr);
  if (trabalho <= 0) throw EOvPorta(QStringLiteral("Impressora não encontrada [%1]").arg(fila));
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, titulo.constData(), CUPS_FORMAT_RAW,
                        1) != HTTP_STATUS_CONTINUE) {
    const QString msg = QString::fromUtf8(cupsLastErrorString());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), trabalho, 0);
    throw EOvPorta(msg);
  }
  const http_status_t escrito = cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), dados.size());
  const ipp_status_t fim = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
  if (escrito != HTTP_STATUS_CONTINUE || fim > IPP_STATUS_OK_CONFLICTING)
    throw EOvPorta(QString::fromUtf8(cupsLastErrorString()));
}
