/*
 * Reads a client's purchase history from the database into datasets that grids can follow, and
 * works out the instalment and period figures beside them. CarregarVendas fixes the client and
 * period, opens the sales and then loads the current sale's items and instalments; a row change in
 * the sales runs that last step again. The instalment boxes and totals are queried afresh at each
 * call with the client and period kept by CarregarVendas, so it has to run first. The notes and
 * their items form a second pair that works the same way but takes its client and dates directly.
 */
#include "registry/clients/historicocliente.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/people/cadastropessoa.h"
#include "registry/people/consultapessoa.h"

namespace {

TLXQuery* consulta(QObject* dono, TRQDados& dados, const char* nome) {
  auto* q = new TLXQuery(dono, dados.ZConnection1);
  q->setObjectName(QLatin1String(nome));
  q->UpdatesEnabled = false;
  return q;
}

// A sale of the client: not a purchase from a supplier of the same key.
const char* const kDoCliente = "v.COD_CLI = :cod_cli and coalesce(v.TIPOCLIFORN, 1) <> 0";
// An instalment of the client as a client.
const char* const kParcelaDoCliente = "cp.COD_FORN = :cod_cli and coalesce(cp.TIPOCLIFORN, 1) = 1";

}  // namespace

// With hours, date and time are added into one moment, so the period is a single continuous span:
// from the 10th at 18:00 to the 11th at 02:00 takes a sale on the 10th at 23:00, but not one on
// the 11th at 18:30.
QString TPeriodoHistorico::Condicao() const {
  return porHora ? QStringLiteral("v.DATAVENDA + v.HORAVENDA between :inicio and :fim")
                 : QStringLiteral("v.DATAVENDA between :inicio and :fim");
}

// The value types must agree with Condicao: date-times when porHora is set, plain dates otherwise.
// Both have to be called on a period with the same porHora.
void TPeriodoHistorico::Parametros(QVariantMap& p) const {
  if (porHora) {
    // Seconds are dropped from the start, so 08:30:45 becomes 08:30:00 and the first minute is
    // taken whole.
    p.insert(QStringLiteral("inicio"), QDateTime(inicio, QTime(horaInicio.hour(), horaInicio.minute())));
    // The end time takes its whole minute: 23:59 takes a sale at 23:59:40.
    p.insert(QStringLiteral("fim"), QDateTime(fim, QTime(horaFim.hour(), horaFim.minute(), 59, 999)));
  } else {
    p.insert(QStringLiteral("inicio"), inicio);
    p.insert(QStringLiteral("fim"), fim);
  }
}

QString TSomaParcelas::Texto() const { return TCadastroPessoa::TextoMoeda(valor, quantidade); }

