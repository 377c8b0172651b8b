// What the DANFE report reads of the NF-e component: its events and its voiding answer in the
// print's own form.
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/messages/inutilizacao.h"
#include "fiscal/dfe/ovnfe.h"

// Copies the loaded events and the voiding answer, field by field, from the message objects into
// print structures held by the component. Both methods return a pointer to a member: the caller
// must not free it, and the next call to the same method overwrites what it shows. The sources are
// created on first use, so with nothing loaded the report gets an empty event list, not a null
// pointer.
const TOvEventoNFeImpressao* TOvNFe::EventoNFeImpressao() {
  const TEventoNFe& eventos = EventoNFe();
  // Events of an earlier call go first, which also ends the life of element pointers taken from
  // that call.
  FEventoImpressao.Evento.clear();
  FEventoImpressao.Evento.reserve(size_t(eventos.Evento.Count()));
  for (int i = 0; i < eventos.Evento.Count(); ++i) {
    const TInfEventoCollectionItem& item = *eventos.Evento[i];
    const TInfEvento& inf = item.InfEvento;
    TOvEventoImpressao e;
    e.InfEvento.tpEvento = inf.tpEvento;
    e.InfEvento.chNFe = inf.chNFe;
    e.InfEvento.cOrgao = inf.cOrgao();
    e.InfEvento.tpAmb = inf.tpAmb;
    e.InfEvento.dhEvento = inf.dhEvento;
    e.InfEvento.nSeqEvento = inf.nSeqEvento;
    e.InfEvento.versaoEvento = inf.versaoEvento;
    // The description is looked up from the type alone, while DescEvento below is asked of the
    // event itself.
    e.InfEvento.DescricaoTipoEvento = TInfEvento::DescricaoTipoEvento(inf.tpEvento);
    e.InfEvento.TipoEvento = inf.TipoEvento();
    e.InfEvento.DescEvento = inf.DescEvento();
    e.InfEvento.xJust = inf.detEvento.xJust;
    e.InfEvento.xCondUso = inf.detEvento.xCondUso();
    e.InfEvento.xCorrecao = inf.detEvento.xCorrecao;
    e.InfEvento.Id = inf.id;
    // The authority's answer sits beside the request in the same item, so each printed event keeps
    // its own status and protocol.
    const TRetInfEvento& ret = item.RetInfEvento;
    e.RetInfEvento.cStat = ret.cStat;
    e.RetInfEvento.xMotivo = ret.xMotivo;
    e.RetInfEvento.nProt = ret.nProt;
    e.RetInfEvento.dhRegEvento = ret.dhRegEvento;
    FEventoImpressao.Evento.push_back(std::move(e));
  }
  return &FEventoImpressao;
}

const TOvRetInutNFeImpressao* TOvNFe::InutNFeImpressao() {
  const TRetInutNFe& r = InutNFe().RetInutNFe;
  FInutImpressao.Id = r.Id;
  FInutImpressao.CNPJ = r.CNPJ;
  FInutImpressao.nProt = r.nProt;
  FInutImpressao.Modelo = r.Modelo;
  FInutImpressao.Serie = r.Serie;
  FInutImpressao.ano = r.ano;
  FInutImpressao.nNFIni = r.nNFIni;
  FInutImpressao.nNFFin = r.nNFFin;
  FInutImpressao.xJust = r.xJust;
  FInutImpressao.versao = r.versao;
  FInutImpressao.tpAmb = r.tpAmb;
  FInutImpressao.verAplic = r.verAplic;
  FInutImpressao.cStat = r.cStat;
  FInutImpressao.xMotivo = r.xMotivo;
  FInutImpressao.cUF = r.cUF;
  FInutImpressao.dhRecbto = r.dhRecbto;
  return &FInutImpressao;
}
