/*
 * Takes a sale document through the life of its NF-e: number, build, signature, file, sending, and
 * then storing the outcome, posting stock and finance, printing and e-mailing. The sale header
 * cab_ carries the state between attempts (number, key, status), and the engine's list holds the
 * one note being worked on, read as item 0. EnviaNFe first asks about an earlier key, then
 * enviaCarregada sends and aplica acts on the outcome, going to consultaChave when the answer
 * leaves doubt. The header is saved before the send and again before stock is touched, so an
 * interrupted run can be picked up from it.
 */
#include "workbench/emissaonfe.h"

#include <QDir>
#include <QFileInfo>

#include "base/excecoes.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/estoquenota.h"
#include "documents/financeironota.h"
#include "documents/parcelasnota.h"
#include "documents/venda.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovfusohorario.h"
#include "net/mail/ovmail.h"
#include "workbench/montanfe.h"
#include "workbench/rotinasbancada.h"

namespace {

// Reduces a stored key or lot to its digits, so that a prefix or punctuation does not matter:
// NFe35-12 gives 3512.
QString digitos(const QString& s) {
  QString d;
  for (QChar c : s)
    if (c.isDigit()) d += c;
  return d;
}

// The infNFe element of a note's XML (what the signature covers).
QByteArray infNFe(const QByteArray& xml) {
  // The opening tag is searched without its closing bracket because it carries attributes. The
  // result stops before the end tag, and is empty when either tag is absent.
  const qsizetype i = xml.indexOf("<infNFe");
  const qsizetype f = xml.indexOf("</infNFe>");
  return i < 0 || f < 0 ? QByteArray() : xml.mid(i, f - i);
}

// Keeps the engine's digest check on while the road runs, as the road relies on it to match a
// protocol with the XML really sent.
class TDigestLigado {
 public:
  // The destructor puts the previous setting back on each way out, early returns and exceptions
  // included. The engine must outlive this object.
  explicit TDigestLigado(TOvNFe& n) : n_(n), antes_(n.Configuracoes().Geral().ValidarDigest) {
    n_.Configuracoes().Geral().ValidarDigest = true;
  }
  ~TDigestLigado() { n_.Configuracoes().Geral().ValidarDigest = antes_; }

 private:
  TOvNFe& n_;
  bool antes_;
};

}  // namespace

// Each callback of ui is tested before it is called, so a caller may leave some unset. An unset
// Pergunta counts as the answer no.
TEmissaoNFe::TEmissaoNFe(TRQDados& dados, TOvNFe& nfe, ICamposVenda& cabecalho, TInterfaceEmissao ui)
    : dados_(dados), nfe_(nfe), cab_(cabecalho), ui_(std::move(ui)) {}

// Relogio replaces the whole calculation. Instante replaces just the instant, which is still
// converted for the state uf, so the time zone settings must be assigned before AgoraNoFuso runs.
TDateTime TEmissaoNFe::agora(const QString& uf) const {
  if (Relogio) return Relogio();
  // The offset the note will carry is the component's: its settings decide the clock too.
  FusoHorarioConf().Assign(nfe_.Configuracoes().WebServices().TimeZoneConf());
  return AgoraNoFuso(uf, Instante ? Instante() : QDateTime());
}

// Expects the bare digits of the key, as digitos returns them. EnviaNFe finds an earlier attempt
// by this name, so notes saved before sending must end up under it in PastaNFe.
QString TEmissaoNFe::arquivoNota(const QString& chave) const {
  return QDir(PastaNFe).filePath(chave + QStringLiteral("-nfe.xml"));
}

qint64 TEmissaoNFe::ReservaNumeroNFe(TRQDados& dados) {
  return dados.GeradorBanco(QStringLiteral("GEN_NFE"));
}

// Only CFOP 5929 and 6929 need a reference; 5102, for instance, passes without a query. For those
// two, one row for this sale in either table is enough, and a null value from the query means
// there is none.
bool TEmissaoNFe::NotaReferenciadaValida() {
  const QString cfop = cab_.Texto(QStringLiteral("CEFOP")).trimmed();
  if (cfop != QLatin1String("5929") && cfop != QLatin1String("6929")) return true;
  const int cod = cab_.Inteiro(QStringLiteral("CODVENDA"));
  const bool chave =
      !zun::documentos::ValorConsulta(
           dados_, QStringLiteral("select first 1 1 from NOTASREFERENCIADAS where IDNOTA = :v"), {cod})
           .isNull();
  const bool cupom = !zun::documentos::ValorConsulta(
                          dados_, QStringLiteral("select first 1 1 from CUPONSNFE where IDNFE = :v"), {cod})
                          .isNull();
  return chave || cupom;
}

