/*
 * Keeps a text file of the sends whose outcome is unknown, one line for each pair of document key
 * and type. Reservar adds entries, AnotarRecibo completes them with the batch's receipt and
 * Remover drops them once the outcome is known. These changes go through Alterar, which locks,
 * reads, changes and rewrites the file, while queries read it without the lock. An object holds
 * paths only and no list, so separate instances and processes work on the same state.
 */
#include "fiscal/dfe/services/enviossemresposta.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include "base/arquivoatomico.h"
#include "fiscal/dfe/security/seguranca.h"
#include "fiscal/util/ovdfeexception.h"

namespace {

// The lock is held for a read and a rewrite only; a holder that died leaves a stale lock file,
// taken over after this long.
constexpr int kEsperaTravaMs = 20000;
constexpr int kTravaAntigaMs = 60000;

// The leading '#' makes LerSemTrava skip this line. The column order must match both the writing
// in Alterar and the indexes used for reading.
const QString kCabecalho = QStringLiteral("# chave\ttipo\tlote\trecibo\tdata-hora");

}  // namespace

// The sequence number is part of the type, so two events of one kind for the same note are
// separate entries: "110111" with 1 gives "Evento-110111-1".
QString TEnviosSemResposta::TipoEvento(const QString& tpEvento, int nSeqEvento) {
  return QStringLiteral("Evento-%1-%2").arg(tpEvento).arg(nSeqEvento);
}

// True only for libcurl failures that come before the request is sent, which lets Envia release
// the notes. Others, such as a timeout (28), can strike after the request arrived, so they count
// as unknown.
bool EnvioNaoSaiu(const TDFeSSL& ssl) {
  switch (ssl.InternalErrorCode()) {
    case 5:   // the proxy's name did not resolve
    case 6:   // the host's name did not resolve
    case 7:   // no connection
    case 35:  // TLS handshake failed
    case 58:  // the client certificate was refused locally
    case 60:  // the server's certificate did not verify
    case 77:  // the trusted authorities could not be read
      return ssl.HTTPResultCode() == 0;
    default:
      return false;
  }
}

// cleanPath drops a trailing slash, so "notas/" gives "notas/envios-sem-resposta.txt". FPasta must
// be declared before the two paths built from it, since members are initialised in declaration
// order.
TEnviosSemResposta::TEnviosSemResposta(const QString& pasta)
    : FPasta(QDir::cleanPath(pasta.isEmpty() ? QStringLiteral(".") : pasta)),
      FArquivo(FPasta + QStringLiteral("/envios-sem-resposta.txt")),
      FTrava(FPasta + QStringLiteral("/envios-sem-resposta.lock")) {}

// A missing file means an empty record. A file that cannot be opened throws instead, because
// taking it for empty would let a note with unknown outcome be sent again.
QList<TEnvioSemResposta> TEnviosSemResposta::LerSemTrava() const {
  QList<TEnvioSemResposta> r;
  QFile f(FArquivo);
  if (!f.exists()) return r;
  if (!f.open(QIODevice::ReadOnly))
    throw EOvDFeException(QStringLiteral("Não foi possível ler o registro de envios sem resposta %1: %2")
                              .arg(FArquivo, f.errorString()));
  for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    const QString l = linha.trimmed();
    if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
    // The untrimmed line is split, so an empty first column stays empty and does not shift the
    // others. Key and type are required; missing later columns read as empty and the time as
    // invalid.
    const QStringList c = linha.split(QLatin1Char('\t'));
    if (c.size() < 2 || c[0].trimmed().isEmpty()) continue;
    TEnvioSemResposta e;
    e.Chave = c[0].trimmed();
    e.Tipo = c[1].trimmed();
    e.Lote = c.value(2).trimmed();
    e.Recibo = c.value(3).trimmed();
    e.Quando = QDateTime::fromString(c.value(4).trimmed(), Qt::ISODate);
    r << e;
  }
  return r;
}

QList<TEnvioSemResposta> TEnviosSemResposta::Ler() const { return LerSemTrava(); }

