#pragma once
// Security facade of the DF-e engine: certificate, digests, XML signature, schema validation
// and the HTTPS send, each forwarded to an exchangeable back end.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "fiscal/dfe/ovdfetipos.h"
#include "fiscal/util/tdatetime.h"

enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_SSHv2 };

// Names of the enumeration values as the settings and messages write them.
QString SSLDgstParaNome(TSSLDgst d);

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
  virtual QString Enviar(const QString& conteudoXML, const QString& url, const QString& soapAction,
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

  virtual QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                             const QString& signatureNode, const QString& selectionNamespaces,
                             const QString& idSignature, const QString& idAttr);
  virtual bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro);
  virtual bool VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                                   const QString& signatureNode, const QString& selectionNamespaces,
                                   const QString& idSignature, const QString& idAttr);

 protected:
  TDFeSSL* FpDFeSSL;
};

// Hook run before every signature; a handler that changes the XML replaces the signature.
using TDFeSSLAntesDeAssinar =
    std::function<void(QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                       const QString& signatureNode, const QString& selectionNamespaces,
                       const QString& idSignature)>;

// Shows a list of certificates and answers the index picked, or -1.
using TDFeSeletorCertificado =
    std::function<int(const TListaCertificados& lista, const QString& titulo, const QString& texto)>;

class TDFeSSL {
 public:
  TDFeSSL();
  ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  void Clear();

  // XML texts are byte strings: UTF-8 as they will be sent.
  QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                     const QString& signatureNode = {}, const QString& selectionNamespaces = {},
                     const QString& idSignature = {}, const QString& idAttr = {});
  QString Enviar(const QString& conteudoXML, const QString& aURL, const QString& aSoapAction,
                 const QString& aMimeType = {});
  bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro);
  bool VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement = {},
                           const QString& signatureNode = {}, const QString& selectionNamespaces = {},
                           const QString& idSignature = {}, const QString& idAttr = {});

  QByteArray CalcHash(QIODevice* aStream, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa, bool assina = false);
  QByteArray CalcHash(const QByteArray& binaryString, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                      bool assina = false);
  QByteArray CalcHash(const QStringList& aStringList, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                      bool assina = false);
  QByteArray CalcHashArquivo(const QString& nomeArquivo, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                             bool assina = false);
  bool ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado = false);
  bool ValidarHash(const QByteArray& sourceString, TSSLDgst digest, const QByteArray& hash, bool assinado = false);
  bool ValidarHash(const QStringList& aStringList, TSSLDgst digest, const QByteArray& hash, bool assinado = false);
  QByteArray CalcHMAC(const QByteArray& binaryString, const QByteArray& aKey, TSSLDgst digest);

  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  void LerCertificadosStore();
  QString SelecionarCertificado();
  virtual bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64);
  void ValidarCNPJCertificado(const QString& cnpjDocumento);

  // Certificate readers.
  bool CertificadoLido() const;
  void* CertContextWinApi();
  QString CertNumeroSerie();
  TDateTime CertDataVenc();
  QString CertCertificadora();
  QString CertIssuerName();
  QString CertSubjectName();
  QString CertRazaoSocial();
  QString CertCNPJ();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado() { return FSSLCryptClass->DadosCertificado(); }
  TListaCertificados& ListaCertificados() { return FSSLCryptClass->ListaCertificados(); }
  int HTTPResultCode() const { return FSSLHttpClass->HTTPResultCode(); }
  int InternalErrorCode() const { return FSSLHttpClass->InternalErrorCode(); }

  // Settings.
  TDFeSSLAntesDeAssinar AntesDeAssinar;
  const QString& ArquivoPFX() const { return FArquivoPFX; }
  void SetArquivoPFX(const QString& valor);
  const QByteArray& DadosPFX() const { return FDadosPFX; }
  void SetDadosPFX(const QByteArray& valor);
  const QString& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(const QString& valor);
  QByteArray Senha() const;
  void SetSenha(const QByteArray& valor);
  QString NameSpaceURI;
  QString ProxyHost, ProxyPass, ProxyPort, ProxyUser;
  TSSLType SSLType = LT_all;
  TSSLStoreLocation StoreLocation = slCurrentUser;
  QString StoreName = QStringLiteral("My");
  int TimeOut = 5000;
  bool TimeOutPorThread = false;
  bool UseCertificateHTTP = true;
  TSSLDgst SSLDgst = dgstSHA1;
  // An expired certificate refuses to sign (the NF-e settings' VerificarValidade).
  bool VerificarValidade = true;
  // Trusted issuing authorities (PEM files or a hashed folder) for the signature check;
  // empty: the embedded certificate is not checked against a chain.
  QString PathCAs;
  // Trusted authorities of the HTTPS servers (a PEM bundle file or a hashed folder); empty: the
  // system's. The server's certificate is always verified.
  QString ArquivoCAsHTTP;

  TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib valor);
  TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib valor);
  TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib valor);

  TDFeSSLCryptClass* SSLCryptClass() const { return FSSLCryptClass.get(); }
  TDFeSSLHttpClass* SSLHttpClass() const { return FSSLHttpClass.get(); }
  TDFeSSLXmlSignClass* SSLXmlSignClass() const { return FSSLXmlSignClass.get(); }

  // Transports register themselves per library value (the facade creates them on demand).
  static void RegistrarHttpClass(TSSLHttpLib lib, TDFeSSLHttpClassOf fabrica);
  // The program's certificate picker (forms live above the fiscal libraries).
  static void RegistrarSeletorCertificado(TDFeSeletorCertificado seletor);
  static const TDFeSeletorCertificado& SeletorCertificado();

 private:
  QByteArray CalcHashInterno(QIODevice* aStream, TSSLDgst digest, TSSLHashOutput modoSaida, bool assina);
  bool ValidarHashInterno(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado);
  QString EnviarPorThread(const QString& conteudoXML, const QString& aURL, const QString& aSoapAction,
                          const QString& aMimeType);
  void VerificarValidadeCertificado();
  TDFeSSLHttpClassOf FabricaHttp() const;

  QString FArquivoPFX;
  QByteArray FDadosPFX;
  QString FNumeroSerie;
  QByteArray FSenha;
  QByteArray FK;
  std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
  TSSLCryptLib FSSLCryptLib = cryNone;
  std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
  TSSLHttpLib FSSLHttpLib = httpNone;
  std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;
  TSSLXmlSignLib FSSLXmlSignLib = xsNone;

 protected:
  std::shared_ptr<std::mutex> FHttpSendCriticalSection;
};
