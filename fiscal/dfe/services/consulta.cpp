// Status of one access key: request, answer, and the loaded note with that key brought up to
// date (protocol, processed-note XML, combined note-and-events document, saved files).
#include "fiscal/dfe/services/consulta.h"

#include <QFileInfo>

#include "fiscal/dfe/messages/pedidosconsulta.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// The key is unknown to the authority: a send of it never arrived.
constexpr int kNaoConstaNaBase = 217;

}  // namespace

// Asks the reader for block 1, 2, 3 and so on until one comes back empty, so an answer without
// events gives an empty list. Each event is parsed from its own text, which keeps equal tags of
// neighbouring events apart.
void LerEventosDaResposta(const QString& resposta, TRetEventoNFeCollection& eventos) {
  eventos.Clear();
  TLeitor leitor;
  leitor.Arquivo = resposta;
  for (int n = 1;; ++n) {
    const QString texto = leitor.rExtrai(1, QStringLiteral("procEventoNFe"), QString(), n);
    if (texto.isEmpty()) break;
    TRetEventoNFe& evento = eventos.New()->RetEventoNFe;
    evento.Leitor.Arquivo = texto;
    evento.XML = texto;
    evento.LerXml();
  }
}

TNFeConsulta::TNFeConsulta(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {
  TNFeConsulta::Clear();
}

// Resets the answer but leaves FNFeChave, so a key set earlier survives. The base class goes
// first, so the status, layout and file name parts assigned here are the ones that stand.
void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeConsulta;
  FPLayout = LayNfeConsulta;
  ArqEnv = QStringLiteral("ped-sit");
  ArqResp = QStringLiteral("sit");
  verAplic.clear();
  cStat = 0;
  XMotivo.clear();
  Protocolo.clear();
  DhRecbto = TDateTime();
  versao.clear();
  RetNFeDFe.clear();
  if (FPConfiguracoesNFe) {
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
  protNFe = TProcNFe();
  retCancNFe = TRetCancNFe();
  procEventoNFe.Clear();
}

void TNFeConsulta::SetNFeChave(const QString& AValue) {
  // Compares with the stored digits. An empty value on an object that has no key yet also returns
  // here, without raising.
  if (AValue == FNFeChave) return;
  const QString digitos = ExtrairAlgarismos(AValue);
  // Only the digits are checked, so "NFe" followed by a valid key is accepted and stored without
  // the prefix. An invalid value raises before the assignment and leaves the previous key in
  // place.
  if (!ChaveAcessoConfere(digitos))
    throw EOvNFeException(QStringLiteral("Chave \"") + AValue + QStringLiteral("\" inválida."));
  FNFeChave = digitos;
}

void TNFeConsulta::DefinirURL() {
  bool ok = false;
  // Model and state come from the key and not from the settings: a key that begins with 35 starts
  // the lookup from state 35 even when another state is configured.
  const TfisModeloDF modelo = CodigoParaModeloDF(ok, ModeloDaChave(FNFeChave));
  cUF = UFDaChave(FNFeChave);
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  // The first loaded note decides the environment, whether or not it is the one with this key; the
  // settings count only when no note is loaded.
  TpAmb = FNotasFiscais && FNotasFiscais->Count() > 0 ? FNotasFiscais->Items(0)->NFe().Ide.tpAmb
                                                      : c.WebServices().Ambiente;
  LerServicoDoModelo(modelo, UFParaFormaEmissao(cUF), TpAmb, VersaoDFParaNumero(c.Geral().VersaoDF()));
}

void TNFeConsulta::DefinirServicoEAction() {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  const QString prefixo = NameSpaceWSDL();
  if (c.Geral().VersaoDF() >= ve400) {
    // From layout 4.00 on, values already present are kept. The action is derived from the service
    // name, so the name must be settled first.
    if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeConsultaProtocolo4");
    if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeConsultaNF");
    return;
  }
  bool ok = false;
  const TfisModeloDF modelo = CodigoParaModeloDF(ok, ModeloDaChave(FNFeChave));
  // All four conditions must hold for the older name: configured state 29, model moNFe, layout
  // 3.10 and normal emission. The same state under another form of emission gets NfeConsulta2.
  if (c.WebServices().UFCodigo() == 29 && modelo == moNFe && c.Geral().VersaoDF() == ve310 &&
      c.Geral().FormaEmissao == teNormal)
    Servico = prefixo + QStringLiteral("NfeConsulta");
  else
    Servico = prefixo + QStringLiteral("NfeConsulta2");
  SoapAction = Servico;
}

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe pedido;
  ConfigurarOpcoesGerador(pedido.Gerador.Opcoes);
  // TpAmb is the environment picked in DefinirURL, so that method must run before the request is
  // built.
  pedido.tpAmb = TpAmb;
  pedido.chNFe = FNFeChave;
  pedido.Versao = VersaoServico;
  pedido.GerarXML();
  DadosMsg = pedido.Gerador.ArquivoFormatoXML.toUtf8();
}

