// Cash closings over the accounts table, the record of supervisor actions and the monthly
// fixed accounts.
#include "core/lxquery.h"
#include "core/rqdados.h"

Currency TRQDados::TotaisCaixa(int Conta, Currency& Receita, Currency& Despesa) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(
      QStringLiteral("select sum(case when coalesce(rd, 0) = 0 then total end), "
                     "sum(case when rd = 1 then total end) from contaspr "
                     "where fechoucaixa = 1 and codcc = :conta"));
  q.ParamByName(QStringLiteral("conta")).SetAsInteger(Conta);
  q.Open();
  Receita = q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
  Despesa = q.Fields(1).IsNull() ? Currency() : q.Fields(1).AsCurrency();
  q.Close();
  return Receita - Despesa;
}

void TRQDados::AcaoSupervisor(int IDSupervisor, const QString& Descricao, const QString& Grupo,
                              Currency Valor, int IDOrigem, const QString& TipoOrigem) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select * from supervisoracoes where id = -1"));
  q.Open();
  q.Append();
  q.FieldByName(QStringLiteral("ID"))
      .SetAsInteger(GravaCampoMestre_2(QStringLiteral("GEN_SUPERVISORACOES"),
                                       QStringLiteral("SUPERVISORACOES"), QStringLiteral("ID")));
  q.FieldByName(QStringLiteral("IDSUPERVISOR")).SetAsInteger(IDSupervisor);
  q.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(Descricao);
  q.FieldByName(QStringLiteral("GRUPO")).SetAsString(Grupo);
  q.FieldByName(QStringLiteral("VALOR")).SetAsCurrency(Valor);
  q.FieldByName(QStringLiteral("IDORIGEM")).SetAsInteger(IDOrigem);
  q.FieldByName(QStringLiteral("TIPOORIGEM")).SetAsString(TipoOrigem);
  q.FieldByName(QStringLiteral("DATA")).SetAsDateTime(TDateTime::Now());
  q.Post();
  q.Close();
}
