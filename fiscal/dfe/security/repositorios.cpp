// Certificate store back ends: a folder of PKCS#12 files read through OpenSSL.
#include "fiscal/dfe/security/repositorios.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "fiscal/dfe/security/certificados.h"

// Loads certificates from PKCS#12 bytes, from a file or by serial number out of a folder that
// plays the part of a certificate store. TDFeWinCrypt resolves the folder, scans its files and
// compares serial numbers, then passes the bytes it finds through the same checks as directly
// supplied ones. The key, the certificate and the cached PKCS#12 bytes form one state that
// DescarregarCertificado drops together. TDFeCapicom reuses all of this and changes which settings
// are accepted and what a selection leaves loaded.
Q_DECLARE_LOGGING_CATEGORY(lcDfeSsl)

namespace {

// The list is sorted by file name, so when two files hold the same serial number the lookup takes
// the first by name. A folder that does not exist gives an empty list.
QStringList ArquivosPFX(const QString& pasta) {
  QStringList r;
  const QDir dir(pasta);
  for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.pfx"), QStringLiteral("*.p12"),
                                                QStringLiteral("*.PFX"), QStringLiteral("*.P12")},
                                               QDir::Files, QDir::Name))
    r << fi.absoluteFilePath();
  r.removeDuplicates();
  return r;
}

// Tries PEM first and falls back to DER on the same bytes, since the extension does not tell which
// encoding a file uses. The failed PEM attempt leaves entries in the error queue, cleared before
// returning. The caller frees the certificate; null means the file could not be opened or decoded.
X509* LerX509DeArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray dados = f.readAll();
  BIO* bio = BIO_new_mem_buf(dados.constData(), static_cast<int>(dados.size()));
  X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!c) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dados.constData());
    c = d2i_X509(nullptr, &p, static_cast<long>(dados.size()));
  }
  ERR_clear_error();
  return c;
}

// The certificate of a store file: from the PKCS#12 itself (with the password or none), or
// from the public certificate kept beside it.
X509* CertificadoDoArquivo(const QString& caminho, const QByteArray& senha) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray pfx = f.readAll();
  // The configured password is tried before the empty one. A failed attempt leaves k and c null,
  // so there is nothing to free between rounds, and on success the key is dropped because callers
  // want just the certificate.
  for (const QByteArray& s : {senha, QByteArray()}) {
    EVP_PKEY* k = nullptr;
    X509* c = nullptr;
    if (dfeossl::LerPFX(pfx, s, &k, &c)) {
      EVP_PKEY_free(k);
      return c;
    }
  }
  const QFileInfo fi(caminho);
  for (const char* ext : {".crt", ".cer", ".pem"}) {
    // completeBaseName removes just the last suffix, so "loja.2.pfx" is matched with "loja.2.crt",
    // then ".cer", then ".pem". This lets a file with a different password still be listed and
    // found by its serial number.
    const QString irmao = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1String(ext);
    if (QFileInfo::exists(irmao))
      if (X509* c = LerX509DeArquivo(irmao)) return c;
  }
  return nullptr;
}

// Goes through PreencherDadosX509 so that the serial number has exactly the text format shown in
// the descriptions.
QString SerieDe(X509* c) {
  TDadosCertificado d;
  dfeossl::PreencherDadosX509(c, d);
  return d.NumeroSerie;
}

}  // namespace

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL* aDFeSSL) : TDFeSSLCryptClass(aDFeSSL) {
  // The providers are loaded here because CarregarDePFX checks the password with OpenSSL before it
  // reaches dfeossl::LerPFX, which would otherwise load them.
  dfeossl::PrepararOpenSSL();
  Clear();
}

TDFeWinCrypt::~TDFeWinCrypt() { DescarregarCertificado(); }

// A non-empty ZUN_CERT_STORE replaces both default folders, and local then has no effect. Without
// it, the name "My" in a location other than slLocalMachine gives ".zunnfe/certificados/My" under
// the home folder.
QString TDFeWinCrypt::PastaStore(TSSLStoreLocation local, const QString& nome) {
  QString base = qEnvironmentVariable("ZUN_CERT_STORE");
  if (base.isEmpty())
    base = local == slLocalMachine ? QStringLiteral("/etc/zunnfe/certificados")
                                   : QDir::homePath() + QStringLiteral("/.zunnfe/certificados");
  return base + QLatin1Char('/') + nome;
}

