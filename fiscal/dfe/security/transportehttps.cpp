// HTTPS transport over libcurl with the client certificate handed to OpenSSL in memory.
#include "fiscal/dfe/security/transportehttps.h"

#include <openssl/err.h>
#include <openssl/opensslv.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QFile>
#include <mutex>

#include "base/ansi.h"
#include "fiscal/dfe/security/certificados.h"
#include "fiscal/util/ovtexto.h"
#include "net/transferenciacurl.h"

namespace {

// Posts one SOAP envelope over HTTPS through libcurl and turns anything but a complete answer with
// status 200, 201 or 202 into an exception. A send clears the results of the previous one, checks
// the address and the protocol, loads the client certificate, fills the request from the facade's
// settings, runs the transfer and returns the body. The certificate reaches OpenSSL through a
// callback used by the transfer, so its owner stays on the sender's stack until the transfer
// returns.
const char* const kNomesSSLType[] = {"LT_all",     "LT_SSLv2",   "LT_SSLv3", "LT_TLSv1",
                                     "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"};

// Client certificate and key for one send; owned here, released after the transfer.
struct CertificadoCliente {
  // Both start null because LerPFX fills them through their addresses; the destructor can then run
  // on every way out of Enviar, including a failed read.
  X509* cert = nullptr;
  EVP_PKEY* chave = nullptr;
  ~CertificadoCliente() {
    if (cert) X509_free(cert);
    if (chave) EVP_PKEY_free(chave);
  }
};

// Hands the certificate to the TLS context that the transfer is about to use.
bool AjustarContextoSSL(void* sslctx, const CertificadoCliente& certificado) {
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  // Stops at the first failure; the last call rejects a key that does not pair with the
  // certificate. OpenSSL takes its own references, so the later release of the struct leaves the
  // context's copies alive.
  return SSL_CTX_use_certificate(ctx, certificado.cert) == 1 &&
         SSL_CTX_use_PrivateKey(ctx, certificado.chave) == 1 && SSL_CTX_check_private_key(ctx) == 1;
}

}  // namespace

QString MensagemErroHttp(int erroInterno, int erroHttp, const QString& url, const QString& detalhe) {
  // The URL and the detail go in with one two-argument call, so a "%4" inside an escaped URL is
  // not mistaken for the marker of the detail.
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

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL* aDFeSSL) : TDFeSSLHttpClass(aDFeSSL) {}

void TDFeHttpCurl::VerificarSuporteSSLType() const {
  // Only TLS 1.2 and later are spoken; the older protocols are refused as unsupported.
  const TSSLType t = FpDFeSSL->SSLType;
  if (t == LT_all || t == LT_TLSv1_2) return;
  // The enum's order is the index into the name table: LT_SSLv3 is 2 and is reported by that name.
  // A value outside 0 to 6 is reported as its number.
  const int i = static_cast<int>(t);
  const QString nome = (i >= 0 && i <= 6) ? QString::fromLatin1(kNomesSSLType[i]) : QString::number(i);
  throw EOvDFeException(
      QStringLiteral("%1, não suporta %2").arg(QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)), nome));
}

void TDFeHttpCurl::ConfigurarHTTP(const QString&, const QString& soapAction, const QString& mimeType) {
  // Enviar builds its headers from these two members, so this must run before them. The protocol
  // check then throws before any certificate is read.
  FMimeType = mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;
  FSoapAction = soapAction;
  VerificarSuporteSSLType();
}

QByteArray TDFeHttpCurl::Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                                const QString& mimeType) {
  // Cleared first, so that an exception before the transfer does not leave the codes and headers
  // of an earlier send.
  FHTTPResultCode = 0;
  FInternalErrorCode = 0;
  FAbortar = false;
  FCabecalhos.clear();
  ExigirEnderecoHttps(url);
  ConfigurarHTTP(url, soapAction, mimeType);

  zun::net::TPedidoHttp pedido;
  // Passed by address, so a flag that Abortar sets from another thread during the transfer can be
  // seen there.
  pedido.Abortar = &FAbortar;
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
    // Captured by reference: the certificate must outlive Executar, which it does as a local of
    // this method.
    if (certificado.cert)
      pedido.AjustarContextoTLS = [&certificado](void* ctx) { return AjustarContextoSSL(ctx, certificado); };
  }

  FCabecalhos << ("Content-Type: " + FMimeType.toUtf8());
  if (!FSoapAction.isEmpty()) FCabecalhos << ("SOAPAction: \"" + FSoapAction.toUtf8() + "\"");
  // An empty Expect header keeps libcurl from adding "Expect: 100-continue" to larger posts.
  FCabecalhos << QByteArray("Expect:");
  pedido.Metodo = "POST";
  pedido.Url = url;
  pedido.Protocolos = {QStringLiteral("https")};
  pedido.Corpo = conteudoXML;
  pedido.Cabecalhos = FCabecalhos;
  pedido.VersaoTlsMaxima = FpDFeSSL->SSLType == LT_TLSv1_2 ? 12 : 0;
  pedido.ArquivoCAs = FpDFeSSL->ArquivoCAsHTTP;
  // The connection time counts within the total, and both get the same limit. Zero or a negative
  // value leaves the request's defaults.
  if (FpDFeSSL->TimeOut > 0) {
    pedido.TempoTotalMs = FpDFeSSL->TimeOut;
    pedido.TempoConexaoMs = FpDFeSSL->TimeOut;
  }
  pedido.ProxyHost = FpDFeSSL->ProxyHost;
  pedido.ProxyPort = FpDFeSSL->ProxyPort;
  pedido.ProxyUser = FpDFeSSL->ProxyUser;
  pedido.ProxyPass = FpDFeSSL->ProxyPass;

  zun::net::TTransferenciaCurl transferencia;
  const zun::net::TRespostaHttp resposta = transferencia.Executar(pedido);
  // Stored before the answer is judged, so both codes can still be read after the exception below.
  FHTTPResultCode = static_cast<int>(resposta.Status);
  FInternalErrorCode = resposta.CodigoErro;

  const long status = resposta.Status;
  if (!resposta.Completa() || (status != 200 && status != 201 && status != 202)) {
    // What came with the status is said too: its start is what tells a fault from a proxy page.
    QString detalhe = resposta.TextoErro;
    // Decodes at most 400 bytes, so a large page is not converted whole; runs of white space are
    // collapsed before the text is shortened.
    if (!resposta.Corpo.trimmed().isEmpty())
      detalhe += QStringLiteral("\r\nInício da resposta: \"%1\"")
                     .arg(TrechoParaMensagem(QString::fromUtf8(resposta.Corpo.left(400)).simplified(), 120));
    throw EOvDFeException(MensagemErroHttp(FInternalErrorCode, FHTTPResultCode, url, detalhe));
  }
  return resposta.Corpo;
}
