// Certificate and hash back end over OpenSSL 3.
#include "fiscal/dfe/security/certificados.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace dfeossl {

// Turns PKCS#12 or X.509 bytes into a key, a certificate and a filled description, and computes or
// checks digests and signatures over streams. The free functions do the OpenSSL work and hold no
// state beyond the one-time provider load; TDFeOpenSSL keeps one key and one certificate and frees
// them before taking new ones. A load goes from the facade's settings through LerPFX to
// PreencherDadosX509, then to the base class step. Hash calls that need a key or certificate
// trigger that load themselves. Both LerPFX and BuscarDigest load the providers first, since
// decryption and digest fetches depend on them.
void PrepararOpenSSL() {
  static std::once_flag uma;
  std::call_once(uma, [] {
    OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER_load(nullptr, "legacy");
    ERR_clear_error();
  });
}

// ERR_get_error removes the oldest entry at each call, so the text lists the errors in the order
// they were raised, joined by "; ". A message longer than the 256-byte buffer is cut but stays
// terminated.
QString UltimoErro() {
  QString r;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (!r.isEmpty()) r += QLatin1String("; ");
    r += QString::fromLatin1(buf);
  }
  return r;
}

bool LerPFX(const QByteArray& pfx, const QByteArray& senha, EVP_PKEY** chave, X509** cert) {
  PrepararOpenSSL();
  *chave = nullptr;
  *cert = nullptr;
  // The memory BIO borrows the bytes of pfx without copying them, so pfx must outlive it.
  BIO* bio = BIO_new_mem_buf(pfx.constData(), static_cast<int>(pfx.size()));
  PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
  bool ok = false;
  if (p12) {
    // The password lives only in this zero-terminated copy, wiped after use.
    QByteArray pass = senha;
    // The append detaches this copy from the caller's buffer and makes the terminator part of the
    // size, so the wipe below covers the whole copy and leaves the caller's password intact.
    pass.append('\0');
    STACK_OF(X509)* ca = nullptr;
    // A container that parses but yields no certificate counts as a failure. The extra chain
    // certificates land in ca, which is released without being used.
    ok = PKCS12_parse(p12, pass.constData(), chave, cert, &ca) == 1 && *cert != nullptr;
    OPENSSL_cleanse(pass.data(), static_cast<size_t>(pass.size()));
    sk_X509_pop_free(ca, X509_free);
    PKCS12_free(p12);
    // On failure a key may already have been handed out without a certificate. Both are freed and
    // nulled here, so a caller that gets false owns nothing.
    if (!ok) {
      EVP_PKEY_free(*chave);
      X509_free(*cert);
      *chave = nullptr;
      *cert = nullptr;
    }
  }
  BIO_free_all(bio);
  ERR_clear_error();
  return ok;
}

// Prints an X.500 name in certificate order with ", " between its parts and " + " inside a
// multi-valued part, for example "C=BR, O=ICP-Brasil". The conversion flag makes OpenSSL emit
// UTF-8 whatever string type the certificate uses, which is what fromUtf8 below relies on.
static QString NomeX509(const X509_NAME* nome) {
  BIO* bio = BIO_new(BIO_s_mem());
  X509_NAME_print_ex(bio, nome, 0, XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_UTF8_CONVERT);
  QByteArray r;
  char buf[1024];
  int n;
  while ((n = BIO_read(bio, buf, sizeof buf)) > 0) r.append(buf, n);
  BIO_free_all(bio);
  return QString::fromUtf8(r);
}

// ASN1_TIME_to_tm gives UTC fields with years counted from 1900 and months from 0, so tm_year 130
// and tm_mon 0 become January 2030. A null or unreadable time gives a default TDateTime.
static TDateTime DataDoAsn1(const ASN1_TIME* t) {
  struct tm tm {};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
  const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                      QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
  return TDateTime::fromQDateTime(utc.toLocalTime());
}

// Trims spaces and control bytes, 0x00 to 0x20, from both ends. The unsigned cast keeps bytes from
// 0x80 up from comparing as negative and being trimmed; input made up of such blanks gives an
// empty result.
static QByteArray AparaControle(const QByteArray& b) {
  qsizetype i = 0, f = b.size();
  while (i < f && static_cast<unsigned char>(b.at(i)) <= 0x20) ++i;
  while (f > i && static_cast<unsigned char>(b.at(f - 1)) <= 0x20) --f;
  return b.mid(i, f - i);
}

