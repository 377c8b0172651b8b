#pragma once
// The durable record of sends whose outcome is unknown: a batch, an event or a voiding that
// left for the authority and got no usable answer (time-out, HTTP error, empty or malformed
// answer, a protocol refused). One line per note or event in the file "envios-sem-resposta.txt"
// of the folder of saved files, written before the request leaves and removed only when an
// answer, a receipt or a key query gives it a status. It outlives the process and is shared by
// every process that uses the folder: each change holds the lock file "envios-sem-resposta.lock"
// and rewrites the file atomically.
#include <QDateTime>
#include <QList>
#include <QString>

struct TEnvioSemResposta {
  QString Chave;  // the access key (the voiding's ID for a voiding)
  QString Tipo;   // TEnviosSemResposta::TipoNFe, TipoEvento(...) or TipoInutilizacao
  QString Lote;
  QString Recibo;
  QDateTime Quando;
};

class TDFeSSL;

// The request of a failed send certainly did not leave (no connection, no TLS session): its
// outcome is known, nothing reached the authority.
bool EnvioNaoSaiu(const TDFeSSL& ssl);

class TEnviosSemResposta {
 public:
  // pasta: the folder of saved files (created when missing).
  explicit TEnviosSemResposta(const QString& pasta);

  static QString TipoNFe() { return QStringLiteral("NFe"); }
  static QString TipoInutilizacao() { return QStringLiteral("Inutilizacao"); }
  // tpEvento: the event's six-digit code.
  static QString TipoEvento(const QString& tpEvento, int nSeqEvento);

  QString Arquivo() const { return FArquivo; }
  // Every entry, in the order written; raises EOvDFeException when the file cannot be read.
  QList<TEnvioSemResposta> Ler() const;
  bool Contem(const QString& chave, const QString& tipo) const;
  QList<TEnvioSemResposta> DaChave(const QString& chave) const;

  // Adds the entries not yet listed. Returns those already listed (by another send, maybe of
  // another process) and then adds nothing: the caller must not send. Raises when the record
  // cannot be written, so that nothing leaves unrecorded.
  QList<TEnvioSemResposta> Reservar(const QList<TEnvioSemResposta>& envios);
  // Replaces the batch and receipt of listed entries (the receipt of a batch received).
  void AnotarRecibo(const QStringList& chaves, const QString& tipo, const QString& recibo);
  // The outcome is known: the entry goes away.
  void Remover(const QString& chave, const QString& tipo);

 private:
  template <typename Alteracao>
  void Alterar(Alteracao&& alterar);
  QList<TEnvioSemResposta> LerSemTrava() const;

  QString FPasta, FArquivo, FTrava;
};