THistoricoCliente::THistoricoCliente(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  // Read once here, so a change of the setting reaches only objects created later.
  porHora_ = dados.CampoConfigInteger(QStringLiteral("FILTROPORHORA")) == 1;
  TBVendas = consulta(this, dados, "TBVendas");
  TBItens = consulta(this, dados, "TBItens");
  // Statements that do not vary are set once, and later loads only change their parameters.
  // TBVendas gets its text at each load, because its condition depends on porHora.
  TBItens->SetSQL(SqlItens());
  TBParcelas = consulta(this, dados, "TBParcelas");
  TBParcelas->SetSQL(
      QStringLiteral("select case when coalesce(cp.FECHOUCAIXA, 0) = 0 then 'NAO' else 'SIM' end as QUITADA, "
                     "cp.RECEBIDO_DATA, "
                     "cp.RECEBIDO_HORA, f.FORMA, cp.VALOR, cp.VENCIMENTO_DATA from CONTASPR cp left join "
                     "FORMASPAGAM f on "
                     "f.CODFMPAG = cp.COD_FPG_CAX where ") +
      QLatin1String(kParcelaDoCliente) +
      QStringLiteral(" and cp.CODORIGEM = :codvenda order by cp.VENCIMENTO_DATA, cp.CODCONTA"));
  TBNotas = consulta(this, dados, "TBNotas");
  TBNotas->SetSQL(QStringLiteral(
      "select v.EMISSAO as DATA, v.NUMERONOTA, v.VALORTOTALDANOTA as TOTAL, v.ARQUIVONFE as XML, v.CODVENDA "
      "from "
      "VENDA v where v.CODCLIENTE > 0 and v.CODCLIENTE = :cod_cli and coalesce(v.TIPOCLIFORN, 1) <> 0 and "
      "v.EMISSAO between :inicio and :fim order by v.EMISSAO, v.CODVENDA"));
  TBItensNota = consulta(this, dados, "TBItensNota");
  TBItensNota->SetSQL(QStringLiteral(
      "select pv.INDICEVENDA as INDICE, pv.NOME as PRODUTO, pv.QUANTIDADE as QUANT, pv.PRECOVENDA as VALOR, "
      "pv.TOTAL, case when coalesce(pv.CANCELADO, 0) = 0 then 'NAO' else 'SIM' end as CANCELADO from "
      "PRODVENDA pv "
      "where pv.CODVENDA = :codvenda order by pv.INDICEVENDA"));
  // Moving to another row reloads the dependent lists, so items and instalments follow the current
  // sale, and note items the current note.
  connect(TBVendas, &zun::data::TDataSet::scrolled, this, &THistoricoCliente::CarregarDetalhesVenda);
  connect(TBNotas, &zun::data::TDataSet::scrolled, this, &THistoricoCliente::CarregarItensNota);
}

QTime THistoricoCliente::HoraInicial() const {
  const TDateTime h = dados_.HoraAbertura();
  return h.isNull() ? QTime(0, 0) : h.toQDateTime().time();
}

// A closing time of 00:00 is treated like a missing one. Used as an end it would stop at
// 00:00:59.999 of the last day and lose the rest of that day.
QTime THistoricoCliente::HoraFinal() const {
  const TDateTime h = dados_.HoraFechamento();
  const QTime t = h.isNull() ? QTime(0, 0) : h.toQDateTime().time();
  return t == QTime(0, 0) ? QTime(23, 59) : t;
}

namespace {

// The columns of a sale in the lists and reports (HORA: the time's first five characters).
const char* const kColunasVenda =
    "select p.NOME as PDV, v.DATAVENDA, v.HORAVENDA, substring(cast(v.HORAVENDA as varchar(13)) from 1 for "
    "5) as "
    "HORA, u.NOME as OPERADOR, v.VALORTOTAL, v.CODPDV, v.CODVENDA, c.NOME_RAZAOSOCIAL, case when "
    "coalesce(v.CANCELADA, 0) = 0 then 'NÃO' else 'SIM' end as CANCELADA from VENDA v join CLIENTES c on "
    "c.COD_CLI "
    "= v.COD_CLI left join PDV p on p.CODPDV = v.CODPDV left join USUARIOS u on u.CODUSUARIO = "
    "v.CODOPERADOR ";

}  // namespace

// The left joins keep a sale whose register or operator is not found. The column text goes through
// fromUtf8 because it holds 'NÃO', which Latin-1 would read as wrong characters.
QString THistoricoCliente::SqlVendas(const TPeriodoHistorico& periodo) {
  return QString::fromUtf8(kColunasVenda) + QStringLiteral("where ") + periodo.Condicao() +
         QStringLiteral(" and ") + QLatin1String(kDoCliente) +
         QStringLiteral(" order by v.DATAVENDA, v.HORAVENDA, v.CODVENDA");
}

QString THistoricoCliente::SqlVenda() {
  return QString::fromUtf8(kColunasVenda) + QStringLiteral("where v.CODVENDA = :codvenda");
}

