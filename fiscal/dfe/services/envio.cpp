// Batch submission: the batch's version and endpoint, the enviNFe message (optionally
// compressed), and the synchronous and asynchronous answers.
#include "fiscal/dfe/services/envio.h"

#include "fiscal/dfe/messages/pedidosconsulta.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/util/ovcompressao.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Sends a batch of notes and reads the authority's answer. The first loaded note sets the layout
// version, model and state; from these follow the endpoint, FPLayout, the service names and the
// form of the message, so they must be settled in that order. TransmitirEnvelope records the notes
// before the request leaves. TratarResposta then takes one of two paths: an asynchronous answer
// yields a receipt number for a later query, while a synchronous one brings a note's protocol,
// which is written into that note. RespostaSincrona makes this choice for both the reading and the
// file names.
QString DataHoraOuVazio(TDateTime d) { return d.value() == 0 ? QString() : DataHoraParaTexto(d); }

}  // namespace

// ---- TNFeServicoLote --------------------------------------------------------------------

TNFeServicoLote::TNFeServicoLote(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {}

// Without a note list, or with no match, the result is null; TratarResposta turns that into an
// error.
NotaFiscal* TNFeServicoLote::NotaDaChave(const QString& AChave) const {
  if (!FNotasFiscais) return nullptr;
  const QString chave = ExtrairAlgarismos(AChave);
  for (int i = 0; i < FNotasFiscais->Count(); ++i)
    if (FNotasFiscais->GetItem(i)->NumID() == chave) return FNotasFiscais->GetItem(i);
  return nullptr;
}

void TNFeServicoLote::PrepararServico() {
  // The version is settled before the base preparation because DefinirURL and
  // DefinirServicoEAction choose by it. The configured version remains when there are no notes or
  // when the first note's version is not a known one.
  FVersaoDF = FPConfiguracoesNFe->Geral().VersaoDF();
  if (FNotasFiscais && FNotasFiscais->Count() > 0) {
    bool ok = false;
    const TfisVersaoDF v = NumeroParaVersaoDF(ok, FNotasFiscais->GetItem(0)->NFe().infNFe.Versao());
    if (ok) FVersaoDF = v;
  }
  TNFeWebService::PrepararServico();
  // Set after the base step so that this choice stands: layouts before 4.00 carry the SOAP header,
  // and from 4.00 on its name is empty.
  HeaderElement = FVersaoDF < ve400 ? FOldHeaderElement : QString();
}

void TNFeServicoLote::DefinirURL() {
  const TConfiguracoesNFe& c = *FPConfiguracoesNFe;
  TfisModeloDF modelo = c.Geral().ModeloDF();
  int cUFNota = c.WebServices().UFCodigo();
  // Only the first note is looked at, so the notes of a batch must share model, state and
  // environment. Without notes the settings decide.
  if (FNotasFiscais && FNotasFiscais->Count() > 0) {
    const TNFe& nfe = FNotasFiscais->GetItem(0)->NFe();
    bool ok = false;
    const TfisModeloDF m = CodigoParaModeloDF(ok, QString::number(nfe.Ide.modelo));
    if (ok) modelo = m;
    cUFNota = nfe.Ide.cUF;
    // Stops a note made for one environment from going to the endpoint of the other.
    if (nfe.Ide.tpAmb != c.WebServices().Ambiente)
      throw EOvNFeException(
          QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                         "(Configuracoes.WebServices.Ambiente)"));
  }
  const double versao = VersaoDFParaNumero(FVersaoDF);
  FTpAmb = c.WebServices().Ambiente;
  // This choice reaches further than the lookup: DefinirServicoEAction and DefinirDadosMsg branch
  // on FPLayout, so they depend on it being set first.
  FPLayout = TOvNFe::EhAutorizacao(FVersaoDF, modelo, cUFNota) ? LayoutAutorizacao() : LayoutAntigo();
  LerServicoDoModelo(modelo, UFParaFormaEmissao(cUFNota), FTpAmb, versao);
}

