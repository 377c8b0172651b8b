#pragma once
// Base of the fiscal-document components: configuration tree, security facade, links to the
// mail component, the log-and-raise path, the writer of every XML file, the schema-file lookup
// and the web-service endpoint table.
#include <QIODevice>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/ovinifile.h"
#include "fiscal/dfe/ovconfiguracoes.h"
#include "fiscal/dfe/security/seguranca.h"
#include "fiscal/util/enumeracoes.h"
#include "net/mail/ovmail.h"

// The envelope and the answer are the bytes that travel.
using TDFeTransmitEvent = std::function<void(
    const QByteArray& Dados, const QString& URL, const QString& SoapAction, const QString& MimeType,
    QByteArray& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
using TDFeTransmitErrorEvent =
    std::function<void(int HttpError, int InternalError, const QString& URL, const QByteArray& DadosEnviados,
                       const QString& SoapAction, bool& Retentar, bool& Tratado)>;
using TDFeGerarLogEvent = std::function<void(const QString& ALogLine, bool& Tratado)>;

class TOvDFe {
 public:
  TOvDFe();
  virtual ~TOvDFe();
  TOvDFe(const TOvDFe&) = delete;
  TOvDFe& operator=(const TOvDFe&) = delete;

  TConfiguracoes& Configuracoes() const { return *FConfiguracoes; }
  TDFeSSL& SSL() const { return *FSSL; }

  // Link (not owned) to the mail component; cleared when that component is destroyed.
  TOvMail* MAIL() const { return FMAIL.data(); }
  void SetMAIL(TOvMail* valor) { FMAIL = valor; }

  TDFeTransmitEvent OnTransmit;
  TDFeTransmitErrorEvent OnTransmitError;
  TDFeGerarLogEvent OnGerarLog;
  // Kept inside the facade: the hook run before each signature.
  const TDFeSSLAntesDeAssinar& OnAntesDeAssinar() const { return FSSL->AntesDeAssinar; }
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar valor) { FSSL->AntesDeAssinar = std::move(valor); }

  QString SeparadorVersaoSchema = QStringLiteral("_v");

  void FazerLog(const QString& Msg, bool& Tratado);
  void FazerLog(const QString& Msg) {
    bool t;
    FazerLog(Msg, t);
  }
  // Logs "ERRO: " + text and raises EOvDFeException unless the log handler handled it.
  void GerarException(const QString& Msg, const std::exception* E = nullptr);
  // Writes one XML file: the UTF-8 bytes as they are, behind a UTF-8 declaration when they
  // have none; false when a handled failure occurred.
  bool Gravar(const QString& NomeArquivo, const QByteArray& ConteudoXML, const QString& aPath = {});
  // The same for a text, written as UTF-8.
  bool Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath = {});
  virtual void EnviarEmail(const QString& sPara, const QString& sAssunto,
                           const QStringList* sMensagem = nullptr, const QStringList* sCC = nullptr,
                           const QStringList* Anexos = nullptr, QIODevice* StreamNFe = nullptr,
                           const QString& NomeArq = {}, const QStringList* sReplyTo = nullptr);

  virtual QString GetNomeModeloDFe() const { return {}; }
  virtual QString GetNameSpaceURI() const { return {}; }

  // Schema files of Arquivos.PathSchemas.
  virtual QString NomeSchemaDoServico(const QString& NomeServico) const { return {}; }
  virtual QString VersaoDoNomeArquivoSchema(const QString& NomeArquivo) const;
  virtual QString VersaoParaTexto(double Versao) const;
  virtual double TextoParaVersao(const QString& Texto) const;
  virtual void LocalizarArquivoSchema(const QString& NomeSchema, double& Versao, QString& ArqSchema);

  // Endpoint table (the services table).
  virtual void CarregarParamsServicos(bool SomenteSeNaoCarregado);
  void LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                               QString& URL);
  void LerDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& Servico);
  void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                          const QString& NomeServico, double& Versao, QString& URL);
  void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                          const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                          QString& SoapAction);
  virtual double LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                                   const QString& NomeServico, double VersaoBase);
  virtual QString LerURLDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                                 const QString& NomeServico, double VersaoBase);
  const TOvIniFile& ParamsServicos() const { return FParamsServicos; }
  bool ParamsServicosCarregados() const { return FParamsServicosCarregados; }
  const QStringList& ListaDeSchemas() const { return FListaDeSchemas; }

 protected:
  // For document components: they call Iniciar() from their own constructor, so that the
  // CriarConfiguracoes they override is the one used.
  struct SemIniciar {};
  explicit TOvDFe(SemIniciar);
  void Iniciar();
  // False while the configuration tree is being created.
  bool TemConfiguracoes() const { return FConfiguracoes != nullptr; }
  virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes(const TDonoConfiguracoes* dono) {
    return std::make_unique<TConfiguracoes>(dono);
  }

 private:
  TDonoConfiguracoes FDono;
  std::unique_ptr<TDFeSSL> FSSL;
  std::unique_ptr<TConfiguracoes> FConfiguracoes;
  QPointer<TOvMail> FMAIL;
  QStringList FListaDeSchemas;
  QString FPastaSchemasLida;
  TOvIniFile FParamsServicos;
  bool FParamsServicosCarregados = false;
};

// The services table's text: the override file when Arquivos.IniServicos names an existing,
// non-empty file in the program's folder, else the embedded resource named ResourceName.
// *origem receives the file or resource used.
QStringList LerParamsServicos(const TConfiguracoes& conf, QString* origem = nullptr);
// The text of the override file (BOM-detected, else Windows-1252), or empty.
QString LerParamsDoArquivo(const QString& arquivo);
// The embedded table of the given resource name ("OvNFeServicos"), as Windows-1252 text.
QString LerParamsDoRecurso(const QString& nomeRecurso);
