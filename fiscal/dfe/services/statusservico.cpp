// Service status: request, answer with the receipt-time correction, and outcome text.
#include "fiscal/dfe/services/statusservico.h"

#include <QDateTime>

#include "fiscal/dfe/messages/pedidosconsulta.h"
#include "fiscal/dfe/messages/retornoslote.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Asks the authoriser whether its service is running and turns the answer into fields, a log text
// and a true or false result. The base class's Executar drives the overrides:
// DefinirServicoEAction picks the SOAP names, DefinirDadosMsg writes the request, and
// TratarResposta fills the fields that TextoDoResultado then formats. Clear runs at the start of
// each call, so the fields describe the latest call alone. A successful answer can also change the
// configured wait before a receipt query.
QString DataHoraOuVazio(TDateTime d) { return d.value() == 0 ? QString() : DataHoraParaTexto(d); }

}  // namespace

// The base constructors run their own versions of Clear, which leave FPStatus idle, so this
// class's version has to be run here to set its layout and file names.
TNFeStatusServico::TNFeStatusServico(TOvNFe* AOwner) : TNFeWebService(AOwner) { TNFeStatusServico::Clear(); }

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeStatusServico;
  FPLayout = LayNfeStatusServico;
  ArqEnv = QStringLiteral("ped-sta");
  ArqResp = QStringLiteral("sta");
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  xObs.clear();
  cStat = 0;
  TMed = 0;
  dhRecbto = TDateTime();
  dhRetorno = TDateTime();
  // The configuration pointer is null when the object was built without an owner; tpAmb and cUF
  // then keep their earlier values.
  if (FPConfiguracoesNFe) {
    tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
}

void TNFeStatusServico::DefinirServicoEAction() {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  const QString prefixo = NameSpaceWSDL();
  // Below layout 4.00 both names are overwritten, whatever DefinirURL read from the endpoint
  // table.
  if (c.Geral().VersaoDF() < ve400) {
    if (c.WebServices().UFCodigo() == 29 && c.Geral().ModeloDF() == moNFe && c.Geral().VersaoDF() == ve310 &&
        c.Geral().FormaEmissao == teNormal) {
      Servico = prefixo + QStringLiteral("NfeStatusServico");
      SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
    } else {
      Servico = prefixo + QStringLiteral("NfeStatusServico2");
      SoapAction = Servico;
    }
    return;
  }
  // From 4.00 on the table has priority, and a default fills only a name it left empty.
  if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeStatusServico4");
  if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeStatusServicoNF");
}

void TNFeStatusServico::DefinirDadosMsg() {
  // VersaoServico was set by DefinirURL, which PrepararServico runs before this step.
  TConsStatServ cons(VersaoServico, true, {}, NameSpaceNFeAtributo());
  cons.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
  cons.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  ConfigurarOpcoesGerador(cons.Gerador.Opcoes);
  cons.GerarXML();
  DadosMsg = cons.Gerador.ArquivoFormatoXML.toUtf8();
}

bool TNFeStatusServico::TratarResposta() {
  ExtrairRetWS({QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
                QStringLiteral("nfeResultMsg")});
  // Has to follow the extraction, because it judges the answer by whether RetWS was filled.
  ExigirResposta();
  TRetConsStatServ ret;
  ret.Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(ret.LerXml(), QStringLiteral("retConsStatServ"), ret.Leitor.UltimoErro);
  versao = ret.versao;
  tpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cStat = ret.cStat;
  xMotivo = ret.xMotivo;
  cUF = ret.cUF;
  dhRecbto = ret.dhRecbto;
  // The virtual authoriser of Rio Grande do Sul answered an hour ahead outside summer time.
  if (!HostSVRS.isEmpty() && URL.contains(HostSVRS, Qt::CaseInsensitive) && dhRecbto.value() != 0) {
    // Whole minutes between the local clock and the receipt time. With the clock at 10:00 and a
    // receipt time of 10:59 the result is 59, above 50, so 1/24 of a day is taken off and 09:59
    // remains. The state comes from cUF, which must already hold the answer's value.
    const qint64 minutos = qAbs(QDateTime::currentDateTime().secsTo(dhRecbto.toQDateTime())) / 60;
    if (minutos > 50 && !VeraoAtivoNaData(UFDoCodigoIBGE(cUF), dhRecbto))
      dhRecbto = TDateTime(dhRecbto.value() - 1.0 / 24.0);
  }
  TMed = ret.tMed;
  dhRetorno = ret.dhRetorno;
  xObs = ret.xObs;
  Msg = xMotivo + QStringLiteral("\r\n") + xObs;
  TWebServicesConf& ws = FPConfiguracoesNFe->WebServices();
  // Seconds become milliseconds, so a TMed of 3 stores 3000; a negative average counts as 0 before
  // the unsigned cast.
  if (ws.AjustaAguardaConsultaRet) ws.AguardarConsultaRet = static_cast<quint32>(qMax(0, TMed)) * 1000;
  // Any other status returns false without raising, and the caller reads cStat and xMotivo for the
  // reason.
  return cStat == 107;
}

QString TNFeStatusServico::TextoDoResultado() {
  // The first arg call supplies %1 to %9 and the second supplies %10, so arguments and markers
  // must stay in the same order.
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\nStatus "
             "Descrição: "
             "%5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\nObservação: %10\r\n")
      .arg(versao, TipoAmbienteParaCodigo(tpAmb), verAplic, QString::number(cStat), xMotivo,
           UFDoCodigoIBGE(cUF), DataHoraOuVazio(dhRecbto), QString::number(TMed), DataHoraOuVazio(dhRetorno))
      .arg(xObs);
}

QString TNFeStatusServico::TextoDoErro(const std::exception&) {
  return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
