/*
 * Changes the sale price of a product, or of its whole family, and records the change. Carrega
 * loads the product, its old price and the rest of its family. The caller checks the new price
 * with PrecoValido, since Aplica does not, and then calls Aplica. That gathers the previous prices
 * first, because the update overwrites them, and then writes the audit rows, the prices and the
 * label rows under one commit.
 */
#include "products/precos/alteraprecos.h"

#include <cmath>

#include "base/tdatetime.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

TAlteraPrecos::TAlteraPrecos(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBProdutos = new TLXQuery(this, dados.ZConnection1);
  TBProdutos->setObjectName(QStringLiteral("TBProdutos"));
  TBProdutos->SetSQL(
      QStringLiteral("select first 1 CODPRODUTO, NOME, CODIGO, PRECOVENDA, CODFAB, FAMILIA from "
                     "PRODUTOS WHERE CODPRODUTO=:CODIGO"));
  // Both queries only read; the writes go through the commands below.
  TBProdutos->UpdatesEnabled = false;
  TBPFamilia = new TLXQuery(this, dados.ZConnection1);
  TBPFamilia->setObjectName(QStringLiteral("TBPFamilia"));
  // Family 0 or null means no family. Without the two tests at the end, a product with family 0
  // would list all the others that have 0 as its relatives. The product itself is left out, as
  // TBProdutos already holds it.
  TBPFamilia->SetSQL(
      QStringLiteral("select CODPRODUTO, NOME, CODIGO, PRECOVENDA, CODFAB, FAMILIA from PRODUTOS "
                     "where FAMILIA = :FAMILIA and CODPRODUTO <> :CODPRODUTO and FAMILIA is not null "
                     "and FAMILIA <> 0 order by NOME"));
  TBPFamilia->UpdatesEnabled = false;
  IB_REGUSUARIO = new TLXCommand(this, dados.ZConnection1);
  IB_REGUSUARIO->SetCommandText(QStringLiteral(
      "insert into AUDITAPRECO (CODPRODUTO, PREANTERIOR, PRECONOVO, DATA, HORA, USUARIO, "
      "VENDACUSTO) values (:CODPRODUTO, :PREANTERIOR, :PRECONOVO, :DATA, :HORA, :USUARIO, 0)"));
  // Has no text yet, because its where clause depends on the product having a family; Aplica sets
  // it.
  dsqlALTERAPRECO = new TLXCommand(this, dados.ZConnection1);
  IB_DSQL_Insere = new TLXCommand(this, dados.ZConnection1);
  IB_DSQL_Insere->SetCommandText(
      QStringLiteral("insert into ETIQUETAIMPR (CODPRODUTO, QUANTIDADE) values (:CODPRODUTO, :QUANTIDADE)"));
}

bool TAlteraPrecos::Carregado() const { return TBProdutos->Active() && !TBProdutos->IsEmpty(); }

void TAlteraPrecos::Limpa() {
  TBProdutos->Close();
  TBPFamilia->Close();
  varPrecoVenda = 0;
}

bool TAlteraPrecos::Carrega(int codproduto) {
  // Clears before any test, so a failed load leaves nothing of the previous product: Carregado is
  // false and the price is 0.
  Limpa();
  if (codproduto <= 0) return false;
  TBProdutos->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codproduto);
  TBProdutos->Open();
  if (TBProdutos->IsEmpty()) {
    TBProdutos->Close();
    return false;
  }
  varPrecoVenda = TBProdutos->FieldByName(QStringLiteral("PRECOVENDA")).AsFloat();
  TBPFamilia->ParamByName(QStringLiteral("FAMILIA"))
      .SetAsInteger(TBProdutos->FieldByName(QStringLiteral("FAMILIA")).AsInteger());
  TBPFamilia->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codproduto);
  TBPFamilia->Open();
  return true;
}

// Both ends are included: 0 and 99999.00 pass, 99999.01 does not. NaN fails both comparisons and
// is refused.
bool TAlteraPrecos::PrecoValido(double preco) { return preco >= 0 && preco <= 99999.0; }

