// The security facade: settings, back-end choice, signature, validation, digests and sends.
#include "fiscal/dfe/security/seguranca.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "base/formato.h"
#include "fiscal/dfe/security/assinaturaxml.h"
#include "fiscal/dfe/security/assinaturaxmloutras.h"
#include "fiscal/dfe/security/certificados.h"
#include "fiscal/dfe/security/repositorios.h"
#include "fiscal/dfe/security/threadenvio.h"
#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Puts one object in front of exchangeable back ends for certificates and digests, XML signature
// and HTTP. The setters pick a back end or a certificate source, and the operations check their
// input here before they forward it. A change of certificate source or password unloads a loaded
// certificate, so the next use starts from the new settings. Sends share one mutex and run either
// on the calling thread or on a worker with a deadline. The transport factories and the
// certificate picker are static and serve all facades of the process.
std::map<TSSLHttpLib, TDFeSSLHttpClassOf>& RegistroHttp() {
  static std::map<TSSLHttpLib, TDFeSSLHttpClassOf> registro;
  return registro;
}

TDFeSeletorCertificado& Seletor() {
  static TDFeSeletorCertificado seletor;
  return seletor;
}

}  // namespace

// A second registration for the same value replaces the first. A transport object already built
// stays in use until the library value changes, while a timed send asks for the factory again at
// each call.
void TDFeSSL::RegistrarHttpClass(TSSLHttpLib lib, TDFeSSLHttpClassOf fabrica) {
  RegistroHttp()[lib] = std::move(fabrica);
}

void TDFeSSL::RegistrarSeletorCertificado(TDFeSeletorCertificado seletor) { Seletor() = std::move(seletor); }

const TDFeSeletorCertificado& TDFeSSL::SeletorCertificado() { return Seletor(); }

// The mutex is held by shared_ptr because a worker detached after a time-out keeps its own
// reference and may release it later than this object would.
TDFeSSL::TDFeSSL() : FHttpSendCriticalSection(std::make_shared<std::mutex>()) { Clear(); }

TDFeSSL::~TDFeSSL() {
  // A worker abandoned after a time-out may still be sending through this facade's settings.
  std::lock_guard<std::mutex> trava(*FHttpSendCriticalSection);
  if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}

// Resets the library values together with the objects. The setters return early on an equal value,
// so an enum left at its old value here would make a later choice of that library do nothing.
void TDFeSSL::Clear() {
  FArquivoPFX.clear();
  FDadosPFX.clear();
  FNumeroSerie.clear();
  ProxyHost.clear();
  ProxyPass.clear();
  ProxyPort.clear();
  ProxyUser.clear();
  FSenha.clear();
  FK.clear();
  NameSpaceURI.clear();
  FSSLCryptLib = cryNone;
  FSSLHttpLib = httpNone;
  FSSLXmlSignLib = xsNone;
  TimeOut = 5000;
  TimeOutPorThread = false;
  SSLType = LT_all;
  SSLDgst = dgstSHA1;
  StoreLocation = slCurrentUser;
  StoreName = QStringLiteral("My");
  UseCertificateHTTP = true;
  FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(this);
  FSSLHttpClass = std::make_unique<TDFeSSLHttpClass>(this);
  FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(this);
}

// ---- back-end choice ----

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib valor) {
  // Choosing the current value again keeps the back-end object and whatever it has loaded.
  if (valor == FSSLCryptLib) return;
  FSSLCryptClass.reset();
  switch (valor) {
    case cryOpenSSL:
      FSSLCryptClass = std::make_unique<TDFeOpenSSL>(this);
      break;
    case cryCapicom:
      FSSLCryptClass = std::make_unique<TDFeCapicom>(this);
      break;
    case cryWinCrypt:
      FSSLCryptClass = std::make_unique<TDFeWinCrypt>(this);
      break;
    default:
      FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(this);
      break;
  }
  // Recorded only once the new object exists, so the value names a back end that was really built.
  FSSLCryptLib = valor;
}