// Stricter than the coupon test in NotaReferenciadaValida: a CUPONSNFE row whose NUMEROCUPOM is 0
// satisfies that one but not this. The result decides whether concluiAutorizada posts stock and
// finance.
bool CuponsReferenciados(TRQDados& dados, int codvenda) {
  return !zun::documentos::ValorConsulta(
              dados, QStringLiteral("select first 1 1 from CUPONSNFE where IDNFE = :v and NUMEROCUPOM > 0"),
              {codvenda})
              .isNull();
}

bool TEmissaoNFe::cuponsReferenciados() {
  return CuponsReferenciados(dados_, cab_.Inteiro(QStringLiteral("CODVENDA")));
}

// Builds the note with the given number without writing it to the header. An empty numero makes
// montaNota use the header's own.
bool TEmissaoNFe::MontaNFe(const QString& numero) {
  numeroMontagem_ = numero;
  const bool r = montaNota(0, nullptr);
  numeroMontagem_.clear();
  return r;
}

// Runs before the note is built, since the number goes into the XML. A number already on the
// header is kept, so a repeated attempt does not use up another; empty and 0 both count as none.
bool TEmissaoNFe::ReservaNumero() {
  const QString numero = cab_.Texto(QStringLiteral("NOTA_NUMERO")).trimmed();
  if (!numero.isEmpty() && numero != QLatin1String("0")) return true;  // reserved or typed before
  // SAIDAENTRADA 0 is a purchase, whose number normally comes from the user, so taking one
  // automatically needs a yes. Other notes are numbered without a question.
  if (cab_.Inteiro(QStringLiteral("SAIDAENTRADA")) == 0 &&
      !(ui_.Pergunta &&
        ui_.Pergunta(QStringLiteral("Sua nota é de compra.\r\n\r\nÉ necessário colocar o número da nota "
                                    "manualmente.\r\n\r\nDeseja gerar o número automaticamente?"))))
    return false;
  cab_.Definir(QStringLiteral("NOTA_NUMERO"), QString::number(ReservaNumeroNFe(dados_)));
  // Saved at once, so that the number taken stays with this document even if a later step fails.
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();
  return true;
}

