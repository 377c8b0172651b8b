// Small helpers of the DF-e engine's security units.
#include "fiscal/dfe/ovdfeinterno.h"

namespace dfeinterno {

QString SoDigitos(const QString& texto) {
  QString r;
  for (const QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
  return r;
}

static bool Repetido(const QString& d) {
  for (const QChar c : d)
    if (c != d.at(0)) return false;
  return true;
}

bool CNPJValido(const QString& d) {
  if (d.size() != 14 || SoDigitos(d).size() != 14 || Repetido(d)) return false;
  auto dv = [&](int n) {
    int soma = 0, peso = 2;
    for (int i = n - 1; i >= 0; --i) {
      soma += d.at(i).digitValue() * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
  };
  return dv(12) == d.at(12).digitValue() && dv(13) == d.at(13).digitValue();
}

bool CPFValido(const QString& d) {
  if (d.size() != 11 || SoDigitos(d).size() != 11 || Repetido(d)) return false;
  auto dv = [&](int n) {
    int soma = 0;
    for (int i = 0; i < n; ++i) soma += d.at(i).digitValue() * (n + 1 - i);
    const int r = (soma * 10) % 11;
    return r == 10 ? 0 : r;
  };
  return dv(9) == d.at(9).digitValue() && dv(10) == d.at(10).digitValue();
}

QByteArray Embaralhar(const QByteArray& texto, const QByteArray& chave) {
  if (texto.isEmpty() || chave.isEmpty()) return texto;
  QByteArray r = texto;
  for (qsizetype i = 0; i < r.size(); ++i) {
    const char k = chave.at(i % chave.size());
    if (r.at(i) != k) r[i] = static_cast<char>(r.at(i) ^ k);
  }
  return r;
}

bool CabecalhoIndicaUTF8(const QByteArray& xml) {
  const QByteArray ini = xml.left(50).toLower();
  const int p = ini.indexOf("encoding");
  return p >= 0 && ini.indexOf("utf-8", p) >= 0;
}

QByteArray DeclaracaoXML(const QByteArray& xml) {
  const int ini = xml.indexOf("<?");
  if (ini < 0) return {};
  const int fim = xml.indexOf("?>", ini);
  if (fim < 0) return {};
  return xml.mid(ini, fim + 2 - ini);
}

QString LocalizarIdURI(const QByteArray& xml, const QString& elemento, const QString& atributo) {
  const QByteArray attr = (atributo.isEmpty() ? QStringLiteral("Id") : atributo).toUtf8();
  if (elemento.isEmpty()) return {};
  const int ini = xml.indexOf("<" + elemento.toUtf8());
  if (ini < 0) return {};
  const int pa = xml.indexOf(attr + "=", ini);
  if (pa < 0) return {};
  const int q1 = xml.indexOf('"', pa + 2);
  if (q1 < 0) throw EOvDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
  const int q2 = xml.indexOf('"', q1 + 1);
  if (q2 < 0) throw EOvDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
  return QString::fromUtf8(xml.mid(q1 + 1, q2 - q1 - 1));
}

QByteArray MontarModeloAssinatura(const QString& uri, bool comX509, const QString& idSignature, TSSLDgst dgst) {
  QByteArray metodo = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
  QByteArray digest = "http://www.w3.org/2000/09/xmldsig#sha1";
  if (dgst == dgstSHA256) {
    metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
    digest = "http://www.w3.org/2001/04/xmlenc#sha256";
  } else if (dgst == dgstSHA512) {
    metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
    digest = "http://www.w3.org/2001/04/xmlenc#sha512";
  }
  const QByteArray c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  QByteArray r = "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"" + idSignature.toUtf8() + ">";
  r += "<SignedInfo><CanonicalizationMethod Algorithm=\"" + c14n + "\" />";
  r += "<SignatureMethod Algorithm=\"" + metodo + "\" />";
  r += "<Reference URI=\"" + (uri.isEmpty() ? QByteArray() : "#" + uri.toUtf8()) + "\">";
  r += "<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />";
  r += "<Transform Algorithm=\"" + c14n + "\" /></Transforms>";
  r += "<DigestMethod Algorithm=\"" + digest + "\" />";
  r += "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo>";
  if (comX509) r += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  r += "</KeyInfo></Signature>";
  return r;
}

}  // namespace dfeinterno
