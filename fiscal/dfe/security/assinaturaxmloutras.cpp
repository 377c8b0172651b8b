// The MSXML signature values, served by the libxml2 back end.
#include "fiscal/dfe/security/assinaturaxmloutras.h"

#include <QLoggingCategory>

#include "fiscal/dfe/security/repositorios.h"

Q_LOGGING_CATEGORY(lcDfeSsl, "zun.dfe.ssl")

TDFeSSLXmlSignMsXml::TDFeSSLXmlSignMsXml(TDFeSSL* aDFeSSL) : TDFeSSLXmlSignLibXml2(aDFeSSL) {
  // Written at each construction, also when the object built is a TDFeSSLXmlSignMsXmlCapicom,
  // whose constructor goes through this one.
  qCInfo(lcDfeSsl) << "MSXML não está disponível neste sistema: assinatura e validação pela libxml2";
}

QByteArray TDFeSSLXmlSignMsXmlCapicom::Assinar(const QByteArray& conteudoXML, const QString& docElement,
                                               const QString& infElement, const QString& signatureNode,
                                               const QString& selectionNamespaces, const QString& idSignature,
                                               const QString& idAttr) {
  // The check is made at signing time, against the back end set at that moment. A null pointer
  // fails the cast too and ends in the same exception. Validar and VerificarAssinatura are not
  // overridden here, so they work with another certificate back end.
  if (!dynamic_cast<TDFeCapicom*>(FpDFeSSL->SSLCryptClass()))
    throw EOvDFeException(QStringLiteral("Erro de configuração. SSLCryptClass não é TDFeCapicom"));
  return TDFeSSLXmlSignMsXml::Assinar(conteudoXML, docElement, infElement, signatureNode, selectionNamespaces,
                                      idSignature, idAttr);
}