QString TNFeConsulta::ElementoUFSoap() {
  return QStringLiteral("<cUF>") + QString::number(UFDaChave(FNFeChave)) + QStringLiteral("</cUF>");
}

QString TNFeConsulta::PrefixoArquivo() { return FNFeChave.trimmed(); }

// Settles which protocol, date and message stand for the key. A cancellation block goes first,
// cancellation events overwrite it, and the authorisation counts only when neither was found. With
// an authorisation and one cancellation event, Protocolo ends with the event's number while
// protNFe still holds the authorisation's.
void TNFeConsulta::CopiarResposta(const TRetConsSitNFe& ret, const TRetEventoNFeCollection& eventos,
                                  bool& cancelamento) {
  versao = ret.versao;
  TpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cStat = ret.cStat;
  XMotivo = ret.xMotivo;
  cUF = ret.cUF;
  Msg = XMotivo;
  cancelamento = false;

  // A status above zero is what marks the cancellation block as filled in.
  if (ret.retCancNFe.cStat > 0) {
    retCancNFe = ret.retCancNFe;
    Protocolo = ret.retCancNFe.nProt;
    DhRecbto = ret.retCancNFe.dhRecbto;
    Msg = ret.xMotivo;
    cancelamento = true;
  }

  const TProcNFe& p = ret.protNFe;
  protNFe.PathNFe = p.PathNFe;
  protNFe.PathRetConsReciNFe = p.PathRetConsReciNFe;
  protNFe.PathRetConsSitNFe = p.PathRetConsSitNFe;
  protNFe.tpAmb = p.tpAmb;
  protNFe.verAplic = p.verAplic;
  protNFe.chNFe = p.chNFe;
  protNFe.dhRecbto = p.dhRecbto;
  protNFe.nProt = p.nProt;
  protNFe.digVal = p.digVal;
  protNFe.cStat = p.cStat;
  protNFe.xMotivo = p.xMotivo;
  protNFe.Versao = p.Versao;
  protNFe.cMsg = p.cMsg;
  protNFe.xMsg = p.xMsg;

  if (eventos.Count() > 0) {
    procEventoNFe = eventos;
    // The state of the note follows the last cancellation among the events' answers.
    for (int i = 0; i < procEventoNFe.Count(); ++i) {
      const TRetEventoNFe& evento = procEventoNFe.Items(i)->RetEventoNFe;
      for (int j = 0; j < evento.retEvento.Count(); ++j) {
        const TRetInfEvento& item = evento.retEvento.Items(j)->RetInfEvento;
        // Each match overwrites the one before, so with two cancellations the number and date of
        // the second in document order remain. Other kinds of event leave these fields alone.
        if (item.tpEvento == teCancelamento || item.tpEvento == teCancSubst) {
          Protocolo = item.nProt;
          DhRecbto = item.dhRegEvento;
          Msg = item.xMotivo;
          cancelamento = true;
        }
      }
    }
  }

  // Without a protocol number the three fields keep what they had, so a rejected query still shows
  // the XMotivo already put in Msg.
  if (!cancelamento && !p.nProt.isEmpty()) {
    Protocolo = p.nProt;
    DhRecbto = p.dhRecbto;
    Msg = p.xMotivo;
  }
}

