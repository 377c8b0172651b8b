// Reading of the distribution answer: each docZip decoded, inflated and read.
#include <QFile>

#include "base/excecoes.h"
#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

TDateTime Data(TLeitor& l, const QString& tag) { return TDateTime(l.rCampo(tcDatHor, tag).toDouble()); }
QString Texto(TLeitor& l, const QString& tag) { return l.rCampo(tcStr, tag).toString(); }
int Inteiro(TLeitor& l, const QString& tag) { return l.rCampo(tcInt, tag).toInt(); }
// The amount passes through a double and is turned into Currency at once, so no later sum works on
// binary fractions.
Currency Valor(TLeitor& l, const QString& tag) {
  return Currency::fromDouble(l.rCampo(tcDe2, tag).toDouble());
}

// Free text of the document, its escapes undone.
QString Decodificado(TLeitor& l, const QString& tag) { return Texto(l, tag).trimmed(); }

TfisTipoAmbiente Ambiente(TLeitor& l) {
  // The conversion's success flag is dropped here and in the two functions below: an unknown code
  // yields whatever value the conversion gives, without an error.
  bool ok = false;
  return CodigoParaTipoAmbiente(ok, Texto(l, QStringLiteral("tpAmb")));
}

TfisTipoNFe TipoNF(TLeitor& l) {
  bool ok = false;
  return CodigoParaTipoNFe(ok, Texto(l, QStringLiteral("tpNF")));
}

// The document family K takes part in the conversion, as well as the code in tpEvento.
TfisTpEvento TipoEvento(TLeitor& l, const QString& K) {
  bool ok = false;
  return CodigoParaTpEventoDoDFe(ok, Texto(l, QStringLiteral("tpEvento")), K);
}

}  // namespace

// The family name is joined into tag names, so its case matters: NFe gives resNFe, chNFe and
// procEventoNFe, and in lower case nfeProc.
TRetDistDFeInt::TRetDistDFeInt(const QString& AtpDFe) : FtpDFe(AtpDFe) {}

// A file that cannot be opened raises, while one that opens but holds no retDistDFeInt gives
// false. The bytes are taken as UTF-8.
bool TRetDistDFeInt::LerXMLFromFile(const QString& CaminhoArquivo) {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo +
                       QStringLiteral("\""));
  Leitor.Arquivo = QString::fromUtf8(f.readAll());
  return LerXml();
}

bool TRetDistDFeInt::LerXml() {
  TLeitor& l = Leitor;
  // Kept before the first test, so the text is available even when the answer is refused.
  XML = l.Arquivo;
  if (l.rExtrai(1, QStringLiteral("retDistDFeInt")).isEmpty()) return false;
  // The header fields are read while retDistDFeInt is the current group, before the loop moves the
  // reader to each docZip.
  versao = l.rAtributo(QStringLiteral("versao")).toString();
  tpAmb = Ambiente(l);
  verAplic = Texto(l, QStringLiteral("verAplic"));
  cStat = Inteiro(l, QStringLiteral("cStat"));
  xMotivo = Texto(l, QStringLiteral("xMotivo"));
  dhResp = Data(l, QStringLiteral("dhResp"));
  ultNSU = Texto(l, QStringLiteral("ultNSU"));
  maxNSU = Texto(l, QStringLiteral("maxNSU"));
  // Each document on its own: one that cannot be read is kept with its reason, and the others
  // are read.
  for (int n = 1; !l.rExtrai(2, QStringLiteral("docZip"), {}, n).isEmpty(); ++n) {
    // The count before the call shows whether LerDocZip got as far as adding its item. If it did,
    // the last item is the failed one; if not, an empty one is added to carry the error.
    const int antes = docZip.Count();
    try {
      LerDocZip(l.Grupo);
    } catch (const std::exception& e) {
      if (docZip.Count() == antes) docZip.New();
      TdocZipCollectionItem& item = *docZip.Items(docZip.Count() - 1);
      // The failure may come after the text was stored, so it is removed: an item with Erro never
      // offers an XML. Fields already read into the item stay.
      item.XML.clear();
      // The program's own exception carries its message as a QString; for others the text of
      // what() is used.
      const auto* ov = dynamic_cast<const EOvException*>(&e);
      item.Erro = QStringLiteral("Documento NSU %1 não pôde ser lido: %2")
                      .arg(item.NSU, ov ? ov->Message() : QString::fromUtf8(e.what()));
    }
  }
  // True means the envelope was read, not that each document was; failed ones are known by their
  // Erro.
  return true;
}

