/*
 * Opens the store's units as a query whose current row is the choice, so whoever shows the list
 * must move that row.
 */
#include "purchase/seletores/selecionaunidade.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

TSelecionaUnidade::TSelecionaUnidade(TRQDados& dados) {
  TBUnidades = new TLXQuery(nullptr, dados.ZConnection1);
  TBUnidades->SetSQL(
      QStringLiteral("select CODUNIDADE, UNIDADE from UNIDADES where CODLOJA = :CODLOJA order by UNIDADE"));
  TBUnidades->ParamByName(QStringLiteral("CODLOJA")).SetAsInteger(dados.varcodigolojaatual);
  TBUnidades->UpdatesEnabled = false;
  TBUnidades->Open();
  // Set after Open, when the field exists to be labelled.
  TBUnidades->FieldByName(QStringLiteral("UNIDADE")).DisplayLabel = QStringLiteral("Unidade");
}

// The query has no owner and is freed here, so no one else may delete it.
TSelecionaUnidade::~TSelecionaUnidade() { delete TBUnidades; }

int TSelecionaUnidade::CODUNIDADE() const {
  return TBUnidades->IsEmpty() ? 0 : TBUnidades->FieldByName(QStringLiteral("CODUNIDADE")).AsInteger();
}
