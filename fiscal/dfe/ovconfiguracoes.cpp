// Configuration tree: general, web-service, certificate and technical-responsible settings.
#include "fiscal/dfe/ovconfiguracoes.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTime>

#include "fiscal/util/ovxmlutil.h"

namespace {

// Fallback that FormatoAlerta returns when the stored text holds none of the markers it looks for,
// so an alert keeps at least one place for its details.
const char* const kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// One named choice of back end and the three parts it stands for. SetSSLLib reads a row from the
// name to the parts, and DeduzirSSLLib reads it from the parts back to the name, so each trio has
// to stay unique: libCapicom and libCapicomSoap differ only in the HTTP part.
struct Preset {
  TSSLLib lib;
  TSSLCryptLib cry;
  TSSLHttpLib http;
  TSSLXmlSignLib xs;
};
// Presets in the order the deduction tests them.
const Preset kPresets[] = {
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libNone, cryNone, httpNone, xsNone},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

// Nine digits of the current time of day, without the date: 14:05:09.037 gives "140509037".
// SetSenha uses the text as the scramble key for the certificate password held in memory.
QString NovaChaveRelogio() { return QTime::currentTime().toString(QStringLiteral("hhmmsszzz")); }

}  // namespace

// ---- TGeralConf ----

TGeralConf::TGeralConf(TConfiguracoes* aConfiguracoes) : fpConfiguracoes(aConfiguracoes) {}

// Applies a preset through the three part setters, so the facade receives each part too. A value
// with no row in the table, such as libCustom, leaves the parts as they are and changes only the
// name.
void TGeralConf::SetSSLLib(TSSLLib valor) {
  // Holds back the deduction that each part setter ends with. Otherwise, going from the initial
  // state to libOpenSSL would pass through libCustom after the first part, since OpenSSL
  // cryptography with no HTTP or signing part matches no row.
  FPermiteDeduzir = false;
  for (const Preset& p : kPresets) {
    if (p.lib != valor) continue;
    SetSSLCryptLib(p.cry);
    SetSSLHttpLib(p.http);
    SetSSLXmlSignLib(p.xs);
  }
  FPermiteDeduzir = true;
  // Stored last and directly, so the requested name stands even where the parts would deduce
  // another one.
  FSSLLib = valor;
}

// Keeps FSSLLib in step with the three parts after one of them is set alone. All three must match
// a row: cryWinCrypt, httpWinHttp and xsLibXml2 give libWinCrypt, but swapping in httpIndy gives
// libCustom.
void TGeralConf::DeduzirSSLLib() {
  if (!FPermiteDeduzir) return;
  for (const Preset& p : kPresets)
    if (p.cry == FSSLCryptLib && p.http == FSSLHttpLib && p.xs == FSSLXmlSignLib) {
      FSSLLib = p.lib;
      return;
    }
  FSSLLib = libCustom;
}

// The facade is told before the field changes, and on every call, even when the value is the same.
// The deduction comes last because it reads the field just stored.
void TGeralConf::SetSSLCryptLib(TSSLCryptLib valor) {
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetSSLCryptLib(valor);
  FSSLCryptLib = valor;
  DeduzirSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib valor) {
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetSSLHttpLib(valor);
  FSSLHttpLib = valor;
  DeduzirSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib valor) {
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetSSLXmlSignLib(valor);
  FSSLXmlSignLib = valor;
  DeduzirSSLLib();
}

// Converts the text code of the enumeration to a number; toInt yields 0 if that text is not
// numeric.
int TGeralConf::FormaEmissaoCodigo() const { return TipoEmissaoParaCodigo(FormaEmissao).toInt(); }

