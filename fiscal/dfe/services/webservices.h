#pragma once
// The NF-e web services: the base of every NF-e or NFC-e call (component status, endpoint by
// layout, SOAP header version, header dropped for layout 4.00) and the container that owns one
// object of each service class for the life of the component, with the composite operations.
#include <QMap>
#include <QString>
#include <memory>

#include "fiscal/dfe/security/seguranca.h"
#include "fiscal/dfe/services/webservice.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/enumeracoesnfe.h"

class TOvNFe;
class TConfiguracoesNFe;
class TGeradorOpcoes;
class TNotasFiscais;
class TEventoNFe;

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TOvNFe* AOwner);
  QString ClassName() const override { return QStringLiteral("TNFeWebService"); }

  void Clear() override;

  TStatusOvNFe Status() const { return FPStatus; }
  TLayOut Layout() const { return FPLayout; }
  TOvNFe* OvNFe() const { return FOvNFe; }
  TConfiguracoesNFe* ConfiguracoesNFe() const { return FPConfiguracoesNFe; }

  // Copies the configuration's generator options (alert format, accents, spaces, indentation,
  // line break) into a writer's options and the time-zone setting into the shared one.
  void ConfigurarOpcoesGerador(TGeradorOpcoes& Opcoes) const;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void EncerrarServico() override;
  QString GerarVersaoDadosSoap() override;

  // UF key of the endpoint table for the configured form of emission: "SVC-AN", "SVC-RS" or
  // the abbreviation of the given state code.
  QString UFParaFormaEmissao(int cUF) const;
  // Endpoint lookup of the services whose endpoint depends on the notes, the key or the event:
  // fills URL, Servico, SoapAction and VersaoServico ("0.00", point as separator).
  void LerServicoDoModelo(TfisModeloDF Modelo, const QString& UF, TfisTipoAmbiente Ambiente, double Versao);
  // RetWS as text for a reader (its XML escapes are left for the reader's parser).
  QString RetWSParaLeitor() const;
  // Version text of a number, "4.00".
  static QString VersaoComoTexto(double Versao);

  TStatusOvNFe FPStatus = stIdle;
  TLayOut FPLayout = LayNfeStatusServico;
  TConfiguracoesNFe* FPConfiguracoesNFe = nullptr;
  TSSLType FOldSSLType = LT_all;
  QString FOldHeaderElement;

 private:
  TOvNFe* FOvNFe;
};

class TNFeStatusServico;
class TNFeRecepcao;
class TNFeRetRecepcao;
class TNFeRecibo;
class TNFeConsulta;
class TNFeInutilizacao;
class TNFeConsultaCadastro;
class TNFeEnvEvento;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;
class TEnviosSemResposta;
class NotaFiscal;

class TWebServices {
 public:
  // ANotasFiscais and AEventoNFe: the owner's note list and event request (kept, not owned).
  TWebServices(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais, TEventoNFe* AEventoNFe = nullptr);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  TOvNFe* OvNFe() const { return FOvNFe; }
  TNotasFiscais* NotasFiscais() const { return FNotasFiscais; }
  TEventoNFe* EventoNFe() const { return FEventoNFe; }

  TNFeStatusServico& StatusServico() const { return *FStatusServico; }
  TNFeRecepcao& Enviar() const { return *FEnviar; }
  TNFeRetRecepcao& Retorno() const { return *FRetorno; }
  TNFeRecibo& Recibo() const { return *FRecibo; }

  // Submits the loaded notes as one batch and, when the answer asks for it, queries the
  // receipt. True or raises; each note's outcome is in the note list and in Retorno().Msg.
  bool Envia(qint64 ALote, bool ASincrono = false, bool AZipado = false);
  bool Envia(const QString& ALote, bool ASincrono = false, bool AZipado = false);

  // The record of sends without an answer of this component's folder of saved files: a note
  // listed there, or one that already holds an authorisation, is not sent again; Envia asks the
  // authority for its key's status instead and applies the protocol found.
  TEnviosSemResposta SemResposta() const;
  // The status of a note's key applied to the note (protocol, processed note saved); the note
  // leaves the record when the outcome is known. True when it is.
  bool ConsultarSituacao(NotaFiscal& Nota);
  TNFeEnvEvento& EnvEvento() const { return *FEnvEvento; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() const { return *FAdministrarCSCNFCe; }
  TDistribuicaoDFe& DistribuicaoDFe() const { return *FDistribuicaoDFe; }
  TNFeEnvioWebService& EnvioWebService() const { return *FEnvioWebService; }

  // Key query, number voiding and taxpayer registry (consulta*.cpp).
  TNFeConsulta& Consulta() const { return *FConsulta; }
  TNFeInutilizacao& Inutilizacao() const { return *FInutilizacao; }
  TNFeConsultaCadastro& ConsultaCadastro() const { return *FConsultaCadastro; }
  // Voids a range of numbers: an invalid CNPJ is refused before the justification is checked
  // and before anything is sent; a voiding not accepted raises with the authority's reason.
  void Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                 int NumeroInicial, int NumeroFinal);

 private:
  TOvNFe* FOvNFe;
  TNotasFiscais* FNotasFiscais;
  TEventoNFe* FEventoNFe;
  // After the send: the notes that got a status leave the record; a refused or missing answer
  // raises with the advice of an unknown outcome.
  void ConcluirEnvio(const QString& causa);

  std::unique_ptr<TNFeStatusServico> FStatusServico;
  std::unique_ptr<TNFeRecepcao> FEnviar;
  std::unique_ptr<TNFeRetRecepcao> FRetorno;
  std::unique_ptr<TNFeRecibo> FRecibo;
  std::unique_ptr<TNFeConsulta> FConsulta;
  std::unique_ptr<TNFeInutilizacao> FInutilizacao;
  std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
  std::unique_ptr<TNFeEnvEvento> FEnvEvento;
  std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
  std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
  std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};
