// The event service: endpoint by event type, each event signed, message and details checked
// against their schemas, answers matched to their own events, processed events saved.
#include "fiscal/dfe/services/eventos.h"

#include <QSet>

#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Schema of the detail of each event type; schErro for the types the service does not send.
TSchemaNFe SchemaDoEvento(TfisTpEvento t) {
  // A type that falls to schErro makes DefinirDadosMsg refuse the whole message, so a new event
  // type needs a case here as well as one in CopiarDetalhe.
  switch (t) {
    case teCCe:
      return schEnvCCe;
    case teCancelamento:
      return schcancNFe;
    case teManifDestConfirmacao:
      return schManifDestConfirmacao;
    case teManifDestCiencia:
      return schManifDestCiencia;
    case teManifDestDesconhecimento:
      return schManifDestDesconhecimento;
    case teManifDestOperNaoRealizada:
      return schManifDestOperNaoRealizada;
    case teEPECNFe:
      return schEnvEPEC;
    case tePedProrrog1:
      return schPedProrrog1;
    case tePedProrrog2:
      return schPedProrrog2;
    case teCanPedProrrog1:
      return schCanPedProrrog1;
    case teCanPedProrrog2:
      return schCanPedProrrog2;
    case teCancSubst:
      return schCancSubst;
    default:
      return schErro;
  }
}

// Copies into the message's event the fields that its type sends.
void CopiarDetalhe(const TInfEvento& de, TDetEvento& para) {
  // The target is a freshly created event, so a field not copied here keeps its initial value.
  // Types without a case, such as teManifDestConfirmacao, get no detail fields from this function.
  const TDetEvento& d = de.detEvento;
  switch (de.tpEvento) {
    case teCCe:
      para.xCorrecao = d.xCorrecao;
      para.SetxCondUso(d.xCondUso());
      break;
    case teCancelamento:
      para.nProt = d.nProt;
      para.xJust = d.xJust;
      break;
    case teManifDestOperNaoRealizada:
      para.xJust = d.xJust;
      break;
    case teEPECNFe:
      para.cOrgaoAutor = d.cOrgaoAutor;
      para.tpAutor = d.tpAutor;
      para.verAplic = d.verAplic;
      para.dhEmi = d.dhEmi;
      para.tpNF = d.tpNF;
      para.IE = d.IE;
      para.dest = d.dest;
      para.vNF = d.vNF;
      para.vICMS = d.vICMS;
      para.vST = d.vST;
      break;
    case tePedProrrog1:
    case tePedProrrog2:
      para.nProt = d.nProt;
      para.itemPedido = d.itemPedido;
      break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      para.idPedidoCancelado = d.idPedidoCancelado;
      para.nProt = d.nProt;
      break;
    case teCancSubst:
      para.cOrgaoAutor = d.cOrgaoAutor;
      para.tpAutor = d.tpAutor;
      para.verAplic = d.verAplic;
      para.nProt = d.nProt;
      para.xJust = d.xJust;
      para.chNFeRef = d.chNFeRef;
      break;
    default:
      break;
  }
}

// Cuts the events text into its evento elements, in order.
QStringList PartirEventos(QString eventos) {
  // The text is taken by value because the loop consumes it. For example,
  // "<evento>A</evento><evento>B</evento>x" gives two pieces and drops the trailing x, while text
  // without a closing tag gives an empty list.
  QStringList r;
  const QString fim = QStringLiteral("</evento>");
  while (!eventos.isEmpty() && eventos.contains(fim)) {
    const int p = int(eventos.indexOf(fim)) + int(fim.size());
    r << eventos.left(p);
    eventos = eventos.mid(p);
  }
  return r;
}

}  // namespace

// The request stays the caller's: FEvento is a plain pointer that this class does not delete, and
// it must outlive the service. Clear is called with its class name because a constructor does not
// dispatch to overrides of derived classes.
TNFeEnvEvento::TNFeEnvEvento(TOvNFe* AOwner, TEventoNFe* AEvento) : TNFeWebService(AOwner), FEvento(AEvento) {
  TNFeEnvEvento::Clear();
}