// Returns the stored format only if it contains at least one known marker, compared
// case-sensitively. "%MSG%" alone is accepted, while "Erro" or an empty text gives the default.
// The stored field itself is not changed.
QString TGeralConf::FormatoAlerta() const {
  static const char* const marcas[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
  if (!FFormatoAlerta.isEmpty())
    for (const char* m : marcas)
      if (FFormatoAlerta.contains(QLatin1String(m))) return FFormatoAlerta;
  return QString::fromLatin1(kFormatoAlertaPadrao);
}

// The preset goes first and the parts after it, so a custom mix overwrites what the preset had
// set. Each part setter deduces again, which means the final name follows from the copied parts
// and not from the source's name.
void TGeralConf::Assign(const TGeralConf& de) {
  SetSSLLib(de.SSLLib());
  SetSSLCryptLib(de.SSLCryptLib());
  SetSSLHttpLib(de.SSLHttpLib());
  SetSSLXmlSignLib(de.SSLXmlSignLib());
  FormaEmissao = de.FormaEmissao;
  Salvar = de.Salvar;
  ExibirErroSchema = de.ExibirErroSchema;
  SetFormatoAlerta(de.FormatoAlerta());
  RetirarAcentos = de.RetirarAcentos;
  RetirarEspacos = de.RetirarEspacos;
  IdentarXML = de.IdentarXML;
  ValidarDigest = de.ValidarDigest;
}

// The preset name is not written, because LerIni can deduce it from the three parts. These go to
// the shared "DFe" section; the rest needs a section name from the tree and is skipped when that
// is empty.
void TGeralConf::GravarIni(TOvIniFile& ini) const {
  ini.WriteInteger("DFe", "SSLCryptLib", FSSLCryptLib);
  ini.WriteInteger("DFe", "SSLHttpLib", FSSLHttpLib);
  ini.WriteInteger("DFe", "SSLXmlSignLib", FSSLXmlSignLib);
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  ini.WriteInteger(s, "FormaEmissao", FormaEmissao);
  ini.WriteBool(s, "SalvarGer", Salvar);
  ini.WriteBool(s, "ExibirErroSchema", ExibirErroSchema);
  // Writes the effective format, so a file saved with no valid format set receives the default
  // text.
  ini.WriteString(s, "FormatoAlerta", FormatoAlerta());
  ini.WriteBool(s, "RetirarAcentos", RetirarAcentos);
  ini.WriteBool(s, "RetirarEspacos", RetirarEspacos);
  ini.WriteBool(s, "IdentarXML", IdentarXML);
  ini.WriteBool(s, "ValidarDigest", ValidarDigest);
}

// Each read passes the current value as its default, so an entry absent from the file changes
// nothing. Going through the setters forwards the parts to the facade and deduces the preset.
// Reading the WinCrypt parts into a new object gives libCustom twice, then libWinCrypt once the
// third part is in.
void TGeralConf::LerIni(const TOvIniFile& ini) {
  SetSSLCryptLib(static_cast<TSSLCryptLib>(ini.ReadInteger("DFe", "SSLCryptLib", FSSLCryptLib)));
  SetSSLHttpLib(static_cast<TSSLHttpLib>(ini.ReadInteger("DFe", "SSLHttpLib", FSSLHttpLib)));
  SetSSLXmlSignLib(static_cast<TSSLXmlSignLib>(ini.ReadInteger("DFe", "SSLXmlSignLib", FSSLXmlSignLib)));
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  FormaEmissao = static_cast<TfisTipoEmissao>(ini.ReadInteger(s, "FormaEmissao", FormaEmissao));
  Salvar = ini.ReadBool(s, "SalvarGer", Salvar);
  ExibirErroSchema = ini.ReadBool(s, "ExibirErroSchema", ExibirErroSchema);
  SetFormatoAlerta(ini.ReadString(s, "FormatoAlerta", FormatoAlerta()));
  RetirarAcentos = ini.ReadBool(s, "RetirarAcentos", RetirarAcentos);
  RetirarEspacos = ini.ReadBool(s, "RetirarEspacos", RetirarEspacos);
  IdentarXML = ini.ReadBool(s, "IdentarXML", IdentarXML);
  ValidarDigest = ini.ReadBool(s, "ValidarDigest", ValidarDigest);
}

// ---- TWebServicesConf ----

TWebServicesConf::TWebServicesConf(TConfiguracoes* aConfiguracoes) : fpConfiguracoes(aConfiguracoes) {}

// Keeps the abbreviation and its numeric code as a matching pair. A text that yields no positive
// code is ignored and the previous pair stays, so with the initial "SP" and 35 an unknown
// abbreviation still leaves 35.
void TWebServicesConf::SetUF(const QString& valor) {
  const int codigo = SiglaUFParaCodigo(valor);
  if (codigo <= 0) return;
  FUF = valor;
  FUFCodigo = codigo;
}

int TWebServicesConf::AmbienteCodigo() const { return TipoAmbienteParaCodigo(Ambiente).toInt(); }

// Generates the four proxy setters. Nome serves both as the setter's suffix and as the name of the
// facade member, so the two must stay equal. An unchanged value returns early and is not forwarded
// again.
#define ZUN_SETTER_PROXY(Nome, Campo)                             \
  void TWebServicesConf::Set##Nome(const QString& valor) {        \
    if (valor == Campo) return;                                   \
    Campo = valor;                                                \
    if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->Nome = valor; \
  }
