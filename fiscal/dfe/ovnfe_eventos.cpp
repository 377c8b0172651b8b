// Event operations of the NF-e component: the event request it owns, the sending of up to 20
// events completed from the settings and the loaded notes, the two older entry points that
// build the list themselves, and the event print and e-mail.
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

// Completes and sends the event list held by EventoNFe, and prints or mails it. EnviarEvento is
// the centre: it checks the batch size, fills gaps from the settings and loaded notes, settles
// events whose earlier send got no answer, and only then runs the service. Cancelamento and
// EnviarCartaCorrecao clear that same list, rebuild it and pass through EnviarEvento, so events
// loaded before them are lost. The print and e-mail methods work on whatever the list holds at
// that time.
TEventoNFe& TOvNFe::EventoNFe() const {
  if (!FEventoNFe) FEventoNFe = std::make_shared<TEventoNFe>();
  return *FEventoNFe;
}

TCartaCorrecao& TOvNFe::CartaCorrecao() const {
  if (!FCartaCorrecao) FCartaCorrecao = std::make_shared<TCartaCorrecao>();
  return *FCartaCorrecao;
}

namespace {

// The event as the key query shows it registered: its answer part filled; false when the query
// does not show it.
bool AplicarEventoDaConsulta(const TNFeConsulta& consulta, TInfEventoCollectionItem& item) {
  const TInfEvento& e = item.InfEvento;
  for (int i = 0; i < consulta.procEventoNFe.Count(); ++i) {
    const TRetEventoNFe& evento = consulta.procEventoNFe.Items(i)->RetEventoNFe;
    for (int j = 0; j < evento.retEvento.Count(); ++j) {
      const TRetInfEvento& r = evento.retEvento.Items(j)->RetInfEvento;
      // Type and sequence number are enough to match, because the query was made for the event's
      // own key. The first match wins.
      if (r.tpEvento != e.tpEvento || r.nSeqEvento != e.nSeqEvento) continue;
      CopiarRespostaDoEvento(r, item.RetInfEvento);
      item.RetInfEvento.XML = evento.XML;
      return true;
    }
  }
  return false;
}

}  // namespace