// ---- TNFeRecepcao -------------------------------------------------------------------------

TNFeRecepcao::TNFeRecepcao(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeServicoLote(AOwner, ANotasFiscais) {
  // The qualified call names the version that runs, since a virtual call in a constructor does not
  // reach a derived class. It also creates the two answer readers.
  TNFeRecepcao::Clear();
}

TNFeRecepcao::~TNFeRecepcao() = default;

// Resets the answer and the sent mark. The batch number, Sincrono, Zipado and the held keys are
// not touched by this body.
void TNFeRecepcao::Clear() {
  TNFeServicoLote::Clear();
  FPStatus = stNFeRecepcao;
  FPLayout = LayNfeRecepcao;
  ArqEnv = QStringLiteral("env-lot");
  ArqResp = QStringLiteral("rec");
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  cStat = 0;
  TMed = 0;
  dhRecbto = TDateTime();
  FRecibo.clear();
  FTransmitido = false;
  if (FPConfiguracoesNFe) {
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
  // New readers, so nothing of an earlier answer shows through. RetornoAssincrono and
  // RetornoSincrono dereference these pointers without a check, so they must not be left null.
  FRetorno = std::make_unique<TretEnvNFe>();
  FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
}

// Three generations of the service: the older reception, the authorisation before 4.00, and 4.00.
// Just the last keeps a service or action already set; the first two overwrite them.
void TNFeRecepcao::DefinirServicoEAction() {
  const QString prefixo = NameSpaceWSDL();
  if (FPLayout == LayNfeRecepcao) {
    Servico = prefixo + QStringLiteral("NfeRecepcao2");
    SoapAction = Servico;
  } else if (FVersaoDF < ve400) {
    Servico = prefixo + QStringLiteral("NfeAutorizacao");
    SoapAction = Servico;
  } else {
    if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeAutorizacao4");
    if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeAutorizacaoLote");
  }
  if (Zipado) {
    // The suffix is added to the action chosen above, so this has to come after it:
    // "/nfeAutorizacaoLote" becomes "/nfeAutorizacaoLoteZIP", and before 4.00 "NfeAutorizacao"
    // becomes "NfeAutorizacaoLoteZip".
    SoapAction += FVersaoDF < ve400 ? QStringLiteral("LoteZip") : QStringLiteral("ZIP");
    BodyElement = QStringLiteral("nfeDadosMsgZip");
  } else {
    BodyElement = QStringLiteral("nfeDadosMsg");
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  QString sinc;
  if (FPLayout == LayNfeAutorizacao || FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe || FVersaoDF >= ve310)
    sinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0')) +
           QStringLiteral("</indSinc>");
  // Each note goes as its signed bytes.
  QByteArray notas;
  // The piece from "<NFe" up to its closing tag is copied without parsing, which leaves out a
  // declaration or an outer element around it. Writing the XML anew could change bytes covered by
  // the signature.
  for (NotaFiscal* n : NotasDoLote()) {
    const QByteArray& assinado = n->XMLAssinado();
    const qsizetype a = assinado.indexOf("<NFe");
    const qsizetype b = a < 0 ? -1 : assinado.indexOf("</NFe>", a);
    if (a >= 0 && b >= 0)
      notas += QByteArrayView(assinado).sliced(a, b - a);
    else
      notas += "<NFe";
    notas += "</NFe>";
  }
  DadosMsg = (QStringLiteral("<enviNFe ") + NameSpaceNFeAtributo() + QStringLiteral(" versao=\"") +
              VersaoServico + QStringLiteral("\"><idLote>") + FLote + QStringLiteral("</idLote>") + sinc)
                 .toUtf8() +
             notas + "</enviNFe>";
  // The compressed message replaces the plain one, in base64, so the limit below applies to the
  // encoded text. Base64 adds a third: 384000 compressed bytes become 512000 characters, which is
  // exactly the limit and still accepted.
  if (Zipado) DadosMsg = ComprimirTextoGZip(DadosMsg).toBase64();
  if (DadosMsg.size() > kTamanhoMaximoDados)
    GerarException(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                   QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
  // Forgets the receipt of an earlier send; otherwise PrefixoArquivo would use it to name the
  // files of this one.
  FRecibo.clear();
}

QList<NotaFiscal*> TNFeRecepcao::NotasDoLote() const {
  QList<NotaFiscal*> r;
  // The loop condition also covers a missing note list, which gives an empty batch. The pointers
  // are the list's own and are not copies of the notes.
  for (int i = 0; FNotasFiscais && i < FNotasFiscais->Count(); ++i)
    if (!Retidas.contains(FNotasFiscais->GetItem(i)->NumID())) r << FNotasFiscais->GetItem(i);
  return r;
}

void TNFeRecepcao::ReservarNotas() {
  QList<TEnvioSemResposta> envios;
  for (NotaFiscal* n : NotasDoLote())
    envios << TEnvioSemResposta{n->NumID(), TEnviosSemResposta::TipoNFe(), Lote(), QString(), {}};
  const QList<TEnvioSemResposta> ja =
      TEnviosSemResposta(FPConfiguracoesNFe->Arquivos().PathSalvar()).Reservar(envios);
  // An empty answer means that no other send holds these notes. Otherwise the send is refused,
  // naming the held keys but the batch and time of the first one only.
  if (ja.isEmpty()) return;
  QStringList chaves;
  for (const TEnvioSemResposta& e : ja) chaves << e.Chave;
  throw EOvNFeException(
      QStringLiteral(
          "Envio cancelado: a nota de chave %1 já foi enviada (lote %2, %3) e sua situação ainda é "
          "desconhecida. Consulte a situação pela chave antes de enviá-la novamente.")
          .arg(chaves.join(QStringLiteral(", ")), ja.first().Lote,
               ja.first().Quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
}

void TNFeRecepcao::TransmitirEnvelope() {
  // Recorded before the request leaves: whatever happens next, the notes are not sent blindly
  // again by this process or another one.
  if (!FTransmitido) {
    ReservarNotas();
    // Set after ReservarNotas, so a refused reservation leaves Transmitido() false. Once set, a
    // repeated transmission in the same call does not run into its own reservation.
    FTransmitido = true;
  }
  TNFeServicoLote::TransmitirEnvelope();
}

bool TNFeRecepcao::RespostaSincrona() const {
  // Sincrono is a wish; the answer is synchronous only for NFC-e or from layout 3.10 on. A model
  // 55 batch in 2.00 is read as asynchronous even with Sincrono set.
  return Sincrono && (FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe || FVersaoDF >= ve310);
}

bool TNFeRecepcao::TratarResposta() {
  ExtrairRetWS({QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
  ExigirResposta();

  if (!RespostaSincrona()) {
    FRetorno->Leitor.Arquivo = RetWSParaLeitor();
    ExigirLeitura(FRetorno->LerXml(), QStringLiteral("retEnviNFe"), FRetorno->Leitor.UltimoErro);
    versao = FRetorno->versao;
    TpAmb = FRetorno->tpAmb;
    verAplic = FRetorno->verAplic;
    cStat = FRetorno->cStat;
    xMotivo = FRetorno->xMotivo;
    dhRecbto = FRetorno->infRec.dhRecbto;
    TMed = FRetorno->infRec.tMed;
    cUF = FRetorno->cUF;
    Msg = xMotivo;
    FRecibo = FRetorno->infRec.nRec;
    // 103 means that the batch was received, not that its notes were authorised; their result
    // comes later through the receipt kept in FRecibo.
    return cStat == 103;
  }

  // The synchronous answer is read by the key-status reader.
  QString texto = RetWSParaLeitor();
  // The root element is renamed in a local copy so that the reader recognises it; RetWS keeps the
  // answer as it came.
  if (texto.contains(QLatin1String("retEnviNFe"), Qt::CaseInsensitive))
    texto.replace(QLatin1String("retEnviNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
  else if (texto.contains(QLatin1String("retConsReciNFe"), Qt::CaseInsensitive))
    texto.replace(QLatin1String("retConsReciNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
  TRetConsSitNFe& ret = *FNFeRetornoSincrono;
  ret.Leitor.Arquivo = texto;
  ExigirLeitura(ret.LerXml(), QStringLiteral("retEnviNFe"), ret.Leitor.UltimoErro);
  versao = ret.versao;
  TpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  FRecibo = ret.nRec;
  cUF = ret.cUF;
  dhRecbto = ret.dhRecbto;
  // The note's own status replaces the batch's when there is one: batch 104 with protocol 100
  // gives 100, and without a protocol it stays 104.
  cStat = ret.protNFe.cStat > 0 ? ret.protNFe.cStat : ret.cStat;
  xMotivo = !ret.protNFe.xMotivo.isEmpty() ? ret.protNFe.xMotivo : ret.xMotivo;
  Msg = xMotivo;
  // Tests ret.cStat because the field cStat may already hold the note's status. Without a
  // processed batch (104) and a protocol there is nothing to write into a note.
  if (ret.cStat != 104 || ret.protNFe.cStat == 0) return false;

  // The protocol of the batch's note: a rejection is written into it too (its outcome is known).
  NotaFiscal* nota = NotaDaChave(ret.protNFe.chNFe);
  // A protocol for a key that is not loaded, or for a note held out of this batch, must not be
  // applied to another note.
  if (!nota || Retidas.contains(nota->NumID()))
    throw EOvNFeException(QStringLiteral("Protocolo de outra chave: ") + ret.protNFe.chNFe);
  {
    TProtocoloNota p;
    p.tpAmb = ret.tpAmb;
    p.verAplic = ret.verAplic;
    p.chNFe = ret.protNFe.chNFe;
    p.dhRecbto = ret.protNFe.dhRecbto;
    p.dhRecbtoFuso = ret.protNFe.dhRecbtoFuso;
    p.nProt = ret.protNFe.nProt;
    p.digVal = ret.protNFe.digVal;
    p.cStat = ret.protNFe.cStat;
    p.xMotivo = ret.protNFe.xMotivo;
    p.cMsg = ret.protNFe.cMsg;
    p.xMsg = ret.protNFe.xMsg;
    p.XMLprot = ret.XMLprotNFe;
    GravarProtocoloNaNota(*this, *nota, p, VersaoServico);
  }
  // A rejected note returns false here although its protocol has just been written into it; false
  // therefore does not mean that the outcome is unknown.
  return TOvNFe::CstatProcessado(ret.protNFe.cStat);
}

QString TNFeRecepcao::TextoDoResultado() {
  if (Sincrono) {
    const TRetConsSitNFe& r = *FNFeRetornoSincrono;
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 "
               "\r\nStatus "
               "Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
        .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), r.verAplic, QString::number(r.protNFe.cStat),
             r.protNFe.xMotivo, UFDoCodigoIBGE(r.cUF), DataHoraOuVazio(r.dhRecbto), r.chNfe);
  }
  const TretEnvNFe& r = *FRetorno;
  // A receipt date that was not filled in prints as blank, through DataHoraOuVazio, instead of as
  // the zero date.
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\nStatus "
             "Descrição: "
             "%5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
      .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
           UFDoCodigoIBGE(r.cUF), r.infRec.nRec, DataHoraOuVazio(r.infRec.dhRecbto),
           QString::number(r.infRec.tMed));
}

// Besides returning the prefix, it sets ArqResp for synchronous answers, so it must run before
// ArqResp is used in a file name. For batch 15, a receipt gives its number with "pro-rec", and no
// receipt gives "15" with "pro-lot". The asynchronous case returns the batch number and leaves
// ArqResp alone.
QString TNFeRecepcao::PrefixoArquivo() {
  if (!RespostaSincrona()) return Lote();
  if (!Recibo().isEmpty()) {
    ArqResp = QStringLiteral("pro-rec");
    return Recibo();
  }
  ArqResp = QStringLiteral("pro-lot");
  return Lote();
}