// Defined here because the header only forward-declares TRetEventoNFe, and the unique_ptr needs
// the complete type to destroy it.
TNFeEnvEvento::~TNFeEnvEvento() = default;

void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeEvento;
  FPLayout = LayNFeEvento;
  ArqEnv = QStringLiteral("ped-eve");
  ArqResp = QStringLiteral("eve");
  cStat = 0;
  xMotivo.clear();
  FCNPJ.clear();
  FIE.clear();
  // Resetting the flag makes the next transmission reserve its events again in the record of
  // unanswered sends.
  FTransmitido = false;
  if (ConfiguracoesNFe()) TpAmb = ConfiguracoesNFe()->WebServices().Ambiente;
  // A new answer object replaces the old one, so a reference obtained earlier from EventoRetorno()
  // is no longer valid.
  FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL() {
  // The first event decides address, environment, CNPJ and IE for the whole batch, so the events
  // of one batch must share them. FCNPJ and FIE set here later choose the folder in GravarEnvio
  // and GravarResposta.
  if (!FEvento || FEvento->Evento.Count() == 0) {
    GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    return;
  }
  const TConfiguracoesNFe& c = *ConfiguracoesNFe();
  const TInfEvento& primeiro = FEvento->Evento.Items(0)->InfEvento;
  FPLayout = LayNFeEvento;
  const double versao = VersaoDFParaNumero(c.Geral().VersaoDF());
  FCNPJ = primeiro.CNPJ;
  TpAmb = primeiro.tpAmb;
  bool ok = false;
  // In a 44-digit key the model follows two digits of state, four of year and month and fourteen
  // of CNPJ: 2 + 4 + 14 = 20, so mid(20, 2) reads it, for example 55.
  const TfisModeloDF modelo = CodigoParaModeloDF(ok, ExtrairAlgarismos(primeiro.chNFe).mid(20, 2));
  FIE = primeiro.detEvento.IE;
  // The state comes from the key of the note, not from the configuration, because the event
  // belongs to the authority that holds the note.
  QString uf = UFParaFormaEmissao(UFDaChave(primeiro.chNFe));
  switch (primeiro.tpEvento) {
    case teCCe:
    case teCancelamento:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
    case teCancSubst:
      break;
    default:
      // An EPEC stays with the state only when the configured UF code is 35 and the configured
      // model is NFC-e. Otherwise it goes to the national environment like the manifestations.
      if (primeiro.tpEvento == teEPECNFe && c.WebServices().UFCodigo() == 35 &&
          c.Geral().ModeloDF() == moNFCe) {
        FPLayout = LayNFCeEPEC;
      } else {
        // Manifestations and the other events go to the national environment.
        FPLayout = LayNFeEventoAN;
        uf = QStringLiteral("AN");
      }
      break;
  }
  LerServicoDoModelo(modelo, uf, TpAmb, versao);
}

void TNFeEnvEvento::DefinirServicoEAction() {
  const QString prefixo = NameSpaceWSDL();
  // Below version 4.00 both names are overwritten. From 4.00 on, values already present are kept
  // and only empty ones are filled, Servico first because SoapAction is built from it.
  if (ConfiguracoesNFe()->Geral().VersaoDF() < ve400) {
    Servico = prefixo + QStringLiteral("RecepcaoEvento");
    SoapAction = Servico;
    return;
  }
  if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeRecepcaoEvento4");
  if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeRecepcaoEvento");
}

// The batch number names the saved files: batch 15 gives "15-ped-eve.xml" and "15-eve.xml", so
// reusing a number in the same folder gives the same names.
QString TNFeEnvEvento::PrefixoArquivo() { return QString::number(idLote); }

