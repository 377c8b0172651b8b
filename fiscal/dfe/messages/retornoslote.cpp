// Answer readers: service status, batch submission and receipt query.
#include "fiscal/dfe/messages/retornoslote.h"

#include "fiscal/nfe/procnfe.h"

// Reads three kinds of answer from the text in Leitor into plain fields, and turns environment
// codes into the enumeration for this file and for other readers. Each reader first extracts its
// root and gives up if that is missing, then takes the fields of that group. The receipt query
// goes further and builds a list with one item per protocol. An error thrown midway gives false
// but leaves the fields already read.
TfisTipoAmbiente LerTipoAmbiente(const QString& codigo) {
  bool ok = false;
  const TfisTipoAmbiente t = CodigoParaTipoAmbiente(ok, codigo.trimmed());
  return ok ? t : taProducao;
}

namespace {

QString Texto(TLeitor& l, const char* tag) { return l.rCampo(tcStr, QString::fromLatin1(tag)).toString(); }
int Inteiro(TLeitor& l, const char* tag) { return l.rCampo(tcInt, QString::fromLatin1(tag)).toInt(); }
TDateTime DataHora(TLeitor& l, const char* tag) {
  return TDateTime(l.rCampo(tcDatHor, QString::fromLatin1(tag)).toDouble());
}
TfisTipoAmbiente Ambiente(TLeitor& l) { return LerTipoAmbiente(Texto(l, "tpAmb")); }

}  // namespace

TRetConsStatServ::TRetConsStatServ(const QString& AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsStatServ::LerXml() {
  try {
    // The suffix must be the one used in the request, as it is part of the root name; an empty one
    // looks for plain retConsStatServ.
    if (Leitor.rExtrai(1, QStringLiteral("retConsStatServ") + FtagGrupoMsg).isEmpty()) return false;
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    tpAmb = Ambiente(Leitor);
    verAplic = Texto(Leitor, "verAplic");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");
    cUF = Inteiro(Leitor, "cUF");
    dhRecbto = DataHora(Leitor, "dhRecbto");
    tMed = Inteiro(Leitor, "tMed");
    dhRetorno = DataHora(Leitor, "dhRetorno");
    xObs = Texto(Leitor, "xObs");
    return true;
  } catch (...) {
    return false;
  }
}

bool TretEnvNFe::LerXml() {
  try {
    if (Leitor.rExtrai(1, QStringLiteral("retEnviNFe")).isEmpty()) return false;
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    tpAmb = Ambiente(Leitor);
    verAplic = Texto(Leitor, "verAplic");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");
    cUF = Inteiro(Leitor, "cUF");
    // The receipt data go into infRec, which keeps them together for the later query by nRec.
    infRec.nRec = Texto(Leitor, "nRec");
    infRec.dhRecbto = DataHora(Leitor, "dhRecbto");
    infRec.tMed = Inteiro(Leitor, "tMed");
    return true;
  } catch (...) {
    return false;
  }
}

// Items live behind unique_ptr, so the returned pointer stays valid while the list grows. The list
// owns the item; Clear ends its life.
TProtDFeCollectionItem* TProtDFeCollection::New() {
  FItens.push_back(std::make_unique<TProtDFeCollectionItem>());
  return FItens.back().get();
}

TRetConsReciDFe::TRetConsReciDFe(const QString& AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsReciDFe::LerXML() {
  try {
    if (Leitor.rExtrai(1, QStringLiteral("retConsReci") + FtagGrupoMsg).isEmpty()) return false;
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    tpAmb = Ambiente(Leitor);
    verAplic = Texto(Leitor, "verAplic");
    nRec = Texto(Leitor, "nRec");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");
    cUF = Inteiro(Leitor, "cUF");
    cMsg = Inteiro(Leitor, "cMsg");
    xMsg = Texto(Leitor, "xMsg");
    // Protocols are read for this status alone; with any other one ProtDFe is left as it is.
    if (cStat == 104) {
      // With the suffix NFe this gives protNFe, and the key below is read from chNFe.
      const QString tagProt = QStringLiteral("prot") + FtagGrupoMsg;
      // The count starts at 1 and the first missing occurrence ends the loop.
      for (int n = 1;; ++n) {
        const QString prot = Leitor.rExtrai(1, tagProt, {}, n);
        if (prot.isEmpty()) break;
        TProtDFeCollectionItem* item = ProtDFe.New();
        // The protocol element as parsed, in the NF-e namespace: a prefix of the answer goes.
        item->XMLprotDFe = Leitor.GrupoSemPrefixos(NFeXml::NamespaceNFe().toUtf8());
        // The item is already in the list, so a protocol without infProt remains there with its
        // XML and default fields.
        if (Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty()) continue;
        item->Id = Leitor.rAtributo(QStringLiteral("Id")).toString();
        item->tpAmb = Ambiente(Leitor);
        item->verAplic = Texto(Leitor, "verAplic");
        item->chDFe = Leitor.rCampo(tcStr, QStringLiteral("ch") + FtagGrupoMsg).toString();
        item->dhRecbto = DataHora(Leitor, "dhRecbto");
        // Needs dhRecbto filled by the line above, because the date is passed in along with the
        // offset text.
        item->dhRecbtoFuso.Ler(item->dhRecbto, Leitor.rFuso(QStringLiteral("dhRecbto")));
        item->nProt = Texto(Leitor, "nProt");
        item->digVal = Texto(Leitor, "digVal");
        item->cStat = Inteiro(Leitor, "cStat");
        item->xMotivo = Texto(Leitor, "xMotivo");
        item->cMSg = Inteiro(Leitor, "cMsg");
        item->xMsg = Texto(Leitor, "xMsg");
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}