// Looks up the transport for the current library value. A value without a registered factory gets
// the base class, so callers receive a usable factory in every case and need no null test.
TDFeSSLHttpClassOf TDFeSSL::FabricaHttp() const {
  TSSLHttpLib lib = FSSLHttpLib;
  // With httpWinINet chosen, the search uses the httpWinHttp entry; a factory registered under
  // httpWinINet itself is not consulted.
  if (lib == httpWinINet) lib = httpWinHttp;  // one Windows request class serves both values
  auto& registro = RegistroHttp();
  auto it = registro.find(lib);
  if (lib != httpNone && it != registro.end() && it->second) return it->second;
  return [](TDFeSSL* ssl) -> TDFeSSLHttpClass* { return new TDFeSSLHttpClass(ssl); };
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib valor) {
  if (valor == FSSLHttpLib) return;
  // Must come before the next line, because FabricaHttp reads this field to find the factory.
  FSSLHttpLib = valor;
  FSSLHttpClass.reset(FabricaHttp()(this));
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib valor) {
  if (valor == FSSLXmlSignLib) return;
  // Refused before anything is touched, so the previous signature back end and its value stay in
  // force after the exception.
  if (valor == xsXmlSec)
    throw EOvDFeException(
        QStringLiteral("Suporte a \"xsXmlSec\" foi desativado por compilação.\r\n"
                       "Verifique as diretivas de compilação \"DFE_SEM_OPENSSL\" e \"DFE_SEM_XMLSEC\""));
  std::unique_ptr<TDFeSSLXmlSignClass> novo;
  switch (valor) {
    case xsMsXml:
      novo = std::make_unique<TDFeSSLXmlSignMsXml>(this);
      break;
    case xsMsXmlCapicom:
      novo = std::make_unique<TDFeSSLXmlSignMsXmlCapicom>(this);
      break;
    case xsLibXml2:
      novo = std::make_unique<TDFeSSLXmlSignLibXml2>(this);
      break;
    default:
      novo = std::make_unique<TDFeSSLXmlSignClass>(this);
      break;
  }
  // The new object is built in a local first; if its constructor throws, the old back end remains
  // in place.
  FSSLXmlSignClass = std::move(novo);
  FSSLXmlSignLib = valor;
}

// ---- certificate settings ----

void TDFeSSL::SetArquivoPFX(const QString& valor) {
  if (valor == FArquivoPFX) return;
  FArquivoPFX = valor;
  FDadosPFX.clear();
  FNumeroSerie.clear();
  if (CertificadoLido()) DescarregarCertificado();
}

void TDFeSSL::SetDadosPFX(const QByteArray& valor) {
  if (valor == FDadosPFX) return;
  FDadosPFX = valor;
  FArquivoPFX.clear();
  FNumeroSerie.clear();
  if (CertificadoLido()) DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(const QString& valor) {
  QString n = valor;
  // Serial numbers are compared and kept without spaces and in upper case: "1a 2b" becomes "1A2B",
  // and setting "1A2B" afterwards counts as no change.
  n.remove(QLatin1Char(' '));
  n = n.toUpper().trimmed();
  if (n == FNumeroSerie) return;
  FNumeroSerie = n;
  FArquivoPFX.clear();
  FDadosPFX.clear();
  if (CertificadoLido()) DescarregarCertificado();
}

// Relies on EmbaralharComChave undoing itself when applied twice with the same key. Another
// scrambling function would need a separate inverse here.
QByteArray TDFeSSL::Senha() const { return EmbaralharComChave(FSenha, FK); }

void TDFeSSL::SetSenha(const QByteArray& valor) {
  // An empty FK means that no password was set since Clear, so even an empty password goes on and
  // is stored. Otherwise the new value is scrambled with the current key and compared with the
  // stored form.
  if (!FK.isEmpty() && EmbaralharComChave(valor, FK) == FSenha) return;
  // The key is the time of day in nine digits, so 14:05:09.123 gives "140509123". It must be
  // replaced together with FSenha, since one cannot be read without the other.
  FK = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toLatin1();
  FSenha = EmbaralharComChave(valor, FK);
  if (CertificadoLido()) DescarregarCertificado();
}

// ---- signature and validation ----

void TDFeSSL::VerificarValidadeCertificado() {
  if (!VerificarValidade) return;
  // With no source configured there is nothing to load, so the check is skipped and the signature
  // back end deals with the case.
  if (FArquivoPFX.isEmpty() && FDadosPFX.isEmpty() && FNumeroSerie.isEmpty()) return;
  FSSLCryptClass->CarregarCertificadoSeNecessario();
  const TDateTime venc = FSSLCryptClass->DadosCertificado().DataVenc;
  // A null expiry date is not treated as expired; the signature goes ahead.
  if (!venc.isNull() && TDateTime::Now() > venc)
    throw EOvDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                          FormatDateTime(QStringLiteral("dd/mm/yyyy"), venc));
}

