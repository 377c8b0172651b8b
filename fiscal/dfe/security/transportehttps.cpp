// HTTPS transport over libcurl with the client certificate handed to OpenSSL in memory.
#include "fiscal/dfe/security/transportehttps.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/opensslv.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

#include "base/ansi.h"
#include "fiscal/dfe/security/certificados.h"

namespace {

const char* const kNomesSSLType[] = {"LT_all",     "LT_SSLv2",   "LT_SSLv3", "LT_TLSv1",
                                     "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"};

void IniciarCurl() {
  static std::once_flag uma;
  std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Client certificate and key for one send; owned here, released after the transfer.
struct CertificadoCliente {
  X509* cert = nullptr;
  EVP_PKEY* chave = nullptr;
  ~CertificadoCliente() {
    if (cert) X509_free(cert);
    if (chave) EVP_PKEY_free(chave);
  }
};

struct Transferencia {
  QByteArray resposta;
  CertificadoCliente* certificado = nullptr;
  std::atomic<bool>* abortar = nullptr;
};

size_t GravarResposta(char* dados, size_t tamanho, size_t n, void* user) {
  auto* t = static_cast<Transferencia*>(user);
  t->resposta.append(dados, static_cast<qsizetype>(tamanho * n));
  return tamanho * n;
}

int Progresso(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transferencia*>(user);
  return (t->abortar && t->abortar->load()) ? 1 : 0;
}

// Hands the certificate to the TLS context that libcurl is about to use.
CURLcode AjustarContextoSSL(CURL*, void* sslctx, void* user) {
  auto* t = static_cast<Transferencia*>(user);
  if (!t->certificado || !t->certificado->cert) return CURLE_OK;
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  if (SSL_CTX_use_certificate(ctx, t->certificado->cert) != 1 ||
      SSL_CTX_use_PrivateKey(ctx, t->certificado->chave) != 1 || SSL_CTX_check_private_key(ctx) != 1)
    return CURLE_SSL_CERTPROBLEM;
  return CURLE_OK;
}

}  // namespace

QString MensagemErroHttp(int erroInterno, int erroHttp, const QString& url, const QString& detalhe) {
  return QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3\r\n%4")
      .arg(erroInterno)
      .arg(erroHttp)
      .arg(url, detalhe);
}

void RegistrarTransporteHttpCurl() {
  static std::once_flag uma;
  std::call_once(uma, [] {
    auto fabrica = [](TDFeSSL* ssl) -> TDFeSSLHttpClass* { return new TDFeHttpCurl(ssl); };
    for (TSSLHttpLib lib : {httpWinINet, httpWinHttp, httpOpenSSL, httpIndy})
      TDFeSSL::RegistrarHttpClass(lib, fabrica);
  });
}

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL* aDFeSSL) : TDFeSSLHttpClass(aDFeSSL) { IniciarCurl(); }

void TDFeHttpCurl::VerificarSuporteSSLType() const {
  // Only TLS 1.2 and later are spoken; the older protocols are refused as unsupported.
  const TSSLType t = FpDFeSSL->SSLType;
  if (t == LT_all || t == LT_TLSv1_2) return;
  const int i = static_cast<int>(t);
  const QString nome = (i >= 0 && i <= 6) ? QString::fromLatin1(kNomesSSLType[i]) : QString::number(i);
  throw EOvDFeException(
      QStringLiteral("%1, não suporta %2").arg(QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)), nome));
}

void TDFeHttpCurl::ConfigurarHTTP(const QString&, const QString& soapAction, const QString& mimeType) {
  FMimeType = mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;
  FSoapAction = soapAction;
  VerificarSuporteSSLType();
}