bool TOvNFe::EnviarEvento(int idLote) {
  TEventoNFe& ev = EventoNFe();
  if (ev.Evento.Count() == 0) GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
  if (ev.Evento.Count() > kMaximoEventosPorLote)
    GerarException(
        QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ") +
        QString::number(ev.Evento.Count()));
  TNFeEnvEvento& servico = WebServices().EnvEvento();
  servico.idLote = idLote;
  TNotasFiscais& notas = NotasFiscais();
  for (int i = 0; i < ev.Evento.Count(); ++i) {
    TInfEvento& e = ev.Evento.Items(i)->InfEvento;
    // Zero stands for "not filled in" and becomes the first event of its kind. The environment, by
    // contrast, is overwritten by the settings whatever the caller put there.
    if (e.nSeqEvento == 0) e.nSeqEvento = 1;
    e.tpAmb = Configuracoes().WebServices().Ambiente;
    // With no notes loaded there is nothing to complete from: the caller must have filled in the
    // CNPJ, the key and, for a cancellation, the protocol.
    if (notas.Count() == 0) continue;

    const QString chave = ExtrairAlgarismos(e.chNFe);
    NotaFiscal* nota = nullptr;
    // An event without a key is taken to belong to the first loaded note. One with a key must
    // match a loaded note, compared by digits only so that separators do not matter.
    if (chave.isEmpty()) {
      nota = notas.Items(0);
    } else {
      for (int n = 0; n < notas.Count() && !nota; ++n)
        if (notas.Items(n)->NumID() == chave) nota = notas.Items(n);
      if (!nota) {
        GerarException(QStringLiteral("Não existe NFe com a chave [") + chave +
                       QStringLiteral("] carregada"));
        return false;
      }
    }
    if (e.CNPJ.trimmed().isEmpty()) e.CNPJ = nota->NFe().Emit.CNPJCPF;
    // The key has to be set before the protocol step, which may query by it.
    if (chave.isEmpty()) e.chNFe = nota->NumID();
    // Only a cancellation needs the protocol of the note. It is taken from the event, then from
    // the loaded note, and only when both are blank from a key query, which costs a call to the
    // authority.
    if (e.detEvento.nProt.trimmed().isEmpty() && e.tpEvento == teCancelamento) {
      e.detEvento.nProt = nota->NFe().procNFe.nProt;
      if (e.detEvento.nProt.trimmed().isEmpty()) {
        TNFeConsulta& consulta = WebServices().Consulta();
        consulta.SetNFeChave(e.chNFe);
        if (!consulta.Executar()) {
          GerarException(consulta.Msg);
          return false;
        }
        e.detEvento.nProt = consulta.Protocolo;
      }
    }
  }
  // An event sent earlier without an answer: the key's status tells whether it was registered
  // (the query lets it go); while its outcome stays unknown the batch is not sent.
  const TEnviosSemResposta registro(Configuracoes().Arquivos().PathSalvar());
  int registrados = 0;
  for (int i = 0; i < ev.Evento.Count(); ++i) {
    TInfEventoCollectionItem& item = *ev.Evento.Items(i);
    const TInfEvento& e = item.InfEvento;
    const QString chave = ExtrairAlgarismos(e.chNFe);
    // The register is kept by key and event type, so only events with an unanswered send cost a
    // query here.
    if (!registro.Contem(chave, TNFeEnvEvento::TipoNoRegistro(e))) continue;
    TNFeConsulta& consulta = WebServices().Consulta();
    consulta.SetNFeChave(chave);
    // The result is not tested because the register decides: if the entry is still there
    // afterwards, whether the query failed or did not settle it, the batch stops with an
    // exception.
    consulta.Executar();
    if (registro.Contem(chave, TNFeEnvEvento::TipoNoRegistro(e)))
      throw EOvNFeException(
          QStringLiteral("O evento %1 da chave %2 já foi enviado e a resposta não foi obtida: sua "
                         "situação é desconhecida e a consulta da chave não o mostra. Nada foi "
                         "enviado.")
              .arg(TpEventoParaCodigo(e.tpEvento), chave));
    // When the entry is gone but the query does not list the event, it is not counted and goes out
    // with the batch as a new one.
    if (AplicarEventoDaConsulta(consulta, item)) ++registrados;
  }
  // Every event was registered by the earlier send: nothing goes out again.
  if (registrados > 0 && registrados == ev.Evento.Count()) return true;
  // With three events in the batch, three registered returned true just above without sending, two
  // stop here because a resend would repeat them, and none lets the whole batch go on.
  if (registrados > 0)
    throw EOvNFeException(
        QStringLiteral("Parte dos eventos do lote já estava registrada (a consulta da chave a "
                       "mostrou): envie os outros eventos em um lote próprio."));
  bool result = false;
  try {
    result = servico.Executar();
  } catch (const EOvException& e) {
    // If nothing was transmitted, the original error goes on unchanged and the register is left
    // alone.
    if (!servico.Transmitido()) throw;
    TEnviosSemResposta livres(Configuracoes().Arquivos().PathSalvar());
    if (EnvioNaoSaiu(SSL())) {
      // Nothing reached the authority.
      for (int i = 0; i < ev.Evento.Count(); ++i) {
        const TInfEvento& item = ev.Evento.Items(i)->InfEvento;
        // The entries are taken out so that the next attempt is not held up by the unanswered-send
        // check above.
        livres.Remover(ExtrairAlgarismos(item.chNFe), TNFeEnvEvento::TipoNoRegistro(item));
      }
      throw;
    }
    // The entries stay in the register here, so a later attempt for these keys queries them before
    // sending. The original error text is appended to the message.
    throw EOvNFeException(
        QStringLiteral("O lote de eventos %1 foi enviado e a resposta do autorizador não foi "
                       "obtida: a situação dos eventos é desconhecida (não foram rejeitados). A "
                       "consulta da chave mostra os eventos registrados.\r\n")
            .arg(idLote) +
        e.Message());
  }
  // Reaching this point with false means the service ended without an exception but did not
  // succeed; its own message tells why.
  if (!result) GerarException(servico.Msg);
  return result;
}