QByteArray TDFeSSL::Assinar(const QByteArray& conteudoXML, const QString& docElement,
                            const QString& infElement, const QString& signatureNode,
                            const QString& selectionNamespaces, const QString& idSignature,
                            const QString& idAttr) {
  // The declaration is taken before signing so that it can be put back if the back end drops or
  // rewrites it. Only XML whose header indicates UTF-8 takes part; otherwise the result is
  // returned as signed.
  const QByteArray declaracao =
      CabecalhoIndicaUTF8(conteudoXML) ? DeclaracaoDoXML(conteudoXML) : QByteArray();
  if (AntesDeAssinar) {
    QByteArray copia = conteudoXML;
    AntesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
    // A changed copy is returned at once, so neither the expiry check nor the restoring of the
    // declaration below applies to it. A handler that leaves the bytes equal lets the normal
    // signature run.
    if (copia != conteudoXML) return copia;
  }
  VerificarValidadeCertificado();
  QByteArray r = FSSLXmlSignClass->Assinar(conteudoXML, docElement, infElement, signatureNode,
                                           selectionNamespaces, idSignature, idAttr);
  // Three outcomes: a missing declaration is prepended, a different one is replaced by the
  // original, and an equal one is left alone. For example, a result starting with <?xml
  // version="1.0"?> gets back the original's encoding="UTF-8".
  if (!declaracao.isEmpty()) {
    const QByteArray atual = DeclaracaoDoXML(r);
    if (atual.isEmpty() || !r.trimmed().startsWith("<?"))
      r = declaracao + r;
    else if (atual != declaracao)
      r.replace(r.indexOf(atual), atual.size(), declaracao);
  }
  return r;
}

bool TDFeSSL::Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro) {
  msgErro.clear();
  if (arqSchema.isEmpty()) throw EOvDFeException(QStringLiteral("Arquivo de Schema não especificado"));
  if (!QFileInfo::exists(arqSchema))
    throw EOvDFeException(QStringLiteral("Arquivo \r\n") + arqSchema + QStringLiteral("\r\nNão encontrado"));
  return FSSLXmlSignClass->Validar(conteudoXML, arqSchema, msgErro);
}

bool TDFeSSL::VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                                  const QString& signatureNode, const QString& selectionNamespaces,
                                  const QString& idSignature, const QString& idAttr) {
  msgErro.clear();
  return FSSLXmlSignClass->VerificarAssinatura(conteudoXML, msgErro, infElement, signatureNode,
                                               selectionNamespaces, idSignature, idAttr);
}

// ---- digests ----

QByteArray TDFeSSL::CalcHashInterno(QIODevice* aStream, TSSLDgst digest, TSSLHashOutput modoSaida,
                                    bool assina) {
  if (!aStream) throw EOvDFeException(QStringLiteral("Stream inválido"));
  if (aStream->size() == 0) throw EOvDFeException(QStringLiteral("Stream vazio"));
  // The back end delivers raw bytes and the text form is made only here: a byte of value 10 comes
  // out as "0A" in hexadecimal.
  const QByteArray bruto = FSSLCryptClass->CalcHash(aStream, digest, assina);
  switch (modoSaida) {
    case outHexa:
      return bruto.toHex().toUpper();
    case outBase64:
      return bruto.toBase64().trimmed();
    default:
      return bruto;
  }
}

QByteArray TDFeSSL::CalcHash(QIODevice* aStream, TSSLDgst digest, TSSLHashOutput modoSaida, bool assina) {
  return CalcHashInterno(aStream, digest, modoSaida, assina);
}

QByteArray TDFeSSL::CalcHash(const QByteArray& binaryString, TSSLDgst digest, TSSLHashOutput modoSaida,
                             bool assina) {
  // QBuffer wants a non-const array, hence the local copy; it must outlive the buffer, which only
  // points to it.
  QByteArray dados = binaryString;
  QBuffer buf(&dados);
  buf.open(QIODevice::ReadOnly);
  return CalcHashInterno(&buf, digest, modoSaida, assina);
}

QByteArray TDFeSSL::CalcHash(const QStringList& aStringList, TSSLDgst digest, TSSLHashOutput modoSaida,
                             bool assina) {
  QByteArray dados;
  // Each line ends in CR LF, the last one too: "a" and "b" are hashed as the six bytes
  // "a\r\nb\r\n". An empty list gives no bytes and ends in the "Stream vazio" exception.
  for (const QString& linha : aStringList) dados += linha.toUtf8() + "\r\n";
  return CalcHash(dados, digest, modoSaida, assina);
}

