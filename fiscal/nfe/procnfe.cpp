/*
 * Writes the XML Signature element and joins a signed note with its protocol in an nfeProc
 * envelope. TProcNFe::GerarXML uses XML_NFe and XML_prot as given; when both are empty it reads
 * the note from PathNFe and obtains the protNFe from a receipt reply, a situation reply or the
 * object's own properties. The texts obtained this way are stored back in those two fields, so a
 * later call reuses them instead of reading the files again. Both GerarXML methods report through
 * their Gerador: the alert list is emptied at the start, and its state at the end is the result.
 */
#include "fiscal/nfe/procnfe.h"

#include <QFile>

#include "fiscal/nfe/leitor.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"

// Works in one pass over the input, so the "&" of an entity just written is not escaped again.
// Calling it twice on the same text does escape twice: "&" becomes "&amp;" and then "&amp;amp;".
// Pass plain text only.
QString NFeXml::Escapar(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto) {
    switch (c.unicode()) {
      case '&':
        r += QLatin1String("&amp;");
        break;
      case '<':
        r += QLatin1String("&lt;");
        break;
      case '>':
        r += QLatin1String("&gt;");
        break;
      case '"':
        r += QLatin1String("&quot;");
        break;
      case '\'':
        r += QLatin1String("&#39;");
        break;
      default:
        r += c;
    }
  }
  return r;
}

QString NFeXml::Atributo(const QString& nome, const QString& valor) {
  return nome + QStringLiteral("=\"") + Escapar(valor) + QLatin1Char('"');
}

// ---------- TSignature ----------

void TSignature::Clear() {
  // Gerador is not touched, so XML and alerts from an earlier GerarXML remain until the next one.
  URI.clear();
  DigestValue.clear();
  SignatureValue.clear();
  X509Certificate.clear();
}

// The elements follow the sequence fixed by the XML-DSig schema: SignedInfo, SignatureValue,
// KeyInfo. Inside Reference, the transforms come before the digest method and the digest value.
// Moving a call changes the document order and makes the signature element invalid.
bool TSignature::GerarXML() {
  using namespace NFeXml;
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ListaDeAlertas.clear();
  Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
  Gerador.FIgnorarTagIdentacao = QStringLiteral(
      "|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR/"
      "|/Transforms|/Reference|");
  // Writes an element that has only an Algorithm attribute. The "/" at the end of the group name
  // closes it at once, so no closing wGrupo may follow.
  auto vazio = [&](const QString& elemento, const QString& algoritmo, const QString& id) {
    Gerador.wGrupo(
        elemento + QLatin1Char(' ') + Atributo(QStringLiteral("Algorithm"), algoritmo) + QLatin1Char('/'),
        id);
  };
  Gerador.wGrupo(QStringLiteral("Signature ") + Atributo(QStringLiteral("xmlns"), NamespaceDSig()),
                 QStringLiteral("XS01"));
  Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
  vazio(QStringLiteral("CanonicalizationMethod"), AlgoritmoC14N(), QStringLiteral("XS03"));
  vazio(QStringLiteral("SignatureMethod"), AlgoritmoRSASHA1(), QStringLiteral("XS05"));
  Gerador.wGrupo(QStringLiteral("Reference ") + Atributo(QStringLiteral("URI"), URI), QStringLiteral("XS07"));
  Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
  // Transforms are applied in document order: the enveloped transform takes the Signature out of
  // the signed content first, then the result is canonicalized. Swapping the two describes a
  // different digest calculation.
  vazio(QStringLiteral("Transform"), AlgoritmoEnveloped(), QStringLiteral("SX12"));
  vazio(QStringLiteral("Transform"), AlgoritmoC14N(), QStringLiteral("SX12"));
  Gerador.wGrupo(QStringLiteral("/Transforms"));
  vazio(QStringLiteral("DigestMethod"), AlgoritmoSHA1(), QStringLiteral("XS15"));
  // Base64 texts: escaped all the same, so that a damaged value cannot break the document.
  Gerador.wCampo(tcStr, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1,
                 Escapar(DigestValue), QStringLiteral("Digest Value"), false);
  Gerador.wGrupo(QStringLiteral("/Reference"));
  Gerador.wGrupo(QStringLiteral("/SignedInfo"));
  Gerador.wCampo(tcStr, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1,
                 Escapar(SignatureValue), QStringLiteral("Signature Value"), false);
  Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
  Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
  Gerador.wCampo(tcStr, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1,
                 Escapar(X509Certificate), QStringLiteral("X509 Certificate"), false);
  Gerador.wGrupo(QStringLiteral("/X509Data"));
  Gerador.wGrupo(QStringLiteral("/KeyInfo"));
  Gerador.wGrupo(QStringLiteral("/Signature"));
  // Alerts only turn the result to false; the element has already been written by this point.
  return Gerador.ListaDeAlertas.isEmpty();
}

// ---------- TProcNFe ----------

