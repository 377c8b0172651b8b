/*
 * Cancels an NF-e at the tax authority and brings the store's database into line with the answer.
 * Cancela sends the cancellation event together with a pending-event record and hands an accepted
 * answer to Grava, which marks the sale, returns its stock and removes its receivables in one
 * transaction. MarcaNaoCancelada goes the other way: it queries the note and, if it still stands
 * as authorised, restores the sale. The Confere functions clean typed input or throw ERecusa with
 * the control at fault; Cancela doesn't call them, so they have to run before the request is
 * filled.
 */
#include "workbench/cancelamentonfe.h"

#include <QRegularExpression>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/estoquenota.h"
#include "documents/repositoriovenda.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "platform/data/transacao.h"
#include "workbench/emissaonfe.h"
#include "workbench/envioevento.h"
#include "workbench/eventospendentes.h"

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

// The clock is a callable member, so a fixed time can be put in its place; Cancela asks it only
// when the request has no event time.
TCancelamentoNFe::TCancelamentoNFe(TRQDados& dados, TOvNFe& nfe, int codloja)
    : Agora([] { return TDateTime::Now(); }), dados_(dados), nfe_(nfe), codloja_(codloja) {}

// The length is measured after trimming: 15 and 255 characters pass, 14 and 256 are refused. Use
// the returned text, since the one passed in keeps its outer spaces.
QString TCancelamentoNFe::ConfereJustificativa(const QString& texto, const QString& controle) {
  const QString j = texto.trimmed();
  if (j.size() < 15)
    throw ERecusa(QStringLiteral("A justificativa é inválida, digite pelo menos 15 letras."), controle);
  if (j.size() > 255)
    throw ERecusa(QStringLiteral("A justificativa é inválida, ela não deve ser maior que 255 caracteres."),
                  controle);
  return j;
}

QString TCancelamentoNFe::ConfereChave(const QString& chave, const QString& controle) {
  const QString d = ExtrairAlgarismos(chave);
  if (!ChaveAcessoConfere(d)) throw ERecusa(QStringLiteral("A Chave é inválida"), controle);
  return d;
}

int TCancelamentoNFe::ConfereInteiro(const QString& texto, const QString& controle) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw ERecusa(QStringLiteral("Valor inválido: ") + texto, controle);
  return v;
}

// Returns the sale whose ARQUIVONFE holds exactly this key, or 0 when there is none in this store.
// If several match, the lowest CODVENDA wins through the query's order.
int TCancelamentoNFe::DocumentoDaChave(const QString& chave) const {
  const QString d = ExtrairAlgarismos(chave);
  // A partial key would match many rows as a substring, so anything but 44 digits stops here.
  if (d.size() != 44) return 0;
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(
      QStringLiteral("select CODVENDA, ARQUIVONFE from VENDA where CODLOJA = :loja and ARQUIVONFE containing "
                     ":chave order by "
                     "CODVENDA"));
  q.ParamByName(QStringLiteral("loja")).SetAsInteger(codloja_);
  q.ParamByName(QStringLiteral("chave")).SetAsString(d);
  q.Open();
  // The query only narrows the rows, as the field may hold other text around the key. Comparing
  // its digits alone drops a row that has further digits beside the 44.
  for (q.First(); !q.Eof(); q.Next())
    if (ExtrairAlgarismos(q.FieldByName(QStringLiteral("ARQUIVONFE")).AsString()) == d)
      return q.FieldByName(QStringLiteral("CODVENDA")).AsInteger();
  return 0;
}

