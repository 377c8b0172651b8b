/*
 * Runs four read-only queries in two master and detail pairs: point-of-sale documents with their
 * items, and electronic notes with theirs. The constructor fixes the SQL for a supplier or a
 * carrier, so one object serves a single kind for its whole life. Each load closes its master,
 * binds the person and period, reopens it and then loads the items. Moving through a master
 * reloads its items through the scrolled signal, and the point-of-sale items then reuse the person
 * and period remembered by the last load.
 */
#include "registry/suppliers/historicofornecedor.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {

// The query belongs to `dono`, so it is destroyed with the history object. Updates are switched
// off because these rows are only shown.
TLXQuery* consulta(QObject* dono, TRQDados& dados, const char* nome, const QString& sql) {
  auto* q = new TLXQuery(dono, dados.ZConnection1);
  q->setObjectName(QLatin1String(nome));
  q->SetSQL(sql);
  q->UpdatesEnabled = false;
  return q;
}

// Both masters select CODVENDA, so one helper serves them. A closed or empty master gives 0.
int chave(TLXQuery* q) {
  return q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("CODVENDA")).AsInteger() : 0;
}

}  // namespace

THistoricoFornecedor::THistoricoFornecedor(TRQDados& dados, bool transportadora, QObject* dono)
    : QObject(dono), dados_(dados), transportadora_(transportadora) {
  // Table name and type code cannot be bound as parameters where they are joined in, so they come
  // from these fixed literals; the person and dates are bound.
  const QString tabela = transportadora ? QStringLiteral("TRANSPORTADORA") : QStringLiteral("FORNECEDORES");
  const QString tipo = transportadora ? QStringLiteral("4") : QStringLiteral("2");
  // The inner join drops entries whose CODORIGEM matches no sale, while the left joins keep a row
  // that lacks a person, payment form or operator. A null FECHOUCAIXA or CANCELADA falls to the
  // else branch and reads 'SIM'.
  tbHistCliente = consulta(
      this, dados, "tbHistCliente",
      QStringLiteral(
          "select cast(case when c.FECHOUCAIXA = 0 then 'NAO' else 'SIM' end as varchar(3)) as QUITADO, "
          "v.DATAVENDA, v.HORAVENDA, p.NOME_RAZAOSOCIAL as NOME, v.VALORTOTAL, fp.FORMA, c.RECEBIDO_DATA, "
          "c.RECEBIDO_HORA, v.CODPDV, o.NOME as OPERADOR, v.CODVENDA, "
          "cast(case when v.CANCELADA = 0 then 'NAO' else 'SIM' end as varchar(3)) as CANCELADO "
          "from CONTASPR c join VENDA v on v.CODVENDA = c.CODORIGEM left join ") +
          tabela +
          QStringLiteral(
              " p on p.COD_FORN = c.COD_FORN left join FORMASPAGAM fp on fp.CODFMPAG = c.COD_FPG_CAX "
              "left join USUARIOS o on o.CODUSUARIO = v.CODOPERADOR where c.COD_FORN = :codigo and "
              "c.TIPOCLIFORN = ") +
          tipo +
          QStringLiteral(" and v.DATAVENDA between :inicio and :fim order by v.DATAVENDA, v.HORAVENDA"));
  // A supplier's point-of-sale document names it as its person; a carrier's entry alone names it.
  TBVendasAnteriores = consulta(
      this, dados, "TBVendasAnteriores",
      QStringLiteral("select pv.INDICEVENDA, pr.CODIGO, pr.NOME, pv.PRECOVENDA, pv.QUANTIDADE, pv.TOTAL, "
                     "cast(case when pv.CANCELADO = 1 then 'SIM' else 'NAO' end as varchar(3)) as CANCELADO "
                     "from PRODVENDA pv join VENDA v on v.CODVENDA = pv.CODVENDA left join PRODUTOS pr on "
                     "pr.CODPRODUTO = pv.CODPRODUTO where pv.CODVENDA = :codvenda and v.TIPOREGISTRO = 1 and "
                     "v.DATAVENDA between :inicio and :fim") +
          (transportadora ? QString() : QStringLiteral(" and v.COD_CLI = :codigo")) +
          QStringLiteral(" order by pv.INDICEVENDA"));
  // CODVENDA must stay in the select list, because the detail is loaded by it. Both ends of the
  // period are included.
  tbNfeMaster = consulta(
      this, dados, "tbNfeMaster",
      QStringLiteral(
          "select v.CODVENDA, v.EMISSAO, v.NUMERONOTA, v.VALORTOTALDANOTA, v.ARQUIVONFE as XML from "
          "VENDA v where ") +
          (transportadora
               ? QStringLiteral("v.TRANSPORTADORA = :codigo")
               : QStringLiteral("v.CODCLIENTE > 0 and v.CODCLIENTE = :codigo and v.TIPOCLIFORN = 0")) +
          QStringLiteral(" and v.EMISSAO between :inicio and :fim order by v.EMISSAO, v.CODVENDA"));
  tbNfeDetalhe = consulta(
      this, dados, "tbNfeDetalhe",
      QStringLiteral("select INDICEVENDA, NOME, QUANTIDADE, PRECOVENDA, TOTAL, "
                     "cast(case when CANCELADO = 0 then 'NAO' else 'SIM' end as varchar(3)) as CANCELADO "
                     "from PRODVENDA where CODVENDA = :codvenda order by INDICEVENDA"));
  // Connected once all four queries exist, since the handlers use both the master and its detail.
  connect(tbHistCliente, &zun::data::TDataSet::scrolled, this, &THistoricoFornecedor::CarregarItensPDV);
  connect(tbNfeMaster, &zun::data::TDataSet::scrolled, this, &THistoricoFornecedor::CarregarItensNota);
}