TProcNFe& TProcNFe::operator=(const TProcNFe& o) {
  // The copy constructor and Assign both go through this operator, so a new property must be added
  // to the list below or copies will lose it.
  if (this == &o) return *this;
  PathNFe = o.PathNFe;
  PathRetConsReciNFe = o.PathRetConsReciNFe;
  PathRetConsSitNFe = o.PathRetConsSitNFe;
  tpAmb = o.tpAmb;
  verAplic = o.verAplic;
  chNFe = o.chNFe;
  dhRecbto = o.dhRecbto;
  dhRecbtoFuso = o.dhRecbtoFuso;
  nProt = o.nProt;
  digVal = o.digVal;
  cStat = o.cStat;
  xMotivo = o.xMotivo;
  Versao = o.Versao;
  cMsg = o.cMsg;
  xMsg = o.xMsg;
  Id = o.Id;
  XML_NFe = o.XML_NFe;
  XML_prot = o.XML_prot;
  return *this;
}

namespace {

// A text file read as lines, each followed by CR LF (the reader's own way).
QString lerArquivoTexto(const QString& caminho) {
  TLeitor leitor;
  leitor.CarregarArquivo(caminho);
  return leitor.Arquivo;
}

// Inserts the value as it is. This suits text cut out of existing XML, where escaping again would
// turn "&amp;" into "&amp;amp;"; property values go through elemento instead.
QString elementoBruto(const QString& nome, const QString& valor) {
  return QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome + QLatin1Char('>');
}

// Values taken from the properties are plain text: escaped so that the envelope stays well-formed.
QString elemento(const QString& nome, const QString& valor) {
  return elementoBruto(nome, NFeXml::Escapar(valor));
}

// E(t, T): the element t with the content found between its tags in T (empty when absent).
QString elementoDe(const QString& nome, const QString& texto) {
  // The opening mark includes ">", so only a tag without attributes is matched. A missing field
  // still yields an empty element.
  return elementoBruto(nome, TrechoEntreMarcas(texto, QLatin1Char('<') + nome + QLatin1Char('>'),
                                               QStringLiteral("</") + nome + QLatin1Char('>')));
}

}  // namespace

// Goes through the protNFe groups of a receipt reply, which may answer for several notes, and
// returns the raw text of the chosen group. It also updates nProt, which is why it is not const.
// GerarXML must have set chNFe before, since the groups are matched by that key.
QString TProcNFe::protocoloDoRecibo(const QString& texto) {
  TLeitor leitor;
  leitor.Arquivo = texto;
  for (int i = 1;; ++i) {
    // Group numbers start at 1, and the first empty extraction ends the search. The extraction
    // also selects the group that rCampo and Grupo read below.
    if (leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i).isEmpty()) break;
    if (leitor.rCampo(tcStr, QStringLiteral("chNFe")).toString() == chNFe)
      nProt = leitor.rCampo(tcStr, QStringLiteral("nProt")).toString();
    if (!nProt.trimmed().isEmpty()) {
      // Alerts raised by groups passed over on the way would otherwise stop the envelope from
      // being written.
      Gerador.ListaDeAlertas.clear();
      return leitor.Grupo;
    }
    Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                    QStringLiteral("Numero do protocolo"), MsgGerador::NenhumValor());
  }
  return QString();
}