TCancelamentoNFe::TResultado TCancelamentoNFe::Cancela(const TPedido& p) {
  TResultado r;
  const QString chave = ExtrairAlgarismos(p.Chave);
  TEventosPendentes pendentes(dados_, nfe_, codloja_);
  TEventoPendente pendente;
  pendente.CHAVE = chave;
  // May be 0 when the store has no such document; the event is still sent, and Grava then reports
  // SemDocumento.
  pendente.CODVENDA = DocumentoDaChave(chave);
  pendente.TPEVENTO = TEventosPendentes::kCancelamento;
  pendente.DETALHE = p.Justificativa;
  const TDateTime quando = p.dhEvento.value() == 0 ? Agora() : p.dhEvento;
  const TEnvioEvento e = EnviaEventoPendente(pendentes, nfe_, pendente, p.Lote, [&](TEventoNFe& ev) {
    ev.idLote = p.Lote;
    TInfEvento& i = ev.Evento.New()->InfEvento;
    i.chNFe = chave;
    i.CNPJ = p.CNPJ;
    i.dhEvento = quando;
    i.tpEvento = teCancelamento;
    i.nSeqEvento = 1;
    if (p.Versao100) {
      i.versaoEvento = QStringLiteral("1.00");
      i.detEvento.versao = QStringLiteral("1.00");
    }
    i.detEvento.xJust = p.Justificativa;
    i.detEvento.nProt = p.Protocolo;
  });
  r.RetornoWS = e.RetornoWS;
  r.RetWS = e.RetWS;
  r.Evento = e.Evento;
  // Without an answer, or when nothing was sent, the result goes back at once and this method
  // leaves the pending rows unsettled. The remaining outcomes carry an answer, which is judged
  // below.
  switch (e.Resultado) {
    case TEnvioEvento::TResultado::SemResposta:
      r.Situacao = TSituacao::SemResposta;
      r.Mensagem = e.Mensagem;
      return r;
    case TEnvioEvento::TResultado::NaoEnviado:
    case TEnvioEvento::TResultado::ConsultaFalhou:
      r.Situacao = TSituacao::NaoEnviada;
      r.Mensagem = e.Mensagem;
      return r;
    default:
      break;
  }
  // Only 135 and 155 count as accepted and let the database be changed.
  if (!e.Aceito({135, 155})) {
    // Refused: the answer settles the pending row, nothing else is written.
    for (int id : e.Pendentes) pendentes.Liquida(id);
    r.Situacao = TSituacao::Recusada;
    r.Mensagem = QString::number(e.Evento.cStat) + QLatin1Char('\r') + e.Evento.xMotivo;
    return r;
  }
  // Grava starts a new result and knows only the event, so the web-service texts are copied over
  // from r afterwards.
  TResultado g = Grava(e.Evento, chave, p.Justificativa, e.Pendentes);
  g.RetornoWS = r.RetornoWS;
  g.RetWS = r.RetWS;
  return g;
}