ZUN_SETTER_PROXY(ProxyHost, FProxyHost)
ZUN_SETTER_PROXY(ProxyPort, FProxyPort)
ZUN_SETTER_PROXY(ProxyUser, FProxyUser)
ZUN_SETTER_PROXY(ProxyPass, FProxyPass)
#undef ZUN_SETTER_PROXY

void TWebServicesConf::SetTimeOut(int valor) {
  // The starting value counts as unchanged: setting 5000 on a new object returns here without
  // touching the facade.
  if (valor == FTimeOut) return;
  FTimeOut = valor;
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->TimeOut = valor;
}

void TWebServicesConf::SetTimeOutPorThread(bool valor) {
  if (valor == FTimeOutPorThread) return;
  FTimeOutPorThread = valor;
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->TimeOutPorThread = valor;
}

void TWebServicesConf::SetSSLType(TSSLType valor) {
  if (valor == FSSLType) return;
  FSSLType = valor;
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SSLType = valor;
}

// Values that the facade also holds are copied through their setters, so this tree's own facade
// follows the copy. The plain fields belong to the tree alone and are assigned directly.
void TWebServicesConf::Assign(const TWebServicesConf& de) {
  ResourceName = de.ResourceName;
  Visualizar = de.Visualizar;
  SetUF(de.UF());
  Ambiente = de.Ambiente;
  SetProxyHost(de.ProxyHost());
  SetProxyPort(de.ProxyPort());
  SetProxyUser(de.ProxyUser());
  SetProxyPass(de.ProxyPass());
  AguardarConsultaRet = de.AguardarConsultaRet;
  SetTentativas(de.Tentativas());
  SetIntervaloTentativas(de.IntervaloTentativas());
  AjustaAguardaConsultaRet = de.AjustaAguardaConsultaRet;
  Salvar = de.Salvar;
  QuebradeLinha = de.QuebradeLinha;
  SetSSLType(de.SSLType());
  SetTimeOut(de.TimeOut());
  SetTimeOutPorThread(de.TimeOutPorThread());
  SetParams(de.Params());
  FTimeZoneConf.Assign(de.TimeZoneConf());
}

// State, time zone and proxy are shared by all document kinds, while the remaining settings go to
// the section named by the tree. Params and ResourceName are not saved; Params can be filled by
// LerParams.
void TWebServicesConf::GravarIni(TOvIniFile& ini) const {
  ini.WriteString("DFe", "UF", FUF);
  ini.WriteInteger("DFe", "TimeZone.Modo", FTimeZoneConf.ModoDeteccao());
  ini.WriteString("DFe", "TimeZone.Str", FTimeZoneConf.TimeZoneStr());
  ini.WriteString("Proxy", "Servidor", FProxyHost);
  ini.WriteString("Proxy", "Porta", FProxyPort);
  ini.WriteString("Proxy", "Usuario", FProxyUser);
  ini.WriteString("Proxy", "Senha",
                  CifrarSegredoIni(FProxyPass.toUtf8(), fpConfiguracoes->ChaveCryptINI.trimmed()));
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  ini.WriteInteger(s, "Ambiente", Ambiente);
  ini.WriteBool(s, "SalvarWS", Salvar);
  ini.WriteInteger(s, "Timeout", FTimeOut);
  ini.WriteBool(s, "TimeoutPorThread", FTimeOutPorThread);
  ini.WriteBool(s, "Visualizar", Visualizar);
  ini.WriteBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  ini.WriteInteger(s, "AguardarConsultaRet", AguardarConsultaRet);
  ini.WriteInteger(s, "IntervaloTentativas", FIntervaloTentativas);
  ini.WriteInteger(s, "Tentativas", FTentativas);
  ini.WriteInteger(s, "SSLType", FSSLType);
  ini.WriteString(s, "QuebradeLinha", QuebradeLinha);
}

