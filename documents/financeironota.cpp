/*
 * Turns a document's instalments into CONTASPR rows, copies the first four into VENDA, and removes
 * the open rows again. The instalments are read back from PARCELNTE, so the plan must be stored
 * before either write runs. CONTASPR rows are found by NUMERODOC, the document code as text,
 * together with ORIGEMDOCUMENTO 8; the insert, the duplicate check and the removal must keep using
 * the same pair. Statement values are handed over as a plain list, so their order has to follow
 * the markers in the SQL text.
 */
#include "documents/financeironota.h"

#include <QPair>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/parcelasnota.h"
#include "documents/venda.h"
#include "platform/data/transacao.h"

namespace {

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

// How one instalment is booked: where its plan code comes from (a CONFSISTEMA column), its
// description and whether it is settled at once.
struct TRegraConta {
  // Empty means no plan lookup: PLANOCONTAS and CODCONTCONT are then written as NULL.
  QString configuracao;
  QString descricao;
  bool quitada = false;
};

// Picks the rule from the payment type, the instalment number and, for type 0 alone, the due date
// against today. An empty rule does not suppress the row: it is written as open, without plan or
// description.
TRegraConta regra(int tipoPagamento, const TLinhaParcela& p, bool saida, int codvenda, const QDate& hoje) {
  const QString k = saida ? QStringLiteral("VENDA ") : QStringLiteral("COMPRA ");
  const QString cod = QString::number(codvenda);
  const QString parc = QStringLiteral("parc %1/%2 ").arg(p.PARCELA).arg(p.TOTALPARCELAS) + k;
  switch (tipoPagamento) {
    case 0:
      // Due today counts as cash and is settled. An earlier date is settled too, but under the A
      // PRAZO text and the other plan setting.
      if (p.DATA == hoje) return {QStringLiteral("PC_R_VENDA_PROD"), k + QStringLiteral(" A VISTA "), true};
      // Money due later is not received yet.
      return {QStringLiteral("pc_r_entradavenda"), k + QStringLiteral(" A PRAZO"), p.DATA < hoje};
    case 1:
      // Number 0 is the down payment, settled whatever its date.
      if (p.PARCELA == 0)
        return {saida ? QStringLiteral("PC_R_VENDA_PROD") : QStringLiteral("pc_r_entradavenda"),
                QStringLiteral("ENTRADA ") + k + QStringLiteral(":") + cod, true};
      // The numbered instalments of a plan with down payment are booked like those of a plan
      // without one.
      [[fallthrough]];
    case 2:
      // Instalment 1 of 3 of sale 57 reads "parc 1/3 VENDA :57"; later ones have a space after the
      // colon, as in "parc 2/3 VENDA : 57".
      if (p.PARCELA == 1) return {QStringLiteral("pc_r_vendaprazo"), parc + QStringLiteral(":") + cod, false};
      if (p.PARCELA > 1) return {QStringLiteral("pc_r_vendaprazo"), parc + QStringLiteral(": ") + cod, false};
      return {};
    default:
      return {};
  }
}

// Builds names, markers and values in step, so the first column gets :p0 and the first value.
// Table and column names go into the SQL text itself and must be constants of the code; only the
// values are bound.
void insere(TRQDados& dados, const QString& tabela, const QList<QPair<QString, QVariant>>& colunas) {
  QStringList nomes, marcas;
  QVariantList valores;
  for (const auto& [nome, valor] : colunas) {
    nomes << nome;
    marcas << QStringLiteral(":p%1").arg(marcas.size());
    valores << valor;
  }
  Executa(dados,
          QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
          valores);
}

}  // namespace

