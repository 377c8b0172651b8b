#pragma once
// The certificate "store" back ends. In place of the system certificate stores a store is a
// folder of PKCS#12 files (".pfx"/".p12"), read through OpenSSL; a file whose certificate cannot
// be read without its password may have the public certificate beside it (same name, ".crt",
// ".cer" or ".pem"), which is what the store list and the serial-number search read then.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "fiscal/dfe/security/seguranca.h"

class TDFeWinCrypt : public TDFeSSLCryptClass {
 public:
  explicit TDFeWinCrypt(TDFeSSL* aDFeSSL);
  ~TDFeWinCrypt() override;
  QString ClassName() const override { return QStringLiteral("TDFeWinCrypt"); }

  QByteArray CalcHash(QIODevice* aStream, TSSLDgst digest, bool assina) override;
  bool ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado) override;
  void CarregarCertificado() override;
  void DescarregarCertificado() override;
  QString SelecionarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64) override;
  QByteArray CertPFXData() override;

  X509* CertificadoX509() const override { return FCertificado; }
  EVP_PKEY* ChavePrivadaX509() const override { return FPrivKey; }

  // Folder of a store: $ZUN_CERT_STORE (or the user's ".zunnfe/certificados"; for the local
  // machine "/etc/zunnfe/certificados") followed by the store name.
  static QString PastaStore(TSSLStoreLocation local, const QString& nome);

 protected:
  // Loads a PKCS#12 with the facade's password (messages of the Windows import).
  void CarregarDePFX(const QByteArray& pfx);
  // The PKCS#12 file of the store whose certificate has this serial number; empty when none.
  QString ArquivoDaSerie(const QString& serie);
  QString SelecionarDaLista(const QString& titulo, const QString& texto);

  EVP_PKEY* FPrivKey = nullptr;
  X509* FCertificado = nullptr;
  QByteArray FPFXCache;
};

// The CAPICOM values of the settings: the same store and files, with CAPICOM's load rules.
class TDFeCapicom : public TDFeWinCrypt {
 public:
  explicit TDFeCapicom(TDFeSSL* aDFeSSL);
  QString ClassName() const override { return QStringLiteral("TDFeCapicom"); }
  void CarregarCertificado() override;
  QString SelecionarCertificado() override;
};