QString TNFeEnvEvento::GerarPathEvento(const QString& CNPJ, const QString& IE) const {
  // The folder follows the type of the first event, even when TratarResposta asks for the folder
  // of a later event of the batch. An empty batch uses teNaoMapeado.
  const TfisTpEvento tipo =
      FEvento->Evento.Count() > 0 ? FEvento->Evento.Items(0)->InfEvento.tpEvento : teNaoMapeado;
  return ConfiguracoesNFe()->Arquivos().GetPathEvento(tipo, CNPJ, IE, TDateTime());
}

void TNFeEnvEvento::DefinirDadosMsg() {
  // The message is built from a copy, so the caller's events stay untouched until the checks have
  // passed and the Ids are copied back at the end.
  TEventoNFe ev;
  ev.idLote = idLote;
  QList<TSchemaNFe> esquemas;
  for (int i = 0; i < FEvento->Evento.Count(); ++i) {
    const TInfEvento& de = FEvento->Evento.Items(i)->InfEvento;
    TInfEvento& para = ev.Evento.New()->InfEvento;
    // The environment is that of the batch, taken from the first event by DefinirURL, so one
    // message cannot mix environments.
    para.tpAmb = TpAmb;
    para.CNPJ = de.CNPJ;
    para.SetcOrgao(de.cOrgao());
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    CopiarDetalhe(de, para.detEvento);
    // One schema is added per event, in the same order, because the detail check below pairs them
    // by index.
    esquemas << SchemaDoEvento(de.tpEvento);
  }
  ev.Versao = VersaoServico;
  ConfigurarOpcoesGerador(ev.Gerador.Opcoes);
  if (!ev.GerarXML())
    throw EOvNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") +
                          ev.Gerador.ListaDeAlertas.join(QStringLiteral("\r\n")));
  const QString gerado = ev.Gerador.ArquivoFormatoXML;

  // The trailing space keeps the search from matching other tags that start alike. For
  // "<envEvento>H<evento >A</evento></envEvento>" the header becomes "<envEvento>H" and the events
  // text "<evento >A</evento>". The closing envelope tag is cut off here and put back after
  // signing.
  const int inicio = int(gerado.indexOf(QStringLiteral("<evento ")));
  const QString cabecalho = inicio < 0 ? gerado : gerado.left(inicio);
  QString eventos = inicio < 0 ? QString() : gerado.mid(inicio);
  eventos.chop(eventos.size() - eventos.lastIndexOf(QStringLiteral("</envEvento>")));

  // Each event is signed over its UTF-8 bytes, and the message keeps the signed bytes as they
  // are: a text decoded again and re-encoded would no longer match its digest.
  QByteArray assinados;
  for (const QString& evento : PartirEventos(eventos)) {
    AssinarDadosMsg(evento.toUtf8(), QStringLiteral("evento"), QStringLiteral("infEvento"),
                    QStringLiteral("Falha ao assinar o Envio de Evento "));
    // AssinarDadosMsg leaves its result in DadosMsg, which serves as a work buffer in this loop.
    // It must be taken before the next event overwrites it.
    QByteArray assinado = DadosMsg;
    // Only the first event keeps an XML declaration: the message has one.
    if (!assinados.isEmpty()) assinado = SemDeclaracaoXML(assinado);
    assinados += assinado;
  }
  const QByteArray cab = cabecalho.toUtf8();
  // An XML declaration may stand only at the very start of a document, so the header goes in just
  // after it: declaration, envelope opening, signed events, envelope closing. The 2 skips the
  // characters "?>".
  const qsizetype fimDecl = assinados.indexOf("?>");
  if (fimDecl >= 0)
    DadosMsg = assinados.left(fimDecl + 2) + cab + assinados.mid(fimDecl + 2) + "</envEvento>";
  else
    DadosMsg = cab + assinados + "</envEvento>";

  Msg.clear();
  bool ok = false;
  double versao = VersaoServico.toDouble(&ok);
  if (!ok) versao = 0;
  TOvNFe& nfe = *OvNFe();
  // One event without a schema is enough to refuse the batch. The validator is then not called,
  // Msg is still empty from the clear above, and the fixed text explains the failure.
  const bool semEsquema = esquemas.isEmpty() || esquemas.contains(schErro);
  if (semEsquema || !nfe.SSL().Validar(DadosMsg, nfe.GerarNomeArqSchema(Layout(), versao), Msg)) {
    if (Msg.isEmpty() && semEsquema) Msg = QStringLiteral("Schema do Evento não foi definido");
    throw EOvNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + Msg);
  }

  // Each detail against the schema of its own event type.
  const QStringList partes = PartirEventos(eventos);
  for (int i = 0; i < partes.size() && i < esquemas.size(); ++i) {
    // The detail is validated as a document of its own, so it is wrapped again in a detEvento that
    // declares the namespace itself instead of relying on an enclosing element.
    const QString detalhe = QStringLiteral("<detEvento versao=\"") + VersaoServico +
                            QStringLiteral("\" xmlns=\"") + NFeXml::NamespaceNFe() + QStringLiteral("\">") +
                            ExtrairConteudoTag(partes.at(i), QStringLiteral("detEvento"), false, false) +
                            QStringLiteral("</detEvento>");
    if (!nfe.SSL().Validar(detalhe.toUtf8(), nfe.GerarNomeArqSchemaEvento(esquemas.at(i), versao), Msg))
      throw EOvNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
  }

  // The Ids exist only in the generated copy. TratarResposta needs them in the caller's events to
  // name the processed-event files.
  for (int i = 0; i < FEvento->Evento.Count() && i < ev.Evento.Count(); ++i)
    FEvento->Evento.Items(i)->InfEvento.id = ev.Evento.Items(i)->InfEvento.id;
}

