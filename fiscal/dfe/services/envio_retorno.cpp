// Receipt queries: the waiting one that writes protocols and processed notes into the note
// list, and the single one that leaves the notes alone.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <memory>

#include "fiscal/dfe/messages/pedidosconsulta.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/nfe/documentoxml.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// XMLprot carries the protocol element as text next to the parsed fields, because MontarNFeProc
// reads its values again from that text and embeds it in the processed note.
void CopiarProtocolo(const TProtDFeCollectionItem& i, TProtocoloNota& p) {
  p.tpAmb = i.tpAmb;
  p.verAplic = i.verAplic;
  p.chNFe = i.chDFe;
  p.dhRecbto = i.dhRecbto;
  p.dhRecbtoFuso = i.dhRecbtoFuso;
  p.nProt = i.nProt;
  p.digVal = i.digVal;
  p.cStat = i.cStat;
  p.xMotivo = i.xMotivo;
  p.cMsg = i.cMSg;
  p.xMsg = i.xMsg;
  p.XMLprot = i.XMLprotDFe;
}

// The candidate names LerResposta hands to ExtrairRetWS, built once on first use.
const QStringList& ElementosResultadoRecibo() {
  static const QStringList nomes{QStringLiteral("nfeRetAutorizacaoResult"),
                                 QStringLiteral("nfeRetAutorizacaoLoteResult"),
                                 QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")};
  return nomes;
}

}  // namespace

// ---- Protocol into a note -------------------------------------------------------------------

void ConferirProtocolo(NotaFiscal& Nota, int cStat, const QString& chNFe, const QString& nProt,
                       const QString& digVal, bool ValidarDigest) {
  // A status outside the processed ones, such as a rejection, skips every check: it may come
  // without number or digest and must still reach the note.
  if (!TOvNFe::CstatProcessado(cStat)) return;
  // Only the digits of the key are compared here; MontarNFeProc later compares the text exactly as
  // written.
  if (ExtrairAlgarismos(chNFe) != Nota.NumID())
    throw EOvNFeException(QStringLiteral("Protocolo de outra chave: ") + chNFe);
  if (nProt.trimmed().isEmpty())
    throw EOvNFeException(QStringLiteral("Protocolo sem número (chave %1)").arg(Nota.NumID()));
  // A protocol for another content than the one signed (or with no digest to tell) is not taken.
  const QString digest = Nota.NFe().signature.DigestValue.trimmed();
  if (ValidarDigest && (digVal.trimmed().isEmpty() || digest.isEmpty() || digVal.trimmed() != digest))
    throw EOvNFeException(QStringLiteral("DigestValue do documento ") + Nota.NumID() +
                          QStringLiteral(" não confere."));
}

namespace {

// The text of the first leaf element named tag of a document; empty when there is none.
QString FolhaComoEscrita(const TDocumentoXml& d, const char* tag) {
  // The name is looked up once and then compared as a number. A negative number means that no
  // element has the name, and the loop does not run.
  const int nome = d.NumeroDoNome(QLatin1String(tag));
  for (int k = 0; nome >= 0 && k < d.Quantidade(); ++k) {
    QByteArrayView t;
    if (d.Nome(k) == nome && d.TextoDaFolha(k, t)) return QString::fromUtf8(t);
  }
  return {};
}

}  // namespace