QByteArray TDFeHttpCurl::Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                                const QString& mimeType) {
  FHTTPResultCode = 0;
  FInternalErrorCode = 0;
  FAbortar = false;
  FCabecalhos.clear();
  ExigirEnderecoHttps(url);
  ConfigurarHTTP(url, soapAction, mimeType);

  Transferencia t;
  t.abortar = &FAbortar;
  CertificadoCliente certificado;
  if (FpDFeSSL->UseCertificateHTTP) {
    // The PKCS#12 bytes of the certificate back end (or of the configured file), parsed in memory.
    TDFeSSLCryptClass* cripto = FpDFeSSL->SSLCryptClass();
    QByteArray pfx = cripto ? cripto->CertPFXData() : QByteArray();
    if (pfx.isEmpty() && !FpDFeSSL->ArquivoPFX().isEmpty()) {
      QFile arq(FpDFeSSL->ArquivoPFX());
      if (arq.open(QIODevice::ReadOnly)) pfx = arq.readAll();
    }
    if (!pfx.isEmpty()) {
      dfeossl::PrepararOpenSSL();
      QByteArray senha = FpDFeSSL->Senha();
      const bool lido = dfeossl::LerPFX(pfx, senha, &certificado.chave, &certificado.cert);
      senha.fill('\0');
      if (!lido)
        throw EOvDFeException(MensagemErroHttp(
            0, 0, url, QStringLiteral("Erro ao ler o certificado: ") + dfeossl::UltimoErro()));
    }
    if (certificado.cert) t.certificado = &certificado;
  }

  CURL* curl = curl_easy_init();
  if (!curl)
    throw EOvDFeException(MensagemErroHttp(-1, 0, url, QStringLiteral("Falha ao iniciar o cliente HTTP")));
  char erro[CURL_ERROR_SIZE] = {0};
  const QByteArray urlBytes = url.toUtf8();
  curl_slist* cabecalhos = nullptr;
  FCabecalhos << ("Content-Type: " + FMimeType.toUtf8());
  if (!FSoapAction.isEmpty()) FCabecalhos << ("SOAPAction: \"" + FSoapAction.toUtf8() + "\"");
  FCabecalhos << QByteArray("Expect:");
  for (const QByteArray& c : FCabecalhos) cabecalhos = curl_slist_append(cabecalhos, c.constData());

  curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, conteudoXML.constData());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(conteudoXML.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "ZunNfe Ov/1.0");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, GravarResposta);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progresso);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // The server is always verified; older protocols are never offered.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                   FpDFeSSL->SSLType == LT_TLSv1_2 ? (CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2)
                                                   : CURL_SSLVERSION_TLSv1_2);
  const QByteArray cas = FpDFeSSL->ArquivoCAsHTTP.trimmed().toLocal8Bit();
  if (!cas.isEmpty()) {
    if (QFileInfo(QString::fromLocal8Bit(cas)).isDir())
      curl_easy_setopt(curl, CURLOPT_CAPATH, cas.constData());
    else
      curl_easy_setopt(curl, CURLOPT_CAINFO, cas.constData());
  }
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AjustarContextoSSL);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &t);
  if (FpDFeSSL->TimeOut > 0) {
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(FpDFeSSL->TimeOut));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FpDFeSSL->TimeOut));
  }
  QByteArray proxy, proxyUser, proxyPass;
  if (!FpDFeSSL->ProxyHost.trimmed().isEmpty()) {
    proxy = FpDFeSSL->ProxyHost.trimmed().toUtf8();
    const QString porta = FpDFeSSL->ProxyPort.trimmed();
    if (!porta.isEmpty() && porta != QLatin1String("0")) proxy += ":" + porta.toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    proxyUser = FpDFeSSL->ProxyUser.toUtf8();
    proxyPass = FpDFeSSL->ProxyPass.toUtf8();
    if (!proxyUser.trimmed().isEmpty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
    }
  } else {
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment either
  }

  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(cabecalhos);
  curl_easy_cleanup(curl);
  FHTTPResultCode = static_cast<int>(status);
  FInternalErrorCode = static_cast<int>(rc);

  if (rc != CURLE_OK || (status != 200 && status != 201 && status != 202)) {
    QString detalhe;
    if (rc != CURLE_OK)
      detalhe = erro[0] ? QString::fromUtf8(erro).trimmed() : QString::fromUtf8(curl_easy_strerror(rc));
    throw EOvDFeException(MensagemErroHttp(FInternalErrorCode, FHTTPResultCode, url, detalhe));
  }
  return t.resposta;
}
