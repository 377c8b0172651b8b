/*
 * Keeps the rows of sends whose outcome is unknown and settles them by querying the key. Confere
 * combines two sources, the store's table through DaChave and the engine's record through
 * SemResposta, and queries when either one knows the event. The answer leads to three paths:
 * processed, not found (both sources are cleared) or failed (both are left alone). Registra and
 * Liquida add and remove single rows around the caller's send. Keys are reduced to digits before
 * they are stored or compared, so formatted and plain keys meet.
 */
#include "workbench/eventospendentes.h"

#include <QDateTime>
#include <QSysInfo>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovtexto.h"
#include "platform/data/transacao.h"

using zun::documentos::Executa;

TEventosPendentes::TEventosPendentes(TRQDados& dados, TOvNFe& nfe, int codloja)
    : dados_(dados), nfe_(nfe), codloja_(codloja) {}

// Both the lookup and the removal in the engine's record use this name, so it must come out the
// same for the same type and sequence. Type 0 ignores the sequence.
QString TEventosPendentes::TipoNoRegistro(int tpEvento, int nSeqEvento) {
  if (tpEvento == 0) return TEnviosSemResposta::TipoNFe();
  return TEnviosSemResposta::TipoEvento(QString::number(tpEvento), nSeqEvento);
}

QString TEventosPendentes::MensagemSemResposta() {
  return QStringLiteral(
      "O evento foi enviado e a SEFAZ não respondeu; a situação será consultada antes de um novo envio.");
}

QList<TEventoPendente> TEventosPendentes::DaChave(const QString& chave, int tpEvento, int nSeqEvento) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  // The type is bound twice: tp selects the rows, and tp2 switches the sequence test off for type
  // 0. A note therefore matches whatever sequence its row holds, while 110110 with sequence 2
  // finds only rows of sequence 2.
  q.SetSQL(QStringLiteral(
      "select ID, CODVENDA, CHAVE, TPEVENTO, NSEQEVENTO, IDCARTA, DETALHE from DFEPENDENTES where CODLOJA = "
      ":loja and CHAVE = :chave and TPEVENTO = :tp and (NSEQEVENTO = :seq or :tp2 = 0) order by ID"));
  q.ParamByName(QStringLiteral("loja")).SetAsInteger(codloja_);
  q.ParamByName(QStringLiteral("chave")).SetAsString(ExtrairAlgarismos(chave));
  q.ParamByName(QStringLiteral("tp")).SetAsInteger(tpEvento);
  q.ParamByName(QStringLiteral("seq")).SetAsInteger(nSeqEvento);
  q.ParamByName(QStringLiteral("tp2")).SetAsInteger(tpEvento);
  q.Open();
  QList<TEventoPendente> r;
  for (q.First(); !q.Eof(); q.Next()) {
    TEventoPendente p;
    p.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    p.CODVENDA = q.FieldByName(QStringLiteral("CODVENDA")).AsInteger();
    p.CHAVE = q.FieldByName(QStringLiteral("CHAVE")).AsString();
    p.TPEVENTO = q.FieldByName(QStringLiteral("TPEVENTO")).AsInteger();
    p.NSEQEVENTO = q.FieldByName(QStringLiteral("NSEQEVENTO")).AsInteger();
    p.IDCARTA = q.FieldByName(QStringLiteral("IDCARTA")).AsInteger();
    p.DETALHE = q.FieldByName(QStringLiteral("DETALHE")).AsString();
    r << p;
  }
  return r;
}