// Builds the note from the current header and leaves it, unsigned, as the only item of the
// engine's list. A zero codigoNumerico means there is no earlier code to keep, and a null momento
// means the present time in the emitter's state. On false, a message has been passed to ui_ where
// the callback is set.
bool TEmissaoNFe::montaNota(int codigoNumerico, const TDateTime* momento) {
  TDadosNFe d;
  // Only the header fields named here are copied into the build data. A field newly needed from
  // the header by the checks or the builder has to be added to this list.
  for (const QString& c : {"CODVENDA",
                           "SAIDAENTRADA",
                           "TIPOCLIFORN",
                           "COD_CLI",
                           "TRANSPORTADORA",
                           "LOTE",
                           "SERIE",
                           "CEFOP",
                           "NATUREZAOPERACAO",
                           "TIPOPAGAMENTO",
                           "MODELOS",
                           "NOTA_EMISSAO_DATA",
                           "ENTRADASAIDA",
                           "HORASAIDA",
                           "DESTINO",
                           "FORMADEEMISSAO",
                           "FINALIDADEDAEMISSAO",
                           "CONSUFINAL",
                           "TIPOATENDIMENTO",
                           "JUSTIFICATIVACONTINGENCIA",
                           "MODELOFRETE",
                           "PLACAVEICULO",
                           "UFPLACA",
                           "OBSERVACOES",
                           "VII",
                           "NOTA_NUMERO"})
    d.Venda.Definir(c, cab_.Valor(c));
  CarregaDadosNFe(dados_, d);
  d.Opcoes = Opcoes;
  // Checked before the list is cleared, so a refusal here leaves the engine's current note in
  // place.
  const TFalhaDadosNFe falha = ConfereDadosNFe(d);
  if (!falha.Vazia()) {
    if (ui_.Erro) ui_.Erro(falha.Mensagem);
    if (falha.VaiParaItens && ui_.VaiParaItens) ui_.VaiParaItens();
    return false;
  }
  // This ends the life of notes loaded before: callers must copy what they need from them before
  // calling montaNota.
  nfe_.NotasFiscais().Clear();
  NotaFiscal* n = nfe_.NotasFiscais().Add();
  // The leading :: picks the free function and not the member of the same name. A number set by
  // MontaNFe goes before the header's.
  const TResultadoMontagem r =
      ::MontaNFe(d, numeroMontagem_.isEmpty() ? cab_.Texto(QStringLiteral("NOTA_NUMERO")) : numeroMontagem_,
                 momento ? *momento : agora(d.Emitente.ESTADO), codigoNumerico, n->NFe());
  if (!r.Montada()) {
    // The builder says whether its message is a warning or an error. The condition tests the very
    // callback that is then called; either way the build has failed.
    if (r.Aviso ? bool(ui_.Aviso) : bool(ui_.Erro)) (r.Aviso ? ui_.Aviso : ui_.Erro)(r.Mensagem);
    return false;
  }
  if (r.Modelo55) cab_.Definir(QStringLiteral("MODELOS"), QStringLiteral("55"));
  // A note the writer could not complete is never sent.
  try {
    n->GerarXML();
  } catch (const std::exception& e) {
    if (ui_.Erro) ui_.Erro(QString::fromUtf8(e.what()));
    return false;
  }
  // GerarXML can return normally and still leave alerts. Text that is not blank stops the note
  // just as an exception does.
  if (!n->Alertas().trimmed().isEmpty()) {
    if (ui_.Erro) ui_.Erro(n->Alertas());
    return false;
  }
  return true;
}

// Tells whether the sale still yields the saved note, by building it again with the saved time and
// numeric code; with a new time the texts would differ even for an unchanged sale. Only infNFe is
// compared, so signature and protocol play no part. When equal, the saved file is loaded back as
// item 0. The caller must not use salva afterwards, as the list has been cleared.
bool TEmissaoNFe::mesmoDocumento(NotaFiscal& salva) {
  const TDateTime momento = salva.NFe().Ide.dEmi;
  const QByteArray antes = infNFe(salva.XMLOriginal());
  const int codigo = salva.NFe().Ide.cNF;
  // Rebuilt into the list's only note, then compared with the saved text.
  const QByteArray xmlSalvo = salva.XMLOriginal();
  const QString nome = salva.NomeArq();
  if (!montaNota(codigo, &momento)) return false;
  NotaFiscal& nova = *nfe_.NotasFiscais()[0];
  const bool igual = infNFe(nova.XMLOriginal()) == antes;
  if (igual) {
    nfe_.NotasFiscais().Clear();
    nfe_.NotasFiscais().LoadFromFile(nome);
  }
  Q_UNUSED(xmlSalvo);
  return igual;
}