// The left join keeps an item whose product is not found, with null CODIGO and PRODUTO. A null
// CANCELADO fails the test and reads 'NÃO'.
QString THistoricoCliente::SqlItens() {
  return QStringLiteral(
      "select pv.CODVENDA, pv.INDICEVENDA, pr.CODIGO, pr.NOME as PRODUTO, pv.PRECOVENDA, pv.QUANTIDADE, "
      "pv.TOTAL, "
      "case when pv.CANCELADO = 1 then 'SIM' else 'NÃO' end as CANCELADO from PRODVENDA pv left join "
      "PRODUTOS pr on "
      "pr.CODPRODUTO = pv.CODPRODUTO where pv.CODVENDA = :codvenda order by pv.INDICEVENDA");
}

// Gives one row per item, so a sale without items does not appear, and CANCELADA is the state of
// the sale, not of the item. Ordering by CODVENDA before INDICEVENDA keeps two sales of the same
// moment from mixing their items.
QString THistoricoCliente::SqlItensPeriodo(const TPeriodoHistorico& periodo) {
  return QStringLiteral(
             "select v.DATAVENDA, v.HORAVENDA, substring(cast(v.HORAVENDA as varchar(13)) from 1 for 5) as "
             "HORA, u.NOME "
             "as USUARIO, p.NOME as PDV, pv.INDICEVENDA, pr.CODIGO, pr.NOME "
             "as PRODUTO, pv.PRECOVENDA, pv.QUANTIDADE, pv.TOTAL, case when coalesce(v.CANCELADA, 0) = 0 "
             "then 'NÃO' "
             "else 'SIM' end as CANCELADA from VENDA v join PRODVENDA pv on pv.CODVENDA = v.CODVENDA left "
             "join "
             "PRODUTOS pr on pr.CODPRODUTO = pv.CODPRODUTO left join PDV p on p.CODPDV = v.CODPDV left join "
             "USUARIOS "
             "u on u.CODUSUARIO = v.CODOPERADOR where ") +
         periodo.Condicao() + QStringLiteral(" and ") + QLatin1String(kDoCliente) +
         QStringLiteral(" order by v.DATAVENDA, v.HORAVENDA, v.CODVENDA, pv.INDICEVENDA");
}

void THistoricoCliente::CarregarVendas(int codcli, const TPeriodoHistorico& periodo) {
  cliente_ = codcli;
  periodo_ = periodo;
  // Hours count only when both the store's setting and the caller ask for them. The statement and
  // its parameters are then both built from this adjusted copy, which keeps their types in step.
  periodo_.porHora = porHora_ && periodo.porHora;
  QVariantMap p;
  periodo_.Parametros(p);
  TBVendas->Close();
  TBVendas->SetSQL(SqlVendas(periodo_));
  TBVendas->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(codcli);
  TBVendas->ParamByName(QStringLiteral("inicio")).Value = p.value(QStringLiteral("inicio"));
  TBVendas->ParamByName(QStringLiteral("fim")).Value = p.value(QStringLiteral("fim"));
  TBVendas->Open();
  // Called directly as well, so that an empty result also replaces the items and instalments of
  // the previous client.
  CarregarDetalhesVenda();
}

// Returns 0 when the sales are closed or empty; callers pass that on as a key.
int THistoricoCliente::VendaAtual() const {
  if (!TBVendas->Active() || TBVendas->IsEmpty()) return 0;
  return TBVendas->FieldByName(QStringLiteral("CODVENDA")).AsInteger();
}

void THistoricoCliente::CarregarDetalhesVenda() {
  const int venda = VendaAtual();
  TBItens->Close();
  TBItens->ParamByName(QStringLiteral("codvenda")).SetAsInteger(venda);
  TBItens->Open();
  TBParcelas->Close();
  TBParcelas->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(cliente_);
  TBParcelas->ParamByName(QStringLiteral("codvenda")).SetAsInteger(venda);
  TBParcelas->Open();
}

