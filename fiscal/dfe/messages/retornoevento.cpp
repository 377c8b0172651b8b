// Reading of event answers and processed events.
#include "fiscal/dfe/messages/retornoevento.h"

#include "fiscal/util/enumeracoesnfe.h"

namespace {

// Turns the text in Leitor into an event, the answers to events, or both. The reader descends by
// numbered levels, from the root to infEvento and from there to its details, and field reads work
// on the group extracted last. Fields of a group are therefore read before a deeper group is
// opened. An event found in the text is enough for success, even when no answer follows it.
TDateTime Data(TLeitor& l, const QString& tag) { return TDateTime(l.rCampo(tcDatHor, tag).toDouble()); }
QString Texto(TLeitor& l, const QString& tag) { return l.rCampo(tcStr, tag).toString(); }
int Inteiro(TLeitor& l, const QString& tag) { return l.rCampo(tcInt, tag).toInt(); }

TfisTipoAmbiente Ambiente(TLeitor& l) {
  bool ok = false;
  return CodigoParaTipoAmbiente(ok, Texto(l, QStringLiteral("tpAmb")));
}

// An unknown or missing code becomes teNaoMapeado, so a new kind of event does not stop the
// reading.
TfisTpEvento TipoEvento(TLeitor& l) {
  bool ok = false;
  const TfisTpEvento t = CodigoParaTpEventoNFe(ok, Texto(l, QStringLiteral("tpEvento")));
  return ok ? t : teNaoMapeado;
}

// verEvento kept as the text of its number in the program's format (1.00 gives "1").
QString VersaoComoNumero(double v) {
  // The g format drops trailing zeros, so 1.10 gives "1,1". Qt writes a point here in any locale,
  // hence the replacement.
  return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Fills the event and its signature separately; a part that is absent leaves its target untouched.
void LerEvento(TLeitor& l, TInfEvento& ev, TSignature& sig) {
  if (!l.rExtrai(2, QStringLiteral("infEvento")).isEmpty()) {
    ev.id = l.rAtributo(QStringLiteral("Id")).toString();
    ev.SetcOrgao(Inteiro(l, QStringLiteral("cOrgao")));
    ev.tpAmb = Ambiente(l);
    ev.CNPJ = l.rCampoCNPJCPF();
    ev.chNFe = Texto(l, QStringLiteral("chNFe"));
    ev.dhEvento = Data(l, QStringLiteral("dhEvento"));
    ev.tpEvento = TipoEvento(l);
    ev.nSeqEvento = Inteiro(l, QStringLiteral("nSeqEvento"));
    ev.versaoEvento = VersaoComoNumero(l.rCampo(tcDe2, QStringLiteral("verEvento")).toDouble());
    if (!l.rExtrai(3, QStringLiteral("detEvento")).isEmpty()) {
      TDetEvento& d = ev.detEvento;
      d.descEvento = Texto(l, QStringLiteral("descEvento"));
      d.xCorrecao = Texto(l, QStringLiteral("xCorrecao"));
      d.SetxCondUso(Texto(l, QStringLiteral("xCondUso")));
      d.nProt = Texto(l, QStringLiteral("nProt"));
      d.xJust = Texto(l, QStringLiteral("xJust"));
      d.cOrgaoAutor = Inteiro(l, QStringLiteral("cOrgaoAutor"));
      bool ok = false;
      d.tpAutor = CodigoParaTipoAutor(ok, Texto(l, QStringLiteral("tpAutor")));
      d.verAplic = Texto(l, QStringLiteral("verAplic"));
      d.dhEmi = Data(l, QStringLiteral("dhEmi"));
      d.tpNF = CodigoParaTipoNFe(ok, Texto(l, QStringLiteral("tpNF")));
      d.IE = Texto(l, QStringLiteral("IE"));
      // Opened after the other detail fields, because from here on the reads work on dest. IE
      // shows why: the one above belongs to detEvento and this one to the recipient. The three
      // totals are read inside dest as well and keep their values when it is absent.
      if (!l.rExtrai(4, QStringLiteral("dest")).isEmpty()) {
        d.dest.UF = Texto(l, QStringLiteral("UF"));
        d.dest.CNPJCPF = l.rCampoCNPJCPF();
        d.dest.idEstrangeiro = Texto(l, QStringLiteral("idEstrangeiro"));
        d.dest.IE = Texto(l, QStringLiteral("IE"));
        d.vNF = Currency::fromDouble(l.rCampo(tcDe2, QStringLiteral("vNF")).toDouble());
        d.vICMS = Currency::fromDouble(l.rCampo(tcDe2, QStringLiteral("vICMS")).toDouble());
        d.vST = Currency::fromDouble(l.rCampo(tcDe2, QStringLiteral("vST")).toDouble());
      }
    }
  }
  if (!l.rExtrai(2, QStringLiteral("Signature")).isEmpty()) {
    sig.URI = l.rAtributo(QStringLiteral("URI"), QStringLiteral("Reference")).toString();
    sig.DigestValue = Texto(l, QStringLiteral("DigestValue"));
    sig.SignatureValue = Texto(l, QStringLiteral("SignatureValue"));
    sig.X509Certificate = Texto(l, QStringLiteral("X509Certificate"));
  }
}

// The caller must have just extracted the infEvento of an answer, since the first reads use that
// group directly.
void LerRetInfEvento(TLeitor& l, TRetInfEvento& r) {
  r.XML = l.Grupo;
  r.Id = l.rAtributo(QStringLiteral("Id")).toString();
  r.tpAmb = Ambiente(l);
  r.verAplic = Texto(l, QStringLiteral("verAplic"));
  r.cOrgao = Inteiro(l, QStringLiteral("cOrgao"));
  r.cStat = Inteiro(l, QStringLiteral("cStat"));
  r.xMotivo = Texto(l, QStringLiteral("xMotivo"));
  r.chNFe = Texto(l, QStringLiteral("chNFe"));
  r.tpEvento = TipoEvento(l);
  r.xEvento = Texto(l, QStringLiteral("xEvento"));
  r.nSeqEvento = Inteiro(l, QStringLiteral("nSeqEvento"));
  r.CNPJDest = Texto(l, QStringLiteral("CNPJDest"));
  // The recipient has one field for either document: CPFDest is tried only when CNPJDest came back
  // empty.
  if (r.CNPJDest.isEmpty()) r.CNPJDest = Texto(l, QStringLiteral("CPFDest"));
  r.emailDest = Texto(l, QStringLiteral("emailDest"));
  r.cOrgaoAutor = Inteiro(l, QStringLiteral("cOrgaoAutor"));
  r.dhRegEvento = Data(l, QStringLiteral("dhRegEvento"));
  r.nProt = Texto(l, QStringLiteral("nProt"));
  // Occurrences count from 1 until one is missing. The loop has to stay last, because it moves the
  // reader off infEvento and fields read after it would be sought in chNFePend.
  for (int m = 1; !l.rExtrai(3, QStringLiteral("chNFePend"), {}, m).isEmpty(); ++m)
    r.chNFePend.New()->ChavePend = Texto(l, QStringLiteral("chNFePend"));
}

}  // namespace

bool TRetEventoNFe::LerXml() {
  bool result = false;
  try {
    TLeitor& l = Leitor;
    // The event is read first and remembered as a success, so a text without an answer still
    // returns true below.
    if (!l.rExtrai(1, QStringLiteral("evento")).isEmpty()) {
      LerEvento(l, InfEvento, signature);
      result = true;
    }
    // The batch answer is preferred; the single answer is tried only when the batch root is
    // absent.
    if (l.rExtrai(1, QStringLiteral("retEnvEvento")).isEmpty() &&
        l.rExtrai(1, QStringLiteral("retEvento")).isEmpty())
      return result;
    versao = l.rAtributo(QStringLiteral("versao")).toString();
    idLote = Inteiro(l, QStringLiteral("idLote"));
    tpAmb = Ambiente(l);
    verAplic = Texto(l, QStringLiteral("verAplic"));
    cOrgao = Inteiro(l, QStringLiteral("cOrgao"));
    cStat = Inteiro(l, QStringLiteral("cStat"));
    xMotivo = Texto(l, QStringLiteral("xMotivo"));
    // One item is added for each infEvento of the answer. The level number lets the search go on
    // from the answer group although the item reader went one level deeper.
    for (int n = 1; !l.rExtrai(2, QStringLiteral("infEvento"), {}, n).isEmpty(); ++n)
      LerRetInfEvento(l, retEvento.New()->RetInfEvento);
    result = true;
  } catch (...) {
    // An error in the answer also cancels the success of an event already read, though its fields
    // stay filled.
    result = false;
  }
  return result;
}
