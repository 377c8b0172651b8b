#pragma once
// Configuration tree of a fiscal-document component: back ends, web services, certificate,
// file folders and technical responsible. Settings that the security facade also holds are
// forwarded to the owner's facade when written.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "base/ovinifile.h"
#include "fiscal/dfe/security/seguranca.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovfusohorario.h"

class TConfiguracoes;

// What the tree needs of the component that owns it.
struct TDonoConfiguracoes {
  TDFeSSL* SSL = nullptr;
  std::function<QString()> GetNomeModeloDFe;
};

class TGeralConf {
 public:
  explicit TGeralConf(TConfiguracoes* aConfiguracoes);
  virtual ~TGeralConf() = default;
  virtual void Assign(const TGeralConf& de);
  virtual void GravarIni(TOvIniFile& ini) const;
  virtual void LerIni(const TOvIniFile& ini);

  TSSLLib SSLLib() const { return FSSLLib; }
  void SetSSLLib(TSSLLib valor);
  TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib valor);
  TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib valor);
  TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib valor);
  int FormaEmissaoCodigo() const;
  QString FormatoAlerta() const;
  void SetFormatoAlerta(const QString& valor) { FFormatoAlerta = valor; }

  TfisTipoEmissao FormaEmissao = teNormal;
  bool Salvar = true;
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool ValidarDigest = true;

 protected:
  void DeduzirSSLLib();
  TConfiguracoes* fpConfiguracoes;

 private:
  TSSLLib FSSLLib = libNone;
  TSSLCryptLib FSSLCryptLib = cryNone;
  TSSLHttpLib FSSLHttpLib = httpNone;
  TSSLXmlSignLib FSSLXmlSignLib = xsNone;
  QString FFormatoAlerta;
  bool FPermiteDeduzir = true;
};

class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes* aConfiguracoes);
  virtual ~TWebServicesConf() = default;
  virtual void Assign(const TWebServicesConf& de);
  virtual void GravarIni(TOvIniFile& ini) const;
  virtual void LerIni(const TOvIniFile& ini);

  const QString& UF() const { return FUF; }
  void SetUF(const QString& valor);
  int UFCodigo() const { return FUFCodigo; }
  int AmbienteCodigo() const;
  const QString& ProxyHost() const { return FProxyHost; }
  void SetProxyHost(const QString& valor);
  const QString& ProxyPort() const { return FProxyPort; }
  void SetProxyPort(const QString& valor);
  const QString& ProxyUser() const { return FProxyUser; }
  void SetProxyUser(const QString& valor);
  const QString& ProxyPass() const { return FProxyPass; }
  void SetProxyPass(const QString& valor);
  int Tentativas() const { return FTentativas; }
  void SetTentativas(int valor) { FTentativas = valor <= 0 ? 5 : valor; }
  quint32 IntervaloTentativas() const { return FIntervaloTentativas; }
  void SetIntervaloTentativas(quint32 valor) { FIntervaloTentativas = valor <= 1000 ? 1000 : valor; }
  const QStringList& Params() const { return FParams; }
  void SetParams(const QStringList& valor) { FParams = valor; }
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int valor);
  bool TimeOutPorThread() const { return FTimeOutPorThread; }
  void SetTimeOutPorThread(bool valor);
  TSSLType SSLType() const { return FSSLType; }
  void SetSSLType(TSSLType valor);
  TTimeZoneConf& TimeZoneConf() { return FTimeZoneConf; }
  const TTimeZoneConf& TimeZoneConf() const { return FTimeZoneConf; }

  bool Visualizar = false;
  TfisTipoAmbiente Ambiente = taHomologacao;
  quint32 AguardarConsultaRet = 0;
  bool AjustaAguardaConsultaRet = false;
  bool Salvar = false;
  QString QuebradeLinha = QStringLiteral("|");
  QString ResourceName = QStringLiteral("OvServicos");

 protected:
  TConfiguracoes* fpConfiguracoes;

 private:
  QString FUF = QStringLiteral("SP");
  int FUFCodigo = 35;
  QString FProxyHost, FProxyPort, FProxyUser, FProxyPass;
  int FTentativas = 5;
  quint32 FIntervaloTentativas = 1000;
  QStringList FParams;
  int FTimeOut = 5000;
  bool FTimeOutPorThread = false;
  TSSLType FSSLType = LT_all;
  TTimeZoneConf FTimeZoneConf;
};

