/*
 * Supplies the signature template and the Id it references, plus small lookups and a digest for
 * fiscal documents. LocalizarIdURI returns the bare Id and MontarModeloAssinatura adds the "#", so
 * the result of one can be passed to the other. The two municipality searches read their state's
 * file anew on each call through linhasDoArquivo and treat an unreadable file as no match.
 */
#include "fiscal/util/ovdfeutil.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <QFile>

#include "base/ansi.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

const char kDSig[] = "http://www.w3.org/2000/09/xmldsig#";
const char kC14N[] = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const char kEnveloped[] = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

QString elementoAlgoritmo(const char* nome, const QString& algoritmo) {
  return QLatin1Char('<') + QLatin1String(nome) + QStringLiteral(" Algorithm=\"") + algoritmo +
         QStringLiteral("\" />");
}

// Returns an empty list when the file cannot be opened, so the searches end in an empty name or
// code 0 instead of an error.
QStringList linhasDoArquivo(const QString& pasta, const QString& uf) {
  const QString arquivo = ComBarraFinal(pasta.isEmpty() ? PastaMunicipiosPadrao() : pasta) +
                          QStringLiteral("MunIBGE-UF") + QString::number(CodigoIBGEDaUF(uf)) +
                          QStringLiteral(".txt");
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString texto = DecodificarUTF8(f.readAll());
  // The pair must be replaced first; replacing the lone carriage return earlier would turn each
  // CRLF into two breaks and add blank lines.
  texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return texto.split(QLatin1Char('\n'));
}

}  // namespace

QString MontarModeloAssinatura(const QString& uri, bool comCertificado, const QString& atributosExtras,
                               TSSLDgst digest) {
  QString assinatura, resumo;
  // The signature and digest algorithms are chosen together, so both always use the same hash.
  switch (digest) {
    case dgstSHA256:
      assinatura = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
      resumo = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
      break;
    case dgstSHA512:
      assinatura = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
      resumo = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
      break;
    default:
      assinatura = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
      resumo = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
  }
  // atributosExtras is inserted as it comes, directly after the closing quote, hence the leading
  // space it must bring.
  QString r = QStringLiteral("<Signature xmlns=\"") + QLatin1String(kDSig) + QLatin1Char('"') +
              atributosExtras + QLatin1Char('>');
  r += QStringLiteral("<SignedInfo>");
  r += elementoAlgoritmo("CanonicalizationMethod", QLatin1String(kC14N));
  r += elementoAlgoritmo("SignatureMethod", assinatura);
  // An empty uri writes URI="", which in XML-DSig refers to the whole document containing the
  // signature.
  r += QStringLiteral("<Reference URI=\"") + (uri.isEmpty() ? QString() : QLatin1Char('#') + uri) +
       QStringLiteral("\">");
  // Transforms apply in order: the signature element is taken out first and the rest is
  // canonicalized, so filling in the signature does not change the digest it holds.
  r += QStringLiteral("<Transforms>") + elementoAlgoritmo("Transform", QLatin1String(kEnveloped)) +
       elementoAlgoritmo("Transform", QLatin1String(kC14N)) + QStringLiteral("</Transforms>");
  r += elementoAlgoritmo("DigestMethod", resumo);
  r +=
      QStringLiteral("<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>");
  r += QStringLiteral("<KeyInfo>");
  // Without the certificate KeyInfo is still written, but empty.
  if (comCertificado) r += QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>");
  r += QStringLiteral("</KeyInfo></Signature>");
  return r;
}

