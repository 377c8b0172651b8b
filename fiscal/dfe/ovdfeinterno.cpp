// Byte-string forms of the shared XML helpers.
#include "fiscal/dfe/ovdfeinterno.h"

#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovxmlutil.h"

namespace dfeinterno {

bool CabecalhoIndicaUTF8(const QByteArray& xml) { return ::CabecalhoIndicaUTF8(QString::fromLatin1(xml.left(50))); }

QByteArray DeclaracaoXML(const QByteArray& xml) {
  const int ini = xml.indexOf("<?");
  if (ini < 0) return {};
  const int fim = xml.indexOf("?>", ini);
  if (fim < 0) return {};
  return xml.mid(ini, fim + 2 - ini);
}

QString LocalizarIdURI(const QByteArray& xml, const QString& elemento, const QString& atributo) {
  if (elemento.isEmpty()) return {};
  const int ini = xml.indexOf("<" + elemento.toUtf8());
  if (ini < 0) return {};
  // Only the start of the element is needed: the Id sits in its start tag or soon after it.
  return ::LocalizarIdURI(QString::fromUtf8(xml.mid(ini)), elemento,
                          atributo.isEmpty() ? QStringLiteral("Id") : atributo);
}

QByteArray MontarModeloAssinatura(const QString& uri, bool comX509, const QString& idSignature, TSSLDgst dgst) {
  return ::MontarModeloAssinatura(uri, comX509, idSignature, dgst).toUtf8();
}

}  // namespace dfeinterno