// Finds the note by key, decides whether the answer may change it, checks and builds the new XML,
// and only then fills the note and writes files. It relies on CopiarResposta having set Protocolo,
// DhRecbto and versao.
void TNFeConsulta::AtualizarNota(const TRetConsSitNFe& ret, bool resultado) {
  if (!FNotasFiscais) return;
  NotaFiscal* nota = nullptr;
  for (int i = 0; i < FNotasFiscais->Count() && !nota; ++i)
    if (FNotasFiscais->Items(i)->NumID() == FNFeChave) nota = FNotasFiscais->Items(i);
  // Without a matching note nothing is changed or saved, and RetNFeDFe is not built either.
  if (!nota) return;

  TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  const bool cancelada = TOvNFe::CstatCancelada(ret.cStat);
  const bool atualizarCancelado = c.Geral().AtualizarXMLCancelado;
  // A cancelled answer only rebuilds the note when the settings ask for it.
  const bool atualizar = (!ret.XMLprotNFe.isEmpty() || TOvNFe::CstatProcessado(ret.protNFe.cStat)) &&
                         !(cancelada && !atualizarCancelado);

  TNFe& nfe = nota->NFe();
  // A processed note is built only around the signed note that the protocol authorises: a
  // signed note whose digest differs refuses the answer; an unsigned note takes the protocol's
  // fields but is not wrapped (it is not the document authorised).
  const bool assinada = !nfe.signature.DigestValue.trimmed().isEmpty();
  // When the protocol carries no key, the key that was asked is used. An exception here comes
  // before the first write to the note, which therefore stays as it was loaded.
  if (atualizar && assinada)
    ConferirProtocolo(*nota, ret.protNFe.cStat, ret.protNFe.chNFe.isEmpty() ? FNFeChave : ret.protNFe.chNFe,
                      ret.protNFe.nProt, ret.protNFe.digVal, c.Geral().ValidarDigest);
  // Starts equal to atualizar and is narrowed below: an unsigned note that takes a protocol is not
  // saved.
  bool gravar = atualizar;
  // The processed note is built before the note takes anything of the answer.
  const bool montar = atualizar && !(cancelada && atualizarCancelado) && assinada;
  const QByteArray nfeProc =
      montar ? MontarNFeProc(*this, *nota, nota->XMLOriginal(), ret.XMLprotNFe,
                             ret.protNFe.Versao.isEmpty() ? VersaoServico : ret.protNFe.Versao)
             : QByteArray();

  TProcNFe& prot = nfe.procNFe;
  // Set on any matching note, even when atualizar is false: a cancelled answer with the setting
  // off changes this status and nothing else in the note. The protocol branch below replaces it
  // with the protocol's own status.
  prot.cStat = ret.cStat;
  if (atualizar && cancelada && atualizarCancelado) {
    prot.tpAmb = ret.tpAmb;
    prot.verAplic = ret.verAplic;
    prot.chNFe = ret.chNfe;
    prot.cStat = ret.cStat;
    prot.xMotivo = ret.xMotivo;
    // These come from the members, not from ret, because CopiarResposta has already chosen the
    // cancellation's date and number, be it from the block or from an event.
    prot.dhRecbto = DhRecbto;
    prot.nProt = Protocolo;
    prot.digVal = ret.protNFe.digVal;
    prot.Versao = ret.protNFe.Versao;
    nota->GerarXML();
  } else if (atualizar) {
    const TProcNFe& r = ret.protNFe;
    prot.tpAmb = r.tpAmb;
    prot.verAplic = r.verAplic;
    prot.chNFe = r.chNFe;
    prot.dhRecbto = r.dhRecbto;
    prot.dhRecbtoFuso = r.dhRecbtoFuso;
    prot.nProt = r.nProt;
    prot.digVal = r.digVal;
    prot.cStat = r.cStat;
    prot.xMotivo = r.xMotivo;
    prot.Versao = r.Versao;
    prot.cMsg = r.cMsg;
    prot.xMsg = r.xMsg;
    gravar = assinada;
    if (assinada) nota->SetXMLOriginal(nfeProc);
  }

  RetNFeDFe.clear();
  // Works on the raw bytes of the answer, so the signed events are copied without being parsed and
  // written again. The cut runs from the first event to the closing retConsSitNFe, or to the end
  // when that tag is absent.
  const qsizetype inicioEventos = RetWS.indexOf("<procEventoNFe");
  if (inicioEventos >= 0) {
    const qsizetype fim = RetWS.indexOf("</retConsSitNFe", inicioEventos);
    const QByteArray eventos = RetWS.mid(inicioEventos, fim < 0 ? -1 : fim - inicioEventos);
    // Read after the update above, so a newly wrapped note brings its protocol along. Only the
    // content of nfeProc is taken, since procNFe becomes its container.
    const QString textoNota =
        ExtrairConteudoTag(QString::fromUtf8(nota->XMLOriginal()), QStringLiteral("nfeProc"));
    const QString v = NFeXml::Atributo(QStringLiteral("versao"), versao);
    // The copied events keep their own procEventoNFe tags inside an outer element of the same
    // name.
    RetNFeDFe = ComDeclaracaoUTF8((QStringLiteral("<NFeDFe><procNFe ") + v + QLatin1Char('>') + textoNota +
                                   QStringLiteral("</procNFe><procEventoNFe ") + v + QLatin1Char('>'))
                                      .toUtf8() +
                                  eventos + "</procEventoNFe></NFeDFe>");
  }

  // Three conditions for writing: a processed or cancelled status, saving turned on, and a note
  // whose XML may be replaced. RetNFeDFe is ready by now, so callers can read it even when no file
  // is written.
  if (!(resultado && c.Arquivos().Salvar && gravar)) return;
  const TDateTime data = c.Arquivos().EmissaoPathNFe ? nfe.Ide.dEmi : TDateTime::Now();
  const QString pasta =
      ComBarraFinal(c.Arquivos().GetPathNFe(data, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo));
  if (!RetNFeDFe.isEmpty()) OvNFe()->Gravar(FNFeChave + QStringLiteral("-NFeDFe.xml"), RetNFeDFe, pasta);
  // Over its own file, and under its computed name when that differs.
  if (!nota->NomeArq().isEmpty() && QFileInfo::exists(nota->NomeArq()))
    OvNFe()->Gravar(nota->NomeArq(), nota->XMLOriginal());
  if (nota->NomeArq() != nota->CalcularNomeArquivoCompleto()) nota->GravarXML();
}

