#pragma once
// One event of the workbench sent to the authority with the store-wide record of pending
// events: the record is consulted first (an earlier send without an answer is settled by the
// key query), the row is written before the send, and the outcome is told apart: answered
// (accepted or refused), found registered by the query, sent without an answer, not sent.
#include <QList>
#include <QString>
#include <functional>

#include "fiscal/dfe/messages/evento.h"
#include "workbench/eventospendentes.h"

class TOvNFe;

struct TEnvioEvento {
  enum class TResultado {
    Respondido,     // the authority answered: Evento is the first answer item
    JaRegistrado,   // an earlier send's answer, found by the key query: Evento (XML the processed event)
    SemResposta,    // sent, no answer: the row stays, nothing recorded
    NaoEnviado,     // refused before it left (or it certainly did not leave): Mensagem
    ConsultaFalhou  // a pending send could not be settled: nothing sent, Mensagem
  };
  TResultado Resultado = TResultado::NaoEnviado;
  TRetInfEvento Evento;
  QString Mensagem;
  // The rows to settle in the transaction that records the outcome (Respondido, JaRegistrado).
  QList<int> Pendentes;
  // The event service's answer (whole and its result part), when one came.
  QString RetornoWS, RetWS;
  bool Aceito(std::initializer_list<int> status) const;
};

// monta fills the emptied event list (one event of the key, type and sequence of `pendente`).
TEnvioEvento EnviaEventoPendente(TEventosPendentes& pendentes, TOvNFe& nfe, const TEventoPendente& pendente,
                                 int lote, const std::function<void(TEventoNFe&)>& monta);