// By now the authority has accepted the cancellation, so a failure while recording is returned in
// Situacao, with the protocol in the message, to tell the user that the note is cancelled all the
// same.
TCancelamentoNFe::TResultado TCancelamentoNFe::Grava(const TRetInfEvento& ev, const QString& chave,
                                                     const QString& justificativa,
                                                     const QList<int>& pendentes) {
  TResultado r;
  r.Evento = ev;
  const QString d = ExtrairAlgarismos(chave);
  const QString cancelada = QStringLiteral("A NF-e foi cancelada na SEFAZ (protocolo %1), ").arg(ev.nProt);
  TEventosPendentes registro(dados_, nfe_, codloja_);
  r.CODVENDA = DocumentoDaChave(d);
  if (r.CODVENDA == 0) {
    // There is no sale to update, so the pending rows have nothing more to wait for and are
    // settled.
    for (int id : pendentes) registro.Liquida(id);
    r.Situacao = TSituacao::SemDocumento;
    r.Mensagem =
        cancelada + QStringLiteral(
                        "mas nenhum documento desta loja tem a chave %1; nada foi alterado na base de "
                        "dados.")
                        .arg(d);
    return r;
  }
  try {
    static const QRegularExpression quinze(QStringLiteral("^\\d{15}$"));
    // Checked before the transaction opens. The exception is caught below and becomes
    // FalhaGravacao, with no row changed.
    if (!quinze.match(ev.nProt.trimmed()).hasMatch())
      throw EOvException(
          QStringLiteral("o protocolo \"%1\" do cancelamento não tem 15 algarismos.").arg(ev.nProt));
    // The sale, stock, receivables and pending rows belong to one commit. Liquida comes last, so
    // an earlier exception skips it.
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    // The texts are cut to 100 and 255 characters, and a registration time of zero is stored as
    // null rather than as a date.
    Executa(
        dados_,
        QStringLiteral("update VENDA set STATUSNFE = :s, DESCRICAOSTATUSNFE = :d, CANCELAMENTONFE = :c, "
                       "XMLCANCELAMENTO = :x, PROTOCOLOCANCELAMENTO = :p, JUSTIFICATIVACONTINGENCIA = :j, "
                       "TIPOREGISTRO = 4 where CODVENDA = :v"),
        {QString::number(ev.cStat), ev.xMotivo.left(100),
         ev.dhRegEvento.value() == 0 ? QVariant() : QVariant(ev.dhRegEvento.toQDateTime()), ev.XML,
         ev.nProt.trimmed(), justificativa.left(255), r.CODVENDA});
    const std::optional<TVenda> venda = TRepositorioVenda(dados_).Carregar(r.CODVENDA);
    if (venda) EstornaEstoqueNota(dados_, *venda);
    // Optional hook that runs inside the transaction, between stock and receivables; if it throws,
    // the whole recording fails.
    if (AposEstorno) AposEstorno();
    r.Quitadas = ApagaFinanceiroNota(dados_, r.CODVENDA);
    for (int id : pendentes) registro.Liquida(id);
    escopo.Commit();
  } catch (const std::exception& e) {
    r.Situacao = TSituacao::FalhaGravacao;
    // The list came from work that was not committed, so it must not be reported.
    r.Quitadas.clear();
    r.Mensagem =
        cancelada + QStringLiteral("mas o registro na base de dados falhou: ") + QString::fromUtf8(e.what());
    return r;
  }
  r.Situacao = TSituacao::Gravada;
  r.Mensagem = QStringLiteral("Nota cancelada com sucesso.");
  if (!r.Quitadas.isEmpty())
    r.Mensagem += QStringLiteral(
                      " Existem %1 lançamento(s) financeiro(s) já baixado(s) desta nota; estorne-os no "
                      "financeiro.")
                      .arg(r.Quitadas.size());
  return r;
}

// Returns false with mensagem untouched when the sale doesn't exist, and with an explanation when
// the authority's status doesn't allow the change. Database exceptions are not caught here, unlike
// in Grava.
bool TCancelamentoNFe::MarcaNaoCancelada(int codvenda, QString& mensagem) {
  const std::optional<TVenda> antes = TRepositorioVenda(dados_).Carregar(codvenda);
  if (!antes) return false;
  const QString chave = ExtrairAlgarismos(antes->Texto(QStringLiteral("ARQUIVONFE")));
  TNFeConsulta& consulta = nfe_.WebServices().Consulta();
  // The query object belongs to nfe_ and is reused, so the previous answer is cleared before the
  // new key is set.
  consulta.Clear();
  consulta.SetNFeChave(chave);
  consulta.Executar();
  // Only 100 and 150 let the sale be restored; with 101, for example, nothing is written.
  if (consulta.cStat != 100 && consulta.cStat != 150) {
    mensagem = QStringLiteral("A SEFAZ informa %1 - %2; a nota não foi marcada como não cancelada.")
                   .arg(consulta.cStat)
                   .arg(consulta.XMotivo);
    return false;
  }
  // Opened only after the query has returned, so no transaction is held during the network call.
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  Executa(dados_, QStringLiteral("update VENDA set TIPOREGISTRO = 0, STATUSNFE = :s where CODVENDA = :v"),
          {QStringLiteral("100"), codvenda});
  // Stock and receivables as the completion of an authorised note leaves them (both run once).
  const std::optional<TVenda> venda = TRepositorioVenda(dados_).Carregar(codvenda);
  // A note with referenced coupons gets only the status change; its stock and receivables are left
  // alone.
  if (venda && !CuponsReferenciados(dados_, codvenda)) {
    BaixaEstoqueNota(dados_, *venda);
    LancaFinanceiroDocumento(dados_, *venda, venda->Inteiro(QStringLiteral("TIPOPAGAMENTO")));
  }
  escopo.Commit();
  mensagem.clear();
  return true;
}