// The proxy host has to be read before the password, because it may serve as the key for it.
// Absent entries keep the current value, except the password, for which LerSegredo uses empty text
// as the default.
void TWebServicesConf::LerIni(const TOvIniFile& ini) {
  SetUF(ini.ReadString("DFe", "UF", FUF));
  FTimeZoneConf.SetModoDeteccao(static_cast<TTimeZoneModoDeteccao>(
      ini.ReadInteger("DFe", "TimeZone.Modo", FTimeZoneConf.ModoDeteccao())));
  FTimeZoneConf.SetTimeZoneStr(ini.ReadString("DFe", "TimeZone.Str", FTimeZoneConf.TimeZoneStr()));
  SetProxyHost(ini.ReadString("Proxy", "Servidor", FProxyHost));
  SetProxyPort(ini.ReadString("Proxy", "Porta", FProxyPort));
  SetProxyUser(ini.ReadString("Proxy", "Usuario", FProxyUser));
  // An empty (or blank) key reads the older form scrambled under the proxy host.
  QByteArray chave = fpConfiguracoes->ChaveCryptINI.trimmed();
  // Applies to reading only. GravarIni passes the trimmed key as it is, and protecting a secret
  // without a key raises, so the host does not become a key for new files.
  if (chave.isEmpty()) chave = FProxyHost.toUtf8();
  SetProxyPass(QString::fromUtf8(fpConfiguracoes->LerSegredo(ini, "Proxy", "Senha", chave)));
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  Ambiente = static_cast<TfisTipoAmbiente>(ini.ReadInteger(s, "Ambiente", Ambiente));
  Salvar = ini.ReadBool(s, "SalvarWS", Salvar);
  SetTimeOut(static_cast<int>(ini.ReadInteger(s, "Timeout", FTimeOut)));
  SetTimeOutPorThread(ini.ReadBool(s, "TimeoutPorThread", FTimeOutPorThread));
  Visualizar = ini.ReadBool(s, "Visualizar", Visualizar);
  AjustaAguardaConsultaRet = ini.ReadBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  AguardarConsultaRet = static_cast<quint32>(ini.ReadInteger(s, "AguardarConsultaRet", AguardarConsultaRet));
  // The setters apply their limits to what the file holds: an interval of 200 becomes 1000, and 0
  // attempts become 5.
  SetIntervaloTentativas(
      static_cast<quint32>(ini.ReadInteger(s, "IntervaloTentativas", FIntervaloTentativas)));
  SetTentativas(static_cast<int>(ini.ReadInteger(s, "Tentativas", FTentativas)));
  SetSSLType(static_cast<TSSLType>(ini.ReadInteger(s, "SSLType", FSSLType)));
  QuebradeLinha = ini.ReadString(s, "QuebradeLinha", QuebradeLinha);
}

// ---- TCertificadosConf ----

void TCertificadosConf::SetArquivoPFX(const QString& valor) {
  if (valor == FArquivoPFX) return;
  FArquivoPFX = valor;
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetArquivoPFX(valor);
}

void TCertificadosConf::SetDadosPFX(const QByteArray& valor) {
  if (valor == FDadosPFX) return;
  FDadosPFX = valor;
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetDadosPFX(valor);
}