// Decodes the container, checks the password and extracts the pair as separate steps so that each
// failure has its own message. A certificate without a private key is refused.
void TDFeWinCrypt::CarregarDePFX(const QByteArray& pfx) {
  BIO* bio = BIO_new_mem_buf(pfx.constData(), static_cast<int>(pfx.size()));
  PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
  BIO_free(bio);
  if (!p12) {
    ERR_clear_error();
    throw EOvDFeException(QStringLiteral("PFXDataToCertContextWinApi: DadosPFX informado não são válidos"));
  }
  QByteArray senha = FpDFeSSL->Senha();
  // PKCS#12 derives different keys from an empty password and from no password at all, so an empty
  // setting is tried both ways.
  const bool senhaOk = PKCS12_verify_mac(p12, senha.constData(), static_cast<int>(senha.size())) == 1 ||
                       (senha.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0) == 1);
  OPENSSL_cleanse(senha.data(), static_cast<size_t>(senha.size()));
  PKCS12_free(p12);
  ERR_clear_error();
  if (!senhaOk)
    throw EOvDFeException(QStringLiteral("PFXDataToCertContextWinApi: Senha informada está errada"));
  if (!dfeossl::LerPFX(pfx, FpDFeSSL->Senha(), &FPrivKey, &FCertificado) || !FPrivKey)
    throw EOvDFeException(
        QStringLiteral("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada."));
}

// A missing folder raises an exception, while a folder without a match gives an empty string,
// which callers must test. The comparison is exact text, so serie has to be in uppercase hex
// without separators.
QString TDFeWinCrypt::ArquivoDaSerie(const QString& serie) {
  const QString pasta = PastaStore(FpDFeSSL->StoreLocation, FpDFeSSL->StoreName);
  if (!QFileInfo(pasta).isDir())
    throw EOvDFeException(QStringLiteral("TDFeWinCrypt. Erro ao abrir StoreName: ") + FpDFeSSL->StoreName +
                          QStringLiteral(" Location: ") + QString::number(FpDFeSSL->StoreLocation));
  for (const QString& arq : ArquivosPFX(pasta)) {
    X509* c = CertificadoDoArquivo(arq, FpDFeSSL->Senha());
    if (!c) continue;
    const bool igual = SerieDe(c) == serie;
    X509_free(c);
    if (igual) return arq;
  }
  return {};
}

void TDFeWinCrypt::CarregarCertificado() {
  DescarregarCertificado();
  Clear();
  // DadosPFX comes first, then ArquivoPFX, then NumeroSerie. The file branch stores its bytes in
  // DadosPFX, whereas the serial number branch does not, and CertPFXData tells the two apart by
  // that.
  if (!FpDFeSSL->DadosPFX().isEmpty()) {
    CarregarDePFX(FpDFeSSL->DadosPFX());
  } else if (!FpDFeSSL->ArquivoPFX().isEmpty()) {
    const QString arq = FpDFeSSL->ArquivoPFX();
    QFile f(arq);
    if (!QFileInfo::exists(arq) || !f.open(QIODevice::ReadOnly))
      throw EOvDFeException(QStringLiteral("Arquivo: ") + arq + QStringLiteral(" não encontrado"));
    FpDFeSSL->SetDadosPFX(f.readAll());
    CarregarDePFX(FpDFeSSL->DadosPFX());
  } else if (!FpDFeSSL->NumeroSerie().isEmpty()) {
    const QString serie = FpDFeSSL->NumeroSerie();
    const QString arq = ArquivoDaSerie(serie);
    if (arq.isEmpty())
      throw EOvDFeException(QStringLiteral("Certificado \"") + serie + QStringLiteral("\" não encontrado!"));
    QFile f(arq);
    f.open(QIODevice::ReadOnly);
    CarregarDePFX(f.readAll());
  } else {
    throw EOvDFeException(QStringLiteral("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !"));
  }
  if (!FCertificado) throw EOvDFeException(QStringLiteral("Certificado Digital não encontrado!"));
  // The description is filled before Tipo is set, because PreencherDadosX509 begins by clearing it
  // and would undo the assignment.
  dfeossl::PreencherDadosX509(FCertificado, *FpDadosCertificado);
  FpDadosCertificado->Tipo = tpcA1;
  TDFeSSLCryptClass::CarregarCertificado();
}

