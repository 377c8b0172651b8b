#pragma once
// The two holders every note owns: the XML-DSig values of a signed note (TSignature), which
// can be written back as a Signature element, and the authority's protocol (TProcNFe), which
// builds the processed note: the nfeProc envelope with the signed NFe and its protNFe.
#include <QString>

#include "base/tdatetime.h"
#include "fiscal/nfe/fusolido.h"
#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/nfeenums.h"

namespace NFeXml {
inline QString NamespaceNFe() { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }
inline QString NamespaceDSig() { return QStringLiteral("http://www.w3.org/2000/09/xmldsig#"); }
inline QString AlgoritmoC14N() { return QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315"); }
inline QString AlgoritmoRSASHA1() { return QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1"); }
inline QString AlgoritmoEnveloped() {
  return QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature");
}
inline QString AlgoritmoSHA1() { return QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1"); }
// name="value" with the value escaped for an attribute.
QString Atributo(const QString& nome, const QString& valor);
// The five XML characters escaped, nothing else changed.
QString Escapar(const QString& texto);
}  // namespace NFeXml

class TSignature {
 public:
  TSignature() = default;
  TSignature(const TSignature& o) { *this = o; }
  // Copies the four texts, not the generator.
  TSignature& operator=(const TSignature& o) {
    URI = o.URI;
    DigestValue = o.DigestValue;
    SignatureValue = o.SignatureValue;
    X509Certificate = o.X509Certificate;
    return *this;
  }
  void Assign(const TSignature& source) { *this = source; }
  void Clear();
  // Writes the Signature element into Gerador.ArquivoFormatoXML; true without alerts.
  bool GerarXML();

  TGerador Gerador;
  QString URI;
  QString DigestValue;
  QString SignatureValue;
  QString X509Certificate;
};

class TProcNFe {
 public:
  TProcNFe() = default;
  TProcNFe(const TProcNFe& o) { *this = o; }
  // Copies every property but the generator.
  TProcNFe& operator=(const TProcNFe& o);
  void Assign(const TProcNFe& source) { *this = source; }
  // Builds the envelope into Gerador.ArquivoFormatoXML; true without alerts.
  bool GerarXML();

  TGerador Gerador;
  QString PathNFe;
  QString PathRetConsReciNFe;
  QString PathRetConsSitNFe;
  TfisTipoAmbiente tpAmb{};
  QString verAplic;
  QString chNFe;
  TDateTime dhRecbto;
  // The offset dhRecbto was read with.
  TFusoLido dhRecbtoFuso;
  QString nProt;
  QString digVal;
  int cStat = 0;
  QString xMotivo;
  QString Versao;
  int cMsg = 0;
  QString xMsg;
  // The Id attribute of infProt as read from a processed note; empty when it had none. The
  // note writer gives it back to infProt.
  QString Id;
  QString XML_NFe;
  QString XML_prot;

 private:
  QString protocoloDasPropriedades() const;
  QString protocoloDoRecibo(const QString& texto);
  QString protocoloDaSituacao(const QString& texto) const;
};