int LancaFinanceiroNota(TRQDados& dados, const ICamposVenda& venda, int tipoPagamento,
                        const QDateTime& agora) {
  const int codvenda = venda.Inteiro(QStringLiteral("CODVENDA"));
  const QString numerodoc = QString::number(codvenda);
  zun::data::TTransacaoEscopo escopo(*dados.ZConnection1);
  // One row is enough to stop, open or settled. Settled rows kept by ApagaFinanceiroNota therefore
  // also block a new launch for the same document.
  if (!ValorConsulta(
           dados,
           QStringLiteral("select first 1 1 from CONTASPR where NUMERODOC = :n and ORIGEMDOCUMENTO = 8"),
           {numerodoc})
           .isNull()) {
    escopo.Commit();
    return 0;
  }

  const bool saida = venda.Inteiro(QStringLiteral("SAIDAENTRADA")) != 0;
  const QDate hoje = agora.date();
  const QTime hora = agora.time();
  const int contapadrao = dados.CampoConfigInteger(QStringLiteral("CONTAPADRAO"));
  const int codloja = dados.CampoConfigInteger(QStringLiteral("CODLOJA"));
  const QVariant nulo;
  int escritas = 0;
  for (const TLinhaParcela& p : TRepositorioParcelas(dados).Linhas(codvenda)) {
    const TRegraConta r = regra(tipoPagamento, p, saida, codvenda, hoje);
    QVariant planocontas, codcontcont;
    // The setting holds a plan code that must exist in PLANOCONTAS; if it does not, both columns
    // stay NULL and the row is still written. Mind the crossing: CODPLANC goes to CODCONTCONT, and
    // CODPLANCORIGEM goes to PLANOCONTAS.
    if (!r.configuracao.isEmpty()) {
      const QString codigo = dados.campoconfigstring(r.configuracao);
      TLXQuery plano(nullptr, dados.ZConnection1);
      plano.SetSQL(QStringLiteral("select CODPLANC, CODPLANCORIGEM from PLANOCONTAS where CODPLANC = :c"));
      plano.ParamByName(QStringLiteral("c")).SetAsString(codigo);
      plano.Open();
      if (!plano.IsEmpty()) {
        codcontcont = plano.Fields(0).Value();
        planocontas = plano.Fields(1).Value();
      }
    }
    // FECHOUCAIXA, RECEBIDO and the received date and time all follow quitada; the first two are
    // the flags by which ApagaFinanceiroNota later tells open rows from settled ones.
    insere(dados, QStringLiteral("CONTASPR"),
           {{QStringLiteral("CODCONTA"),
             dados.GravaCampoMestre_2(QStringLiteral("contaspr_codconta_gen"), QStringLiteral("contaspr"),
                                      QStringLiteral("codconta"))},
            {QStringLiteral("DOCTIPDOC"), 0},
            {QStringLiteral("COD_FORN"), venda.Valor(QStringLiteral("COD_CLI"))},
            {QStringLiteral("COD_FPG_CAX"), p.CODFINALIZADORA},
            {QStringLiteral("CODCC"), contapadrao},
            {QStringLiteral("RD"), saida ? 0 : 1},
            {QStringLiteral("TIPOCLIFORN"), venda.Inteiro(QStringLiteral("TIPOCLIFORN")) != 0 ? 1 : 2},
            {QStringLiteral("LANC_DATA"), hoje},
            {QStringLiteral("LANC_HORA"), hora},
            {QStringLiteral("LANC_RESP"), -1},
            {QStringLiteral("CODCONC"), QStringLiteral(" ")},
            {QStringLiteral("NUMERODOC"), numerodoc},
            {QStringLiteral("ORIGEMDOCUMENTO"), 8},
            {QStringLiteral("NUMEROCHEQUE"), p.BANCONUMCHEQUE},
            {QStringLiteral("CHEQUE_AGENCIA"), p.CHEQUE_AGENCIA},
            {QStringLiteral("SITDOCUMENTO"), 0},
            {QStringLiteral("FECHOUCAIXA"), r.quitada ? 1 : 0},
            {QStringLiteral("RECEBIDO"), r.quitada ? 1 : 0},
            {QStringLiteral("RECEBIDO_DATA"), r.quitada ? QVariant(hoje) : nulo},
            {QStringLiteral("RECEBIDO_HORA"), r.quitada ? QVariant(hora) : nulo},
            {QStringLiteral("PLANOCONTAS"), planocontas},
            {QStringLiteral("CODCONTCONT"), codcontcont},
            {QStringLiteral("DESCRICAO"), r.descricao.isEmpty() ? nulo : QVariant(r.descricao)},
            {QStringLiteral("CODCAIXA"), 1},
            {QStringLiteral("DOCREF"), codvenda},
            {QStringLiteral("CODORIGEM"), codvenda},
            {QStringLiteral("TOTAL"), p.VALOR},
            {QStringLiteral("VALOR"), p.VALOR},
            {QStringLiteral("JUROSMORA"), p.JUROS},
            {QStringLiteral("PARCELAS"), p.TOTALPARCELAS},
            {QStringLiteral("PARCELA_ATUAL"), p.PARCELA},
            {QStringLiteral("VENCIMENTO_DATA"), p.DATA},
            {QStringLiteral("PEDORIGEM"), venda.Valor(QStringLiteral("SEQUENCIAORCAMENTO"))},
            {QStringLiteral("CODMOVPDV"), -1},
            {QStringLiteral("CODLOJA"), codloja}});
    ++escritas;
  }
  escopo.Commit();
  return escritas;
}