class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes* aConfiguracoes) : fpConfiguracoes(aConfiguracoes) {}
  virtual ~TCertificadosConf() = default;
  virtual void Assign(const TCertificadosConf& de);
  virtual void GravarIni(TOvIniFile& ini) const;
  virtual void LerIni(const TOvIniFile& ini);

  const QString& ArquivoPFX() const { return FArquivoPFX; }
  void SetArquivoPFX(const QString& valor);
  const QByteArray& DadosPFX() const { return FDadosPFX; }
  void SetDadosPFX(const QByteArray& valor);
  const QString& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(const QString& valor);
  // Kept scrambled under a key taken from the clock; never kept in clear.
  QByteArray Senha() const;
  void SetSenha(const QByteArray& valor);
  bool VerificarValidade() const { return FVerificarValidade; }
  void SetVerificarValidade(bool valor);

 protected:
  TConfiguracoes* fpConfiguracoes;

 private:
  QString FArquivoPFX;
  QByteArray FDadosPFX;
  QString FNumeroSerie;
  QByteArray FSenha, FK;
  bool FVerificarValidade = true;
};

enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

struct TOrdenacaoPathItem {
  TTagOrdenacaoPath Item = opNenhum;
  QString DisplayName() const;
};

class TOrdenacaoPath {
 public:
  TOrdenacaoPathItem& Add();
  int Count() const { return static_cast<int>(FItens.size()); }
  TOrdenacaoPathItem& Items(int i) { return FItens.at(static_cast<size_t>(i)); }
  const TOrdenacaoPathItem& Items(int i) const { return FItens.at(static_cast<size_t>(i)); }
  void Clear() { FItens.clear(); }

 private:
  std::vector<TOrdenacaoPathItem> FItens;
};

struct TDownloadConf {
  QString PathDownload;
  bool SepararPorNome = false;
};

class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes* aConfiguracoes) : fpConfiguracoes(aConfiguracoes) {}
  virtual ~TArquivosConf() = default;
  virtual void Assign(const TArquivosConf& de);
  virtual void GravarIni(TOvIniFile& ini) const;
  virtual void LerIni(const TOvIniFile& ini);
  // Folder of a saved file, with the sub-folders of OrdenacaoPath; created when missing.
  virtual QString GetPath(const QString& aPath, const QString& aLiteral, const QString& cnpj = {},
                          const QString& ie = {}, TDateTime data = 0, const QString& modeloDescr = {});
  QString GetPathDownload(const QString& xNome = {}, const QString& cnpj = {}, const QString& ie = {},
                          TDateTime data = 0);
  QString GetPathDownloadEvento(TfisTpEvento tipoEvento, const QString& xNome = {}, const QString& cnpj = {},
                                const QString& ie = {}, TDateTime data = 0);

  // Read rules: an empty value becomes the program's folder + "Docs" / "Schemas" / the services
  // file name, kept from then on.
  QString PathSalvar() const;
  void SetPathSalvar(const QString& valor) { FPathSalvar = valor; }
  QString PathSchemas() const;
  void SetPathSchemas(const QString& valor) { FPathSchemas = valor; }
  QString IniServicos() const;
  void SetIniServicos(const QString& valor) { FIniServicos = valor; }
  bool SepararPorMes() const { return FSepararPorMes; }
  void SetSepararPorMes(bool valor);
  bool SepararPorDia() const { return FSepararPorDia; }
  void SetSepararPorDia(bool valor);

  bool Salvar = true;
  bool AdicionarLiteral = false;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  TOrdenacaoPath OrdenacaoPath;
  TDownloadConf DownloadDFe;

 protected:
  TConfiguracoes* fpConfiguracoes;

 private:
  mutable QString FPathSalvar, FPathSchemas, FIniServicos;
  bool FSepararPorMes = false;
  bool FSepararPorDia = false;
};