void TNFeEnvEvento::GravarEnvio() {
  if (ArqEnv.isEmpty()) return;
  const QString prefixo = PrefixoArquivo();
  // FCNPJ and FIE come from DefinirURL, which must have run before. The bare message and the SOAP
  // envelope are saved under separate settings, so either can be written without the other.
  const QString pasta = GerarPathEvento(FCNPJ, FIE);
  if (ConfiguracoesNFe()->Geral().Salvar)
    OvNFe()->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), DadosMsg, pasta);
  if (ConfiguracoesNFe()->WebServices().Salvar)
    OvNFe()->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral("-soap.xml"), EnvelopeSoap, pasta);
}

void TNFeEnvEvento::GravarResposta() {
  if (ArqResp.isEmpty()) return;
  const QString prefixo = PrefixoArquivo();
  const QString pasta = GerarPathEvento(FCNPJ, FIE);
  if (ConfiguracoesNFe()->Geral().Salvar)
    OvNFe()->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), RetWS, pasta);
  if (ConfiguracoesNFe()->WebServices().Salvar)
    OvNFe()->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral("-soap.xml"), RetornoWS, pasta);
}

QString TNFeEnvEvento::MontarProcEvento(int I, int J) const {
  const QString versao = OvNFe()->LerVersaoDeParams(LayNFeEvento);
  TLeitor env;
  env.Arquivo = QString::fromUtf8(DadosMsg);
  const QString infEvento = env.rExtrai(1, QStringLiteral("infEvento"), {}, I);
  const QString signedInfo = env.rExtrai(1, QStringLiteral("SignedInfo"), {}, I);
  const QString signatureValue = env.rExtrai(1, QStringLiteral("SignatureValue"), {}, I);
  const QString keyInfo = env.rExtrai(1, QStringLiteral("KeyInfo"), {}, I);
  TLeitor ret;
  ret.Arquivo = QString::fromUtf8(RetWS);
  const QString resposta = ret.rExtrai(1, QStringLiteral("infEvento"), {}, J);
  return QStringLiteral("<procEventoNFe versao=\"") + versao + QStringLiteral("\" xmlns=\"") +
         NFeXml::NamespaceNFe() + QStringLiteral("\"><evento versao=\"") + versao + QStringLiteral("\">") +
         infEvento + QStringLiteral("<Signature xmlns=\"") + NFeXml::NamespaceDSig() + QStringLiteral("\">") +
         signedInfo + signatureValue + keyInfo + QStringLiteral("</Signature></evento><retEvento versao=\"") +
         versao + QStringLiteral("\">") + resposta + QStringLiteral("</retEvento></procEventoNFe>");
}