void GravaFaturasNota(TRQDados& dados, int codvenda) {
  const QList<TLinhaParcela> linhas = TRepositorioParcelas(dados).Linhas(codvenda);
  if (linhas.isEmpty()) return;
  const TLinhaParcela& ultima = linhas.last();
  // Returning here leaves the invoice columns as they were; they are not cleared. One instalment
  // plus a down payment does get written, because VALORENTRADA is then above 0.
  if ((ultima.PARCELA == 0 || ultima.PARCELA == 1) && ultima.VALORENTRADA == 0) return;
  QStringList atribuicoes;
  QVariantList valores;
  const auto atribui = [&](const QString& coluna, const QVariant& valor) {
    atribuicoes << coluna + QStringLiteral(" = :p%1").arg(valores.size());
    valores << valor;
  };
  // FAT holds the position in the list, not PARCELA: a down payment (PARCELA 0) and one later
  // instalment give FAT1 = 1 and FAT2 = 2. Positions 3 and 4 get NULL, which wipes what a longer
  // plan had left there.
  for (int i = 0; i < 4; ++i) {
    const bool existe = i < linhas.size();
    const QString n = QString::number(i + 1);
    atribui(QStringLiteral("FAT") + n, existe ? QVariant(i + 1) : QVariant());
    atribui(QStringLiteral("FATVENC") + n, existe ? QVariant(linhas.at(i).DATA) : QVariant());
    atribui(QStringLiteral("FATVALOR") + n, existe ? QVariant(linhas.at(i).VALOR) : QVariant());
  }
  // The :c marker follows the twelve assignments in the text, so its value must be appended last.
  valores << codvenda;
  Executa(
      dados,
      QStringLiteral("update VENDA set %1 where CODVENDA = :c").arg(atribuicoes.join(QStringLiteral(", "))),
      valores);
}

void LancaFinanceiroDocumento(TRQDados& dados, const ICamposVenda& venda, int tipoPagamento,
                              const QDateTime& agora) {
  if (venda.Inteiro(QStringLiteral("TIPOREGISTRO")) == trVendaImportada) return;
  // The row count is ignored: the invoice columns are refreshed even when the CONTASPR rows
  // already existed.
  LancaFinanceiroNota(dados, venda, tipoPagamento, agora);
  GravaFaturasNota(dados, venda.Inteiro(QStringLiteral("CODVENDA")));
}

QList<TContaQuitada> ApagaFinanceiroNota(TRQDados& dados, int codvenda) {
  const QString numerodoc = QString::number(codvenda);
  // coalesce makes a NULL flag count as 0. Without it, a row with one flag NULL and the other 0
  // would match neither this condition nor its negation, so it would be neither deleted nor
  // reported.
  const QString aberta = QStringLiteral("coalesce(FECHOUCAIXA, 0) = 0 and coalesce(RECEBIDO, 0) = 0");
  zun::data::TTransacaoEscopo escopo(*dados.ZConnection1);
  QList<TContaQuitada> mantidas;
  {
    // The settled rows are read in the same scope as the delete, and the inner block ends the
    // query before the delete runs.
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(
        QStringLiteral("select CODCONTA, DESCRICAO, VALOR, VENCIMENTO_DATA from CONTASPR where NUMERODOC = "
                       ":n and ORIGEMDOCUMENTO = 8 and not (") +
        aberta + QStringLiteral(") order by CODCONTA"));
    q.ParamByName(QStringLiteral("n")).SetAsString(numerodoc);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      mantidas.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(),
                       q.Fields(3).Value().toDate()});
  }
  Executa(dados,
          QStringLiteral("delete from CONTASPR where NUMERODOC = :n and ORIGEMDOCUMENTO = 8 and ") + aberta,
          {numerodoc});
  escopo.Commit();
  return mantidas;
}
