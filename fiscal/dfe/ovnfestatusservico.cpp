// Service status: request, envelope choice by layout, answer and outcome text.
#include "fiscal/dfe/ovnfestatusservico.h"

#include <QDateTime>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Date-times of answers: the offset is ignored.
TDateTime LerDataHoraISO(const QString& texto) {
  // A date-time up to its seconds takes 19 characters; the cut drops fractions and offset. Blank
  // and unreadable texts both give the zero date.
  const QString t = texto.trimmed().left(19);
  if (t.isEmpty()) return TDateTime();
  const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
  return dt.isValid() ? TDateTime::fromQDateTime(dt) : TDateTime();
}

// The zero date stands for an absent one and is shown as nothing.
QString DataHoraOuVazio(TDateTime d) { return d.value() == 0 ? QString() : DataHoraParaTexto(d); }

}  // namespace

TNFeStatusServico::TNFeStatusServico(TOvNFe* AOwner) : TDFeWebService(AOwner), FOvNFe(AOwner) {
  // Virtual dispatch inside a constructor stops at this class, and the qualified name says so.
  TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear() {
  // The base is cleared first, so that the file names set below are the ones that stay.
  TDFeWebService::Clear();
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
  // Without settings, environment and state code keep the values they had.
  if (Configuracoes()) {
    tpAmb = Configuracoes()->WebServices().Ambiente;
    cUF = Configuracoes()->WebServices().UFCodigo();
  }
}

void TNFeStatusServico::PrepararServico() {
  TDFeWebService::PrepararServico();
  // The connection belongs to the component and is used by other services too, so its SSL type is
  // saved here and put back by EncerrarServico.
  FOldSSLType = FOvNFe->SSL().SSLType;
  FOldHeaderElement = HeaderElement;
  // Layouts after 3.10 carry no header element. It is emptied only after its old value was saved.
  if (FOvNFe->Configuracoes().Geral().VersaoDF() > ve310) HeaderElement.clear();
  FOvNFe->SetStatus(stNFeStatusServico);
}

// Pairs with PrepararServico and relies on the values saved there; called without it, it would
// write stale ones over the component's.
void TNFeStatusServico::EncerrarServico() {
  FOvNFe->SSL().SSLType = FOldSSLType;
  HeaderElement = FOldHeaderElement;
  FOvNFe->SetStatus(stIdle);
}

void TNFeStatusServico::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  // This local hides the field versao, which holds the version of the answer. The number is turned
  // into text with two decimals, so 4 becomes 4.00.
  double versao = 0;
  FOvNFe->LerServicoDeParams(LayNfeStatusServico, versao, URL, Servico, SoapAction);
  VersaoServico = QString::number(versao, 'f', 2);
}

