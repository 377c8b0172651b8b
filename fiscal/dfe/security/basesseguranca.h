#pragma once
// The back-end bases of the security facade: the certificate and hash back end, the HTTPS
// transport and the XML signature back end, with the certificate descriptions they fill.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "base/tdatetime.h"
#include "fiscal/dfe/security/tipos.h"

class TDFeSSL;
// OpenSSL's own names of its certificate and key types.
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

// Description of one certificate.
class TDadosCertificado {
 public:
  TDadosCertificado() { Clear(); }
  void Clear();

  QString ThumbPrint, Certificadora, CNPJ;
  TDateTime DataVenc;
  QString NumeroSerie, RazaoSocial;
  TSSLTipoCertificado Tipo = tpcDesconhecido;
  QString DERBase64;

  const QString& SubjectName() const { return FSubjectName; }
  const QString& IssuerName() const { return FIssuerName; }
  // Writing the subject also sets RazaoSocial and CNPJ; writing the issuer sets Certificadora.
  void SetSubjectName(const QString& valor);
  void SetIssuerName(const QString& valor);

 private:
  QString FSubjectName, FIssuerName;
};

// Rules that read the holder's name, CNPJ and issuing authority out of X.500 names.
QString GetRazaoSocialFromSubjectName(const QString& subject);
QString GetCNPJFromSubjectName(const QString& subject);
QString GetCertificadoraFromIssuerName(const QString& issuer);

// Owning list of certificate descriptions.
class TListaCertificados {
 public:
  TDadosCertificado* New();
  int Add(TDadosCertificado* item);
  int Count() const { return static_cast<int>(FItens.size()); }
  TDadosCertificado* Objects(int i) const { return FItens.at(static_cast<size_t>(i)).get(); }
  void SetObjects(int i, TDadosCertificado* item) { FItens.at(static_cast<size_t>(i)).reset(item); }
  void Delete(int i) { FItens.erase(FItens.begin() + i); }
  void Clear() { FItens.clear(); }

 private:
  std::vector<std::unique_ptr<TDadosCertificado>> FItens;
};

// Certificate and hash back end.
class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL* aDFeSSL);
  virtual ~TDFeSSLCryptClass() = default;
  virtual QString ClassName() const { return QStringLiteral("TDFeSSLCryptClass"); }

  virtual void* CertContextWinApi() { return nullptr; }
  virtual QByteArray CertPFXData();
  virtual void Clear();
  // Raw digest (or its RSA signature with the private key) of the stream from position 0.
  virtual QByteArray CalcHash(QIODevice* aStream, TSSLDgst digest, bool assina);
  virtual bool ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado);
  virtual void CarregarCertificado();
  virtual void DescarregarCertificado();
  virtual QString SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64);
  // The loaded certificate and its private key (owned by the back end), for the HTTPS
  // transports; null when none is loaded or the back end has none.
  virtual X509* CertificadoX509() const { return nullptr; }
  virtual EVP_PKEY* ChavePrivadaX509() const { return nullptr; }

  void CarregarCertificadoSeNecessario();
  void CarregarDadosSeNecessario();

  bool CertificadoLido() const { return FpCertificadoLido; }
  QString CertNumeroSerie();
  QString CertIssuerName();
  QString CertCertificadora();
  TDateTime CertDataVenc();
  QString CertSubjectName();
  QString CertRazaoSocial();
  QString CertCNPJ();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado() { return *FpDadosCertificado; }
  TListaCertificados& ListaCertificados() { return *FpListaCertificados; }

 protected:
  QString NaoSuportado(const char* operacao) const;

  std::unique_ptr<TDadosCertificado> FpDadosCertificado;
  std::unique_ptr<TListaCertificados> FpListaCertificados;
  TDFeSSL* FpDFeSSL;
  bool FpCertificadoLido = false;
};

// HTTPS transport.
class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL* aDFeSSL) : FpDFeSSL(aDFeSSL) {}
  virtual ~TDFeSSLHttpClass() = default;
  virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }

  virtual int HTTPResultCode() const { return 0; }
  virtual int InternalErrorCode() const { return 0; }
  virtual void ConfigurarHTTP(const QString& url, const QString& soapAction, const QString& mimeType);
  virtual QByteArray Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                            const QString& mimeType);
  // Called from another thread to cut a transfer short.
  virtual void Abortar() {}

 protected:
  TDFeSSL* FpDFeSSL;
};

// Creates a transport for a facade; the transport units register one per library value.
using TDFeSSLHttpClassOf = std::function<TDFeSSLHttpClass*(TDFeSSL*)>;

// XML signature and schema validation back end.
class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL* aDFeSSL) : FpDFeSSL(aDFeSSL) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  virtual QString ClassName() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

  virtual QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement,
                             const QString& infElement, const QString& signatureNode,
                             const QString& selectionNamespaces, const QString& idSignature,
                             const QString& idAttr);
  virtual bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro);
  virtual bool VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                                   const QString& signatureNode, const QString& selectionNamespaces,
                                   const QString& idSignature, const QString& idAttr);

 protected:
  TDFeSSL* FpDFeSSL;
};
