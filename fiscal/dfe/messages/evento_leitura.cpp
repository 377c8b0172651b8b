// Events read back into the batch: from an event text or file, and from INI form.
#include <QFile>

#include "base/ovinifile.h"
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

// Loads events into the batch from XML or from INI text. LerXML decodes a file and hands it to
// LerXMLFromString, where TRetEventoNFe does the parsing and the fields are copied into one new
// item, together with the signature and the first answer. LerFromIni reads its sections directly
// and can create several events. The XML path adds to the events already held and leaves idLote
// alone, while the INI path clears them and sets idLote. A file that cannot be opened raises
// EOvException instead of returning false.
bool TEventoNFe::LerXML(const QString& CaminhoArquivo) {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo +
                       QStringLiteral("\""));
  return LerXMLFromString(DecodificarUTF8(f.readAll()));
}

bool TEventoNFe::LerXMLFromString(const QString& AXML) {
  TRetEventoNFe ret;
  ret.Leitor.Arquivo = AXML;
  const bool result = ret.LerXml();

  // The item is created whatever the parser returned, so a false result still leaves one more
  // event in the batch.
  TInfEventoCollectionItem& item = *Evento.New();
  TInfEvento& e = item.InfEvento;
  const TInfEvento& lido = ret.InfEvento;
  e.id = lido.id;
  // cOrgao() gives the resolved value, so a state taken from the key is stored as an explicit one.
  // For a key starting with "35" it stays 35 even if chNFe is changed later.
  e.SetcOrgao(lido.cOrgao());
  e.tpAmb = lido.tpAmb;
  e.CNPJ = lido.CNPJ;
  e.chNFe = lido.chNFe;
  e.dhEvento = lido.dhEvento;
  e.tpEvento = lido.tpEvento;
  e.nSeqEvento = lido.nSeqEvento;
  e.versaoEvento = lido.versaoEvento;

  TDetEvento& d = e.detEvento;
  const TDetEvento& dl = lido.detEvento;
  d.descEvento = dl.descEvento;
  d.xCorrecao = dl.xCorrecao;
  // Going through the setter gives the fixed text to an event read without one, whatever its type.
  d.SetxCondUso(dl.xCondUso());
  d.nProt = dl.nProt;
  d.xJust = dl.xJust;
  d.chNFeRef = dl.chNFeRef;
  d.cOrgaoAutor = dl.cOrgaoAutor;
  d.tpAutor = dl.tpAutor;
  d.verAplic = dl.verAplic;
  d.dhEmi = dl.dhEmi;
  d.tpNF = dl.tpNF;
  d.IE = dl.IE;
  d.dest = dl.dest;
  d.vNF = dl.vNF;
  d.vICMS = dl.vICMS;
  d.vST = dl.vST;

  item.signature = ret.signature;

  // Only the first answer is used. Without one, RetInfEvento keeps its defaults, such as cStat 0.
  if (ret.retEvento.Count() > 0) {
    const TRetInfEvento& r = ret.retEvento.Items(0)->RetInfEvento;
    TRetInfEvento& a = item.RetInfEvento;
    a.Id = r.Id;
    a.tpAmb = r.tpAmb;
    a.verAplic = r.verAplic;
    a.cOrgao = r.cOrgao;
    a.cStat = r.cStat;
    a.xMotivo = r.xMotivo;
    a.chNFe = r.chNFe;
    a.tpEvento = r.tpEvento;
    a.xEvento = r.xEvento;
    a.nSeqEvento = r.nSeqEvento;
    a.cOrgaoAutor = r.cOrgaoAutor;
    a.CNPJDest = r.CNPJDest;
    a.emailDest = r.emailDest;
    a.dhRegEvento = r.dhRegEvento;
    a.nProt = r.nProt;
    a.XML = r.XML;
  }
  return result;
}