// Runs after DefinirURL, which fills Servico and SoapAction from the parameters. Below 4.00 both
// are overwritten; from 4.00 on, a value found there wins and only blanks are filled.
void TNFeStatusServico::DefinirServicoEAction() {
  const TConfiguracoesNFe& c = FOvNFe->Configuracoes();
  const QString prefixo = NameSpaceWSDL();
  if (c.Geral().VersaoDF() < ve400) {
    // Only this combination of state, model, layout and normal emission uses the unnumbered
    // service, whose action also names the operation; the others use the service name as action.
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
  if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeStatusServico4");
  if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeStatusServicoNF");
}

// VersaoServico must already hold the version read by DefinirURL, since it goes into the request
// as it stands.
void TNFeStatusServico::DefinirDadosMsg() {
  const TConfiguracoesNFe& c = FOvNFe->Configuracoes();
  DadosMsg = QStringLiteral("<consStatServ xmlns=\"") + FOvNFe->GetNameSpaceURI() + QStringLiteral("\" versao=\"") +
             VersaoServico + QStringLiteral("\"><tpAmb>") + TipoAmbienteParaCodigo(c.WebServices().Ambiente) +
             QStringLiteral("</tpAmb><cUF>") + QString::number(c.WebServices().UFCodigo()) +
             QStringLiteral("</cUF><xServ>STATUS</xServ></consStatServ>");
}

QString TNFeStatusServico::GerarVersaoDadosSoap() {
  // Looks the version up only when DefinirURL has not left one.
  if (VersaoServico.isEmpty()) VersaoServico = FOvNFe->LerVersaoDeParams(LayNfeStatusServico);
  return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

// Takes the result out of the envelope and fills the fields from it. The fields are filled for a
// refusal too, so TextoDoResultado can describe it.
bool TNFeStatusServico::TratarResposta() {
  RetWS = PrimeiroConteudoTag({QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
                               QStringLiteral("nfeResultMsg")},
                              RetornoWS);
  ExigirResposta();
  // The answer arrives one byte per character: its text is UTF-8.
  QString ret = ExtrairConteudoTag(RetWS, QStringLiteral("retConsStatServ"), true);
  // A character above 0xFF shows that the text was already decoded. Otherwise its characters are
  // taken back to bytes and read as UTF-8: the pair 0xC3 0xA7 becomes one ç.
  bool umByte = true;
  for (const QChar ch : ret)
    if (ch.unicode() > 0xFF) { umByte = false; break; }
  if (umByte) ret = QString::fromUtf8(ret.toLatin1());
  if (ret.isEmpty()) return false;
  const int p = ret.indexOf(QLatin1String("versao=\""));
  // The searched text is 8 characters long, so the value starts at p + 8 and ends before the next
  // quote.
  if (p >= 0) versao = ret.mid(p + 8, ret.indexOf(QLatin1Char('"'), p + 8) - p - 8);
  bool ok = false;
  tpAmb = CodigoParaTipoAmbiente(ok, ExtrairConteudoTag(ret, QStringLiteral("tpAmb")).trimmed());
  verAplic = ExtrairConteudoTag(ret, QStringLiteral("verAplic"));
  cStat = ExtrairConteudoTag(ret, QStringLiteral("cStat")).trimmed().toInt();
  xMotivo = ExtrairConteudoTag(ret, QStringLiteral("xMotivo"));
  cUF = ExtrairConteudoTag(ret, QStringLiteral("cUF")).trimmed().toInt();
  dhRecbto = LerDataHoraISO(ExtrairConteudoTag(ret, QStringLiteral("dhRecbto")));
  // The virtual authoriser of Rio Grande do Sul answered an hour off for a while.
  if (URL.contains(QLatin1String("svrs.rs.gov.br")) && dhRecbto.value() != 0) {
    const qint64 minutos =
        qAbs(QDateTime::currentDateTime().secsTo(dhRecbto.toQDateTime())) / 60;
    // A gap of 60 minutes is over the limit, one of 50 is not. The date counts in days, so an hour
    // is 1/24. The state code must have been read by now, since summer time depends on it.
    if (minutos > 50 && !VeraoAtivoNaData(CodigoParaSiglaUF(cUF), dhRecbto))
      dhRecbto = TDateTime(dhRecbto.value() - 1.0 / 24.0);
  }
  TMed = ExtrairConteudoTag(ret, QStringLiteral("tMed")).trimmed().toInt();
  dhRetorno = LerDataHoraISO(ExtrairConteudoTag(ret, QStringLiteral("dhRetorno")));
  xObs = ExtrairConteudoTag(ret, QStringLiteral("xObs"));
  Msg = xMotivo + QStringLiteral("\r\n") + xObs;
  TWebServicesConf& ws = FOvNFe->Configuracoes().WebServices();
  // The average time becomes the wait before the receipt query, multiplied by 1000: a tMed of 2
  // stores 2000. It happens only when the settings ask for it.
  if (ws.AjustaAguardaConsultaRet) ws.AguardarConsultaRet = static_cast<quint32>(TMed) * 1000;
  // Only 107 counts as success.
  return cStat == 107;
}

// One call of arg takes at most nine texts, so the tenth field, the remark, is filled by a second
// call.
QString TNFeStatusServico::TextoDoResultado() {
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\nStatus Descrição: "
             "%5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\nObservação: %10\r\n")
      .arg(versao, TipoAmbienteParaCodigo(tpAmb), verAplic, QString::number(cStat), xMotivo, CodigoParaSiglaUF(cUF),
           DataHoraOuVazio(dhRecbto), QString::number(TMed), DataHoraOuVazio(dhRetorno))
      .arg(xObs);
}

// Gives the same text for any failure; the exception's own message is not used.
QString TNFeStatusServico::TextoDoErro(const std::exception&) {
  return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
