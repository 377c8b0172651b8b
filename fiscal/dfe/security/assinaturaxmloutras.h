#pragma once
// The MSXML signature values of the settings. There is no MSXML here: both sign, check and
// validate through the libxml2 back end, with a notice in the log the first time.
#include "fiscal/dfe/security/assinaturaxml.h"

class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignLibXml2 {
 public:
  explicit TDFeSSLXmlSignMsXml(TDFeSSL* aDFeSSL);
  QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignMsXml"); }
};

class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
 public:
  explicit TDFeSSLXmlSignMsXmlCapicom(TDFeSSL* aDFeSSL) : TDFeSSLXmlSignMsXml(aDFeSSL) {}
  QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignMsXmlCapicom"); }
  // Signs only with the CAPICOM certificate back end, as on Windows.
  QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                     const QString& signatureNode, const QString& selectionNamespaces,
                     const QString& idSignature, const QString& idAttr) override;
};
