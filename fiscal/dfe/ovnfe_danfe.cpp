// What the DANFE report reads of the NF-e component: its events and its voiding answer in the
// print's own form.
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfeevento.h"

const TOvEventoNFeImpressao* TOvNFe::EventoNFeImpressao() {
  const TEventoNFe& eventos = EventoNFe();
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
    e.InfEvento.DescricaoTipoEvento = TInfEvento::DescricaoTipoEvento(inf.tpEvento);
    e.InfEvento.TipoEvento = inf.TipoEvento();
    e.InfEvento.DescEvento = inf.DescEvento();
    e.InfEvento.xJust = inf.detEvento.xJust;
    e.InfEvento.xCondUso = inf.detEvento.xCondUso();
    e.InfEvento.xCorrecao = inf.detEvento.xCorrecao;
    e.InfEvento.Id = inf.id;
    const TRetInfEvento& ret = item.RetInfEvento;
    e.RetInfEvento.cStat = ret.cStat;
    e.RetInfEvento.xMotivo = ret.xMotivo;
    e.RetInfEvento.nProt = ret.nProt;
    e.RetInfEvento.dhRegEvento = ret.dhRegEvento;
    FEventoImpressao.Evento.push_back(std::move(e));
  }
  return &FEventoImpressao;
}

// The component keeps no voiding request of its own yet: the voiding print then stops with
// its "not set" error.
const TOvRetInutNFeImpressao* TOvNFe::InutNFeImpressao() { return nullptr; }
