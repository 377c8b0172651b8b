// Taxpayer registry query of one state for a state registration, CNPJ or CPF.
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Queries the taxpayer registry of one state by state registration, CNPJ or CPF and copies the
// parsed answer into the public fields. The setters keep a single document as the search key. For
// MT under layout 4.00 the body element is swapped while the service is prepared and put back when
// it ends, and the message gains a matching inner wrapper.
bool EhMT(const QString& uf) { return uf.toUpper() == QLatin1String("MT"); }

}  // namespace

TNFeConsultaCadastro::TNFeConsultaCadastro(TOvNFe* AOwner) : TNFeWebService(AOwner) {
  TNFeConsultaCadastro::Clear();
}

// The state and the three documents are left alone, so a query already filled in survives the
// reset.
void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeCadastro;
  FPLayout = LayNfeCadastro;
  ArqEnv = QStringLiteral("ped-cad");
  ArqResp = QStringLiteral("cad");
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  versao.clear();
  DhCons = TDateTime();
  if (FPConfiguracoesNFe) cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  // Always a fresh object, which lets TratarResposta use the pointer without testing it.
  RetConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::SetIE(const QString& AValue) {
  FIE = AValue;
  // An empty value clears only its own field, so assigning all three from a form with one filled
  // keeps that one in any order. With two filled, the last assigned wins.
  if (!AValue.isEmpty()) {
    FCNPJ.clear();
    FCPF.clear();
  }
}

void TNFeConsultaCadastro::SetCNPJ(const QString& AValue) {
  FCNPJ = AValue;
  if (!AValue.isEmpty()) {
    FIE.clear();
    FCPF.clear();
  }
}

void TNFeConsultaCadastro::SetCPF(const QString& AValue) {
  FCPF = AValue;
  if (!AValue.isEmpty()) {
    FIE.clear();
    FCNPJ.clear();
  }
}

void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  // Saved on every call, even when nothing is swapped, because EncerrarServico restores it without
  // a condition.
  FOldBodyElement = BodyElement;
  if (FPConfiguracoesNFe->Geral().VersaoDF() == ve400 && EhMT(UF))
    BodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  BodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL() {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  // The configured state is written into the field itself, so the request and the header built
  // later see it too.
  if (UF.isEmpty()) UF = c.WebServices().UF();
  // The component's model (GetNomeModeloDFe) and the queried state.
  LerServicoDoModelo(c.Geral().ModeloDF(), UF, c.WebServices().Ambiente,
                     VersaoDFParaNumero(c.Geral().VersaoDF()));
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  const QString prefixo = NameSpaceWSDL();
  // Older layouts overwrite both values; from 4.00 on only empty ones are filled, the action as
  // the service name plus "/consultaCadastro".
  if (FPConfiguracoesNFe->Geral().VersaoDF() < ve400) {
    Servico = prefixo + QStringLiteral("CadConsultaCadastro2");
    SoapAction = Servico;
    return;
  }
  if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("CadConsultaCadastro4");
  if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/consultaCadastro");
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad pedido;
  ConfigurarOpcoesGerador(pedido.Gerador.Opcoes);
  pedido.UF = UF;
  pedido.IE = FIE;
  pedido.CNPJ = FCNPJ;
  pedido.CPF = FCPF;
  pedido.Versao = EhMT(UF) ? QStringLiteral("2.00") : VersaoServico;
  pedido.GerarXML();
  DadosMsg = pedido.Gerador.ArquivoFormatoXML.toUtf8();
  // Same condition as the swap of BodyElement in PrepararServico; the two must change together.
  if (FPConfiguracoesNFe->Geral().VersaoDF() == ve400 && EhMT(UF))
    DadosMsg = "<nfeDadosMsg>" + DadosMsg + "</nfeDadosMsg>";
}

QString TNFeConsultaCadastro::ElementoUFSoap() {
  // Taken from the queried UF, since cUF holds the configured state until an answer arrives.
  return QStringLiteral("<cUF>") + QString::number(CodigoIBGEDaUF(UF)) + QStringLiteral("</cUF>");
}

bool TNFeConsultaCadastro::TratarResposta() {
  ExtrairRetWS({QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                QStringLiteral("consultaCadastro4Result")});
  ExigirResposta();
  RetConsCad->Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(RetConsCad->LerXML(), QStringLiteral("retConsCad"), RetConsCad->Leitor.UltimoErro);
  versao = RetConsCad->versao;
  verAplic = RetConsCad->verAplic;
  cStat = RetConsCad->cStat;
  xMotivo = RetConsCad->xMotivo;
  DhCons = RetConsCad->dhCons;
  cUF = RetConsCad->cUF;
  Msg = xMotivo;
  // Just these two statuses count as success; with any other the fields are filled as well, but
  // the result is false.
  return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::TextoDoResultado() {
  return QStringLiteral(
             "Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 "
             "\r\nUF: %5 "
             "\r\nConsulta: %6 \r\n")
      .arg(versao, verAplic, QString::number(cStat), xMotivo, UFDoCodigoIBGE(cUF), DataHoraParaTexto(DhCons));
}
