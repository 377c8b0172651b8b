// Answer reader of the key status: answer fields, protocol, cancellation.
#include "fiscal/dfe/messages/retornosituacao.h"

#include "fiscal/dfe/messages/retornoslote.h"
#include "fiscal/nfe/procnfe.h"

namespace {

// Reads the answer about one access key into general fields, a protocol and a cancellation. The
// status code of the answer decides which of the two inner parts are looked for. The reader moves
// from one group to the next, so general fields are taken before the protocol, and the protocol
// before the cancellation.
QString Texto(TLeitor& l, const char* tag) { return l.rCampo(tcStr, QString::fromLatin1(tag)).toString(); }
int Inteiro(TLeitor& l, const char* tag) { return l.rCampo(tcInt, QString::fromLatin1(tag)).toInt(); }
TDateTime DataHora(TLeitor& l, const char* tag) {
  return TDateTime(l.rCampo(tcDatHor, QString::fromLatin1(tag)).toDouble());
}

// Only for these codes is the protocol looked for; with any other code a protNFe in the text is
// ignored. A new code that brings a protocol must be added here.
bool ComProtocolo(int cStat) {
  switch (cStat) {
    case 100:
    case 101:
    case 104:
    case 110:
    case 150:
    case 151:
    case 155:
    case 301:
    case 302:
    case 303:
      return true;
    default:
      return false;
  }
}

}  // namespace

TRetConsSitNFe::TRetConsSitNFe() = default;
TRetConsSitNFe::~TRetConsSitNFe() = default;

bool TRetConsSitNFe::LerXml() {
  try {
    if (Leitor.rExtrai(1, QStringLiteral("retConsSitNFe")).isEmpty()) return false;
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    tpAmb = LerTipoAmbiente(Texto(Leitor, "tpAmb"));
    verAplic = Texto(Leitor, "verAplic");
    nRec = Texto(Leitor, "nRec");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");
    cUF = Inteiro(Leitor, "cUF");
    dhRecbto = DataHora(Leitor, "dhRecbto");
    chNfe = Texto(Leitor, "chNFe");
    // When this does not hold, protNFe and XMLprotNFe keep what they had.
    if (ComProtocolo(cStat) && !Leitor.rExtrai(1, QStringLiteral("protNFe")).isEmpty()) {
      // The protocol element as parsed, in the NF-e namespace: a prefix of the answer goes.
      XMLprotNFe = Leitor.GrupoSemPrefixos(NFeXml::NamespaceNFe().toUtf8());
      // Extracted after XMLprotNFe is stored, since that text is made from the protNFe group and
      // this call moves on to infProt.
      if (!Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
        protNFe.tpAmb = LerTipoAmbiente(Texto(Leitor, "tpAmb"));
        protNFe.verAplic = Texto(Leitor, "verAplic");
        protNFe.chNFe = Texto(Leitor, "chNFe");
        protNFe.dhRecbto = DataHora(Leitor, "dhRecbto");
        // The offset is read beside the date already stored in the line above, so the order of the
        // two matters.
        protNFe.dhRecbtoFuso.Ler(protNFe.dhRecbto, Leitor.rFuso(QStringLiteral("dhRecbto")));
        protNFe.nProt = Texto(Leitor, "nProt");
        protNFe.digVal = Texto(Leitor, "digVal");
        protNFe.cStat = Inteiro(Leitor, "cStat");
        protNFe.xMotivo = Texto(Leitor, "xMotivo");
        protNFe.cMsg = Inteiro(Leitor, "cMsg");
        protNFe.xMsg = Texto(Leitor, "xMsg");
      }
    }
    // Cleared on each answer that has the root, so a zero afterwards tells that no cancellation
    // status was read.
    retCancNFe.cStat = 0;
    // These three codes are also in ComProtocolo, so an answer with 101 can fill both the protocol
    // and the cancellation.
    if ((cStat == 101 || cStat == 151 || cStat == 155) &&
        !Leitor.rExtrai(1, QStringLiteral("infCanc")).isEmpty()) {
      retCancNFe.tpAmb = LerTipoAmbiente(Texto(Leitor, "tpAmb"));
      retCancNFe.verAplic = Texto(Leitor, "verAplic");
      retCancNFe.cStat = Inteiro(Leitor, "cStat");
      retCancNFe.xMotivo = Texto(Leitor, "xMotivo");
      retCancNFe.cUF = Inteiro(Leitor, "cUF");
      retCancNFe.chNFE = Texto(Leitor, "chNFe");
      retCancNFe.dhRecbto = DataHora(Leitor, "dhRecbto");
      retCancNFe.nProt = Texto(Leitor, "nProt");
    }
    return true;
  } catch (...) {
    return false;
  }
}
