// Certificate descriptions and the base back ends of the security facade.
#include "fiscal/dfe/security/basesseguranca.h"

#include "fiscal/dfe/security/seguranca.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

QString SSLDgstParaNome(TSSLDgst d) {
  // Indexed by the numeric value of the enum, so the order must follow TSSLDgst: 6 gives
  // "dgstSHA256". A value outside the table comes back as its number, 8 as "8".
  static const char* const nomes[] = {"dgstMD2", "dgstMD4",  "dgstMD5",    "dgstRMD160",
                                      "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
  const int i = static_cast<int>(d);
  return (i >= 0 && i < 8) ? QString::fromLatin1(nomes[i]) : QString::number(i);
}

// ---- TDadosCertificado ----

void TDadosCertificado::Clear() {
  ThumbPrint.clear();
  Certificadora.clear();
  CNPJ.clear();
  DataVenc = TDateTime();
  // Emptied directly, together with the fields derived from it. With the stored name empty,
  // setting the same issuer again passes the equality test in SetIssuerName and fills
  // Certificadora once more; FSubjectName works the same way.
  FIssuerName.clear();
  NumeroSerie.clear();
  RazaoSocial.clear();
  FSubjectName.clear();
  Tipo = tpcDesconhecido;
  DERBase64.clear();
}

void TDadosCertificado::SetSubjectName(const QString& valor) {
  // An equal name returns early, so RazaoSocial and CNPJ keep any value assigned to them since the
  // last change of name.
  if (FSubjectName == valor) return;
  FSubjectName = valor;
  RazaoSocial = GetRazaoSocialFromSubjectName(valor);
  CNPJ = GetCNPJFromSubjectName(valor);
}

void TDadosCertificado::SetIssuerName(const QString& valor) {
  if (FIssuerName == valor) return;
  FIssuerName = valor;
  Certificadora = GetCertificadoraFromIssuerName(valor);
}

// Takes what lies between "CN=" and the first colon, or the first comma when there is no colon, or
// the end of the text: "CN=EMPRESA X:123, O=Y" gives "EMPRESA X". Empty without a "CN=".
QString GetRazaoSocialFromSubjectName(const QString& subject) {
  const int p = subject.indexOf(QLatin1String("CN="));
  if (p < 0) return {};
  const int ini = p + 3;
  int fim = subject.indexOf(QLatin1Char(':'), ini);
  if (fim < 0) fim = subject.indexOf(QLatin1Char(','), ini);
  if (fim < 0) fim = subject.size();
  return subject.mid(ini, fim - ini);
}

QString GetCNPJFromSubjectName(const QString& subject) {
  const int p = subject.indexOf(QLatin1String("CN="));
  if (p < 0) return {};
  const int dp = subject.indexOf(QLatin1Char(':'), p + 3);
  if (dp < 0) return {};
  // 14 characters is the length of a CNPJ. A CPF has 11, so the cut may also take in what follows
  // it, and the text goes through ExtrairAlgarismos before being checked. The field named CNPJ can
  // therefore hold a CPF; a number that fails both checks gives an empty text.
  const QString numero = ExtrairAlgarismos(subject.mid(dp + 1, 14));
  if (CNPJCorreto(numero) || CPFCorreto(numero)) return numero;
  return {};
}

QString GetCertificadoraFromIssuerName(const QString& issuer) {
  const int p = issuer.indexOf(QLatin1String("CN="));
  if (p < 0) return {};
  const int ini = p + 3;
  // Cuts before "RFB" when it occurs, else at the first comma: "CN=AC EXEMPLO RFB G1, O=Y" gives
  // "AC EXEMPLO", the blank before "RFB" going in the trim.
  int fim = issuer.indexOf(QLatin1String("RFB"), ini);
  if (fim < 0) fim = issuer.indexOf(QLatin1Char(','), ini);
  if (fim < 0) fim = issuer.size();
  return issuer.mid(ini, fim - ini).trimmed();
}

// ---- TListaCertificados ----

TDadosCertificado* TListaCertificados::New() {
  FItens.push_back(std::make_unique<TDadosCertificado>());
  // The list keeps ownership; the caller must not delete the pointer, which is valid only while
  // the item stays in the list.
  return FItens.back().get();
}

int TListaCertificados::Add(TDadosCertificado* item) {
  // Takes ownership, so `item` must come from new and have no other owner. The result is its
  // zero-based index.
  FItens.emplace_back(item);
  return Count() - 1;
}

// ---- TDFeSSLCryptClass ----

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL* aDFeSSL)
    : FpDadosCertificado(std::make_unique<TDadosCertificado>()),
      FpListaCertificados(std::make_unique<TListaCertificados>()),
      FpDFeSSL(aDFeSSL) {}