bool TEventoNFe::LerFromIni(const QString& AIniString, bool CCe) {
  Evento.Clear();
  TOvIniFile ini;
  IniDeConteudoOuCaminho(AIniString.toUtf8(), ini);
  // The presence of the entry is tested, not its value, so an explicit 0 under EVENTO still wins
  // over CCE. With neither entry the batch number becomes 0.
  if (ini.ValueExists(QStringLiteral("EVENTO"), QStringLiteral("idLote")))
    idLote = int(ini.ReadInteger(QStringLiteral("EVENTO"), QStringLiteral("idLote"), 0));
  else
    idLote = int(ini.ReadInteger(QStringLiteral("CCE"), QStringLiteral("idLote"), 0));

  for (int i = 1;; ++i) {
    const QString sec = QStringLiteral("EVENTO") + QString::number(i).rightJustified(3, QLatin1Char('0'));
    const QString chave = ini.ReadString(sec, QStringLiteral("chNFe"), QStringLiteral("FIM"));
    // "FIM" is the default for a missing section or key, so the first gap ends the reading: with
    // EVENTO001 and EVENTO003 only the first is loaded.
    if (chave == QLatin1String("FIM") || chave.isEmpty()) break;
    TInfEvento& e = Evento.New()->InfEvento;
    e.SetcOrgao(int(ini.ReadInteger(sec, QStringLiteral("cOrgao"), 0)));
    e.CNPJ = ini.ReadString(sec, QStringLiteral("CNPJ"));
    e.chNFe = chave;
    e.dhEvento = LerDataHora(ini.ReadString(sec, QStringLiteral("dhEvento")));
    bool ok = false;
    // With CCe true each event becomes a correction letter and the tpEvento entry is not read.
    e.tpEvento = CCe ? teCCe : CodigoParaTpEventoNFe(ok, ini.ReadString(sec, QStringLiteral("tpEvento")));
    e.nSeqEvento = int(ini.ReadInteger(sec, QStringLiteral("nSeqEvento"), 1));
    e.versaoEvento = ini.ReadString(sec, QStringLiteral("versaoEvento"), QStringLiteral("1.00"));
    TDetEvento& d = e.detEvento;
    if (e.tpEvento == teEPECNFe) {
      d.cOrgaoAutor = int(ini.ReadInteger(sec, QStringLiteral("cOrgaoAutor"), 0));
      d.tpAutor =
          CodigoParaTipoAutor(ok, ini.ReadString(sec, QStringLiteral("tpAutor"), QStringLiteral("1")));
      d.verAplic = ini.ReadString(sec, QStringLiteral("verAplic"), QStringLiteral("1.0"));
      d.dhEmi = LerDataHora(ini.ReadString(sec, QStringLiteral("dhEmi")));
      d.tpNF = CodigoParaTipoNFe(ok, ini.ReadString(sec, QStringLiteral("tpNF"), QStringLiteral("1")));
      d.IE = ini.ReadString(sec, QStringLiteral("IE"));
      // The recipient comes from the single DEST section, not from the numbered one, so all EPEC
      // events of one INI share it.
      d.dest.UF = ini.ReadString(QStringLiteral("DEST"), QStringLiteral("DestUF"));
      d.dest.CNPJCPF = ini.ReadString(QStringLiteral("DEST"), QStringLiteral("DestCNPJCPF"));
      d.dest.IE = ini.ReadString(QStringLiteral("DEST"), QStringLiteral("DestIE"));
      d.vNF = Currency::fromDouble(LerValorOuPadrao(ini.ReadString(sec, QStringLiteral("vNF")), 0));
      d.vICMS = Currency::fromDouble(LerValorOuPadrao(ini.ReadString(sec, QStringLiteral("vICMS")), 0));
      d.vST = Currency::fromDouble(LerValorOuPadrao(ini.ReadString(sec, QStringLiteral("vST")), 0));
    } else {
      d.xCorrecao = ini.ReadString(sec, QStringLiteral("xCorrecao"));
      d.SetxCondUso(ini.ReadString(sec, QStringLiteral("xCondUso")));
      d.nProt = ini.ReadString(sec, QStringLiteral("nProt"));
      d.xJust = ini.ReadString(sec, QStringLiteral("xJust"));
      d.cOrgaoAutor = int(ini.ReadInteger(sec, QStringLiteral("cOrgaoAutor"), 0));
      d.verAplic = ini.ReadString(sec, QStringLiteral("verAplic"), QStringLiteral("1.0"));
      d.chNFeRef = ini.ReadString(sec, QStringLiteral("chNFeRef"));
    }
  }
  // True does not mean that events were found; an INI without EVENTO001 ends here with an empty
  // batch.
  return true;
}