TEventosPendentes::TConferencia TEventosPendentes::Confere(const QString& chave, int tpEvento,
                                                           int nSeqEvento) {
  TConferencia c;
  const QString digitos = ExtrairAlgarismos(chave);
  for (const TEventoPendente& p : DaChave(digitos, tpEvento, nSeqEvento)) c.Pendentes << p.ID;
  const QString tipo = TipoNoRegistro(tpEvento, nSeqEvento);
  TEnviosSemResposta registro = nfe_.WebServices().SemResposta();
  // The normal first send leaves here with the default Enviar and no query. An entry in only one
  // of the two sources is enough to go on.
  if (c.Pendentes.isEmpty() && !registro.Contem(digitos, tipo)) return c;

  // An earlier send's outcome is unknown: the key's situation tells it.
  TNFeConsulta& consulta = nfe_.WebServices().Consulta();
  try {
    // The query object belongs to the component and is reused, so the results of an earlier key
    // are cleared before this one is set.
    consulta.Clear();
    consulta.SetNFeChave(digitos);
    consulta.Executar();
  } catch (const std::exception& e) {
    c.Situacao = TSituacao::Falhou;
    c.Mensagem = QStringLiteral(
                     "Um envio anterior deste evento não teve resposta e a consulta da situação da NF-e "
                     "falhou; nada foi enviado. Tente novamente.\r\n") +
                 QString::fromUtf8(e.what());
    return c;
  }
  // The call returned without an exception but also without a status. That proves nothing about
  // the earlier send, so it counts as a failure and the rows and the record stay.
  if (consulta.cStat == 0) {
    c.Situacao = TSituacao::Falhou;
    c.Mensagem = QStringLiteral(
        "Um envio anterior deste evento não teve resposta e a SEFAZ não informou a situação da NF-e; nada "
        "foi enviado. Tente novamente.");
    return c;
  }
  bool achou = false;
  if (tpEvento == 0) {
    // A note has no event to look for: a processed status in its protocol or in the query's own
    // answer is the proof.
    achou = TOvNFe::CstatProcessado(consulta.protNFe.cStat) || TOvNFe::CstatProcessado(consulta.cStat);
  } else {
    const QString codigo = QString::number(tpEvento);
    for (int i = 0; i < consulta.procEventoNFe.Count() && !achou; ++i) {
      const TRetEventoNFe& evento = consulta.procEventoNFe.Items(i)->RetEventoNFe;
      for (int j = 0; j < evento.retEvento.Count(); ++j) {
        const TRetInfEvento& item = evento.retEvento.Items(j)->RetInfEvento;
        // Type and sequence come from the answer item when it has them, otherwise from the event
        // that was sent with it.
        const TfisTpEvento tp = item.tpEvento != teNaoMapeado ? item.tpEvento : evento.InfEvento.tpEvento;
        const int seq = item.nSeqEvento > 0 ? item.nSeqEvento : evento.InfEvento.nSeqEvento;
        if (TpEventoParaCodigo(tp) != codigo) continue;
        // Only correction letters are told apart by sequence: when sequence 2 is pending, a
        // processed letter 1 is skipped. For other types a match on the type is enough.
        if (tpEvento == kCartaCorrecao && seq != nSeqEvento) continue;
        c.Evento = item;
        // The item is copied first and its XML then replaced by that of the enclosing event; the
        // other order would lose the processed event's XML.
        c.Evento.XML = evento.XML;
        achou = true;
        break;
      }
    }
  }
  if (achou) {
    // Pendentes keeps its IDs on this path, because the caller deletes those rows when it records
    // the answer.
    c.Situacao = TSituacao::Processado;
    return c;
  }
  // The query answered without it: the earlier send never arrived.
  registro.Remover(digitos, tipo);
  {
    // One transaction for all the rows, so a failure in the middle leaves every one of them. The
    // next Confere then finds them and queries again.
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    for (int id : c.Pendentes) Liquida(id);
    escopo.Commit();
  }
  // These rows are gone, so their IDs must not reach the caller. Situacao still has its default,
  // Enviar.
  c.Pendentes.clear();
  return c;
}

// The record is taken by value: the new ID is set on the copy and reaches the caller only as the
// return value. It is drawn from the generator before the insert, so nothing has to be read back.
int TEventosPendentes::Registra(TEventoPendente p) {
  p.ID = int(dados_.GeradorBanco(QStringLiteral("GEN_DFEPENDENTES")));
  Executa(
      dados_,
      QStringLiteral("insert into DFEPENDENTES (ID, CODLOJA, CODVENDA, CHAVE, TPEVENTO, NSEQEVENTO, IDCARTA, "
                     "DETALHE, DATAHORA, ESTACAO) values (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"),
      {p.ID, codloja_, p.CODVENDA, ExtrairAlgarismos(p.CHAVE), p.TPEVENTO, p.NSEQEVENTO, p.IDCARTA, p.DETALHE,
       QDateTime::currentDateTime(), QSysInfo::machineHostName().left(60)});
  return p.ID;
}

void TEventosPendentes::Liquida(int id) {
  Executa(dados_, QStringLiteral("delete from DFEPENDENTES where ID = :id"), {id});
}
