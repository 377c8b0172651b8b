#pragma once
// Certificate and hash back end over OpenSSL: PKCS#12 bytes or file, digests, RSA signatures.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "fiscal/dfe/security/seguranca.h"

// OpenSSL pieces shared by the certificate back ends.
namespace dfeossl {

// Loads the default and legacy providers once (old PKCS#12 files use RC2/3DES).
void PrepararOpenSSL();
// The last OpenSSL error as text (empty when none), and the error queue emptied.
QString UltimoErro();
// Parses PKCS#12 bytes with the password; on success key and certificate belong to the caller.
bool LerPFX(const QByteArray& pfx, const QByteArray& senha, EVP_PKEY** chave, X509** cert);
// Describes a certificate. The end of validity is read with its time zone and kept as local time.
void PreencherDadosX509(X509* cert, TDadosCertificado& dados);
// CNPJ (2.16.76.1.3.3) or CPF (2.16.76.1.3.1) from the raw bytes of the extensions.
QString CNPJDoX509(X509* cert);
// CNPJ or CPF from the otherName entries of the subject alternative names.
QString CNPJDasExtensoes(X509* cert);
// The digest of a TSSLDgst; raises "Erro ao carregar Digest: " when the library lacks it.
EVP_MD* BuscarDigest(TSSLDgst digest);
// Digest (or signature with the key) of a stream from position 0, in blocks of 32768 bytes.
QByteArray ResumirStream(QIODevice* s, TSSLDgst digest, EVP_PKEY* chave);
bool VerificarAssinaturaStream(QIODevice* s, TSSLDgst digest, EVP_PKEY* chavePublica,
                               const QByteArray& assinatura);

}  // namespace dfeossl

class TDFeOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSL(TDFeSSL* aDFeSSL);
  ~TDFeOpenSSL() override;
  QString ClassName() const override { return QStringLiteral("TDFeOpenSSL"); }

  QByteArray CalcHash(QIODevice* aStream, TSSLDgst digest, bool assina) override;
  bool ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado) override;
  void CarregarCertificado() override;
  void DescarregarCertificado() override;
  bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64) override;

  X509* CertificadoX509() const override { return FCertificado; }
  EVP_PKEY* ChavePrivadaX509() const override { return FPrivKey; }

 private:
  bool LerPFX(const QByteArray& pfx);

  EVP_PKEY* FPrivKey = nullptr;
  X509* FCertificado = nullptr;
};
