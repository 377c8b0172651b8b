// Fills of the event and voiding prints; both datasets get their fields at each fill.
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/danfe/ovnfefr_dados_interno.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"

using namespace ovdanfe_interno;

// Turns the events and the number voiding held by this object into dataset rows for printing. Each
// fill first throws when its source is not set, so a failed call leaves the datasets as they were.
// It then closes, defines and creates its dataset and posts the rows. The event fill writes one
// row per event, joining what was sent with the reply to it. The voiding fill writes a single row
// and also refills the parameters dataset.
void TOvNFeFRDados::CarregaDadosEventos() {
  if (!evento_) throw EOvNFeDANFEFR(QStringLiteral("Evento não foi assinalado."));
  TOvTabelaMemoria& t = *cdsEventos_;
  t.Close();
  definirCamposEventos();
  t.CreateDataSet();
  for (const TOvEventoImpressao& ev : evento_->Evento) {
    const TOvInfEventoImpressao& inf = ev.InfEvento;
    const TOvRetInfEventoImpressao& ret = ev.RetInfEvento;
    const QString& ch = inf.chNFe;
    t.Append();
    texto(t, "DescricaoTipoEvento", inf.DescricaoTipoEvento);
    // Model, series, number and month are cut out of the access key by fixed zero-based positions,
    // so a shorter key gives short or empty fields. A key starting with 352407 gives 07/24, the
    // month at 4 and the year at 2.
    texto(t, "Modelo", ch.mid(20, 2));
    texto(t, "Serie", ch.mid(22, 3));
    texto(t, "Numero", ch.mid(25, 9));
    texto(t, "MesAno", ch.mid(4, 2) + u'/' + ch.mid(2, 2));
    texto(t, "Barras", ch);
    texto(t, "ChaveAcesso", ChaveEmGrupos(ch));
    inteiro(t, "cOrgao", inf.cOrgao);
    texto(t, "tpAmb", DescricaoAmbiente(inf.tpAmb));
    dataHora(t, "dhEvento", inf.dhEvento);
    texto(t, "TipoEvento", inf.TipoEvento);
    texto(t, "DescEvento", inf.DescEvento);
    inteiro(t, "nSeqEvento", inf.nSeqEvento);
    texto(t, "versaoEvento", inf.versaoEvento);
    inteiro(t, "cStat", ret.cStat);
    texto(t, "xMotivo", ret.xMotivo);
    texto(t, "nProt", ret.nProt);
    dataHora(t, "dhRegEvento", ret.dhRegEvento);
    // Only a correction letter has conditions of use and a correction text; the other event types
    // fill xJust, and the fields of the branch not taken stay unset.
    if (inf.tpEvento == teCCe) {
      QString cond = inf.xCondUso;
      cond.replace(QStringLiteral("com: I"), QStringLiteral("com:\r I"));
      // The conditions keep their semicolons and gain a line break after each, while in the
      // correction the semicolon itself becomes the break.
      cond.replace(u';', QStringLiteral(";\r"));
      texto(t, "xCondUso", cond);
      texto(t, "xCorrecao", QString(inf.xCorrecao).replace(u';', u'\r'));
    } else {
      texto(t, "xJust", inf.xJust);
    }
    t.Post();
  }
}

void TOvNFeFRDados::CarregaDadosInutilizacao() {
  if (!inutilizacao_) throw EOvNFeDANFEFR(QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
  // The parameters are filled here too; that fill copes with having no note.
  CarregaDadosParametros();
  const TOvRetInutNFeImpressao& r = *inutilizacao_;
  TOvTabelaMemoria& t = *cdsInutilizacao_;
  t.Close();
  definirCamposInutilizacao();
  t.CreateDataSet();
  t.Append();
  texto(t, "ID", ExtrairAlgarismos(r.Id));
  texto(t, "CNPJ", MascararCNPJ(r.CNPJ));
  texto(t, "nProt", r.nProt);
  inteiro(t, "Modelo", r.Modelo);
  inteiro(t, "Serie", r.Serie);
  inteiro(t, "Ano", r.ano);
  inteiro(t, "nNFIni", r.nNFIni);
  inteiro(t, "nNFFin", r.nNFFin);
  texto(t, "xJust", r.xJust);
  texto(t, "versao", r.versao);
  texto(t, "TpAmb", DescricaoAmbiente(r.tpAmb));
  texto(t, "verAplic", r.verAplic);
  inteiro(t, "cStat", r.cStat);
  texto(t, "xMotivo", r.xMotivo);
  texto(t, "cUF", CodigoParaSiglaUF(r.cUF));
  dataHora(t, "dhRecbto", r.dhRecbto);
  t.Post();
}