void TAlteraPrecos::Aplica(double preco) {
  if (!Carregado()) return;
  const int produto = TBProdutos->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  const int familia = TBProdutos->FieldByName(QStringLiteral("FAMILIA")).AsInteger();
  // Decides both which products are listed here and the where clause of the update further down.
  // The two must agree, or the audit would not match the prices changed.
  const bool comFamilia = familia != 0;
  int usuario = dados_.codigousuarioatual;
  // The user comes from the open users table when it has a row, and otherwise from
  // codigousuarioatual.
  if (dados_.TBUsuarios && dados_.TBUsuarios->Active() && !dados_.TBUsuarios->IsEmpty())
    usuario = dados_.TBUsuarios->FieldByName(QStringLiteral("CODUSUARIO")).AsInteger();
  // Read once, so all rows of one change carry the same date and time.
  const TDateTime agora = TDateTime::Now();

  // The products changed, with their previous prices.
  QList<QPair<int, double>> alterados;
  // TBPFamilia would not do here, as it leaves out the product itself. If product 10 shares a
  // family with 11 and 12, the list gets three pairs, each with its own current price. Without a
  // family it gets one pair, with the price kept by Carrega.
  if (comFamilia) {
    TLXQuery q(this, dados_.ZConnection1);
    q.SetSQL(QStringLiteral("select CODPRODUTO, PRECOVENDA from PRODUTOS where FAMILIA = :FAMILIA"));
    q.ParamByName(QStringLiteral("FAMILIA")).SetAsInteger(familia);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) alterados.append({q.Fields(0).AsInteger(), q.Fields(1).AsFloat()});
  } else {
    alterados.append({produto, varPrecoVenda});
  }

  // Opened after the reading and before the first write, so the audit, price and label rows share
  // one commit.
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  for (const auto& [codigo, anterior] : alterados) {
    IB_REGUSUARIO->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codigo);
    // Rounded to cents for the audit: 12.347 becomes 1234.7, then 1235, then 12.35.
    IB_REGUSUARIO->ParamByName(QStringLiteral("PREANTERIOR")).Value = std::round(anterior * 100) / 100;
    IB_REGUSUARIO->ParamByName(QStringLiteral("PRECONOVO")).Value = std::round(preco * 100) / 100;
    IB_REGUSUARIO->ParamByName(QStringLiteral("DATA")).Value = agora.toQDate();
    IB_REGUSUARIO->ParamByName(QStringLiteral("HORA")).Value = agora.toQDateTime();
    IB_REGUSUARIO->ParamByName(QStringLiteral("USUARIO")).SetAsInteger(usuario);
    IB_REGUSUARIO->Execute();
  }
  dsqlALTERAPRECO->SetCommandText(
      QStringLiteral("update PRODUTOS SET CHKATUALIZADO=1, dataaltprecocusto=current_date, MODIFICADO=1, "
                     "DATAMODIFICACAO=:DATA, PRECOVENDA=:PRECOVENDA WHERE ") +
      (comFamilia ? QStringLiteral("FAMILIA=:FAMILIA") : QStringLiteral("CODPRODUTO=:CODPRODUTO")));
  dsqlALTERAPRECO->ParamByName(QStringLiteral("DATA")).Value = agora.toQDate();
  dsqlALTERAPRECO->ParamByName(QStringLiteral("PRECOVENDA")).Value = preco;
  // Only one of the two parameters exists in the text built above, so the same condition chooses
  // which one to set.
  if (comFamilia)
    dsqlALTERAPRECO->ParamByName(QStringLiteral("FAMILIA")).SetAsInteger(familia);
  else
    dsqlALTERAPRECO->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(produto);
  dsqlALTERAPRECO->Execute();
  // Goes through the same list as the audit, so each changed product gets one label row with
  // quantity 1.
  for (const auto& [codigo, anterior] : alterados) {
    Q_UNUSED(anterior);
    IB_DSQL_Insere->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codigo);
    IB_DSQL_Insere->ParamByName(QStringLiteral("QUANTIDADE")).SetAsInteger(1);
    IB_DSQL_Insere->Execute();
  }
  escopo.Commit();
  // Reopened after the commit to read the family's new prices, with the parameters that Carrega
  // left in place.
  TBPFamilia->Close();
  TBPFamilia->Open();
}