// Returns the bytes of the processed note or throws; the note itself is const and stays as it was.
// The protocol is checked first, then the document is generated, parsed again, counted and, when
// the schema is at hand, validated.
QByteArray MontarNFeProc(TNFeWebService& Servico, const NotaFiscal& Nota, const QByteArray& XMLNFe,
                         const QString& XMLprot, const QString& Versao) {
  const TConfiguracoesNFe& c = *Servico.ConfiguracoesNFe();
  // This lambda always throws, so the code after a call to it, or after a catch that calls it, can
  // rely on the condition having held: prot and d are set once their try blocks are passed.
  const auto recusar = [&](const QString& motivo) {
    throw EOvNFeException(QStringLiteral("Protocolo da nota %1 recusado: %2")
                              .arg(Nota.NumID(), TrechoParaMensagem(motivo, 200)));
  };
  // The protocol's values as written: a key with anything around its digits is not the key.
  std::shared_ptr<const TDocumentoXml> prot;
  try {
    prot = TDocumentoXml::Ler(XMLprot.toUtf8());
  } catch (const EOvException& e) {
    recusar(e.Message());
  }
  if (prot->NomeLocal(0) != QLatin1String("protNFe")) recusar(QStringLiteral("o grupo não é um protNFe"));
  // The whole text must match, so a key of 43 digits, or one with letters in front of it, is
  // refused before it is compared with the note.
  static const QRegularExpression chave(QStringLiteral("^[0-9]{44}$")), numero(QStringLiteral("^[0-9]{15}$"));
  const QString chNFe = FolhaComoEscrita(*prot, "chNFe");
  if (!chave.match(chNFe).hasMatch())
    recusar(QStringLiteral("a chave \"%1\" não tem 44 algarismos").arg(TrechoParaMensagem(chNFe)));
  if (chNFe != Nota.NumID()) recusar(QStringLiteral("a chave %1 é de outra nota").arg(chNFe));
  const QString nProt = FolhaComoEscrita(*prot, "nProt");
  if (!numero.match(nProt).hasMatch())
    recusar(
        QStringLiteral("o número do protocolo \"%1\" não tem 15 algarismos").arg(TrechoParaMensagem(nProt)));
  const QString digVal = FolhaComoEscrita(*prot, "digVal");
  // Only the note's digest is trimmed. Blanks around the protocol's digest pass ConferirProtocolo,
  // which trims both sides, but count as a difference here.
  if (c.Geral().ValidarDigest && digVal != Nota.NFe().signature.DigestValue.trimmed())
    recusar(QStringLiteral("o digest \"%1\" não é o da nota").arg(TrechoParaMensagem(digVal)));

  TProcNFe proc;
  // The processed note is built around the signed note and the protocol element; the note's
  // bytes come back unchanged from their UTF-8 text.
  proc.XML_NFe = QString::fromUtf8(SemDeclaracaoXML(XMLNFe));
  proc.XML_prot = XMLprot;
  proc.Versao = Versao;
  Servico.ConfigurarOpcoesGerador(proc.Gerador.Opcoes);
  proc.GerarXML();
  const QByteArray xml = proc.Gerador.ArquivoFormatoXML.toUtf8();

  // What is written is a processed note, or nothing.
  std::shared_ptr<const TDocumentoXml> d;
  try {
    d = TDocumentoXml::Ler(xml);
  } catch (const EOvException& e) {
    recusar(QStringLiteral("o nfeProc montado não é XML válido: ") + e.Message());
  }
  int nfes = 0, prots = 0;
  const QByteArray ns = NFeXml::NamespaceNFe().toUtf8();
  // The root and every NFe or protNFe at any depth must be in the NF-e namespace; other elements
  // are skipped. The counts must end at exactly one each, so a second protNFe nested in the
  // protocol text gives prots = 2 and is refused.
  for (int k = 0; k < d->Quantidade(); ++k) {
    const QString nome = d->NomeLocal(k);
    const bool doDocumento = nome == QLatin1String("NFe") || nome == QLatin1String("protNFe");
    if (!doDocumento && k != 0) continue;
    if (d->Namespace(k) != ns)
      recusar(QStringLiteral("o elemento <%1> está fora do namespace da NF-e").arg(nome));
    nfes += nome == QLatin1String("NFe");
    prots += nome == QLatin1String("protNFe");
  }
  if (d->NomeLocal(0) != QLatin1String("nfeProc") || nfes != 1 || prots != 1)
    recusar(QStringLiteral("o nfeProc montado não tem uma NFe e um protNFe"));
  // Version "4.00" looks for procNFe_v4.00.xsd in the schema folder. When that file does not exist
  // the validation is skipped and the structural checks above have to suffice.
  const QString esquema = ComBarraFinal(c.Arquivos().PathSchemas()) + QStringLiteral("procNFe_v") + Versao +
                          QStringLiteral(".xsd");
  QString detalhe;
  if (QFileInfo::exists(esquema) && !Servico.OvNFe()->SSL().Validar(xml, esquema, detalhe))
    recusar(QStringLiteral("o nfeProc montado não confere com o schema: ") + detalhe);
  return xml;
}

