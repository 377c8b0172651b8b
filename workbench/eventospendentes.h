#pragma once
// The store-wide record of the events sent to the authority whose answer never came (table
// DFEPENDENTES), beside the engine's own record of unknown outcomes (the file of the folder of
// saved files, which another workstation may not share). An event whose answer was lost is
// neither lost nor sent twice, also after a restart or from another workstation:
// - Confere, before any send of a key and type: with a row of the store or an entry of the
//   engine's record, the key is queried first; a processed event of that type (and sequence)
//   shown by the query is the lost answer (nothing is sent), an answer without one clears both
//   records (the event goes out), and a failed query keeps both (nothing is sent);
// - Registra, right before the send: the row, committed;
// - Liquida, once an answer came: the row goes, inside the transaction that records the outcome.
// A note sent from a file is listed with TPEVENTO 0.
#include <QList>
#include <QString>

#include "fiscal/dfe/messages/evento.h"

class TRQDados;
class TOvNFe;

struct TEventoPendente {
  int ID = 0;
  int CODVENDA = 0;  // 0 without a document
  QString CHAVE;
  int TPEVENTO = 0;  // 110111 cancellation, 110110 letter, 210200 confirmation; 0 a note
  int NSEQEVENTO = 1;
  int IDCARTA = 0;
  QString DETALHE;  // the justification or the letter's text
};

class TEventosPendentes {
 public:
  static constexpr int kCancelamento = 110111;
  static constexpr int kCartaCorrecao = 110110;
  static constexpr int kConfirmacaoOperacao = 210200;

  TEventosPendentes(TRQDados& dados, TOvNFe& nfe, int codloja);

  enum class TSituacao {
    Enviar,      // nothing pending (or the pending send never arrived): send
    Processado,  // the query showed the event processed: record Evento, send nothing
    Falhou,      // the query failed: send nothing, show Mensagem
  };
  struct TConferencia {
    TSituacao Situacao = TSituacao::Enviar;
    // Processado: the event's answer as the query showed it, XML being its processed event
    // (procEventoNFe); for a note (TPEVENTO 0) the query's protocol is in Consulta().protNFe.
    TRetInfEvento Evento;
    QString Mensagem;
    // The rows of the store that were pending for it (their IDs).
    QList<int> Pendentes;
  };
  TConferencia Confere(const QString& chave, int tpEvento, int nSeqEvento = 1);

  // Writes and commits the row; returns its ID.
  int Registra(TEventoPendente p);
  // Deletes the row (in the caller's transaction, when there is one).
  void Liquida(int id);
  // The rows of the store for the key, type and sequence.
  QList<TEventoPendente> DaChave(const QString& chave, int tpEvento, int nSeqEvento) const;

  // The engine's record's kind of an event (TPEVENTO 0: a note).
  static QString TipoNoRegistro(int tpEvento, int nSeqEvento);
  // What the operator reads when an event was sent and no answer came.
  static QString MensagemSemResposta();

 private:
  TRQDados& dados_;
  TOvNFe& nfe_;
  int codloja_;
};