// Composes a protNFe from the text of a situation reply. Date and protocol number come from the
// event block P, the other fields from the whole reply S. Values are copied without escaping
// because they are already XML text.
QString TProcNFe::protocoloDaSituacao(const QString& S) const {
  const QString status =
      TrechoEntreMarcas(S, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")).trimmed();
  // These are the status codes of a cancelled note; for them the protocol data is taken from
  // infCanc instead of infProt.
  const bool cancelada =
      status == QLatin1String("101") || status == QLatin1String("151") || status == QLatin1String("155");
  // The opening marks have no ">" because these elements can carry attributes such as Id.
  const QString P = cancelada
                        ? TrechoEntreMarcas(S, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                        : TrechoEntreMarcas(S, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
  const QString N = TrechoEntreMarcas(P, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"));
  return QStringLiteral("<protNFe ") + NFeXml::Atributo(QStringLiteral("versao"), Versao) +
         QStringLiteral("><infProt ") + NFeXml::Atributo(QStringLiteral("Id"), QStringLiteral("ID") + N) +
         QLatin1Char('>') + elementoDe(QStringLiteral("tpAmb"), S) +
         elementoDe(QStringLiteral("verAplic"), S) + elementoDe(QStringLiteral("chNFe"), S) +
         elementoDe(QStringLiteral("dhRecbto"), P) + elementoDe(QStringLiteral("nProt"), P) +
         elementoDe(QStringLiteral("digVal"), S) + elementoDe(QStringLiteral("cStat"), S) +
         elementoDe(QStringLiteral("xMotivo"), S) + elementoDe(QStringLiteral("cMsg"), S) +
         elementoDe(QStringLiteral("xMsg"), S) + QStringLiteral("</infProt></protNFe>");
}

QString TProcNFe::protocoloDasPropriedades() const {
  QString uf = verAplic.left(2);
  // verAplic usually starts with the state's letters, but "SV" belongs to a shared virtual
  // authority, not a state. The state then comes from the first two digits of the access key: 35
  // gives SP.
  if (uf == QLatin1String("SV")) uf = UFDoCodigoIBGE(ExtrairAlgarismos(chNFe).left(2).toInt());
  QString dh = DataHoraISO(dhRecbto);
  // Compared as text: "4.00" passes and "2.00" does not. From 3.10 on the date carries a UTC
  // offset; the one it was read with is preferred, and the state's offset fills in when there is
  // none.
  if (Versao >= QLatin1String("3.10")) {
    const QString lido = dhRecbtoFuso.Para(dhRecbto);
    dh += lido.isEmpty() ? ObterFusoUF(uf, dhRecbto) : lido;
  }
  // Keeps the prefix from being doubled when nProt already holds it: both "123" and "ID123" give
  // "ID123".
  const QString id = nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
  return QStringLiteral("<protNFe ") + NFeXml::Atributo(QStringLiteral("versao"), Versao) +
         QStringLiteral("><infProt ") + NFeXml::Atributo(QStringLiteral("Id"), id) + QLatin1Char('>') +
         elemento(QStringLiteral("tpAmb"), TipoAmbienteParaCodigo(tpAmb)) +
         elemento(QStringLiteral("verAplic"), verAplic) + elemento(QStringLiteral("chNFe"), chNFe) +
         elemento(QStringLiteral("dhRecbto"), dh) + elemento(QStringLiteral("nProt"), nProt) +
         elemento(QStringLiteral("digVal"), digVal) +
         elemento(QStringLiteral("cStat"), QString::number(cStat)) +
         elemento(QStringLiteral("xMotivo"), xMotivo) +
         elemento(QStringLiteral("cMsg"), QString::number(cMsg)) + elemento(QStringLiteral("xMsg"), xMsg) +
         QStringLiteral("</infProt></protNFe>");
}

bool TProcNFe::GerarXML() {
  Gerador.ListaDeAlertas.clear();

  QString xmlNFe = XML_NFe;
  QString xmlProt = XML_prot;

  // One filled text is enough to skip the files and the properties.
  if (XML_NFe.isEmpty() && XML_prot.isEmpty()) {
    QString textoNFe;
    if (!QFile::exists(PathNFe)) {
      Gerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                      QStringLiteral("Arquivo não encontrado"));
    } else {
      textoNFe = lerArquivoTexto(PathNFe);
    }
    // Takes the key without its "NFe" prefix and replaces any chNFe set earlier. It has to happen
    // before the protocol is sought, because the receipt search and the protocol built from
    // properties both use it.
    chNFe = TrechoEntreMarcas(textoNFe, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
    if (chNFe.trimmed().isEmpty())
      Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"),
                      QStringLiteral("Numero da chave da NFe"), MsgGerador::NenhumValor());

    QString protocolo;
    const bool temRecibo = !PathRetConsReciNFe.isEmpty();
    const bool temSituacao = !PathRetConsSitNFe.isEmpty();
    if (!temRecibo && !temSituacao) {
      // With neither reply path given, the protocol is composed from the properties, provided
      // there is at least a key or a protocol number.
      if (!chNFe.isEmpty() || !nProt.isEmpty())
        protocolo = protocoloDasPropriedades();
      else
        Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                        QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("Arquivo não encontrado"));
    } else if (temRecibo && !temSituacao) {
      if (!QFile::exists(PathRetConsReciNFe))
        Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                        QStringLiteral("Arquivo não encontrado"));
      else
        protocolo = protocoloDoRecibo(lerArquivoTexto(PathRetConsReciNFe));
    } else if (temSituacao && !temRecibo) {
      if (!QFile::exists(PathRetConsSitNFe))
        Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                        QStringLiteral("Arquivo não encontrado"));
      else
        protocolo = protocoloDaSituacao(lerArquivoTexto(PathRetConsSitNFe));
    }
    XML_NFe = textoNFe;
    XML_prot = protocolo;
    xmlNFe = XML_NFe;
    xmlProt = XML_prot;
  }

  // The envelope needs both texts and no alerts; otherwise ArquivoFormatoXML is left as it was.
  if (Gerador.ListaDeAlertas.isEmpty() && !xmlNFe.isEmpty() && !xmlProt.isEmpty()) {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    Gerador.wGrupo(QStringLiteral("nfeProc ") + NFeXml::Atributo(QStringLiteral("versao"), Versao) +
                       QLatin1Char(' ') + NFeXml::Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe()),
                   QString());
    // The note is copied character by character, not generated again, because its signature covers
    // the exact content. Cutting from "<NFe xmlns" also drops an XML declaration or wrapper around
    // it, which could not stand inside nfeProc.
    Gerador.wTexto(QStringLiteral("<NFe xmlns") +
                   TrechoEntreMarcas(xmlNFe, QStringLiteral("<NFe xmlns"), QStringLiteral("</NFe>")) +
                   QStringLiteral("</NFe>"));
    // The schema of nfeProc puts protNFe after the NFe.
    Gerador.wTexto(xmlProt);
    Gerador.wGrupo(QStringLiteral("/nfeProc"));
  }
  return Gerador.ListaDeAlertas.isEmpty();
}