// For an element starting <infNFe Id="NFe35"> the result is NFe35. A missing element or attribute
// gives an empty text, whereas a missing quote raises.
QString LocalizarIdURI(const QString& xml, const QString& elemento, const QString& atributo) {
  const QString nomeAtributo = atributo.isEmpty() ? QStringLiteral("Id") : atributo;
  if (elemento.isEmpty()) return QString();
  const qsizetype inicio = xml.indexOf(QLatin1Char('<') + elemento);
  if (inicio < 0) return QString();
  const qsizetype posAtributo = xml.indexOf(nomeAtributo + QLatin1Char('='), inicio);
  if (posAtributo < 0) return QString();
  const qsizetype aspas1 = xml.indexOf(QLatin1Char('"'), posAtributo + 1);
  if (aspas1 < 0) throw EOvDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
  const qsizetype aspas2 = xml.indexOf(QLatin1Char('"'), aspas1 + 1);
  if (aspas2 < 0) throw EOvDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
  // In that example the quotes are at 11 and 17, so five characters are taken from 12.
  return xml.mid(aspas1 + 1, aspas2 - aspas1 - 1);
}

// The element is located in the bytes first, so what precedes it is not decoded. The cut falls on
// "<", a single byte in UTF-8, and cannot split a character.
QString LocalizarIdURI(const QByteArray& xml, const QString& elemento, const QString& atributo) {
  if (elemento.isEmpty()) return {};
  const qsizetype ini = xml.indexOf("<" + elemento.toUtf8());
  if (ini < 0) return {};
  // Only the start of the element is needed: the Id sits in its start tag or soon after it.
  return LocalizarIdURI(QString::fromUtf8(xml.mid(ini)), elemento,
                        atributo.isEmpty() ? QStringLiteral("Id") : atributo);
}

// A textual test for the tag in any letter case. The empty template passes too, so true says
// nothing about the signature being filled or valid.
bool TemAssinatura(const QString& xml) { return xml.toLower().contains(QLatin1String("<signature")); }

QString MascararNumeroDFe(const QString& numero) {
  const QString n = PreencherComZeros(numero, 9);
  return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3);
}

QString PastaMunicipiosPadrao() { return PastaDoPrograma() + QStringLiteral("MunIBGE"); }

// Removes the code from the first line containing it and returns the rest trimmed: "3550308 São
// Paulo" gives "São Paulo". A line with nothing but the code is passed over.
QString MunicipioPeloCodigo(const QString& uf, int codigo, const QString& pasta) {
  const QString cod = QString::number(codigo);
  for (const QString& linha : linhasDoArquivo(pasta, uf)) {
    const qsizetype p = linha.indexOf(cod);
    if (p < 0) continue;
    const QString candidato = QString(linha).remove(p, cod.size()).trimmed();
    if (!candidato.isEmpty()) return candidato;
  }
  return QString();
}

int CodigoPeloMunicipio(const QString& nome, const QString& uf, const QString& pasta) {
  // Both sides lose accents and case, so "sao paulo" finds "São Paulo".
  const QString alvo = SemAcentos(nome).toUpper();
  if (alvo.isEmpty()) return 0;
  for (const QString& linha : linhasDoArquivo(pasta, uf)) {
    // Index 8 is column 9, where the name starts. "Paulo" is first found at 12 in "3550308 São
    // Paulo", so that line is skipped.
    if (SemAcentos(linha).toUpper().indexOf(alvo) != 8) continue;
    bool ok = false;
    const int codigo = linha.left(7).trimmed().toInt(&ok);
    // A line whose code is not a number, or is zero, does not end the search.
    if (ok && codigo != 0) return codigo;
  }
  return 0;
}

// SHA-1 works on bytes, so the code page is part of the result: accented letters encoded as UTF-8
// would give another digest. The order of the two texts matters as well.
QString ResumoSHA1Base64(const QString& primeiro, const QString& segundo) {
  const QByteArray dados = ConverterParaAnsi(primeiro + segundo);
  unsigned char resumo[SHA_DIGEST_LENGTH];
  unsigned int tamanho = 0;
  EVP_Digest(dados.constData(), size_t(dados.size()), resumo, &tamanho, EVP_sha1(), nullptr);
  // The 20 digest bytes make seven groups of three, the last one padded, hence 28 characters; the
  // extra byte holds the terminator that EVP_EncodeBlock writes and n leaves out.
  unsigned char base64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(base64, resumo, int(tamanho));
  return QString::fromLatin1(reinterpret_cast<const char*>(base64), n);
}