// Reads the value behind an OID tail by hand. After the pattern comes a length byte, then the
// content, which may carry its own two-byte header. With 10 04 0E and 14 digits after the pattern,
// the length is 16, the content starts with tag 04, and dropping 04 0E leaves the 14 digits.
static QByteArray ValorAposPadrao(const QByteArray& dados, const QByteArray& padrao) {
  const int p = dados.indexOf(padrao);
  if (p < 0) return {};
  QByteArray resto = dados.mid(p + padrao.size());
  if (resto.isEmpty()) return {};
  const int len = static_cast<unsigned char>(resto.at(0));
  QByteArray valor = resto.mid(1, len);
  // An OCTET STRING header goes; so do the headers of the text strings (UTF8, Printable, IA5).
  const char tag = valor.isEmpty() ? 0 : valor.at(0);
  if (valor.size() > 1 && (tag == 0x04 || tag == 0x0C || tag == 0x13 || tag == 0x16))
    valor = valor.mid(2, static_cast<unsigned char>(valor.at(1)));
  return AparaControle(valor);
}

QString CNPJDoX509(X509* cert) {
  // The patterns are the last three bytes of the encoded OID followed by A0, the tag that wraps an
  // otherName value. The CNPJ pattern comes first and the outer loop runs over patterns, so a CNPJ
  // in a late extension wins over a CPF in an early one.
  const QByteArray padroes[2] = {QByteArray::fromHex("010303A0"), QByteArray::fromHex("010301A0")};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0;; ++i) {
      X509_EXTENSION* ext = X509_get_ext(cert, i);
      if (!ext) break;
      const ASN1_OCTET_STRING* d = X509_EXTENSION_get_data(ext);
      const QByteArray bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(d)), ASN1_STRING_length(d));
      if (bytes.indexOf(padroes[k]) < 0) continue;
      const QByteArray v = ValorAposPadrao(bytes, padroes[k]);
      // A CNPJ is the first 14 characters. The CPF record starts with an 8-character birth date,
      // so the CPF is the 11 characters from index 8 to 18.
      return k == 0 ? QString::fromLatin1(v.left(14)) : QString::fromLatin1(v.mid(8, 11));
    }
  }
  return {};
}

QString CNPJDasExtensoes(X509* cert) {
  auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
  if (!nomes) return {};
  // Gives the trimmed text of the first non-empty otherName with this OID, or an empty array. The
  // type is tested before otherName is read because d is a union, and string types other than the
  // four listed are passed over.
  auto valorOutro = [&](const char* oid) -> QByteArray {
    ASN1_OBJECT* alvo = OBJ_txt2obj(oid, 1);
    QByteArray r;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && r.isEmpty(); ++i) {
      const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
      if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, alvo) != 0) continue;
      const ASN1_TYPE* t = g->d.otherName->value;
      if (t->type == V_ASN1_OCTET_STRING || t->type == V_ASN1_PRINTABLESTRING ||
          t->type == V_ASN1_UTF8STRING || t->type == V_ASN1_IA5STRING) {
        const ASN1_STRING* s = t->value.asn1_string;
        r = AparaControle(
            QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s)));
      }
    }
    ASN1_OBJECT_free(alvo);
    return r;
  };
  QString r = QString::fromLatin1(valorOutro("2.16.76.1.3.3").left(14));
  if (r.isEmpty()) r = QString::fromLatin1(valorOutro("2.16.76.1.3.1").mid(8, 11));
  GENERAL_NAMES_free(nomes);
  return r;
}

void PreencherDadosX509(X509* cert, TDadosCertificado& dados) {
  // The order matters from here on. Clear drops the previous certificate's data, SetSubjectName
  // may set the CNPJ, and the two extension readers run just when it is still empty, the
  // structured one before the raw byte search.
  dados.Clear();
  const ASN1_INTEGER* serial = X509_get0_serialNumber(cert);
  // Two uppercase hex digits per byte with no separators, so bytes 01 AB become "01AB". The store
  // lookup compares serial numbers as text, so a change of format here would break it.
  dados.NumeroSerie = QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)), ASN1_STRING_length(serial))
          .toHex()
          .toUpper());
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdLen = 0;
  EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  if (X509_digest(cert, sha1, md, &mdLen) == 1)
    dados.ThumbPrint = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(md), mdLen).toHex().toUpper());
  EVP_MD_free(sha1);
  dados.SetSubjectName(NomeX509(X509_get_subject_name(cert)));
  if (dados.CNPJ.isEmpty()) dados.CNPJ = CNPJDasExtensoes(cert);
  if (dados.CNPJ.isEmpty()) dados.CNPJ = CNPJDoX509(cert);
  dados.DataVenc = DataDoAsn1(X509_get0_notAfter(cert));
  dados.SetIssuerName(NomeX509(X509_get_issuer_name(cert)));
  // With der null, i2d_X509 allocates the buffer itself, and it has to be released with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  const int n = i2d_X509(cert, &der);
  if (n > 0) dados.DERBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(der), n).toBase64());
  OPENSSL_free(der);
  ERR_clear_error();
}