// Decodes and inflates one element, then lets the root group found in the content, not the schema
// attribute, decide which part of the item is filled: resDFe from a summary or a processed
// document, resEvento from an event summary, procEvento from a processed event. Content with none
// of these groups leaves XML empty and raises nothing.
void TRetDistDFeInt::LerDocZip(const QString& elemento) {
  // The item is added and given its NSU before anything that can raise, so that LerXml can name
  // the document in its error.
  TdocZipCollectionItem& item = *docZip.New();
  item.NSU = Leitor.rAtributo(QStringLiteral("NSU")).toString();
  item.schema = NomeParaSchemaDFe(Leitor.rAtributo(QStringLiteral("schema")).toString());
  // The content lies between the end of the opening tag and the start of the closing one: with
  // these at 30 and 38, the 7 characters from 31 are taken. An element without a closing tag gives
  // empty content, which is refused below.
  const int ini = int(elemento.indexOf(QLatin1Char('>')));
  const int fim = int(elemento.indexOf(QLatin1String("</docZip")));
  item.InfZip = (ini >= 0 && fim > ini) ? elemento.mid(ini + 1, fim - ini - 1) : QString();

  QByteArray b64 = item.InfZip.toLatin1();
  // Base64 may come broken over lines. simplified turns each run of white space into one space,
  // and the spaces are then removed, because the strict decoding below stops at any character
  // outside the alphabet.
  b64 = b64.simplified().replace(' ', QByteArray());
  const auto decod = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
  // Empty input decodes without an error, so it needs a test of its own.
  if (!decod || b64.isEmpty())
    throw EOvException(QStringLiteral("Conteúdo do docZip NSU %1 não está em Base64.").arg(item.NSU));

  // The inflated bytes are the document (UTF-8 unless it declares otherwise); a group's text
  // is its source, so its UTF-8 bytes are the document's own.
  TLeitor doc;
  // Called without a limit, so kTamanhoMaximoDocZip (16 MiB) applies; passing it raises, and
  // LerXml records it in this item alone.
  doc.CarregarBytes(DescomprimirDocZip(*decod));
  const QString K = FtpDFe;
  auto definirXML = [&](const QString& texto) { item.XML = ComDeclaracaoUTF8(texto.toUtf8()); };

  if (!doc.rExtrai(1, QStringLiteral("res") + K).isEmpty()) {
    // Stored before the fields are read, while doc.Grupo is still the whole summary.
    definirXML(doc.Grupo);
    TresDFe& r = item.resDFe;
    r.chDFe = Texto(doc, QStringLiteral("ch") + K);
    r.CNPJCPF = doc.rCampoCNPJCPF();
    r.xNome = Decodificado(doc, QStringLiteral("xNome"));
    r.IE = Texto(doc, QStringLiteral("IE"));
    r.dhEmi = Data(doc, QStringLiteral("dhEmi"));
    r.tpNF = TipoNF(doc);
    r.vNF = Valor(doc, QStringLiteral("vNF"));
    r.digVal = Texto(doc, QStringLiteral("digVal"));
    r.dhRecbto = Data(doc, QStringLiteral("dhRecbto"));
    r.nProt = Texto(doc, QStringLiteral("nProt"));
    bool ok = false;
    r.cSitDFe = CodigoParaSituacaoDFe(ok, Texto(doc, QStringLiteral("cSitNFe")));
  }

  if (!doc.rExtrai(1, QStringLiteral("resEvento")).isEmpty()) {
    definirXML(doc.Grupo);
    TresEvento& r = item.resEvento;
    r.cOrgao = Inteiro(doc, QStringLiteral("cOrgao"));
    r.CNPJCPF = doc.rCampoCNPJCPF();
    r.chDFe = Texto(doc, QStringLiteral("ch") + K);
    r.dhEvento = Data(doc, QStringLiteral("dhEvento"));
    r.tpEvento = TipoEvento(doc, K);
    r.nSeqEvento = qint8(Inteiro(doc, QStringLiteral("nSeqEvento")));
    r.xEvento = Decodificado(doc, QStringLiteral("xEvento"));
    r.dhRecbto = Data(doc, QStringLiteral("dhRecbto"));
    r.nProt = Texto(doc, QStringLiteral("nProt"));
  }

  // The text is kept in a variable because the extractions below change the reader's current
  // group. For CTe the names tried are cteProc and then cteOSProc.
  QString proc = doc.rExtrai(1, K.toLower() + QStringLiteral("Proc"));
  if (proc.isEmpty()) proc = doc.rExtrai(1, K.toLower() + QStringLiteral("OSProc"));
  if (!proc.isEmpty()) {
    definirXML(proc);
    TresDFe& r = item.resDFe;
    // The CT-e group is spelled infCte, with a small t and e, so joining the family name would not
    // find it.
    const QString inf = K == QLatin1String("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + K;
    const QString grupoInf = doc.rExtrai(1, inf);
    // The access key is taken from the Id attribute, where it follows the family name. For NFe the
    // mark is 7 characters long, so the 44 characters after it are the key; without the mark chDFe
    // stays as it was.
    const QString marca = QStringLiteral("Id=\"") + K;
    const int p = int(grupoInf.indexOf(marca));
    if (p >= 0) r.chDFe = grupoInf.mid(p + marca.size(), 44);
    // The reader is narrowed to the issuer first, since other parties in the document have a CNPJ,
    // xNome and IE too.
    if (!doc.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
      r.CNPJCPF = doc.rCampoCNPJCPF();
      r.xNome = Decodificado(doc, QStringLiteral("xNome"));
      r.IE = Texto(doc, QStringLiteral("IE"));
    }
    if (!doc.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
      r.dhEmi = Data(doc, QStringLiteral("dhEmi"));
      // A zero date-time means dhEmi gave nothing; documents that carry only the day of issue have
      // it in dEmi.
      if (r.dhEmi.value() == 0) r.dhEmi = TDateTime(doc.rCampo(tcDat, QStringLiteral("dEmi")).toDouble());
      r.tpNF = TipoNF(doc);
    }
    if (!doc.rExtrai(1, QStringLiteral("total")).isEmpty()) r.vNF = Valor(doc, QStringLiteral("vNF"));
    // A CT-e has no vNF: its amount is the vTPrest of vPrest. A note whose total really is zero
    // has no such group and keeps zero.
    if (r.vNF.raw() == 0 && !doc.rExtrai(1, QStringLiteral("vPrest")).isEmpty())
      r.vNF = Valor(doc, QStringLiteral("vTPrest"));
    // cStat, nProt and the dates of the protocol are read inside infProt; a document without it
    // keeps the initial values of the item.
    if (!doc.rExtrai(1, QStringLiteral("infProt")).isEmpty()) {
      r.digVal = Texto(doc, QStringLiteral("digVal"));
      r.dhRecbto = Data(doc, QStringLiteral("dhRecbto"));
      r.nProt = Texto(doc, QStringLiteral("nProt"));
      switch (Inteiro(doc, QStringLiteral("cStat"))) {
        case 100:
          r.cSitDFe = snAutorizado;
          break;
        case 101:
          r.cSitDFe = snCancelado;
          break;
        case 110:
          r.cSitDFe = snDenegado;
          break;
        case 132:
          r.cSitDFe = snEncerrado;
          break;
        // Other codes leave the initial snAutorizado in place; 150, authorised out of time, relies
        // on this.
        default:
          break;
      }
    }
  }

  if (!doc.rExtrai(1, QStringLiteral("procEvento") + K).isEmpty()) {
    definirXML(doc.Grupo);
    TprocEvento& e = item.procEvento;
    // The event's general fields are read while the whole procEvento group is current, before
    // detEvento and the answer narrow the reader.
    e.Id = doc.rAtributo(QStringLiteral("Id")).toString();
    e.cOrgao = Inteiro(doc, QStringLiteral("cOrgao"));
    e.tpAmb = Ambiente(doc);
    e.CNPJ = doc.rCampoCNPJCPF();
    e.chDFe = Texto(doc, QStringLiteral("ch") + K);
    e.dhEvento = Data(doc, QStringLiteral("dhEvento"));
    e.tpEvento = TipoEvento(doc, K);
    e.nSeqEvento = Inteiro(doc, QStringLiteral("nSeqEvento"));
    e.verEvento = Texto(doc, QStringLiteral("verEvento"));
    // The number is the depth of the group: detEvento at level 2 lies inside procEvento, and the
    // level 3 groups below are looked for inside detEvento. Its own nProt is read before they are
    // extracted, as the CTe group has an nProt too.
    if (!doc.rExtrai(2, QStringLiteral("detEvento")).isEmpty()) {
      TprocEvento_DetEvento& d = e.detEvento;
      d.versao = doc.rAtributo(QStringLiteral("versao")).toString();
      d.nProt = Texto(doc, QStringLiteral("nProt"));
      d.xJust = Texto(doc, QStringLiteral("xJust"));
      d.xCorrecao = Decodificado(doc, QStringLiteral("xCorrecao"));
      d.descEvento = Decodificado(doc, QStringLiteral("descEvento"));
      d.tpAutor = Inteiro(doc, QStringLiteral("tpAutor"));
      d.verAplic = Texto(doc, QStringLiteral("verAplic"));
      if (!doc.rExtrai(3, QStringLiteral("CTe")).isEmpty()) {
        d.CTe.chCTe = Texto(doc, QStringLiteral("chCTe"));
        bool ok = false;
        d.CTe.modal = CodigoParaModalCTe(ok, Texto(doc, QStringLiteral("modal")));
        d.CTe.dhEmi = Data(doc, QStringLiteral("dhEmi"));
        d.CTe.nProt = Texto(doc, QStringLiteral("nProt"));
        d.CTe.dhRecbto = Data(doc, QStringLiteral("dhRecbto"));
      }
      if (!doc.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
        d.Emit.CNPJ = Texto(doc, QStringLiteral("CNPJ"));
        d.Emit.IE = Texto(doc, QStringLiteral("IE"));
        d.Emit.xNome = Decodificado(doc, QStringLiteral("xNome"));
      }
      // One entry for each group, counted from 1, until a position comes back empty; an event
      // without them leaves the list as it is.
      for (int i = 1; !doc.rExtrai(3, QStringLiteral("itensAverbados"), {}, i).isEmpty(); ++i) {
        TitensAverbadosCollectionItem& a = *d.itensAverbados.New();
        a.dhEmbarque = Data(doc, QStringLiteral("dhEmbarque"));
        a.dhAverbacao = Data(doc, QStringLiteral("dhAverbacao"));
        a.nDue = Texto(doc, QStringLiteral("nDue"));
        a.nItem = Inteiro(doc, QStringLiteral("nItem"));
        a.nItemDue = Inteiro(doc, QStringLiteral("nItemDue"));
        a.qItem = Inteiro(doc, QStringLiteral("qItem"));
        a.motAlteracao = Inteiro(doc, QStringLiteral("motAlteracao"));
      }
    }
    // The authority's answer comes as retEvento or with the family name added, as in retEventoCTe.
    // The second name is tried only when the first is missing, and the one found is the group the
    // fields below are read from.
    if (!doc.rExtrai(2, QStringLiteral("retEvento")).isEmpty() ||
        !doc.rExtrai(2, QStringLiteral("retEvento") + K).isEmpty()) {
      TprocEvento_RetInfEvento& r = e.RetinfEvento;
      r.Id = doc.rAtributo(QStringLiteral("Id")).toString();
      r.tpAmb = Ambiente(doc);
      r.verAplic = Texto(doc, QStringLiteral("verAplic"));
      r.cOrgao = Inteiro(doc, QStringLiteral("cOrgao"));
      r.cStat = Inteiro(doc, QStringLiteral("cStat"));
      r.xMotivo = Decodificado(doc, QStringLiteral("xMotivo"));
      // The answer repeats key, type and sequence of the event; they are kept apart in
      // RetinfEvento and do not replace those read from the event above.
      r.chDFe = Texto(doc, QStringLiteral("ch") + K);
      r.tpEvento = TipoEvento(doc, K);
      r.xEvento = Decodificado(doc, QStringLiteral("xEvento"));
      r.nSeqEvento = Inteiro(doc, QStringLiteral("nSeqEvento"));
      r.CNPJDest = Texto(doc, QStringLiteral("CNPJDest"));
      r.dhRegEvento = Data(doc, QStringLiteral("dhRegEvento"));
      r.nProt = Texto(doc, QStringLiteral("nProt"));
    }
  }
}