void CopiarRespostaDoEvento(const TRetInfEvento& resposta, TRetInfEvento& parte) {
  // XML and NomeArquivo are left out on purpose of this copy: TratarResposta sets them once it has
  // built the processed event.
  parte.tpAmb = resposta.tpAmb;
  parte.nProt = resposta.nProt;
  parte.dhRegEvento = resposta.dhRegEvento;
  parte.cStat = resposta.cStat;
  parte.xMotivo = resposta.xMotivo;
}

QString TNFeEnvEvento::TipoNoRegistro(const TInfEvento& e) {
  // Reserving and removing both get the kind from here. If the two built it differently, an
  // answered event would stay listed and block later sends.
  return TEnviosSemResposta::TipoEvento(TpEventoParaCodigo(e.tpEvento), e.nSeqEvento);
}

void TNFeEnvEvento::TransmitirEnvelope() {
  // Recorded before the request leaves; an event already recorded (sent without an answer, maybe
  // by another process) is not sent again blindly.
  if (!FTransmitido && FEvento) {
    // The flag limits the reservation to the first pass. A repeated transmission within the same
    // call would otherwise find its own entries and take them for another send.
    QList<TEnvioSemResposta> envios;
    for (int i = 0; i < FEvento->Evento.Count(); ++i) {
      const TInfEvento& e = FEvento->Evento.Items(i)->InfEvento;
      envios << TEnvioSemResposta{
          ExtrairAlgarismos(e.chNFe), TipoNoRegistro(e), QString::number(idLote), {}, {}};
    }
    const QList<TEnvioSemResposta> ja =
        TEnviosSemResposta(ConfiguracoesNFe()->Arquivos().PathSalvar()).Reservar(envios);
    // One event already listed stops the whole batch, and Reservar has then added none of the
    // others.
    if (!ja.isEmpty())
      throw EOvNFeException(
          QStringLiteral("Envio cancelado: o evento %1 da chave %2 já foi enviado e sua situação "
                         "ainda é desconhecida. Consulte a situação da chave antes de enviá-lo "
                         "novamente.")
              .arg(ja.first().Tipo, ja.first().Chave));
    // Set only after Reservar has succeeded, so Transmitido() stays false when the record refuses
    // or cannot be written. If the transmission below fails, the entries remain listed.
    FTransmitido = true;
  }
  TNFeWebService::TransmitirEnvelope();
}