// ClassName() is resolved at run time, so the message names the concrete back end and not this
// base class.
QString TDFeSSLCryptClass::NaoSuportado(const char* operacao) const {
  return QStringLiteral("\"%1\" não suportado em: %2").arg(QLatin1String(operacao), ClassName());
}

QByteArray TDFeSSLCryptClass::CertPFXData() { return FpDFeSSL->DadosPFX(); }

// Leaves FpCertificadoLido as it is; DescarregarCertificado is the one that also resets it.
void TDFeSSLCryptClass::Clear() {
  FpDadosCertificado->Clear();
  FpListaCertificados->Clear();
}

QByteArray TDFeSSLCryptClass::CalcHash(QIODevice*, TSSLDgst, bool) {
  throw EOvDFeException(NaoSuportado("CalcHash"));
}

bool TDFeSSLCryptClass::ValidarHash(QIODevice*, TSSLDgst, const QByteArray&, bool) {
  throw EOvDFeException(NaoSuportado("ValidarHash"));
}

// Loads nothing and only sets the flag. A back end that overrides this has to fill
// FpDadosCertificado for the Cert... getters below to return anything.
void TDFeSSLCryptClass::CarregarCertificado() { FpCertificadoLido = true; }

void TDFeSSLCryptClass::DescarregarCertificado() {
  Clear();
  FpCertificadoLido = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado() {
  throw EOvDFeException(NaoSuportado("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore() {
  throw EOvDFeException(NaoSuportado("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QByteArray&) {
  throw EOvDFeException(NaoSuportado("CarregarCertificadoPublico"));
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario() {
  // Goes by the flag, while CarregarDadosSeNecessario goes by the data itself.
  if (!FpCertificadoLido) CarregarCertificado();
}

void TDFeSSLCryptClass::CarregarDadosSeNecessario() {
  // An empty serial number stands for data not yet read, so the data is loaded again after a
  // Clear() even with the flag still set. If loading leaves the number empty, each getter call
  // repeats the load.
  if (FpDadosCertificado->NumeroSerie.isEmpty()) CarregarCertificado();
}

QString TDFeSSLCryptClass::CertNumeroSerie() {
  // Must come before the field is read, since the load may be what fills it; the other getters
  // keep the same order.
  CarregarDadosSeNecessario();
  return FpDadosCertificado->NumeroSerie;
}
QString TDFeSSLCryptClass::CertIssuerName() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->IssuerName();
}
QString TDFeSSLCryptClass::CertCertificadora() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->Certificadora;
}
TDateTime TDFeSSLCryptClass::CertDataVenc() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->DataVenc;
}
QString TDFeSSLCryptClass::CertSubjectName() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->SubjectName();
}
QString TDFeSSLCryptClass::CertRazaoSocial() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->RazaoSocial;
}
QString TDFeSSLCryptClass::CertCNPJ() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->CNPJ;
}
TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() {
  CarregarDadosSeNecessario();
  return FpDadosCertificado->Tipo;
}

// ---- TDFeSSLHttpClass ----

void TDFeSSLHttpClass::ConfigurarHTTP(const QString&, const QString&, const QString&) {
  // Reached only when the concrete class does not override the method; Enviar below answers the
  // same way.
  throw EOvDFeException(QStringLiteral("Método \"ConfigurarHTTP\" não implementado em: ") + ClassName());
}

QByteArray TDFeSSLHttpClass::Enviar(const QByteArray&, const QString&, const QString&, const QString&) {
  throw EOvDFeException(QStringLiteral("Método \"Enviar\" não implementado em: ") + ClassName());
}

// ---- TDFeSSLXmlSignClass ----

QByteArray TDFeSSLXmlSignClass::Assinar(const QByteArray&, const QString&, const QString&, const QString&,
                                        const QString&, const QString&, const QString&) {
  throw EOvDFeException(ClassName() + QStringLiteral(".Assinar, não implementado"));
}

bool TDFeSSLXmlSignClass::Validar(const QByteArray&, const QString&, QString& msgErro) {
  // Emptied before the throw, so a caller that catches the exception does not find a message from
  // an earlier validation.
  msgErro.clear();
  throw EOvDFeException(QStringLiteral("\"Validar\" não suportado em: ") + ClassName());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QByteArray&, QString&, const QString&, const QString&,
                                              const QString&, const QString&, const QString&) {
  throw EOvDFeException(QStringLiteral("\"ValidarAssinatura\" não suportado em: ") + ClassName());
}