// Checks the protocol, builds the processed note, copies the protocol into the note and then
// saves, in that order. A refusal in the first two steps throws with the note unchanged, which
// lets TratarRespostaFinal go on with the next protocol. When files are written, the note in
// memory already holds the result.
void GravarProtocoloNaNota(TNFeWebService& Servico, NotaFiscal& Nota, const TProtocoloNota& Prot,
                           const QString& VersaoServico) {
  TConfiguracoesNFe& c = *Servico.ConfiguracoesNFe();
  TNFe& nfe = Nota.NFe();
  ConferirProtocolo(Nota, Prot.cStat, Prot.chNFe, Prot.nProt, Prot.digVal, c.Geral().ValidarDigest);
  // The processed note is built before the note takes anything of the protocol.
  const QByteArray nfeProc =
      TOvNFe::CstatProcessado(Prot.cStat)
          ? MontarNFeProc(Servico, Nota, Nota.XMLAssinado(), Prot.XMLprot, VersaoServico)
          : QByteArray();

  // The fields are copied for rejections too, so the note shows its latest status and reason.
  TProcNFe& p = nfe.procNFe;
  p.tpAmb = Prot.tpAmb;
  p.verAplic = Prot.verAplic;
  p.chNFe = Prot.chNFe;
  p.dhRecbto = Prot.dhRecbto;
  // The authority's offset stays with the time it wrote, so the note writes it back as received.
  p.dhRecbtoFuso = Prot.dhRecbtoFuso;
  p.nProt = Prot.nProt;
  p.digVal = Prot.digVal;
  p.cStat = Prot.cStat;
  p.xMotivo = Prot.xMotivo;
  p.cMsg = Prot.cMsg;
  p.xMsg = Prot.xMsg;

  // Without a processed status there is no nfeProc: the note keeps its XML and nothing is saved.
  if (!TOvNFe::CstatProcessado(Prot.cStat)) return;
  Nota.SetXMLOriginal(nfeProc);

  // With Salvar off the processed note stays in memory only. SalvarApenasNFeProcessadas narrows
  // saving further, to notes for which Processada() holds.
  if (!c.Arquivos().Salvar || (c.Arquivos().SalvarApenasNFeProcessadas && !Nota.Processada())) return;
  TOvNFe& ov = *Servico.OvNFe();
  // A file already known for the note is rewritten in place, so the copy without protocol does not
  // linger. If the calculated name differs from the current one, GravarXML runs as well, so one
  // call can write twice.
  if (!Nota.NomeArq().isEmpty() && QFile::exists(Nota.NomeArq()))
    ov.Gravar(Nota.NomeArq(), Nota.XMLOriginal(), {});
  if (Nota.NomeArq() != Nota.CalcularNomeArquivoCompleto()) Nota.GravarXML();
}

// ---- Shared by the two receipt queries ----------------------------------------------------

namespace {

// Servico and SoapAction are both input and output. The two older forms overwrite them, while the
// last one only fills in what is empty.
void DefinirServicoRecibo(TLayOut layout, TfisVersaoDF versao, const QString& prefixo, QString& Servico,
                          QString& SoapAction) {
  if (layout == LayNfeRetRecepcao) {
    Servico = prefixo + QStringLiteral("NfeRetRecepcao2");
    SoapAction = Servico;
  } else if (versao < ve400) {
    Servico = prefixo + QStringLiteral("NfeRetAutorizacao");
    SoapAction = Servico;
  } else {
    // Values already present win. With both empty and prefix P, the result is
    // "PNFeRetAutorizacao4" and the action "PNFeRetAutorizacao4/nfeRetAutorizacaoLote".
    if (Servico.isEmpty()) Servico = prefixo + QStringLiteral("NFeRetAutorizacao4");
    if (SoapAction.isEmpty()) SoapAction = Servico + QStringLiteral("/nfeRetAutorizacaoLote");
  }
}

}  // namespace

// ---- TNFeServicoRecibo --------------------------------------------------------------------