// The table is indexed by the enum's numeric value, so its order must follow TSSLDgst. The fetched
// digest belongs to the caller, who frees it with EVP_MD_free.
EVP_MD* BuscarDigest(TSSLDgst digest) {
  PrepararOpenSSL();
  static const char* const nomes[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};
  const char* nome = nomes[static_cast<int>(digest)];
  EVP_MD* md = EVP_MD_fetch(nullptr, nome, nullptr);
  if (!md) {
    ERR_clear_error();
    throw EOvDFeException(QStringLiteral("Erro ao carregar Digest: ") + QLatin1String(nome));
  }
  return md;
}

namespace {
// Owns a digest and its context for one operation and frees both on each return path. Members are
// initialised in declaration order, so if BuscarDigest throws, the context has not been allocated
// yet and nothing leaks.
struct ContextoDigest {
  EVP_MD* md;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  explicit ContextoDigest(TSSLDgst d) : md(BuscarDigest(d)) {}
  ~ContextoDigest() {
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
  }
};

// Feeds the stream to the callback from position 0 and gives false when the callback refuses a
// block. A stream of 70000 bytes arrives as 32768, 32768 and 4464; an empty one gives no calls and
// true.
bool LerBlocos(QIODevice* s, const std::function<bool(const char*, size_t)>& bloco) {
  s->seek(0);
  const qint64 tamanho = s->size();
  qint64 lidos = 0;
  QByteArray buf(32768, '\0');
  while (lidos < tamanho) {
    const qint64 n = s->read(buf.data(), buf.size());
    if (n < 1) break;
    if (!bloco(buf.constData(), static_cast<size_t>(n))) return false;
    lidos += n;
  }
  return true;
}
}  // namespace

QByteArray ResumirStream(QIODevice* s, TSSLDgst digest, EVP_PKEY* chave) {
  ContextoDigest c(digest);
  if (chave) {
    if (EVP_DigestSignInit(c.ctx, nullptr, c.md, nullptr, chave) != 1) return {};
    if (!LerBlocos(s, [&](const char* d, size_t n) { return EVP_DigestSignUpdate(c.ctx, d, n) == 1; }))
      return {};
    size_t tam = 0;
    // The first call, without a buffer, asks for the largest signature size. The second one writes
    // the signature and sets tam to the real length, hence the resize at the end.
    if (EVP_DigestSignFinal(c.ctx, nullptr, &tam) != 1) return {};
    QByteArray r(static_cast<qsizetype>(tam), '\0');
    if (EVP_DigestSignFinal(c.ctx, reinterpret_cast<unsigned char*>(r.data()), &tam) != 1) {
      ERR_clear_error();
      return {};
    }
    r.resize(static_cast<qsizetype>(tam));
    return r;
  }
  // Without a key this is a plain digest. A failed start raises an exception here, while the
  // signing branch reports failure with an empty array.
  if (EVP_DigestInit_ex(c.ctx, c.md, nullptr) != 1) {
    ERR_clear_error();
    throw EOvDFeException(QStringLiteral("Erro ao carregar Digest: ") + SSLDgstParaNome(digest));
  }
  LerBlocos(s, [&](const char* d, size_t n) { return EVP_DigestUpdate(c.ctx, d, n) == 1; });
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(c.ctx, md, &n);
  return QByteArray(reinterpret_cast<char*>(md), static_cast<qsizetype>(n));
}

bool VerificarAssinaturaStream(QIODevice* s, TSSLDgst digest, EVP_PKEY* chavePublica,
                               const QByteArray& assinatura) {
  ContextoDigest c(digest);
  // The chain stops at the first step that fails. EVP_DigestVerifyFinal gives 1 for a match and 0
  // or a negative value otherwise, so comparing with 1 keeps an error from passing as a valid
  // signature.
  bool ok = EVP_DigestVerifyInit(c.ctx, nullptr, c.md, nullptr, chavePublica) == 1 &&
            LerBlocos(s, [&](const char* d, size_t n) { return EVP_DigestVerifyUpdate(c.ctx, d, n) == 1; }) &&
            EVP_DigestVerifyFinal(c.ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                  static_cast<size_t>(assinatura.size())) == 1;
  ERR_clear_error();
  return ok;
}

}  // namespace dfeossl

// ---- TDFeOpenSSL ----