QByteArray TDFeSSL::CalcHashArquivo(const QString& nomeArquivo, TSSLDgst digest, TSSLHashOutput modoSaida,
                                    bool assina) {
  QFile f(nomeArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvDFeException(QStringLiteral("Não foi possível abrir o arquivo: ") + nomeArquivo);
  return CalcHashInterno(&f, digest, modoSaida, assina);
}

bool TDFeSSL::ValidarHashInterno(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado) {
  if (!aStream) throw EOvDFeException(QStringLiteral("Stream inválido"));
  if (aStream->size() == 0) throw EOvDFeException(QStringLiteral("Stream vazio"));
  if (hash.isEmpty()) throw EOvDFeException(QStringLiteral("Hash vazio"));
  // The hash is passed on exactly as given; no hexadecimal or base64 is decoded at this level.
  return FSSLCryptClass->ValidarHash(aStream, digest, hash, assinado);
}

bool TDFeSSL::ValidarHash(QIODevice* aStream, TSSLDgst digest, const QByteArray& hash, bool assinado) {
  return ValidarHashInterno(aStream, digest, hash, assinado);
}

bool TDFeSSL::ValidarHash(const QByteArray& sourceString, TSSLDgst digest, const QByteArray& hash,
                          bool assinado) {
  QByteArray dados = sourceString;
  QBuffer buf(&dados);
  buf.open(QIODevice::ReadOnly);
  return ValidarHashInterno(&buf, digest, hash, assinado);
}

bool TDFeSSL::ValidarHash(const QStringList& aStringList, TSSLDgst digest, const QByteArray& hash,
                          bool assinado) {
  QByteArray dados;
  // Must join the lines exactly as the CalcHash list overload does, or a digest made there would
  // not match here.
  for (const QString& linha : aStringList) dados += linha.toUtf8() + "\r\n";
  return ValidarHash(dados, digest, hash, assinado);
}

// The standard HMAC construction over the back end's plain digest; the result is raw bytes, not
// hexadecimal. It calls the back end directly, so an empty message is accepted, the inner input
// still holding the key block.
QByteArray TDFeSSL::CalcHMAC(const QByteArray& binaryString, const QByteArray& aKey, TSSLDgst digest) {
  // Block size of the digest, not its output length: 128 bytes for SHA-512, 16 for MD2 and 64 for
  // the others.
  const int bloco = digest == dgstSHA512 ? 128 : (digest == dgstMD2 ? 16 : 64);
  auto resumo = [&](const QByteArray& d) {
    QByteArray dados = d;
    QBuffer buf(&dados);
    buf.open(QIODevice::ReadOnly);
    return FSSLCryptClass->CalcHash(&buf, digest, false);
  };
  // Only a key longer than the block is hashed first. With SHA-1, an 80-byte key becomes its
  // 20-byte digest and is then filled with 44 zero bytes up to 64; a 64-byte key is used
  // unchanged.
  QByteArray chave = aKey.size() > bloco ? resumo(aKey) : aKey;
  chave = chave.leftJustified(bloco, '\0', true);
  QByteArray ipad(bloco, '\0'), opad(bloco, '\0');
  for (int i = 0; i < bloco; ++i) {
    ipad[i] = static_cast<char>(chave.at(i) ^ 0x36);
    opad[i] = static_cast<char>(chave.at(i) ^ 0x5C);
  }
  return resumo(opad + resumo(ipad + binaryString));
}

// ---- certificate operations ----

void TDFeSSL::CarregarCertificado() { FSSLCryptClass->CarregarCertificado(); }

void TDFeSSL::CarregarCertificadoSeNecessario() { FSSLCryptClass->CarregarCertificadoSeNecessario(); }

void TDFeSSL::DescarregarCertificado() {
  if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore() { FSSLCryptClass->LerCertificadosStore(); }

QString TDFeSSL::SelecionarCertificado() {
  const QString serie = FSSLCryptClass->SelecionarCertificado();
  // An empty serial means nothing was picked, and the current certificate settings stay. Otherwise
  // the serial is set first, which drops the other sources, and the load then works from it.
  if (!serie.isEmpty()) {
    SetNumeroSerie(serie);
    CarregarCertificado();
  }
  return serie;
}

bool TDFeSSL::CarregarCertificadoPublico(const QByteArray& dadosX509Base64) {
  // Unloads before looking at the input, so an empty argument returns false and also leaves the
  // former certificate unloaded.
  DescarregarCertificado();
  if (dadosX509Base64.isEmpty()) return false;
  return FSSLCryptClass->CarregarCertificadoPublico(dadosX509Base64);
}

void TDFeSSL::ValidarCNPJCertificado(const QString& cnpjDocumento) {
  const QString doc = ExtrairAlgarismos(cnpjDocumento);
  // Only a 14-digit CNPJ on both sides is compared. A document with an 11-digit CPF, or a
  // certificate without a CNPJ, passes without an error.
  if (doc.size() != 14) return;
  const QString cert = ExtrairAlgarismos(CertCNPJ());
  if (cert.size() != 14) return;
  const QString erro = ErroCNPJ(doc);
  if (!erro.isEmpty()) throw EOvDFeException(QStringLiteral("Erro CNPJ Documento: ") + erro);
  // The first eight digits identify the company and the rest the branch and check digits, so a
  // certificate of 12345678000195 is accepted for a document of 12345678000276.
  if (doc.left(8) != cert.left(8))
    throw EOvDFeException(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

bool TDFeSSL::CertificadoLido() const { return FSSLCryptClass && FSSLCryptClass->CertificadoLido(); }
void* TDFeSSL::CertContextWinApi() { return FSSLCryptClass->CertContextWinApi(); }
QString TDFeSSL::CertNumeroSerie() { return FSSLCryptClass->CertNumeroSerie(); }
TDateTime TDFeSSL::CertDataVenc() { return FSSLCryptClass->CertDataVenc(); }
QString TDFeSSL::CertCertificadora() { return FSSLCryptClass->CertCertificadora(); }
QString TDFeSSL::CertIssuerName() { return FSSLCryptClass->CertIssuerName(); }
QString TDFeSSL::CertSubjectName() { return FSSLCryptClass->CertSubjectName(); }
QString TDFeSSL::CertRazaoSocial() { return FSSLCryptClass->CertRazaoSocial(); }
QString TDFeSSL::CertCNPJ() { return FSSLCryptClass->CertCNPJ(); }
TSSLTipoCertificado TDFeSSL::CertTipo() { return FSSLCryptClass->CertTipo(); }

// ---- send ----

void ExigirEnderecoHttps(const QString& url) {
  // Blanks around the address and the case of the scheme are ignored for the test only; the
  // address itself is not altered.
  if (!url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    throw EOvDFeException(QStringLiteral("Endereço recusado: somente endereços https:// são aceitos para "
                                         "o envio ao autorizador (%1).")
                              .arg(url));
}

QByteArray TDFeSSL::Enviar(const QByteArray& conteudoXML, const QString& aURL, const QString& aSoapAction,
                           const QString& aMimeType) {
  ExigirEnderecoHttps(aURL);
  // Done on the calling thread and before either kind of send, so a load failure reaches the
  // caller directly.
  if (UseCertificateHTTP) CarregarCertificadoSeNecessario();
  const QString mime =
      aMimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : aMimeType;
  if (!TimeOutPorThread) {
    // Also waits for a worker abandoned by an earlier timed send, which holds the same mutex until
    // its request ends.
    std::lock_guard<std::mutex> trava(*FHttpSendCriticalSection);
    return FSSLHttpClass->Enviar(conteudoXML, aURL, aSoapAction, mime);
  }
  return EnviarPorThread(conteudoXML, aURL, aSoapAction, mime);
}

QByteArray TDFeSSL::EnviarPorThread(const QByteArray& conteudoXML, const QString& aURL,
                                    const QString& aSoapAction, const QString& aMimeType) {
  // Whole seconds: 7500 ms wait 7 s, anything below 1000 ms does not wait past one poll.
  const qint64 segundos = TruncarSeguro(TimeOut / 1000.0);
  // The deadline is fixed before the worker starts, so time spent waiting for another send's lock
  // counts too. The steady clock keeps it unaffected by changes of the system time.
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  TDFeSendThread envio(this, FabricaHttp(), FHttpSendCriticalSection, conteudoXML, aURL, aSoapAction,
                       aMimeType);
  while (!envio.Done() && std::chrono::steady_clock::now() <= prazo)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Sampled once, before the answer is read: an answer arriving after this line still ends as a
  // time-out, while an error arriving in between is reported as that error.
  const bool terminou = envio.Done();
  const QByteArray resposta = envio.Response();
  const QString erro = envio.ExceptMessage();
  // The worker is joined or detached before any throw below, so the destructor of envio never
  // blocks on a send that has timed out.
  if (terminou)
    envio.Esperar();
  else
    envio.Abort();
  if (!erro.isEmpty()) throw EOvDFeException(QStringLiteral("Erro na thread de envio: ") + erro);
  // A send that ended with nothing is an empty answer, not a time-out.
  if (!terminou)
    throw EOvDFeException(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
  return resposta;
}
