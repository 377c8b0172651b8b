// The NF-e service base and the container of the service objects.
#include "fiscal/dfe/services/webservices.h"

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/statusservico.h"
#include "fiscal/nfe/gerador.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovxmlutil.h"

// ---- TNFeWebService ---------------------------------------------------------------------

TNFeWebService::TNFeWebService(TOvNFe* AOwner) : TDFeWebService(AOwner), FOvNFe(AOwner) {
  // Typed NF-e view of the owner's configuration, null without an owner; Clear in the derived
  // classes tests for this.
  FPConfiguracoesNFe = AOwner ? &AOwner->Configuracoes() : nullptr;
  FPLayout = LayNfeStatusServico;
  TNFeWebService::Clear();
}

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  FPStatus = stIdle;
  // Every call begins with Clear, so a service that needs another value must set it after this
  // version has run.
  if (FOvNFe) FOvNFe->SSL().UseCertificateHTTP = true;
}

// Extends the base preparation by saving the settings that a call may change, for EncerrarServico
// to put back.
void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  FOldSSLType = FOvNFe->SSL().SSLType;
  FOldHeaderElement = HeaderElement;
  // Applies to layouts above 3.10 and makes MontarEnvelopeSoap omit the Header block. The name
  // must be saved first, or a later call with an older layout would have no header to restore.
  if (FPConfiguracoesNFe->Geral().VersaoDF() > ve310) HeaderElement.clear();
  FOvNFe->SetStatus(FPStatus);
}

// Called by the guard in Executar, also after an error, so the component returns to idle and the
// next call starts from the original SSL type and header name.
void TNFeWebService::EncerrarServico() {
  FOvNFe->SSL().SSLType = FOldSSLType;
  HeaderElement = FOldHeaderElement;
  FOvNFe->SetStatus(stIdle);
}

// Two decimals with a point: 4 gives "4.00" and 3.1 gives "3.10".
QString TNFeWebService::VersaoComoTexto(double Versao) {
  return ValorComSeparador(Versao, QLatin1Char('.'), QStringLiteral("0.00"));
}

void TNFeWebService::DefinirURL() {
  // Values of the previous call are removed before the lookup. Later steps such as the status
  // service's DefinirServicoEAction fill only empty names and would otherwise keep old ones.
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  double versao = 0;
  FOvNFe->LerServicoDeParams(FPLayout, versao, URL, Servico, SoapAction);
  VersaoServico = VersaoComoTexto(versao);
}

QString TNFeWebService::GerarVersaoDadosSoap() {
  // The version normally comes from DefinirURL; the lookup by layout is used only when that text
  // is empty.
  if (VersaoServico.isEmpty()) VersaoServico = FOvNFe->LerVersaoDeParams(FPLayout);
  return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

void TNFeWebService::ConfigurarOpcoesGerador(TGeradorOpcoes& Opcoes) const {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  Opcoes.FormatoAlerta = c.Geral().FormatoAlerta();
  Opcoes.RetirarAcentos = c.Geral().RetirarAcentos;
  Opcoes.RetirarEspacos = c.Geral().RetirarEspacos;
  Opcoes.IdentarXML = c.Geral().IdentarXML;
  Opcoes.QuebraLinha = c.WebServices().QuebradeLinha;
  // Unlike the lines above, this changes the shared time-zone setting and not the given options,
  // so its effect goes beyond this writer.
  FusoHorarioConf().Assign(c.WebServices().TimeZoneConf());
}

QString TNFeWebService::UFParaFormaEmissao(int cUF) const {
  // The two contingency forms ignore cUF, because their endpoints are listed under the contingency
  // service and not under a state.
  switch (FPConfiguracoesNFe->Geral().FormaEmissao) {
    case teSVCAN:
      return QStringLiteral("SVC-AN");
    case teSVCRS:
      return QStringLiteral("SVC-RS");
    default:
      return CodigoParaSiglaUF(cUF);
  }
}

void TNFeWebService::LerServicoDoModelo(TfisModeloDF Modelo, const QString& UF, TfisTipoAmbiente Ambiente,
                                        double Versao) {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  // The qualified name selects the base class's lookup, which takes model, state and environment
  // explicitly instead of deriving them from the configuration as DefinirURL's lookup does.
  FOvNFe->TOvDFe::LerServicoDeParams(ModeloDFParaSigla(Modelo), UF, Ambiente, NomeServicoDoLayOut(FPLayout),
                                     Versao, URL, Servico, SoapAction);
  VersaoServico = VersaoComoTexto(Versao);
}

QString TNFeWebService::RetWSParaLeitor() const {
  // The reader parses the answer as XML: its escapes stay for the parser to undo.
  return QString::fromUtf8(RetWS);
}

// ---- TWebServices -------------------------------------------------------------------------

TWebServices::TWebServices(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais, TEventoNFe* AEventoNFe)
    : FOvNFe(AOwner), FNotasFiscais(ANotasFiscais), FEventoNFe(AEventoNFe) {
  // All service objects share one owner, and those given ANotasFiscais work on the same list, so
  // notes changed by one service are seen by the next. The container does not own the list, which
  // must stay valid while services use it.
  FStatusServico = std::make_unique<TNFeStatusServico>(AOwner);
  FEnviar = std::make_unique<TNFeRecepcao>(AOwner, ANotasFiscais);
  FRetorno = std::make_unique<TNFeRetRecepcao>(AOwner, ANotasFiscais);
  FRecibo = std::make_unique<TNFeRecibo>(AOwner, ANotasFiscais);
  FConsulta = std::make_unique<TNFeConsulta>(AOwner, ANotasFiscais);
  FInutilizacao = std::make_unique<TNFeInutilizacao>(AOwner);
  FConsultaCadastro = std::make_unique<TNFeConsultaCadastro>(AOwner);
  FEnvEvento = std::make_unique<TNFeEnvEvento>(AOwner, AEventoNFe);
  FAdministrarCSCNFCe = std::make_unique<TAdministrarCSCNFCe>(AOwner);
  FDistribuicaoDFe = std::make_unique<TDistribuicaoDFe>(AOwner);
  FEnvioWebService = std::make_unique<TNFeEnvioWebService>(AOwner);
}

TWebServices::~TWebServices() {
  // Freed in the order of creation.
  FStatusServico.reset();
  // Explicit resets are needed for this order, since members would otherwise be destroyed in
  // reverse order of declaration.
  FEnviar.reset();
  FRetorno.reset();
  FRecibo.reset();
  FConsulta.reset();
  FInutilizacao.reset();
  FConsultaCadastro.reset();
  FEnvEvento.reset();
  FAdministrarCSCNFCe.reset();
  FDistribuicaoDFe.reset();
  FEnvioWebService.reset();
}

// The component's container, created on first use with the component's notes and event request.
TWebServices& TOvNFe::WebServices() const {
  // Later calls return the same container, so the fields of a finished call stay readable through
  // it. The const_cast is needed because this accessor is const while the services keep a
  // modifiable owner.
  if (!FWebServices)
    FWebServices = std::make_shared<TWebServices>(const_cast<TOvNFe*>(this), &NotasFiscais(), &EventoNFe());
  return *FWebServices;
}
