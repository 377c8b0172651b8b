/*
 * Keeps one parameterised query over CEFOP and moves through its rows. Filtrar has to run first,
 * since the constructor leaves the query unopened: until then Pesquisar returns false, Vazio true
 * and CODCEFOP 0. The observation is edited in the query itself, so a pending edit ends through
 * GravarObservacao or DescartarObservacao.
 */
#include "purchase/cfop/cadastrocefop.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSetState;

TCadastroCEFOP::TCadastroCEFOP(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  tbcefop = new TLXQuery(this, dados.ZConnection1);
  tbcefop->setObjectName(QStringLiteral("tbcefop"));
  tbcefop->UpdateTableName = QStringLiteral("CEFOP");
  tbcefop->KeyFields = QStringLiteral("CODCEFOP");
  tbcefop->SetSQL(QStringLiteral(
      "select CODCEFOP, DESCRICAO, OBS, PADRAO from CEFOP where coalesce(SAIDA, 0) = :saida and "
      "coalesce(MESMOESTADO, 0) = :mesmoestado and coalesce(TIPO, 0) = :tipo order by CODCEFOP"));
}

void TCadastroCEFOP::Filtrar(bool saida, bool mesmoEstado, int tipo) {
  // Cancelling before the close makes a filter change drop unsaved text instead of posting it.
  DescartarObservacao();
  tbcefop->Close();
  tbcefop->ParamByName(QStringLiteral("saida")).SetAsInteger(saida ? 1 : 0);
  tbcefop->ParamByName(QStringLiteral("mesmoestado")).SetAsInteger(mesmoEstado ? 1 : 0);
  tbcefop->ParamByName(QStringLiteral("tipo")).SetAsInteger(tipo);
  tbcefop->Open();
}

bool TCadastroCEFOP::Pesquisar(const QString& texto) {
  if (!tbcefop->Active()) return false;
  const int campo = tbcefop->FieldNames().indexOf(QStringLiteral("CODCEFOP"));
  const int linhas = tbcefop->RecordCount();
  for (int i = 0; i < linhas; ++i) {
    // Rows are scanned in code order, so "51" stops at the first code that begins with it, and an
    // empty text stops at the first row.
    if (tbcefop->RowValue(i, campo).toString().startsWith(texto, Qt::CaseInsensitive)) {
      tbcefop->SetRecNo(i);
      return true;
    }
  }
  return false;
}

void TCadastroCEFOP::CarregarCFOP() { dados_.LancaCFOP(); }

bool TCadastroCEFOP::Vazio() const { return !tbcefop->Active() || tbcefop->IsEmpty(); }

int TCadastroCEFOP::CODCEFOP() const {
  return Vazio() ? 0 : tbcefop->FieldByName(QStringLiteral("CODCEFOP")).AsInteger();
}

void TCadastroCEFOP::GravarObservacao() {
  if (tbcefop->Active() && tbcefop->State() != TDataSetState::dsBrowse) tbcefop->Post();
}

void TCadastroCEFOP::DescartarObservacao() {
  if (tbcefop->Active() && tbcefop->State() != TDataSetState::dsBrowse) tbcefop->Cancel();
}