bool TOvNFe::Cancelamento(const QString& AJustificativa, int ALote) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0) {
    GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));
    return false;
  }
  // Each note goes in a batch of its own, in list order. A failure stops the loop, and
  // cancellations already accepted for earlier notes stand.
  for (int i = 0; i < notas.Count(); ++i) {
    NotaFiscal* nota = notas.Items(i);
    TNFeConsulta& consulta = WebServices().Consulta();
    consulta.SetNFeChave(nota->NumID());
    if (!consulta.Executar()) {
      GerarException(consulta.Msg);
      return false;
    }
    TEventoNFe& ev = EventoNFe();
    // The shared list is emptied for every note, so after the loop it holds only the last note's
    // event.
    ev.Evento.Clear();
    TInfEvento& e = ev.Evento.New()->InfEvento;
    e.CNPJ = nota->NFe().Emit.CNPJCPF;
    // The first two digits of an access key are the IBGE code of the state: a key starting with 35
    // gives 35, and the time zone below is derived from it.
    e.SetcOrgao(consulta.NFeChave().left(2).toInt());
    // The store's clock in the offset the event will carry.
    FusoHorarioConf().Assign(Configuracoes().WebServices().TimeZoneConf());
    e.dhEvento = AgoraNoFuso(UFDoCodigoIBGE(e.cOrgao()));
    e.tpEvento = teCancelamento;
    e.chNFe = consulta.NFeChave();
    // A protocol filled in here spares EnviarEvento its own key query.
    e.detEvento.nProt = consulta.Protocolo;
    e.detEvento.xJust = AJustificativa;
    try {
      EnviarEvento(ALote);
    } catch (const std::exception&) {
      GerarException(WebServices().EnvEvento().EventoRetorno().xMotivo);
      return false;
    }
  }
  return true;
}

bool TOvNFe::EnviarCartaCorrecao(int idLote) {
  TEventoNFe& ev = EventoNFe();
  ev.Evento.Clear();
  const TEventoNFe& cce = CartaCorrecao().CCe;
  for (int i = 0; i < cce.Evento.Count(); ++i) {
    // The letters are copied, not moved, so CartaCorrecao keeps its list. Fields left blank are
    // completed later by EnviarEvento, where a sequence number of 0 becomes 1.
    const TInfEvento& de = cce.Evento.Items(i)->InfEvento;
    TInfEvento& para = ev.Evento.New()->InfEvento;
    para.id = de.id;
    para.SetcOrgao(de.cOrgao());
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    para.detEvento.versao = de.detEvento.versao;
    para.detEvento.descEvento = de.detEvento.descEvento;
    para.detEvento.SetxCondUso(de.detEvento.xCondUso());
    para.detEvento.xCorrecao = de.detEvento.xCorrecao;
    // The type is set here and not copied, so whatever type the prepared letter carried has no
    // effect.
    para.tpEvento = teCCe;
  }
  return EnviarEvento(idLote);
}

void TOvNFe::ImprimirEvento() {
  if (!DANFE()) {
    GerarException(QStringLiteral("Componente DANFE não associado."));
    return;
  }
  DANFE()->ImprimirEVENTO(nullptr);
}

void TOvNFe::ImprimirEventoPDF() {
  if (!DANFE()) {
    GerarException(QStringLiteral("Componente DANFE não associado."));
    return;
  }
  DANFE()->ImprimirEVENTOPDF(nullptr);
}

void TOvNFe::EnviarEmailEvento(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                               const QStringList* sCC, const QStringList* Anexos,
                               const QStringList* sReplyTo) {
  // A copy, so the event's PDF is not added to the caller's own list.
  QStringList anexos = Anexos ? *Anexos : QStringList();
  // The PDF must be on disk before its path is attached.
  ImprimirEventoPDF();
  const QString id = EventoNFe().Evento.Count() > 0 ? EventoNFe().Evento.Items(0)->InfEvento.id : QString();
  // The name is rebuilt from the digits of the first event's id: "ID110111..." gives
  // "110111...-procEventoNFe.pdf". Only that one file is added, even when the list holds more
  // events.
  anexos << ComBarraFinal(DANFE()->PathPDF()) + ExtrairAlgarismos(id) + QStringLiteral("-procEventoNFe.pdf");
  EnviarEmail(sPara, sAssunto, sMensagem, sCC, &anexos, nullptr, QString(), sReplyTo);
}