bool TNFeConsulta::SituacaoConhecida() const {
  // Wider than the result of TratarResposta: status 217 settles an earlier send here, yet the
  // query itself returns false for it.
  return TOvNFe::CstatProcessado(cStat) || TOvNFe::CstatCancelada(cStat) || cStat == kNaoConstaNaBase;
}

// Each step feeds the next: the result element is extracted, required and parsed, its fields are
// copied, and the note is updated from both the parsed answer and the raw bytes. An exception at
// any step skips those after it.
bool TNFeConsulta::TratarResposta() {
  ExtrairRetWS({QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
                QStringLiteral("nfeResultMsg")});
  ExigirResposta();
  TRetConsSitNFe ret;
  ret.Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(ret.LerXml(), QStringLiteral("retConsSitNFe"), ret.Leitor.UltimoErro);
  TRetEventoNFeCollection eventos;
  if (ret.cStat > 0) LerEventosDaResposta(ret.Leitor.Arquivo, eventos);
  bool cancelamento = false;
  CopiarResposta(ret, eventos, cancelamento);
  const bool resultado = TOvNFe::CstatProcessado(ret.cStat) || TOvNFe::CstatCancelada(ret.cStat);
  AtualizarNota(ret, resultado);
  // The outcome of an earlier send of the key is known now, and so is that of every event shown.
  TEnviosSemResposta registro(FPConfiguracoesNFe->Arquivos().PathSalvar());
  // Reached only after the note was updated, so an answer refused there leaves the record of the
  // unanswered send in place.
  if (SituacaoConhecida()) registro.Remover(FNFeChave, TEnviosSemResposta::TipoNFe());
  for (int i = 0; i < procEventoNFe.Count(); ++i) {
    const TRetEventoNFe& evento = procEventoNFe.Items(i)->RetEventoNFe;
    for (int j = 0; j < evento.retEvento.Count(); ++j) {
      const TRetInfEvento& item = evento.retEvento.Items(j)->RetInfEvento;
      // Entries are told apart by event code and sequence number, so an event with sequence 2 does
      // not remove the entry for sequence 1.
      registro.Remover(FNFeChave,
                       TEnviosSemResposta::TipoEvento(TpEventoParaCodigo(item.tpEvento), item.nSeqEvento));
    }
  }
  return resultado;
}

QString TNFeConsulta::TextoDoResultado() {
  // The first call fills markers 1 to 9 and the second takes the lowest two left, %10 and %11. A
  // new field must keep the numbers and the two argument lists in step.
  return QStringLiteral(
             "Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\nStatus "
             "Código: "
             "%5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\nRecebimento: %9 \r\nProtocolo: "
             "%10 "
             "\r\nDigest Value: %11 \r\n")
      .arg(versao, FNFeChave, TipoAmbienteParaCodigo(TpAmb), verAplic, QString::number(cStat), XMotivo,
           UFDoCodigoIBGE(cUF), FNFeChave, DataHoraParaTexto(DhRecbto))
      .arg(Protocolo, protNFe.digVal);
}
