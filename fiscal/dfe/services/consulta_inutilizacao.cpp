// Voiding of a range of note numbers: signed inutNFe request, answer, and the processed
// voiding document saved in the voiding folder.
#include "fiscal/dfe/messages/inutilizacao.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

// Asks the authority to void a range of note numbers and keeps the documents of that exchange.
// Inutiliza checks the CNPJ, fills the request fields and calls Executar; the overrides here
// supply the endpoint, the signed inutNFe message, the file names and the reading of the answer.
// DefinirDadosMsg produces both the signed DadosMsg and the ID, so it has to run before the steps
// that use ID as record key and file name. FTransmitido ties TransmitirEnvelope to Inutiliza: it
// tells whether a failure came before or after the request was recorded as sent.
TNFeInutilizacao::TNFeInutilizacao(TOvNFe* AOwner) : TNFeWebService(AOwner) { TNFeInutilizacao::Clear(); }

// Resets the answer fields and reloads environment and state from the settings. The number range,
// the justification and FTransmitido are not touched by this body; Inutiliza sets them before each
// run.
void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeInutilizacao;
  FPLayout = LayNfeInutilizacao;
  ArqEnv = QStringLiteral("ped-inu");
  ArqResp = QStringLiteral("inu");
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  versao.clear();
  dhRecbto = TDateTime();
  XML_ProcInutNFe.clear();
  if (FPConfiguracoesNFe) {
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
}

// The length is counted after trimming, so padding does not help: 14 characters are refused and 15
// are taken. A refused text leaves the previous FJustificativa as it was.
void TNFeInutilizacao::SetJustificativa(const QString& AValue) {
  const QString j = AValue.trimmed();
  if (j.isEmpty())
    GerarException(QStringLiteral(
        "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
  else if (j.size() < 15)
    GerarException(
        QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                       "minimo 15 caracteres"));
  else
    FJustificativa = j;
}

// The endpoint follows the model being voided, not the model of the settings; a number that
// matches no known model raises before any lookup.
void TNFeInutilizacao::DefinirURL() {
  bool ok = false;
  const TfisModeloDF modelo = CodigoParaModeloDF(ok, QString::number(Modelo));
  if (!ok) throw EOvNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  LerServicoDoModelo(modelo, c.WebServices().UF(), c.WebServices().Ambiente,
                     VersaoDFParaNumero(c.Geral().VersaoDF()));
}

void TNFeInutilizacao::DefinirServicoEAction() {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  const QString prefixo = NameSpaceWSDL();
  // From 4.00 on, a service or action that is already set is kept and the names here are only
  // defaults. The action default is built on Servico, so Servico must be settled first.
  if (c.Geral().VersaoDF() >= ve400) {
    if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeInutilizacao4");
    if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeInutilizacaoNF");
    return;
  }
  // One exception before 4.00: state code 29, model 55, layout 3.10 and normal emission together
  // use the service without the "2", with an action that repeats the name after a slash. If one of
  // the four differs, the code falls to NfeInutilizacao2 below, where action and service are the
  // same text.
  if (c.WebServices().UFCodigo() == 29 && Modelo == 55 && c.Geral().VersaoDF() == ve310 &&
      c.Geral().FormaEmissao == teNormal) {
    if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NfeInutilizacao");
    SoapAction = Servico + QStringLiteral("/NfeInutilizacao");
    return;
  }
  Servico = prefixo + QStringLiteral("NfeInutilizacao2");
  SoapAction = Servico;
}

void TNFeInutilizacao::DefinirDadosMsg() {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  TinutNFe pedido;
  ConfigurarOpcoesGerador(pedido.Gerador.Opcoes);
  pedido.tpAmb = c.WebServices().Ambiente;
  pedido.cUF = c.WebServices().UFCodigo();
  pedido.ano = Ano;
  pedido.CNPJ = CNPJ;
  pedido.modelo = Modelo;
  pedido.serie = Serie;
  pedido.nNFIni = NumeroInicial;
  pedido.nNFFin = NumeroFinal;
  pedido.xJust = FJustificativa;
  pedido.Versao = VersaoServico;
  // A request with alerts is not sent.
  if (!pedido.GerarXML())
    GerarException(QStringLiteral("Erros na geração da Inutilização:\r\n") +
                   pedido.Gerador.ListaDeAlertas.join(QStringLiteral("\r\n")));
  // Signing comes last because the signature covers the content of infInut: a field changed after
  // this point would no longer match it.
  AssinarDadosMsg(pedido.Gerador.ArquivoFormatoXML.toUtf8(), QStringLiteral("inutNFe"),
                  QStringLiteral("infInut"),
                  QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
  // The ID is taken from the generated request, so the record of sends, the file names and the
  // error text refer to the same voiding.
  ID = pedido.IDInutilizacao();
}

QString TNFeInutilizacao::GerarPathInutilizacao() const {
  TArquivosConfNFe& a = FPConfiguracoesNFe->Arquivos();
  // An empty CNPJ asks for the folder without the split by company.
  return a.GetPathInu(a.SepararPorCNPJ ? CNPJ : QString());
}

// File names keep just the digits of the ID, dropping its letters; it is empty until
// DefinirDadosMsg has set the ID.
QString TNFeInutilizacao::PrefixoArquivo() { return ExtrairAlgarismos(ID).trimmed(); }

void TNFeInutilizacao::GravarEnvio() {
  TNFeWebService::GravarEnvio();
  if (FPConfiguracoesNFe->Geral().Salvar)
    OvNFe()->Gravar(PrefixoArquivo() + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), DadosMsg,
                    GerarPathInutilizacao());
}

void TNFeInutilizacao::GravarResposta() {
  TNFeWebService::GravarResposta();
  if (FPConfiguracoesNFe->Geral().Salvar)
    OvNFe()->Gravar(PrefixoArquivo() + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), RetWS,
                    GerarPathInutilizacao());
}