// Returns true only when the note ends authorised and completed. The order matters: reference
// check, instalments and number come before the build, and an earlier key is asked about before
// anything new is sent, so that one sale does not get two authorised notes.
bool TEmissaoNFe::EnviaNFe() {
  TDigestLigado digest(nfe_);
  if (!NotaReferenciadaValida()) {
    if (ui_.Aviso)
      ui_.Aviso(QStringLiteral("As notas com CFOP ") + cab_.Texto(QStringLiteral("CEFOP")).trimmed() +
                QStringLiteral(" precisam ter um Cupom ou NFe referenciados para serem validadas."));
    return false;
  }
  const int cod = cab_.Inteiro(QStringLiteral("CODVENDA"));
  // Instalments must exist before the build, so a sale without them gets its cash instalment here.
  if (!TRepositorioParcelas(dados_).TemParcelas(cod)) LancaParcelaAVista(dados_, cab_);
  if (!ReservaNumero()) return false;

  // An earlier attempt of this document may already be authorised: its key is asked first.
  const QString anterior = digitos(cab_.Texto(QStringLiteral("ARQUIVONFE")));
  // An access key has 44 digits. Without a full key and its saved file there is nothing to ask
  // about, and the note is built as new.
  if (anterior.size() == 44 && QFileInfo::exists(arquivoNota(anterior))) {
    nfe_.NotasFiscais().Clear();
    nfe_.NotasFiscais().LoadFromFile(arquivoNota(anterior));
    const int resultado = consultaChave(false);
    // 1 returns true and 0 returns false, both already stored and shown by consultaChave. Only -1
    // goes on to send again.
    if (resultado >= 0) return resultado == 1;
    // The authority does not know the key: the same signed XML again when the document has not
    // changed, else the note built again with the same numeric code.
    NotaFiscal& salva = *nfe_.NotasFiscais()[0];
    // Read before mesmoDocumento, which clears the list that holds salva.
    const int codigo = salva.NFe().Ide.cNF;
    // An unchanged sale sends the saved note. A changed one is built again with the present time,
    // since the comparison build carries the old one.
    if (!mesmoDocumento(salva) && !montaNota(codigo, nullptr)) return false;
  } else if (!montaNota(0, nullptr)) {
    return false;
  }
  return enviaCarregada();
}

