#pragma once
// XML signature (enveloped XML-DSig over Canonical XML 1.0) and XSD validation over libxml2.
#include <libxml/tree.h>

#include "fiscal/dfe/security/seguranca.h"

// Process-wide preparation of libxml2 (no entity substitution, no DTD or network loading).
void PrepararLibXml2();
void LiberarLibXml2();

// Reads the signature algorithm of a Signature text.
TSSLDgst LerAlgoritmoAssinatura(const QByteArray& assinatura);

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL* aDFeSSL) : TDFeSSLXmlSignClass(aDFeSSL) {}
  QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }

  QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                     const QString& signatureNode, const QString& selectionNamespaces,
                     const QString& idSignature, const QString& idAttr) override;
  bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro) override;
  bool VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                           const QString& signatureNode, const QString& selectionNamespaces,
                           const QString& idSignature, const QString& idAttr) override;

 protected:
  virtual void FixarNoAssinatura(QString& nome, QString& nameSpace);

  // Canonical bytes of the element named (whole document for an empty name).
  QByteArray CanonizarElemento(xmlDocPtr doc, const QString& nome);
  // Canonical bytes of a node with the namespaces in scope; `excluir` (may be null) is left out.
  QByteArray CanonizarNo(xmlDocPtr doc, xmlNodePtr no, xmlNodePtr excluir = nullptr);
  xmlNodePtr LocalizarNoAssinatura(xmlDocPtr doc, const QString& signatureNode,
                                   const QString& selectionNamespaces, const QString& infElement);
  xmlNodePtr InserirNoAssinatura(xmlDocPtr doc, const QByteArray& assinatura, const QString& docElement);
  // The signed document from the template: the Signature written into the bytes read (empty
  // when libxml2 would not write those bytes back unchanged), or the whole tree written again.
  QByteArray AssinarNoTexto(xmlDocPtr doc, const QByteArray& xml, const QByteArray& modelo,
                            const QByteArray& digerido, const QString& docElement, bool antigaRemovida);
  QByteArray AssinarNaArvore(xmlDocPtr doc, const QByteArray& modelo, const QByteArray& digerido,
                             const QString& docElement);
  // Digest, signature value and certificate into the Signature element of `doc`.
  void PreencherAssinatura(xmlDocPtr doc, xmlNodePtr sig, const QByteArray& digerido);
  // Checks the embedded certificate against the trusted authorities when a folder is set.
  bool CertificadoConfiavel(const QByteArray& derBase64, QString& msgErro);
};

// Tree helpers.
xmlNodePtr LocalizarNo(xmlNodePtr no, const QString& nome, const QString& nameSpace = {});
bool NoConfere(xmlNodePtr no, const QString& nome, const QString& nameSpace = {});