// The providers are loaded when a certificate or a digest is first needed (LerPFX,
// BuscarDigest): a validation alone never loads them.
TDFeOpenSSL::TDFeOpenSSL(TDFeSSL* aDFeSSL) : TDFeSSLCryptClass(aDFeSSL) { Clear(); }

TDFeOpenSSL::~TDFeOpenSSL() { DescarregarCertificado(); }

bool TDFeOpenSSL::LerPFX(const QByteArray& pfx) {
  // The old pair must go first, because dfeossl::LerPFX sets both pointers to null without freeing
  // what they held. Freeing null is harmless in OpenSSL.
  EVP_PKEY_free(FPrivKey);
  X509_free(FCertificado);
  FPrivKey = nullptr;
  FCertificado = nullptr;
  QByteArray senha = FpDFeSSL->Senha();
  const bool lido = dfeossl::LerPFX(pfx, senha, &FPrivKey, &FCertificado);
  OPENSSL_cleanse(senha.data(), static_cast<size_t>(senha.size()));
  if (!lido) return false;
  dfeossl::PreencherDadosX509(FCertificado, *FpDadosCertificado);
  return true;
}

void TDFeOpenSSL::CarregarCertificado() {
  // Unloading comes first, so a load that fails below leaves no earlier certificate in use.
  DescarregarCertificado();
  const QString arquivo = FpDFeSSL->ArquivoPFX();
  if (arquivo.isEmpty() && FpDFeSSL->DadosPFX().isEmpty()) {
    if (FpDFeSSL->NumeroSerie().isEmpty())
      throw EOvDFeException(
          QStringLiteral("Certificado não informado.\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\""));
    throw EOvDFeException(
        QStringLiteral("TDFeOpenSSL não suporta carga de Certificado pelo número de série.\r\n"
                       "Utilize \"ArquivoPFX\" ou \"DadosPFX\""));
  }
  // An existing file wins over DadosPFX and its bytes replace it. A path that does not exist is
  // tolerated as long as DadosPFX has content.
  const bool usaArquivo = !arquivo.isEmpty() && QFileInfo::exists(arquivo);
  if (!usaArquivo && FpDFeSSL->DadosPFX().isEmpty())
    throw EOvDFeException(QStringLiteral("Arquivo: ") + arquivo +
                          QStringLiteral(" não encontrado, e DadosPFX não informado"));
  if (usaArquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
      throw EOvDFeException(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" não encontrado"));
    FpDFeSSL->SetDadosPFX(f.readAll());
  }
  if (FpDFeSSL->DadosPFX().isEmpty()) throw EOvDFeException(QStringLiteral("Erro ao Carregar Certificado"));
  if (!LerPFX(FpDFeSSL->DadosPFX()))
    throw EOvDFeException(
        QStringLiteral("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"));
  // The base class step comes last, once key, certificate and description are all in place.
  TDFeSSLCryptClass::CarregarCertificado();
}

void TDFeOpenSSL::DescarregarCertificado() {
  EVP_PKEY_free(FPrivKey);
  X509_free(FCertificado);
  FPrivKey = nullptr;
  FCertificado = nullptr;
  TDFeSSLCryptClass::DescarregarCertificado();
}

QByteArray TDFeOpenSSL::CalcHash(QIODevice* aStream, TSSLDgst digest, bool assina) {
  // A certificate loaded through CarregarCertificadoPublico has no private key, so signing after
  // it loads the configured one in its place. A plain digest needs no certificate.
  if (assina && !FPrivKey) CarregarCertificado();
  return dfeossl::ResumirStream(aStream, digest, assina ? FPrivKey : nullptr);
}

bool TDFeOpenSSL::ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado) {
  if (assinado) {
    if (!FCertificado) CarregarCertificado();
    // The get0 call lends the key held inside the certificate, so it must not be freed here. A
    // certificate loaded without its private key is enough for this check.
    EVP_PKEY* pub = X509_get0_pubkey(FCertificado);
    if (!pub) return false;
    return dfeossl::VerificarAssinaturaStream(aStream, digest, pub, hash);
  }
  return hash.contains(dfeossl::ResumirStream(aStream, digest, nullptr));
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const QByteArray& dadosX509Base64) {
  DescarregarCertificado();
  const QByteArray der = QByteArray::fromBase64(dadosX509Base64.trimmed());
  // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a separate variable.
  // The unload above leaves FPrivKey null, so the object then holds a public certificate alone.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  FCertificado = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!FCertificado) {
    ERR_clear_error();
    return false;
  }
  dfeossl::PreencherDadosX509(FCertificado, *FpDadosCertificado);
  return true;
}