// A negative codvenda means all the client's sales; 0 still filters, so a missing current sale is
// not taken for all. Unsettled instalments due today count as overdue: 100 due yesterday, 50 today
// and 80 tomorrow give vencidas 2 and 150, aVencer 1 and 80, totalAPagar 3 and 230. One without a
// due date enters only totalAPagar.
TQuadroParcelas THistoricoCliente::quadro(int codvenda) const {
  const QString deVenda = codvenda >= 0 ? QStringLiteral(" and cp.CODORIGEM = :codvenda") : QString();
  QVariantList valores{cliente_};
  if (codvenda >= 0) valores << codvenda;
  const QVariantList l = LinhaConsulta(
      dados_,
      QStringLiteral(
          "select sum(case when coalesce(cp.FECHOUCAIXA, 0) = 1 then 1 else 0 end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 1 then cp.TOTAL else 0 end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 0 and cp.VENCIMENTO_DATA <= current_date then 1 else "
          "0 end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 0 and cp.VENCIMENTO_DATA <= current_date then "
          "cp.TOTAL else 0 "
          "end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 0 and cp.VENCIMENTO_DATA > current_date then 1 else 0 "
          "end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 0 and cp.VENCIMENTO_DATA > current_date then cp.TOTAL "
          "else 0 "
          "end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 0 then 1 else 0 end), "
          "sum(case when coalesce(cp.FECHOUCAIXA, 0) = 0 then cp.TOTAL else 0 end) from CONTASPR cp where ") +
          QLatin1String(kParcelaDoCliente) + deVenda,
      valores);
  // Each figure is a count followed by its sum, at i and i + 1. With no instalments the sums are
  // null and convert to 0.
  auto soma = [&l](int i) {
    TSomaParcelas s;
    s.quantidade = l.value(i).toInt();
    s.valor = l.value(i + 1).toDouble();
    return s;
  };
  return {soma(0), soma(2), soma(4), soma(6)};
}

TQuadroParcelas THistoricoCliente::ParcelasVendaAtual() const { return quadro(VendaAtual()); }
TQuadroParcelas THistoricoCliente::ParcelasTodas() const { return quadro(-1); }

// Without canceladas the cancelled sales are included, not subtracted: three sales of 100, one of
// them cancelled, give 3 and 300 for the period and 1 and 100 for the cancelled.
TSomaParcelas THistoricoCliente::totais(bool canceladas) const {
  // Over the period's dates, whatever its times (the parameters in their order: :inicio, :fim, :cod_cli).
  const QString sql =
      QStringLiteral(
          "select count(*), coalesce(sum(v.VALORTOTAL), 0) from VENDA v where v.DATAVENDA between "
          ":inicio and :fim and ") +
      QLatin1String(kDoCliente) +
      (canceladas ? QStringLiteral(" and coalesce(v.CANCELADA, 0) = 1") : QString());
  const QVariantList l = LinhaConsulta(dados_, sql, {periodo_.inicio, periodo_.fim, cliente_});
  TSomaParcelas s;
  s.quantidade = l.value(0).toInt();
  s.valor = l.value(1).toDouble();
  return s;
}

TSomaParcelas THistoricoCliente::TotalPeriodo() const { return totais(false); }
TSomaParcelas THistoricoCliente::TotalCancelado() const { return totais(true); }

// Leaves cliente_ and periodo_ alone, so a search for notes does not disturb the sales, their
// boxes or their totals.
bool THistoricoCliente::CarregarNotas(int codcli, const QDate& inicio, const QDate& fim) {
  TBNotas->Close();
  TBNotas->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(codcli);
  TBNotas->ParamByName(QStringLiteral("inicio")).Value = inicio;
  TBNotas->ParamByName(QStringLiteral("fim")).Value = fim;
  TBNotas->Open();
  CarregarItensNota();
  return !TBNotas->IsEmpty();
}

// With no current note it queries key 0, so the items of the note shown before do not stay on
// screen.
void THistoricoCliente::CarregarItensNota() {
  const int nota = TBNotas->Active() && !TBNotas->IsEmpty()
                       ? TBNotas->FieldByName(QStringLiteral("CODVENDA")).AsInteger()
                       : 0;
  TBItensNota->Close();
  TBItensNota->ParamByName(QStringLiteral("codvenda")).SetAsInteger(nota);
  TBItensNota->Open();
}