class TRespTecConf {
 public:
  explicit TRespTecConf(TConfiguracoes* aConfiguracoes) : fpConfiguracoes(aConfiguracoes) {}
  virtual ~TRespTecConf() = default;
  virtual void Assign(const TRespTecConf& de);
  virtual void GravarIni(TOvIniFile& ini) const;
  virtual void LerIni(const TOvIniFile& ini);

  int IdCSRT = 0;
  QString CSRT;

 protected:
  TConfiguracoes* fpConfiguracoes;
};

// Secrets of the settings file, protected with AES-256-GCM under a key derived from
// ChaveCryptINI (PBKDF2-HMAC-SHA256, random salt) and written as "AES1:" + Base64. Protecting a
// secret without a key raises EOvDFeException: a secret is never dropped. Reading also takes the
// older form (Base64 of the XOR scramble) and a value typed plainly into the file, and says which
// form it found, so that the file can be written again protected; a protected value that cannot
// be read (no key, another key, damaged) raises.
enum class TFormaSegredo { Vazio, Protegido, Embaralhado, Simples };
enum class TConteudoSegredo { Texto, PKCS12 };
QString CifrarSegredoIni(const QByteArray& segredo, const QByteArray& chave);
QByteArray DecifrarSegredoIni(const QString& texto, const QByteArray& chave,
                              TConteudoSegredo conteudo = TConteudoSegredo::Texto,
                              TFormaSegredo* forma = nullptr);

class TConfiguracoes {
 public:
  // Without an owner nothing is forwarded and the default folders stay empty.
  explicit TConfiguracoes(const TDonoConfiguracoes* aOwner = nullptr);
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  TGeralConf& Geral() const { return *FGeral; }
  TWebServicesConf& WebServices() const { return *FWebServices; }
  TCertificadosConf& Certificados() const { return *FCertificados; }
  TArquivosConf& Arquivos() const { return *FArquivos; }
  TRespTecConf& RespTec() const { return *FRespTec; }
  const QString& SessaoIni() const { return FSessaoIni; }
  QByteArray ChaveCryptINI;
  // Set by LerIni when a secret of the file was not in the protected form: GravarIni writes it
  // protected.
  bool SegredosParaProteger = false;

  virtual void Assign(const TConfiguracoes& de);
  virtual void GravarIni(TOvIniFile& ini) const;
  virtual void LerIni(const TOvIniFile& ini);
  void LerParams(const QString& nomeArqParams);
  // One secret of the file, read by DecifrarSegredoIni; notes in SegredosParaProteger a secret
  // that was not protected.
  QByteArray LerSegredo(const TOvIniFile& ini, const QString& secao, const QString& nome,
                        const QByteArray& chave, TConteudoSegredo conteudo = TConteudoSegredo::Texto);

  // The owner's facade, or null.
  TDFeSSL* SSL() const { return FOwner ? FOwner->SSL : nullptr; }
  bool TemDono() const { return FOwner != nullptr; }
  QString NomeModeloDFe() const;

 protected:
  // For document trees: they call CriarSubObjetos() from their own constructor, so that the
  // factory slots they override are the ones used.
  TConfiguracoes(const TDonoConfiguracoes* aOwner, bool criarSubObjetos);
  void CriarSubObjetos();

  virtual std::unique_ptr<TGeralConf> CriarGeral() { return std::make_unique<TGeralConf>(this); }
  virtual std::unique_ptr<TWebServicesConf> CriarWebServices() {
    return std::make_unique<TWebServicesConf>(this);
  }
  virtual std::unique_ptr<TCertificadosConf> CriarCertificados() {
    return std::make_unique<TCertificadosConf>(this);
  }
  virtual std::unique_ptr<TArquivosConf> CriarArquivos() { return std::make_unique<TArquivosConf>(this); }
  virtual std::unique_ptr<TRespTecConf> CriarRespTec() { return std::make_unique<TRespTecConf>(this); }

  QString FSessaoIni;

 private:
  const TDonoConfiguracoes* FOwner;
  std::unique_ptr<TGeralConf> FGeral;
  std::unique_ptr<TWebServicesConf> FWebServices;
  std::unique_ptr<TCertificadosConf> FCertificados;
  std::unique_ptr<TArquivosConf> FArquivos;
  std::unique_ptr<TRespTecConf> FRespTec;
};