void TNFeInutilizacao::TransmitirEnvelope() {
  // Recorded before the request leaves. Asking again for a voiding whose answer did not come is
  // safe: the answer to the new request tells its status (voided, or already voided).
  if (!FTransmitido) {
    TEnviosSemResposta registro(FPConfiguracoesNFe->Arquivos().PathSalvar());
    // An earlier unanswered attempt has left an entry under this same ID. It is removed first so
    // that the new reservation does not meet it, which is what lets a voiding be asked again.
    registro.Remover(ID, TEnviosSemResposta::TipoInutilizacao());
    registro.Reservar({TEnvioSemResposta{ID, TEnviosSemResposta::TipoInutilizacao(), {}, {}, {}}});
    // Set after the reservation, so a second transmission within the same run does not record it
    // again, and an error while recording still counts as not sent.
    FTransmitido = true;
  }
  TNFeWebService::TransmitirEnvelope();
}

bool TNFeInutilizacao::TratarResposta() {
  ExtrairRetWS({QStringLiteral("nfeInutilizacaoNF2Result"), QStringLiteral("nfeInutilizacaoNFResult"),
                QStringLiteral("nfeResultMsg")});
  ExigirResposta();
  TRetInutNFe ret;
  ret.Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(ret.LerXml(), QStringLiteral("retInutNFe"), ret.Leitor.UltimoErro);
  versao = ret.versao;
  TpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cStat = ret.cStat;
  xMotivo = ret.xMotivo;
  cUF = ret.cUF;
  dhRecbto = ret.dhRecbto;
  Protocolo = ret.nProt;
  Msg = xMotivo;
  // A status above zero means that the authority answered, whether it accepted or refused, so the
  // outcome is known and the entry goes. With status 0 the entry stays.
  if (cStat > 0)
    TEnviosSemResposta(FPConfiguracoesNFe->Arquivos().PathSalvar())
        .Remover(ID, TEnviosSemResposta::TipoInutilizacao());

  // Only an accepted voiding becomes a processed voiding document: a rejection (563 and the
  // like) keeps its answer file, but nothing that could pass for voided numbers.
  if (cStat == 102) {
    // The signed request and the answer as the bytes they are, behind the declaration.
    XML_ProcInutNFe = ComDeclaracaoUTF8(
        (QStringLiteral("<ProcInutNFe ") + NFeXml::Atributo(QStringLiteral("versao"), VersaoServico) +
         QLatin1Char(' ') + NFeXml::Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe()) +
         QLatin1Char('>'))
            .toUtf8() +
        SemDeclaracaoXML(DadosMsg) + SemDeclaracaoXML(RetWS) + "</ProcInutNFe>");
    const QString pasta = GerarPathInutilizacao();
    const QString nome = PrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
    // The name is set even when the setting below keeps the document from being saved. That
    // setting is Arquivos().Salvar, while the request and answer files depend on Geral().Salvar.
    NomeArquivo = ComBarraFinal(pasta) + nome;
    if (FPConfiguracoesNFe->Arquivos().Salvar) OvNFe()->Gravar(nome, XML_ProcInutNFe, pasta);
  }
  return cStat == 102;
}

QString TNFeInutilizacao::TextoDoResultado() {
  // One arg call with the whole list fills the markers in a single pass; chained calls could
  // replace a "%1" that came inside the authority's text.
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\nStatus "
             "Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
      .arg(versao, TipoAmbienteParaCodigo(TpAmb), verAplic, QString::number(cStat), xMotivo,
           UFDoCodigoIBGE(cUF), dhRecbto.value() == 0 ? QString() : DataHoraParaTexto(dhRecbto));
}

void TWebServices::Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo,
                             int Serie, int NumeroInicial, int NumeroFinal) {
  const QString digitos = ExtrairAlgarismos(ACNPJ);
  if (!CPFouCNPJCorreto(digitos))
    throw EOvNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
  TNFeInutilizacao& inu = *FInutilizacao;
  inu.CNPJ = digitos;
  inu.Modelo = Modelo;
  inu.Serie = Serie;
  inu.Ano = Ano;
  inu.NumeroInicial = NumeroInicial;
  inu.NumeroFinal = NumeroFinal;
  inu.SetJustificativa(AJustificativa);
  // Cleared for each run: a true left by an earlier voiding would make TransmitirEnvelope skip the
  // record and make a failure before sending look like one after it.
  inu.FTransmitido = false;
  bool aceita = false;
  try {
    aceita = inu.Executar();
  } catch (const EOvException& e) {
    // The failure came before the record was made (signing, alerts, endpoint), so the original
    // error says enough.
    if (!inu.FTransmitido) throw;
    if (EnvioNaoSaiu(FOvNFe->SSL())) {
      // Nothing reached the authority.
      TEnviosSemResposta(FOvNFe->Configuracoes().Arquivos().PathSalvar())
          .Remover(inu.ID, TEnviosSemResposta::TipoInutilizacao());
      throw;
    }
    // The request may have arrived, so the entry stays in the record and the caller is told that
    // the outcome is unknown instead of being given a plain failure.
    throw EOvNFeException(
        QStringLiteral("A inutilização %1 foi enviada e a resposta do autorizador não foi obtida: "
                       "sua situação é desconhecida (não foi rejeitada). Peça-a de novo: a "
                       "resposta dirá se a faixa já está inutilizada.\r\n")
            .arg(inu.ID) +
        e.Message());
  }
  // Reached with an answer that was read but is not status 102; the error carries the authority's
  // own reason, which TratarResposta put in Msg.
  if (!aceita) FOvNFe->GerarException(inu.Msg);
}
