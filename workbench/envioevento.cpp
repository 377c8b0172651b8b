/*
 * Turns one send into one of five outcomes and tells the caller which pending rows it still has to
 * settle. Confere runs first and can end the call with a failure or an earlier answer. Otherwise
 * the caller's callback fills the component's event list, a row is registered and EnviarEvento
 * runs. On an exception the service's flags and the engine's record decide whether the row stays
 * or goes.
 */
#include "workbench/envioevento.h"

#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovtexto.h"

// Outcomes without an authority's answer are refused first, so an untouched Evento is never
// compared with the accepted codes.
bool TEnvioEvento::Aceito(std::initializer_list<int> status) const {
  if (Resultado != TResultado::Respondido && Resultado != TResultado::JaRegistrado) return false;
  for (int s : status)
    if (Evento.cStat == s) return true;
  return false;
}

TEnvioEvento EnviaEventoPendente(TEventosPendentes& pendentes, TOvNFe& nfe, const TEventoPendente& pendente,
                                 int lote, const std::function<void(TEventoNFe&)>& monta) {
  TEnvioEvento r;
  const QString chave = ExtrairAlgarismos(pendente.CHAVE);
  const TEventosPendentes::TConferencia c = pendentes.Confere(chave, pendente.TPEVENTO, pendente.NSEQEVENTO);
  if (c.Situacao == TEventosPendentes::TSituacao::Falhou) {
    r.Resultado = TEnvioEvento::TResultado::ConsultaFalhou;
    r.Mensagem = c.Mensagem;
    return r;
  }
  if (c.Situacao == TEventosPendentes::TSituacao::Processado) {
    r.Resultado = TEnvioEvento::TResultado::JaRegistrado;
    r.Evento = c.Evento;
    r.Pendentes = c.Pendentes;
    return r;
  }

  TEventoNFe& ev = nfe.EventoNFe();
  ev.Evento.Clear();
  monta(ev);
  // Registered before the try block: if the program stops during the send, the row remains and the
  // next Confere queries the key instead of sending blindly.
  const int id = pendentes.Registra(pendente);
  TNFeEnvEvento& servico = nfe.WebServices().EnvEvento();
  try {
    nfe.EnviarEvento(lote);
  } catch (const std::exception& e) {
    r.RetornoWS = QString::fromUtf8(servico.RetornoWS);
    r.RetWS = QString::fromUtf8(servico.RetWS);
    // The engine's record tells whether the request may have reached the authority.
    const QString tipo = TEventosPendentes::TipoNoRegistro(pendente.TPEVENTO, pendente.NSEQEVENTO);
    // All three signs are needed to keep the row: the request was transmitted, no status came
    // back, and the engine recorded an unknown outcome for this key and kind.
    if (servico.Transmitido() && servico.cStat == 0 && nfe.WebServices().SemResposta().Contem(chave, tipo)) {
      r.Resultado = TEnvioEvento::TResultado::SemResposta;
      r.Mensagem = TEventosPendentes::MensagemSemResposta();
      return r;
    }
    // The caller gets no IDs for this outcome, so the row is deleted here; left behind, it would
    // force a key query on the next attempt.
    pendentes.Liquida(id);
    r.Resultado = TEnvioEvento::TResultado::NaoEnviado;
    r.Mensagem = QString::fromUtf8(e.what());
    return r;
  }
  r.Resultado = TEnvioEvento::TResultado::Respondido;
  r.RetornoWS = QString::fromUtf8(servico.RetornoWS);
  r.RetWS = QString::fromUtf8(servico.RetWS);
  // The row is still in the table here. The caller passes this ID to Liquida together with
  // recording the outcome, so a rollback keeps both undone.
  r.Pendentes = {id};
  const TRetEventoNFe& retorno = servico.EventoRetorno();
  if (retorno.retEvento.Count() > 0)
    r.Evento = retorno.retEvento.Items(0)->RetInfEvento;
  else if (ev.Evento.Count() > 0)
    r.Evento = ev.Evento.Items(0)->RetInfEvento;  // settled by the engine's own key query
  return r;
}