bool THistoricoFornecedor::CarregarPDV(int codigo, const QDate& inicio, const QDate& fim) {
  // Kept before the master opens, because the scrolled handler takes no arguments and needs all
  // three for the items.
  codigo_ = codigo;
  inicio_ = inicio;
  fim_ = fim;
  tbHistCliente->Close();
  tbHistCliente->ParamByName(QStringLiteral("codigo")).SetAsInteger(codigo);
  tbHistCliente->ParamByName(QStringLiteral("inicio")).Value = inicio;
  tbHistCliente->ParamByName(QStringLiteral("fim")).Value = fim;
  tbHistCliente->Open();
  // Called directly so that an empty period also closes the items left from the previous search.
  CarregarItensPDV();
  return !tbHistCliente->IsEmpty();
}

void THistoricoFornecedor::CarregarItensPDV() {
  TBVendasAnteriores->Close();
  if (!tbHistCliente->Active() || tbHistCliente->IsEmpty()) return;
  TBVendasAnteriores->ParamByName(QStringLiteral("codvenda")).SetAsInteger(chave(tbHistCliente));
  TBVendasAnteriores->ParamByName(QStringLiteral("inicio")).Value = inicio_;
  TBVendasAnteriores->ParamByName(QStringLiteral("fim")).Value = fim_;
  // The :codigo parameter is in the items' SQL only for suppliers, so it is bound under the same
  // condition that added it.
  if (!transportadora_) TBVendasAnteriores->ParamByName(QStringLiteral("codigo")).SetAsInteger(codigo_);
  TBVendasAnteriores->Open();
}

// Nothing is remembered here: the note's items depend on CODVENDA alone, not on person or period.
bool THistoricoFornecedor::CarregarNotas(int codigo, const QDate& inicio, const QDate& fim) {
  tbNfeMaster->Close();
  tbNfeMaster->ParamByName(QStringLiteral("codigo")).SetAsInteger(codigo);
  tbNfeMaster->ParamByName(QStringLiteral("inicio")).Value = inicio;
  tbNfeMaster->ParamByName(QStringLiteral("fim")).Value = fim;
  tbNfeMaster->Open();
  CarregarItensNota();
  return !tbNfeMaster->IsEmpty();
}

void THistoricoFornecedor::CarregarItensNota() {
  // Closing comes before the test, so no items of an earlier note stay on show when there is no
  // current one.
  tbNfeDetalhe->Close();
  if (!tbNfeMaster->Active() || tbNfeMaster->IsEmpty()) return;
  tbNfeDetalhe->ParamByName(QStringLiteral("codvenda")).SetAsInteger(chave(tbNfeMaster));
  tbNfeDetalhe->Open();
}