bool TEnviosSemResposta::Contem(const QString& chave, const QString& tipo) const {
  for (const TEnvioSemResposta& e : Ler())
    if (e.Chave == chave && e.Tipo == tipo) return true;
  return false;
}

QList<TEnvioSemResposta> TEnviosSemResposta::DaChave(const QString& chave) const {
  QList<TEnvioSemResposta> r;
  for (const TEnvioSemResposta& e : Ler())
    if (e.Chave == chave) r << e;
  return r;
}

// The callback receives the current list and returns whether it changed it; on false nothing is
// written. The lock is released when trava goes out of scope, on exceptions too.
template <typename Alteracao>
void TEnviosSemResposta::Alterar(Alteracao&& alterar) {
  if (!QDir().mkpath(FPasta))
    throw EOvDFeException(
        QStringLiteral("Não foi possível criar a pasta do registro de envios sem resposta: ") + FPasta);
  QLockFile trava(FTrava);
  trava.setStaleLockTime(kTravaAntigaMs);
  if (!trava.tryLock(kEsperaTravaMs))
    throw EOvDFeException(
        QStringLiteral("O registro de envios sem resposta está travado por outro processo: %1").arg(FTrava));
  // Read only once the lock is held, so a change just made by another process is not overwritten.
  QList<TEnvioSemResposta> lista = LerSemTrava();
  if (!alterar(lista)) return;
  // Nothing left unknown: no file.
  if (lista.isEmpty()) {
    if (QFile::exists(FArquivo) && !QFile::remove(FArquivo))
      throw EOvDFeException(QStringLiteral("Não foi possível gravar o registro de envios sem resposta: ") +
                            FArquivo);
    return;
  }
  QByteArray texto = kCabecalho.toUtf8() + '\n';
  for (const TEnvioSemResposta& e : lista)
    texto += QStringList{e.Chave, e.Tipo, e.Lote, e.Recibo, e.Quando.toString(Qt::ISODateWithMs)}
                 .join(QLatin1Char('\t'))
                 .toUtf8() +
             '\n';
  QString erro;
  if (!GravarArquivoAtomico(FArquivo, texto, &erro))
    throw EOvDFeException(QStringLiteral("Não foi possível gravar o registro de envios sem resposta %1: %2")
                              .arg(FArquivo, erro));
}

// All or nothing: with A and B requested and B already listed, B's entry is returned and A is not
// added. An empty result means that all were recorded. Check and insertion share one lock, so two
// processes cannot both reserve the same send.
QList<TEnvioSemResposta> TEnviosSemResposta::Reservar(const QList<TEnvioSemResposta>& envios) {
  QList<TEnvioSemResposta> jaListados;
  Alterar([&](QList<TEnvioSemResposta>& lista) {
    for (const TEnvioSemResposta& novo : envios)
      for (const TEnvioSemResposta& e : lista)
        if (e.Chave == novo.Chave && e.Tipo == novo.Tipo) jaListados << e;
    if (!jaListados.isEmpty()) return false;
    for (TEnvioSemResposta novo : envios) {
      if (!novo.Quando.isValid()) novo.Quando = QDateTime::currentDateTime();
      lista << novo;
    }
    return true;
  });
  return jaListados;
}

// Updates existing entries only; a key that is not listed is not added.
void TEnviosSemResposta::AnotarRecibo(const QStringList& chaves, const QString& tipo, const QString& recibo) {
  Alterar([&](QList<TEnvioSemResposta>& lista) {
    bool mudou = false;
    for (TEnvioSemResposta& e : lista)
      if (e.Tipo == tipo && chaves.contains(e.Chave) && e.Recibo != recibo) {
        e.Recibo = recibo;
        mudou = true;
      }
    return mudou;
  });
}

// Removing an entry that is not there leaves the file alone, so repeated calls do no harm.
void TEnviosSemResposta::Remover(const QString& chave, const QString& tipo) {
  Alterar([&](QList<TEnvioSemResposta>& lista) {
    const qsizetype antes = lista.size();
    lista.removeIf([&](const TEnvioSemResposta& e) { return e.Chave == chave && e.Tipo == tipo; });
    return lista.size() != antes;
  });
}