bool TNFeEnvEvento::TratarResposta() {
  FEvento->idLote = idLote;
  ExtrairRetWS({QStringLiteral("nfeRecepcaoEventoResult"), QStringLiteral("nfeRecepcaoEventoNFResult"),
                QStringLiteral("nfeResultMsg")});
  ExigirResposta();
  TRetEventoNFe& r = *FEventoRetorno;
  r.Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(r.LerXml(), QStringLiteral("retEnvEvento"), r.Leitor.UltimoErro);
  cStat = r.cStat;
  xMotivo = r.xMotivo;
  TpAmb = r.tpAmb;
  Msg = xMotivo;
  TEnviosSemResposta registro(ConfiguracoesNFe()->Arquivos().PathSalvar());
  // Only 128 lets the individual events be examined. With another positive status the entries are
  // removed, so the events can be sent again; a status of zero settles nothing and leaves them
  // listed.
  if (cStat != 128) {
    // The batch of events was refused: nothing of it was registered.
    if (cStat > 0)
      for (int i = 0; FEvento && i < FEvento->Evento.Count(); ++i) {
        const TInfEvento& e = FEvento->Evento.Items(i)->InfEvento;
        registro.Remover(ExtrairAlgarismos(e.chNFe), TipoNoRegistro(e));
      }
    return false;
  }

  // Each event gets the answer of its own key, type and sequence; an answer is used once.
  QSet<int> usados;
  for (int i = 0; i < FEvento->Evento.Count(); ++i) {
    TInfEventoCollectionItem& item = *FEvento->Evento.Items(i);
    const TInfEvento& e = item.InfEvento;
    int j = -1;
    // The first pass wants key, type and sequence to match. With two events of one key and type,
    // sequences 1 and 2, answered in the order 2, 1, event 0 takes answer 1 and event 1 takes
    // answer 0.
    for (int k = 0; k < r.retEvento.Count() && j < 0; ++k) {
      const TRetInfEvento& a = r.retEvento.Items(k)->RetInfEvento;
      if (!usados.contains(k) && a.chNFe == e.chNFe && a.tpEvento == e.tpEvento &&
          a.nSeqEvento == e.nSeqEvento)
        j = k;
    }
    // Runs only when the exact match failed: the first unused answer with the same key is
    // accepted, whatever its type and sequence.
    for (int k = 0; k < r.retEvento.Count() && j < 0; ++k)
      if (!usados.contains(k) && r.retEvento.Items(k)->RetInfEvento.chNFe == e.chNFe) j = k;
    // An event without an answer keeps its entry in the record, since its outcome is still
    // unknown.
    if (j < 0) continue;
    usados.insert(j);
    TRetInfEvento& a = r.retEvento.Items(j)->RetInfEvento;
    TRetInfEvento& parte = item.RetInfEvento;
    CopiarRespostaDoEvento(a, parte);
    // A refusal settles the outcome as well as an acceptance does, so a positive status is enough.
    if (a.cStat > 0) registro.Remover(ExtrairAlgarismos(e.chNFe), TipoNoRegistro(e));
    QString texto;
    // Only these three statuses yield a processed event. With another status the text stays empty
    // and no file is written.
    if (a.cStat == 135 || a.cStat == 136 || a.cStat == 155) {
      texto = MontarProcEvento(i + 1, j + 1);
      if (ConfiguracoesNFe()->Arquivos().Salvar) {
        // The digits of the Id are type, key and sequence, 6 + 44 + 2 = 52, so events of one key
        // get different names.
        const QString nome = ExtrairAlgarismos(e.id) + QStringLiteral("-procEventoNFe.xml");
        const QString pasta = GerarPathEvento(e.CNPJ, e.detEvento.IE);
        OvNFe()->Gravar(nome, texto.toUtf8(), pasta);
        a.NomeArquivo = ComBarraFinal(pasta) + nome;
        parte.NomeArquivo = a.NomeArquivo;
      }
      // Done after saving: the file keeps the text as assembled, with the signed content
      // unchanged, and only the copies in memory have their entities converted.
      texto = ConverterEntidadesXML(texto.toUtf8(), true, true);
    }
    a.XML = texto;
    parte.XML = texto;
  }
  // True means that the batch was processed, not that its events were accepted; each event's own
  // status tells that.
  return true;
}

QString TNFeEnvEvento::TextoDoResultado() {
  const TRetEventoNFe& r = *FEventoRetorno;
  // The arg overload with several strings replaces the places in one pass, so a "%1" inside the
  // authority's text is not taken for a place.
  QString t =
      QStringLiteral(
          "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
          "Status Descrição: %5 \r\n")
          .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo);
  if (r.retEvento.Count() > 0) {
    // Only the time of the first answer is shown, and a zero date prints as empty text.
    const TDateTime d = r.retEvento.Items(0)->RetInfEvento.dhRegEvento;
    t += QStringLiteral("Recebimento: %1 \r\n").arg(d.value() == 0 ? QString() : DataHoraParaTexto(d));
  }
  return t;
}