TNFeServicoRecibo::TNFeServicoRecibo(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeServicoLote(AOwner, ANotasFiscais) {}

TNFeServicoRecibo::~TNFeServicoRecibo() = default;

// Brings the object back to the state before a query, with the status of the calling class.
// Environment and state code start from the configuration and are replaced by the answer's values
// in LerResposta.
void TNFeServicoRecibo::LimparResposta(TStatusOvNFe status) {
  FPStatus = status;
  FPLayout = LayNfeRetRecepcao;
  ArqEnv = QStringLiteral("ped-rec");
  ArqResp = QStringLiteral("pro-rec");
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  xMsg.clear();
  cStat = 0;
  cMsg = 0;
  if (FPConfiguracoesNFe) {
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
  // A new reader for each reset, so protocols of an earlier answer cannot be taken for those of
  // the next one.
  FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeServicoRecibo::DefinirServicoEAction() {
  DefinirServicoRecibo(FPLayout, FVersaoDF, NameSpaceWSDL(), Servico, SoapAction);
}

// Builds the query for one receipt number and leaves it in DadosMsg as UTF-8, the form in which it
// is sent.
void TNFeServicoRecibo::GerarPedido(const QString& nRec) {
  TConsReciDFe cons(VersaoServico, QStringLiteral("NFe"), NameSpaceNFeAtributo());
  cons.tpAmb = FTpAmb;
  cons.nRec = nRec;
  ConfigurarOpcoesGerador(cons.Gerador.Opcoes);
  cons.GerarXML();
  DadosMsg = cons.Gerador.ArquivoFormatoXML.toUtf8();
}

// Shared by both TratarResposta methods. The public fields are filled only after the answer has
// been extracted and parsed, so they describe one whole answer. It touches no note: protocols stay
// in FNFeRetorno.
void TNFeServicoRecibo::LerResposta() {
  ExtrairRetWS(ElementosResultadoRecibo());
  ExigirResposta();
  FNFeRetorno->Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(FNFeRetorno->LerXML(), QStringLiteral("retConsReciNFe"), FNFeRetorno->Leitor.UltimoErro);
  const TRetConsReciDFe& r = *FNFeRetorno;
  versao = r.versao;
  TpAmb = r.tpAmb;
  verAplic = r.verAplic;
  cStat = r.cStat;
  cUF = r.cUF;
  xMotivo = r.xMotivo;
  cMsg = r.cMsg;
  xMsg = r.xMsg;
  Msg = xMotivo;
}

// ---- TNFeRetRecepcao ----------------------------------------------------------------------

TNFeRetRecepcao::TNFeRetRecepcao(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeServicoRecibo(AOwner, ANotasFiscais) {
  // The qualified name states which Clear runs; a virtual call in a constructor would not reach a
  // further derived class anyway.
  TNFeRetRecepcao::Clear();
}

TNFeRetRecepcao::~TNFeRetRecepcao() = default;

void TNFeRetRecepcao::Clear() {
  TNFeServicoRecibo::Clear();
  // The protocols that an earlier answer gave the notes stay with them: a later query that
  // fails or answers otherwise must not take an authorisation away.
  LimparResposta(stNFeRetRecepcao);
}

// True means the batch is still being processed (105) and Executar should ask again. It does not
// mean success.
bool TNFeRetRecepcao::TratarResposta() {
  LerResposta();
  return cStat == 105;
}

// The SSL object is shared through the owner, so the type in force before this query is put back
// for the services that use it next.
void TNFeRetRecepcao::EncerrarServico() {
  OvNFe()->SSL().SSLType = FOldSSLType;
  HeaderElement = FOldHeaderElement;
}

// Blocks the calling thread: an optional first wait, one query, then repeats while the batch is in
// processing. Returns true only for an answer 104 that leaves some note of the list confirmed.
// Failures are thrown on after the status is back to idle.
bool TNFeRetRecepcao::Executar() {
  TWebServicesConf& ws = FPConfiguracoesNFe->WebServices();
  FConsultas = 0;
  FRecusados.clear();
  OvNFe()->SetStatus(stNFeRetRecepcao);
  try {
    if (ws.AguardarConsultaRet > 0) QThread::msleep(ws.AguardarConsultaRet);
    // Milliseconds, with a floor of one second: 200 becomes 1000, 3000 stays 3000.
    const unsigned long intervalo = ws.IntervaloTentativas() <= 1000 ? 1000 : ws.IntervaloTentativas();
    ++FConsultas;
    bool processando = ExecutarUmaVez();
    int tentativas = 0;
    // The first query is not counted as an attempt: with Tentativas() at 5, up to 6 queries are
    // made and FConsultas ends at 6.
    while (processando && tentativas < ws.Tentativas()) {
      QThread::msleep(intervalo);
      ++tentativas;
      ++FConsultas;
      processando = ExecutarUmaVez();
    }
  } catch (...) {
    OvNFe()->SetStatus(stIdle);
    throw;
  }
  OvNFe()->SetStatus(stIdle);
  // Running out of attempts is no exception: cStat stays 105 and the result is false. Envia reads
  // that 105 to report the batch as still in processing.
  return cStat == 104 ? TratarRespostaFinal() : false;
}

// Spreads the protocols of a 104 answer over the notes. Refused ones are gathered in FRecusados,
// which Envia adds to its message, instead of being thrown.
bool TNFeRetRecepcao::TratarRespostaFinal() {
  const TProtDFeCollection& prots = FNFeRetorno->ProtDFe;
  if (prots.Count() > 0) {
    Msg = prots[0]->xMotivo;
    xMotivo = Msg;
  }
  // Every protocol is taken before the refused ones are reported, so that no authorisation of
  // the batch is left out of its note.
  FRecusados.clear();
  // An entry is removed only after its protocol was taken, be it an authorisation or a rejection.
  // A note whose protocol was refused stays in the record, and the next Envia asks for it by key.
  TEnviosSemResposta registro(FPConfiguracoesNFe->Arquivos().PathSalvar());
  for (int i = 0; i < prots.Count(); ++i) {
    NotaFiscal* nota = NotaDaChave(prots[i]->chDFe);
    if (!nota) {
      FRecusados << QStringLiteral("Protocolo de outra chave: ") + prots[i]->chDFe;
      continue;
    }
    TProtocoloNota p;
    CopiarProtocolo(*prots[i], p);
    try {
      GravarProtocoloNaNota(*this, *nota, p, VersaoServico);
      registro.Remover(nota->NumID(), TEnviosSemResposta::TipoNFe());
    } catch (const EOvNFeException& e) {
      FRecusados << e.Message();
    }
  }

  // The conditional chooses which of the two flags becomes true. The whole note list is scanned,
  // so a note confirmed by an earlier send also makes the result true.
  bool algumaConfirmada = false, algumaNaoConfirmada = false;
  for (int i = 0; FNotasFiscais && i < FNotasFiscais->Count(); ++i)
    (FNotasFiscais->GetItem(i)->Confirmada() ? algumaConfirmada : algumaNaoConfirmada) = true;
  // Replaces the message with one line for each unconfirmed note, such as "12->539-" and its
  // reason for note 12 with status 539. The flag can only be set when the list exists, so the loop
  // needs no null check.
  if (algumaNaoConfirmada) {
    Msg = QStringLiteral("Nota(s) não confirmadas:\r\n");
    for (int i = 0; i < FNotasFiscais->Count(); ++i) {
      NotaFiscal* n = FNotasFiscais->GetItem(i);
      if (n->Confirmada()) continue;
      Msg += QString::number(n->NFe().Ide.nNF) + QStringLiteral("->") + QString::number(n->cStat()) +
             QLatin1Char('-') + n->Msg() + QStringLiteral("\r\n");
    }
  }
  // The first protocol's status takes the place of the batch's: after a 104 whose first note was
  // authorised, cStat reads 100. Without protocols it remains 104.
  if (prots.Count() > 0) {
    ChaveNFe = prots[0]->chDFe;
    Protocolo = prots[0]->nProt;
    cStat = prots[0]->cStat;
  }
  return algumaConfirmada;
}

// All values go into a single arg call, which replaces the markers in one pass; a "%1" inside a
// text from the authority is therefore not expanded.
QString TNFeRetRecepcao::TextoDoResultado() {
  const TRetConsReciDFe& r = *FNFeRetorno;
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: "
             "%5 \r\n"
             "Status Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
      .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
           UFDoCodigoIBGE(r.cUF), QString::number(r.cMsg), r.xMsg);
}

QString TNFeRetRecepcao::PrefixoArquivo() { return Recibo(); }

// ---- TNFeRecibo ---------------------------------------------------------------------------

TNFeRecibo::TNFeRecibo(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeServicoRecibo(AOwner, ANotasFiscais) {
  TNFeRecibo::Clear();
}

TNFeRecibo::~TNFeRecibo() = default;

void TNFeRecibo::Clear() {
  TNFeServicoRecibo::Clear();
  LimparResposta(stNFeRecibo);
}

// True means processed (104) here, the opposite sense of TNFeRetRecepcao, where true asks for
// another try. The protocols are read but not written to notes.
bool TNFeRecibo::TratarResposta() {
  LerResposta();
  return cStat == 104;
}

QString TNFeRecibo::TextoDoResultado() {
  const TRetConsReciDFe& r = *FNFeRetorno;
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: "
             "%5 \r\n"
             "Status Descrição: %6 \r\nUF: %7 \r\n")
      .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
           UFDoCodigoIBGE(r.cUF));
}