void TDFeWinCrypt::DescarregarCertificado() {
  EVP_PKEY_free(FPrivKey);
  X509_free(FCertificado);
  FPrivKey = nullptr;
  FCertificado = nullptr;
  // The cached bytes belong to the certificate being dropped; keeping them would make CertPFXData
  // export the old one after a new load.
  FPFXCache.clear();
  TDFeSSLCryptClass::DescarregarCertificado();
}

QByteArray TDFeWinCrypt::CertPFXData() {
  if (FPFXCache.isEmpty()) {
    // The load must come before DadosPFX is tested, since loading from a file is what fills it. If
    // it is still empty, the certificate came from the store and its file is searched again by
    // serial number.
    CarregarCertificadoSeNecessario();
    if (!FpDFeSSL->DadosPFX().isEmpty()) {
      FPFXCache = FpDFeSSL->DadosPFX();
    } else {
      const QString arq = ArquivoDaSerie(FpDadosCertificado->NumeroSerie);
      QFile f(arq);
      if (arq.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EOvDFeExceptionNoPrivateKey(QStringLiteral("Certificado não permite Exportar Chave Privada."));
      FPFXCache = f.readAll();
    }
  }
  return FPFXCache;
}

// Called before a certificate is loaded or the stream is read, so this digest is refused without
// side effects.
static void ConferirDigest(TSSLDgst digest, const QString& classe) {
  if (digest == dgstRMD160)
    throw EOvDFeException(QStringLiteral("Digest ") + SSLDgstParaNome(digest) +
                          QStringLiteral(" não suportado em ") + classe);
}

// dgstSHA is served as SHA-1, so both values fetch the "sha1" digest.
static TSSLDgst DigestDoProvedor(TSSLDgst digest) { return digest == dgstSHA ? dgstSHA1 : digest; }

template <typename F>
static auto NoProvedor(TSSLDgst digest, F f) {
  try {
    return f(DigestDoProvedor(digest));
  } catch (const EOvDFeException&) {
    throw EOvDFeException(QStringLiteral("O Provedor de Criptografia não suporta o algoritmo: ") +
                          SSLDgstParaNome(digest));
  }
}

QByteArray TDFeWinCrypt::CalcHash(QIODevice* aStream, TSSLDgst digest, bool assina) {
  ConferirDigest(digest, ClassName());
  if (assina) {
    // The certificate is loaded outside NoProvedor, so a load error keeps its own message and is
    // not reported as an unsupported algorithm.
    CarregarCertificadoSeNecessario();
    if (!FPrivKey)
      throw EOvDFeException(QStringLiteral("Certificado não pode ser carregado po MS CryptoAPI"));
  }
  return NoProvedor(
      digest, [&](TSSLDgst d) { return dfeossl::ResumirStream(aStream, d, assina ? FPrivKey : nullptr); });
}

bool TDFeWinCrypt::ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado) {
  ConferirDigest(digest, ClassName());
  if (assinado) {
    // A certificate already held is used as it is, including one loaded from public data. The key
    // below is borrowed from it and is not freed.
    if (!FCertificado) CarregarCertificado();
    EVP_PKEY* pub = X509_get0_pubkey(FCertificado);
    return pub && NoProvedor(digest, [&](TSSLDgst d) {
             return dfeossl::VerificarAssinaturaStream(aStream, d, pub, hash);
           });
  }
  return hash.contains(
      NoProvedor(digest, [&](TSSLDgst d) { return dfeossl::ResumirStream(aStream, d, nullptr); }));
}

bool TDFeWinCrypt::CarregarCertificadoPublico(const QByteArray& dadosX509Base64) {
  // Unloading also drops the private key and the cached bytes, so the new public certificate is
  // not paired with the key of an earlier one.
  DescarregarCertificado();
  const QByteArray der = QByteArray::fromBase64(dadosX509Base64.trimmed());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  FCertificado = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  ERR_clear_error();
  if (!FCertificado) return false;
  dfeossl::PreencherDadosX509(FCertificado, *FpDadosCertificado);
  return !FpDadosCertificado->SubjectName().isEmpty();
}