// Stores the number without spaces and in upper case, so "12 ab 3f" becomes "12AB3F". The facade
// receives this normalized form, not the text passed in.
void TCertificadosConf::SetNumeroSerie(const QString& valor) {
  if (valor == FNumeroSerie) return;
  QString n = valor;
  n.remove(QLatin1Char(' '));
  FNumeroSerie = n.toUpper().trimmed();
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetNumeroSerie(FNumeroSerie);
}

// The scramble is its own inverse: applying it again with the same FK gives back the clear
// password. FSenha and FK must therefore change together.
QByteArray TCertificadosConf::Senha() const { return EmbaralharComChave(FSenha, FK); }

void TCertificadosConf::SetSenha(const QByteArray& valor) {
  // Compares in scrambled form under the current key, so an equal password neither renews the key
  // nor reaches the facade. FK is empty until the first call, which therefore always stores its
  // value.
  if (!FK.isEmpty() && EmbaralharComChave(valor, FK) == FSenha) return;
  FK = NovaChaveRelogio().toLatin1();
  FSenha = EmbaralharComChave(valor, FK);
  // The facade gets the clear password, since it does not know FK.
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetSenha(valor);
}

void TCertificadosConf::SetVerificarValidade(bool valor) {
  FVerificarValidade = valor;
  if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->VerificarValidade = valor;
}

// The password is taken in clear from the source and scrambled again here under a new key, so the
// two objects do not share FK.
void TCertificadosConf::Assign(const TCertificadosConf& de) {
  SetDadosPFX(de.DadosPFX());
  SetSenha(de.Senha());
  SetNumeroSerie(de.NumeroSerie());
  SetArquivoPFX(de.ArquivoPFX());
  SetVerificarValidade(de.VerificarValidade());
}

// Both the certificate data and the password are encrypted under ChaveCryptINI exactly as it
// stands, untrimmed. LerIni uses the same bytes, and the two must agree or the values cannot be
// read back.
void TCertificadosConf::GravarIni(TOvIniFile& ini) const {
  const QByteArray chave = fpConfiguracoes->ChaveCryptINI;
  ini.WriteString("DFe", "ArquivoPFX", FArquivoPFX);
  ini.WriteString("DFe", "DadosPFX", CifrarSegredoIni(FDadosPFX, chave));
  ini.WriteString("DFe", "Senha", CifrarSegredoIni(Senha(), chave));
  ini.WriteString("DFe", "NumeroSerie", FNumeroSerie);
  ini.WriteBool("DFe", "VerificarValidade", FVerificarValidade);
}

void TCertificadosConf::LerIni(const TOvIniFile& ini) {
  const QByteArray chave = fpConfiguracoes->ChaveCryptINI;
  SetArquivoPFX(ini.ReadString("DFe", "ArquivoPFX", FArquivoPFX));
  // The content kind tells the decoder to expect a binary PKCS#12 container instead of the default
  // text.
  SetDadosPFX(fpConfiguracoes->LerSegredo(ini, "DFe", "DadosPFX", chave, TConteudoSegredo::PKCS12));
  SetSenha(fpConfiguracoes->LerSegredo(ini, "DFe", "Senha", chave));
  SetNumeroSerie(ini.ReadString("DFe", "NumeroSerie", FNumeroSerie));
  SetVerificarValidade(ini.ReadBool("DFe", "VerificarValidade", FVerificarValidade));
}

// ---- TRespTecConf ----

void TRespTecConf::Assign(const TRespTecConf& de) {
  IdCSRT = de.IdCSRT;
  CSRT = de.CSRT;
}

void TRespTecConf::GravarIni(TOvIniFile& ini) const {
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  ini.WriteInteger(s, "IdCSRT", IdCSRT);
  // The security code itself is never written to the file.
}

void TRespTecConf::LerIni(const TOvIniFile& ini) {
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  IdCSRT = static_cast<int>(ini.ReadInteger(s, "IdCSRT", IdCSRT));
  // GravarIni leaves this entry out, so it is present only if something else put it in the file.
  // Without it, the code already in memory is kept.
  if (ini.ValueExists(s, "CSRT")) CSRT = ini.ReadString(s, "CSRT", CSRT);
}

// ---- TConfiguracoes ----