// Signing comes first so that the file holds the signature. A failure in either step is shown and
// returns false, which keeps enviaCarregada from sending.
bool TEmissaoNFe::assinaEGrava(NotaFiscal& n) {
  try {
    n.Assinar();
    n.GravarXML(QString(), PastaNFe);
  } catch (const std::exception& e) {
    if (ui_.Erro) ui_.Erro(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

// Needs the note to send as item 0, either newly built or loaded from its file. An earlier status
// is reset to 0 unless it already says authorised.
bool TEmissaoNFe::enviaCarregada() {
  NotaFiscal& n = *nfe_.NotasFiscais()[0];
  if (!NotaAutorizada(cab_.Texto(QStringLiteral("STATUSNFE"))))
    cab_.Definir(QStringLiteral("STATUSNFE"), QStringLiteral("0"));
  // Saved before sent, and its key kept on the document.
  if (!assinaEGrava(n)) return false;
  const QString chave = n.NumID();
  cab_.Definir(QStringLiteral("ARQUIVONFE"), chave);
  // If the program stops during the send, the key is already stored, and the next EnviaNFe asks
  // the authority about it before sending again.
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();

  TRespostaNFe r;
  // With teDPEC as the form of emission nothing is sent here; DesfechoNFe decides from the flag.
  r.dpec = cab_.Inteiro(QStringLiteral("FORMADEEMISSAO")) == int(teDPEC);
  if (!r.dpec) {
    try {
      // An exception does not end the method. What is known of the note is gathered in r below,
      // and DesfechoNFe chooses the next step from it.
      nfe_.Enviar(digitos(cab_.Texto(QStringLiteral("LOTE"))), false, true, false);
    } catch (const std::exception& e) {
      if (ui_.LimpaResposta) ui_.LimpaResposta();
      if (ui_.Resposta) ui_.Resposta(QString::fromUtf8(e.what()));
      // Listed in the engine's record of sends without an answer: the request left and its
      // outcome is unknown.
      r.semResposta = nfe_.WebServices().SemResposta().Contem(chave, TEnviosSemResposta::TipoNFe());
      // The exception text becomes the reason only when the note has no status of its own and the
      // send is not in doubt. Otherwise the reason comes from the send service further down.
      if (!r.semResposta && n.cStat() == 0) {
        r.motivoEnvio = QString::fromUtf8(e.what());
      }
    }
  }
  r.cStat = n.cStat();
  r.xMotivo = n.Msg();
  r.chave = n.NFe().procNFe.chNFe;
  r.retornoEnvio = QString::fromUtf8(nfe_.WebServices().Enviar().RetWS);
  if (r.motivoEnvio.isEmpty()) r.motivoEnvio = nfe_.WebServices().Enviar().xMotivo;
  return aplica(r);
}

// Carries out the step chosen by DesfechoNFe. Only an authorised and completed note returns true,
// here or through consultaChave.
bool TEmissaoNFe::aplica(const TRespostaNFe& r) {
  const TDesfechoNFe d = DesfechoNFe(r);
  NotaFiscal& n = *nfe_.NotasFiscais()[0];
  switch (d.Passo) {
    case TPassoNFe::Concluir:
      // The authorisation is stored before stock and finance are posted, so a failure in the
      // posting does not lose it.
      gravaAutorizacao(n, r.cStat, r.xMotivo);
      concluiAutorizada(n);
      return true;
    case TPassoNFe::Denegada:
      // A denied note is stored like an authorised one, file included, but posts no stock or
      // finance and is not printed or mailed.
      gravaAutorizacao(n, r.cStat, r.xMotivo);
      if (ui_.Resposta) ui_.Resposta(QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo);
      if (ui_.Erro) ui_.Erro(d.Mensagem);
      return false;
    case TPassoNFe::ConsultarChave: {
      // After a send without an answer, status 217 means the note never arrived: the call returns
      // -1 and the user is asked to confirm again. When the send did get an answer, 217 is stored
      // and shown as a duplicate problem instead.
      const int resultado = consultaChave(!r.semResposta);
      if (resultado < 0 && ui_.Resposta)
        ui_.Resposta(QStringLiteral("A SEFAZ não recebeu a NFe: confirme a nota novamente para enviá-la."));
      return resultado == 1;
    }
    case TPassoNFe::NaoEnviada:
      // The header keeps the status that enviaCarregada saved before the send.
      return false;
    case TPassoNFe::Rejeitada:
      break;
  }
  // Reached by a rejected note. The status is stored before the messages and the certificate
  // screen open, so the document already shows the reason while the user reacts.
  cab_.Definir(QStringLiteral("STATUSNFE"), d.STATUSNFE);
  cab_.Definir(QStringLiteral("DESCRICAOSTATUSNFE"), d.DESCRICAOSTATUSNFE);
  // For these outcomes the header's emission date and time move to the present, in the emitter's
  // own state.
  if (d.DataEmissaoAgora) {
    const TDateTime a = agora(EmitenteDaLoja(dados_).ESTADO);
    cab_.Definir(QStringLiteral("NOTA_EMISSAO_DATA"), a.toQDate());
    cab_.Definir(QStringLiteral("NOTA_EMISSAO_HORA"), a.toQTime());
  }
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();
  if (ui_.Resposta && !d.STATUSNFE.isEmpty())
    ui_.Resposta(d.STATUSNFE + QStringLiteral(" - ") + d.DESCRICAOSTATUSNFE);
  if (d.AbreCertificado && ui_.AbreCertificado) ui_.AbreCertificado();
  if (!d.Mensagem.trimmed().isEmpty() && ui_.Erro) ui_.Erro(d.Mensagem);
  return false;
}

// 1: authorised and completed; 0: another outcome, stored and shown; -1: the authority does not
// know the key (217).
int TEmissaoNFe::consultaChave(bool duplicidade) {
  NotaFiscal& n = *nfe_.NotasFiscais()[0];
  const QString numero = cab_.Texto(QStringLiteral("NOTA_NUMERO")).trimmed();
  QString erro;
  try {
    nfe_.Consultar();
  } catch (const std::exception& e) {
    // Kept and not returned, because the note or the service may still hold a status. The text is
    // shown further down if no status is found.
    erro = QString::fromUtf8(e.what());
  }
  const TNFeConsulta& c = nfe_.WebServices().Consulta();
  // The protocol's status goes before that of the query itself. With a protocol status of 0 and a
  // query status of 217, the result is 217.
  const int status = c.protNFe.cStat != 0 ? c.protNFe.cStat : c.cStat;
  // Confirmada means the protocol was attached to this very note; with the digest check on, its
  // content matches as well. Only this branch completes the sale.
  if (n.Confirmada() && StatusAutorizado(n.cStat())) {
    gravaAutorizacao(n, n.cStat(), n.Msg());
    concluiAutorizada(n);
    return 1;
  }
  if (StatusAutorizado(status)) {
    // The authority holds the number authorised for a content that no saved XML matches: the
    // authorisation is recorded and the files kept.
    cab_.Definir(QStringLiteral("STATUSNFE"), QString::number(status));
    cab_.Definir(QStringLiteral("DESCRICAOSTATUSNFE"), c.protNFe.xMotivo);
    // The header takes the authorised key, which may differ from that of the loaded note. No stock
    // or finance is posted, since the saved content is not what was authorised.
    cab_.Definir(QStringLiteral("ARQUIVONFE"), c.protNFe.chNFe.isEmpty() ? n.NumID() : c.protNFe.chNFe);
    cab_.Definir(QStringLiteral("MODELOS"), QStringLiteral("55"));
    cab_.Definir(QStringLiteral("TIPOREGISTRO"), 0);
    if (ui_.GravaCabecalho) ui_.GravaCabecalho();
    if (ui_.Erro)
      ui_.Erro(QStringLiteral(
                   "A NF-e %1 está autorizada na SEFAZ (protocolo %2), mas nenhum XML salvo confere com ela.")
                   .arg(numero, c.protNFe.nProt));
    return 0;
  }
  if (status == 217 && !duplicidade) return -1;
  // A denied note whose protocol did not attach falls through to the general case, which stores
  // the status without writing the file.
  if (StatusDenegado(status) && n.Confirmada()) {
    gravaAutorizacao(n, status, c.protNFe.xMotivo);
    return 0;
  }
  // Takes the reason from the same source as status, so that number and text belong together.
  const QString motivo = c.protNFe.cStat != 0 ? c.protNFe.xMotivo : c.XMotivo;
  cab_.Definir(QStringLiteral("STATUSNFE"), QString::number(status));
  cab_.Definir(QStringLiteral("DESCRICAOSTATUSNFE"), motivo);
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();
  const QString texto =
      duplicidade
          ? QStringLiteral("A NFe %1 está em duplicidade: %2 - %3").arg(numero).arg(status).arg(motivo)
          : (status != 0 ? QStringLiteral("%1 - %2").arg(status).arg(motivo) : erro);
  if (ui_.Resposta) ui_.Resposta(texto);
  if (ui_.Erro && !texto.trimmed().isEmpty()) ui_.Erro(texto);
  return 0;
}

// Stores the outcome of a processed note, authorised or denied, on the header and in its file. It
// does no posting, so concluiAutorizada must follow for an authorised one.
void TEmissaoNFe::gravaAutorizacao(NotaFiscal& n, int cStat, const QString& motivo) {
  cab_.Definir(QStringLiteral("STATUSNFE"), QString::number(cStat));
  cab_.Definir(QStringLiteral("DESCRICAOSTATUSNFE"), motivo);
  cab_.Definir(QStringLiteral("ARQUIVONFE"),
               n.NFe().procNFe.chNFe.isEmpty() ? n.NumID() : n.NFe().procNFe.chNFe);
  cab_.Definir(QStringLiteral("MODELOS"), QStringLiteral("55"));
  cab_.Definir(QStringLiteral("TIPOREGISTRO"), 0);
  // The processed note over the note's file.
  try {
    // Reusing the file's own name replaces the signed note with the one that carries the protocol.
    // A failed write is only shown: the header must be saved in any case.
    n.GravarXML(QFileInfo(n.NomeArq()).fileName(), PastaNFe);
  } catch (const std::exception& e) {
    if (ui_.Resposta) ui_.Resposta(QString::fromUtf8(e.what()));
  }
  // Committed on its own first, so that an authorised note is never lost.
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();
}

// Called after gravaAutorizacao. A note with numbered coupons posts neither stock nor finance;
// printing and mail come last, when the rest has been saved.
void TEmissaoNFe::concluiAutorizada(NotaFiscal& n) {
  if (ui_.Resposta) ui_.Resposta(QString::number(n.cStat()) + QStringLiteral(" - ") + n.Msg());
  if (!cuponsReferenciados()) {
    BaixaEstoqueNota(dados_, cab_);
    LancaFinanceiroDocumento(dados_, cab_, cab_.Inteiro(QStringLiteral("TIPOPAGAMENTO")));
  }
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();
  pdfImpressaoEmail(n);
}

// Each step has its own try, so a failed PDF does not stop the printing, nor a failed print the
// e-mail. The errors are shown and not passed on, because the note is already authorised.
void TEmissaoNFe::pdfImpressaoEmail(NotaFiscal& n) {
  try {
    n.ImprimirPDF();
  } catch (const std::exception& e) {
    if (ui_.Erro) ui_.Erro(QString::fromUtf8(e.what()));
  }
  try {
    if (ui_.Imprime)
      ui_.Imprime(n);
    else
      n.Imprimir();
  } catch (const std::exception& e) {
    if (ui_.Erro) ui_.Erro(QString::fromUtf8(e.what()));
  }
  try {
    EnviaEmailNota(n);
  } catch (const std::exception& e) {
    if (ui_.Erro) ui_.Erro(QStringLiteral("E-mail msg ") + QString::fromUtf8(e.what()));
  }
}

// Writes a signed and validated note without sending it. A note already authorised is not built
// again but goes to ReimprimeAutorizada.
bool TEmissaoNFe::GeraXMLAssinado() {
  if (NotaAutorizada(cab_.Texto(QStringLiteral("STATUSNFE")))) return ReimprimeAutorizada();
  const QString anterior = digitos(cab_.Texto(QStringLiteral("ARQUIVONFE")));
  int codigo = 0;
  // Takes the numeric code out of the earlier key, so that the new file keeps it. Without a full
  // key it stays 0.
  if (anterior.size() == 44) codigo = CodigoNumericoDaChave(anterior);
  // The file must be a note the authority would take: it carries the number the send will use,
  // reserved now and kept on the document, and it is checked against the schemas before saved.
  if (!ReservaNumero()) {
    if (ui_.Erro) ui_.Erro(QStringLiteral("O XML não foi gerado: a nota precisa de um número."));
    return false;
  }
  if (!montaNota(codigo, nullptr)) return false;
  NotaFiscal& n = *nfe_.NotasFiscais()[0];
  try {
    n.Assinar();
    // Validation stands between signing and saving, so a note that fails the schemas leaves no
    // file behind.
    n.Validar();
    n.GravarXML(QString(), PastaNFe);
  } catch (const std::exception& e) {
    if (ui_.Erro) ui_.Erro(QStringLiteral("O XML não foi gerado:\r\n") + QString::fromUtf8(e.what()));
    return false;
  }
  // Also saves MODELOS, which montaNota may have set.
  if (ui_.GravaCabecalho) ui_.GravaCabecalho();
  if (ui_.Resposta) ui_.Resposta(QStringLiteral("Arquivo gerado em: ") + n.NomeArq());
  return true;
}

// Prints and mails from the stored XML, never from the sale, which may have changed since. Stock
// and finance are not touched.
bool TEmissaoNFe::ReimprimeAutorizada() {
  TDigestLigado digest(nfe_);
  const QString chave = digitos(cab_.Texto(QStringLiteral("ARQUIVONFE")));
  const QString arquivo = arquivoNota(chave);
  if (chave.size() != 44 || !QFileInfo::exists(arquivo)) {
    if (ui_.Erro)
      ui_.Erro(QStringLiteral("O XML autorizado desta nota não foi encontrado em: ") +
               QDir::toNativeSeparators(arquivo));
    return false;
  }
  nfe_.NotasFiscais().Clear();
  nfe_.NotasFiscais().LoadFromFile(arquivo);
  NotaFiscal& n = *nfe_.NotasFiscais()[0];
  if (!n.Confirmada()) {
    // The stored file lacks the protocol: the authority's goes into a new file beside it.
    try {
      nfe_.Consultar();
    } catch (const std::exception& e) {
      if (ui_.Erro) ui_.Erro(QString::fromUtf8(e.what()));
      return false;
    }
    // The query can succeed and still bring no protocol that fits the note; its status is then
    // shown and nothing is printed.
    if (!n.Confirmada()) {
      if (ui_.Erro) ui_.Erro(QStringLiteral("%1 - %2").arg(n.cStat()).arg(n.Msg()));
      return false;
    }
    n.GravarXML(chave + QStringLiteral("-procNfe.xml"), PastaNFe);
  }
  if (ui_.Resposta) ui_.Resposta(QStringLiteral("Arquivo: ") + n.NomeArq());
  pdfImpressaoEmail(n);
  return true;
}

bool TEmissaoNFe::correioConfigurado() const {
  return !Email.Host.trimmed().isEmpty() && !Email.Usuario.trimmed().isEmpty() &&
         !Email.Senha.trimmed().isEmpty();
}

// False means that host, user or password is blank, and nothing is set. True means the settings
// are complete, even when the engine has no mail component to receive them.
bool TEmissaoNFe::ConfiguraCorreio(TRQDados& dados, TOvNFe& nfe, const TConfigEmailNFe& email) {
  if (email.Host.trimmed().isEmpty() || email.Usuario.trimmed().isEmpty() || email.Senha.trimmed().isEmpty())
    return false;
  if (TOvMail* m = nfe.MAIL()) {
    m->setHost(email.Host.trimmed());
    m->setPort(email.Porta.trimmed());
    m->setUsername(email.Usuario.trimmed());
    // Passed without trimming, unlike host and user, as spaces can belong to a password.
    m->setPassword(email.Senha);
    m->setFrom(email.Usuario.trimmed());
    m->setFromName(dados.campoconfigstring(QStringLiteral("NOMEFANTASIA")));
    m->setSetSSL(email.SSL);
    m->setSetTLS(email.TLS);
    m->setCAFile(email.ArquivoCAs);
    m->setReadingConfirmation(false);
    m->setUseThread(false);
  }
  return true;
}

void TEmissaoNFe::configuraCorreio() { ConfiguraCorreio(dados_, nfe_, Email); }

// Without mail settings it returns silently, so a shop that does not use e-mail sees no message
// after each note.
void TEmissaoNFe::EnviaEmailNota(NotaFiscal& n) {
  if (!correioConfigurado()) return;
  // COD_CLI holds the code of either kind of person. TIPOCLIFORN 0 looks it up among the
  // suppliers, another value among the clients.
  const bool fornecedor = cab_.Inteiro(QStringLiteral("TIPOCLIFORN")) == 0;
  const QString sql = fornecedor ? QStringLiteral("select EMAIL from FORNECEDORES where COD_FORN = :c")
                                 : QStringLiteral("select EMAIL from CLIENTES where COD_CLI = :c");
  const int pessoa = cab_.Inteiro(QStringLiteral("COD_CLI"));
  QString para = zun::documentos::ValorConsulta(dados_, sql, {pessoa}).toString().trimmed();
  if (!EmailValido(para)) {
    if (!(ui_.Pergunta &&
          ui_.Pergunta(QStringLiteral("O e-mail de destino é inválido, deseja editar ele agora?"))))
      return;
    if (ui_.EditaPessoa) ui_.EditaPessoa();
    // Read again because the user may just have corrected the address in the form.
    para = zun::documentos::ValorConsulta(dados_, sql, {pessoa}).toString().trimmed();
  }
  configuraCorreio();
  n.EnviarEmail(para, Email.Assunto, &Email.Mensagem, true);
}

// Sends the note again from its saved file, found by the key on the header. The address comes from
// the person's record, as after an authorisation.
void TEmissaoNFe::EnviaEmailNotaArquivo() {
  nfe_.NotasFiscais().Clear();
  const QString arquivo = arquivoNota(digitos(cab_.Texto(QStringLiteral("ARQUIVONFE"))));
  if (!nfe_.NotasFiscais().LoadFromFile(arquivo) || nfe_.NotasFiscais().Count() == 0) {
    if (ui_.Erro)
      ui_.Erro(QStringLiteral("O XML da nota não foi encontrado em: ") + QDir::toNativeSeparators(arquivo));
    return;
  }
  EnviaEmailNota(*nfe_.NotasFiscais()[0]);
}

// Works from a given file and address alone, with no use of the sale header and no question to the
// user. The mail settings are tested first, so without them the engine's list stays as it was.
void TEmissaoNFe::EnviaEmailArquivo(const QString& arquivo, const QString& para) {
  if (!correioConfigurado()) return;
  nfe_.NotasFiscais().Clear();
  if (!nfe_.NotasFiscais().LoadFromFile(arquivo) || nfe_.NotasFiscais().Count() == 0) {
    if (ui_.Erro)
      ui_.Erro(QStringLiteral("Não foi possível ler o XML: ") + QDir::toNativeSeparators(arquivo));
    return;
  }
  configuraCorreio();
  nfe_.NotasFiscais()[0]->EnviarEmail(para.trimmed(), Email.Assunto, &Email.Mensagem, true);
}