void TDFeWinCrypt::LerCertificadosStore() {
  // Emptying the list first destroys the earlier descriptions, so pointers taken from it become
  // invalid. If the folder is missing, the list stays empty after the exception.
  FpListaCertificados->Clear();
  const QString pasta = PastaStore(FpDFeSSL->StoreLocation, FpDFeSSL->StoreName);
  if (!QFileInfo(pasta).isDir())
    throw EOvDFeException(QStringLiteral("TDFeWinCrypt. Erro ao abrir StoreName: ") + FpDFeSSL->StoreName +
                          QStringLiteral(" Location: ") + QString::number(FpDFeSSL->StoreLocation));
  for (const QString& arq : ArquivosPFX(pasta)) {
    X509* c = CertificadoDoArquivo(arq, FpDFeSSL->Senha());
    if (!c) continue;
    // New gives an entry the list already owns, filled in place. Files without a readable
    // certificate are skipped above, so a list index is not a file index.
    dfeossl::PreencherDadosX509(c, *FpListaCertificados->New());
    X509_free(c);
  }
}

QString TDFeWinCrypt::SelecionarDaLista(const QString& titulo, const QString& texto) {
  const TDFeSeletorCertificado& seletor = TDFeSSL::SeletorCertificado();
  // The selector is checked before the store is read, so without one the call fails at once and
  // leaves the list as it was.
  if (!seletor) throw EOvDFeException(NaoSuportado("SelecionarCertificado"));
  LerCertificadosStore();
  const int i = seletor(*FpListaCertificados, titulo, texto);
  // An index outside the list means no choice: with 3 entries, -1 and 3 both give an empty string.
  return (i >= 0 && i < FpListaCertificados->Count()) ? FpListaCertificados->Objects(i)->NumeroSerie
                                                      : QString();
}

// Returns the chosen serial number and leaves no certificate loaded, so the caller has to
// configure the serial number and load it.
QString TDFeWinCrypt::SelecionarCertificado() {
  DescarregarCertificado();
  const QString serie = SelecionarDaLista(QStringLiteral("Selecione um Certificado"),
                                          QStringLiteral("Selecione o Certificado que deseja utilizar:"));
  DescarregarCertificado();
  return serie;
}

// ---- TDFeCapicom ----

TDFeCapicom::TDFeCapicom(TDFeSSL* aDFeSSL) : TDFeWinCrypt(aDFeSSL) {
  qCInfo(lcDfeSsl) << "CAPICOM não está disponível neste sistema: certificados lidos pela OpenSSL";
}

void TDFeCapicom::CarregarCertificado() {
  const QString arquivo = FpDFeSSL->ArquivoPFX();
  const bool soDados = arquivo.isEmpty() && FpDFeSSL->NumeroSerie().isEmpty();
  if (soDados) {
    if (FpDFeSSL->DadosPFX().isEmpty())
      throw EOvDFeException(QStringLiteral("Número de Série do Certificado Digital não especificado !"));
    // The inherited load runs first so that damaged data or a wrong password raises its own error.
    // When it succeeds, the result is unloaded and the unsupported source is reported, so this
    // branch ends in an exception either way.
    TDFeWinCrypt::CarregarCertificado();
    DescarregarCertificado();
    throw EOvDFeException(
        QStringLiteral("TDFeCapicom não suporta carga de Certificado por DadosPFX.\r\n"
                       "Utilize \"NumeroSerie\" ou \"ArquivoPFX\""));
  }
  TDFeWinCrypt::CarregarCertificado();
}

QString TDFeCapicom::SelecionarCertificado() {
  const QString serie =
      SelecionarDaLista(QStringLiteral("Certificado(s) Digital(is) disponível(is)"),
                        QStringLiteral("Selecione o Certificado Digital para uso no aplicativo"));
  // An empty choice returns here, before the settings or the loaded certificate are touched.
  if (serie.isEmpty()) return {};
  // The serial number must be set before the load, which reads it from the facade. Unlike the
  // inherited method, this one leaves the certificate loaded and returns the serial number from
  // its description.
  FpDFeSSL->SetNumeroSerie(serie);
  CarregarCertificado();
  return FpDadosCertificado->NumeroSerie;
}
