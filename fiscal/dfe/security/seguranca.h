#pragma once
// Security facade of the DF-e engine: certificate, digests, XML signature, schema validation
// and the HTTPS send, each forwarded to an exchangeable back end (basesseguranca.h).
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/tdatetime.h"
#include "fiscal/dfe/security/basesseguranca.h"

// Hook run before every signature; a handler that changes the XML replaces the signature.
using TDFeSSLAntesDeAssinar = std::function<void(
    QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
    const QString& signatureNode, const QString& selectionNamespaces, const QString& idSignature)>;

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
  // Posts the XML bytes as they are and returns the answer's bytes as received.
  QByteArray Enviar(const QByteArray& conteudoXML, const QString& aURL, const QString& aSoapAction,
                    const QString& aMimeType = {});
  bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro);
  bool VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement = {},
                           const QString& signatureNode = {}, const QString& selectionNamespaces = {},
                           const QString& idSignature = {}, const QString& idAttr = {});

  QByteArray CalcHash(QIODevice* aStream, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                      bool assina = false);
  QByteArray CalcHash(const QByteArray& binaryString, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                      bool assina = false);
  QByteArray CalcHash(const QStringList& aStringList, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                      bool assina = false);
  QByteArray CalcHashArquivo(const QString& nomeArquivo, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                             bool assina = false);
  bool ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado = false);
  bool ValidarHash(const QByteArray& sourceString, TSSLDgst digest, const QByteArray& hash,
                   bool assinado = false);
  bool ValidarHash(const QStringList& aStringList, TSSLDgst digest, const QByteArray& hash,
                   bool assinado = false);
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
  QByteArray EnviarPorThread(const QByteArray& conteudoXML, const QString& aURL, const QString& aSoapAction,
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

// The authorities are reached over HTTPS only, so that no signed note, certificate or answer
// travels in clear: raises EOvDFeException naming any other address, before anything is sent.
void ExigirEnderecoHttps(const QString& url);