TConfiguracoes::TConfiguracoes(const TDonoConfiguracoes* aOwner) : TConfiguracoes(aOwner, true) {}

// Virtual calls made in a base constructor do not reach a derived class's overrides. A document
// tree passes false here and calls CriarSubObjetos from its own constructor; until then the branch
// accessors would dereference null pointers.
TConfiguracoes::TConfiguracoes(const TDonoConfiguracoes* aOwner, bool criarSubObjetos) : FOwner(aOwner) {
  if (criarSubObjetos) CriarSubObjetos();
}

// Each branch receives a pointer back to this tree, through which it finds the facade, the section
// name and the key. A branch must therefore not outlive the tree.
void TConfiguracoes::CriarSubObjetos() {
  FGeral = CriarGeral();
  FWebServices = CriarWebServices();
  FCertificados = CriarCertificados();
  FArquivos = CriarArquivos();
  FRespTec = CriarRespTec();
}

// Releases the branches in the order they were created; left to the language, members are
// destroyed in reverse order of declaration.
TConfiguracoes::~TConfiguracoes() {
  FGeral.reset();
  FWebServices.reset();
  FCertificados.reset();
  FArquivos.reset();
  FRespTec.reset();
}

// Both the owner and its callback are optional, and calling an empty std::function would throw, so
// either one missing gives an empty name.
QString TConfiguracoes::NomeModeloDFe() const {
  return (FOwner && FOwner->GetNomeModeloDFe) ? FOwner->GetNomeModeloDFe() : QString();
}

// Copies the five branches only. The section name, ChaveCryptINI and SegredosParaProteger keep
// this tree's values, so a copy can still save to its own section under its own key.
void TConfiguracoes::Assign(const TConfiguracoes& de) {
  FGeral->Assign(de.Geral());
  FWebServices->Assign(de.WebServices());
  FCertificados->Assign(de.Certificados());
  FArquivos->Assign(de.Arquivos());
  FRespTec->Assign(de.RespTec());
}

void TConfiguracoes::GravarIni(TOvIniFile& ini) const {
  FGeral->GravarIni(ini);
  FWebServices->GravarIni(ini);
  FCertificados->GravarIni(ini);
  FArquivos->GravarIni(ini);
  FRespTec->GravarIni(ini);
}

// The flag is cleared before the branches read, because LerSegredo only ever raises it. Afterwards
// it tells whether at least one secret in this file was found unprotected. ChaveCryptINI has to be
// set before this call.
void TConfiguracoes::LerIni(const TOvIniFile& ini) {
  SegredosParaProteger = false;
  FGeral->LerIni(ini);
  FWebServices->LerIni(ini);
  FCertificados->LerIni(ini);
  FArquivos->LerIni(ini);
  FRespTec->LerIni(ini);
}

// Decrypts one entry and returns it in clear. Only the scrambled and plain forms raise the flag;
// an empty or already protected entry leaves it as an earlier secret set it. Errors from the
// decoder pass on to the caller.
QByteArray TConfiguracoes::LerSegredo(const TOvIniFile& ini, const QString& secao, const QString& nome,
                                      const QByteArray& chave, TConteudoSegredo conteudo) {
  TFormaSegredo forma = TFormaSegredo::Vazio;
  const QByteArray valor = DecifrarSegredoIni(ini.ReadString(secao, nome, {}), chave, conteudo, &forma);
  if (forma == TFormaSegredo::Embaralhado || forma == TFormaSegredo::Simples) SegredosParaProteger = true;
  return valor;
}

// Replaces the whole parameter list of the web services with the lines of the file, so an empty
// file clears it. A file that does not exist or cannot be opened raises the same exception and
// leaves the list untouched.
void TConfiguracoes::LerParams(const QString& nomeArqParams) {
  QFile f(nomeArqParams);
  if (!QFileInfo::exists(nomeArqParams) || !f.open(QIODevice::ReadOnly | QIODevice::Text))
    throw EOvDFeException(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + nomeArqParams);
  QStringList linhas;
  QTextStream in(&f);
  while (!in.atEnd()) linhas << in.readLine();
  FWebServices->SetParams(linhas);
}
