/*
 * Lists and edits the units of the store named in the configuration. Abrir first repairs old rows
 * with two direct updates and then opens the list, so what the user sees is already repaired.
 * Later records go through NovoRegistro, which fills the factor and the store, and Verificar,
 * which applies the same default factor to an empty one. Editar and LocalizaPrefixo look at the
 * editing state first, so neither disturbs an edit under way.
 */
#include "registry/master/cadastrounidades.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("unidades");
  c.campoChave = QStringLiteral("codunidade");
  c.gerador = QStringLiteral("unidades_codunidade_gen");
  c.teclaNovo = QStringLiteral("F3");
  c.setasMovemLista = false;
  c.recusas = TCaixaRegistro::Mensagem;
  c.confirmaExclusao = QStringLiteral("Tem certeza que deseja excluir este registro?");
  c.tituloImpressao = QStringLiteral("unidades");
  c.controleNome = QStringLiteral("edUnidade");
  c.usos = {{QStringLiteral("produtos"), QStringLiteral("codunidade")}};
  return c;
}

}  // namespace

TCadastroUnidades::TCadastroUnidades(TRQDados& dados, QObject* dono)
    : TRegistro(dados, configuracao(), dono) {
  TBUnidades = new TLXQuery(this, dados.ZConnection1);
  TBUnidades->setObjectName(QStringLiteral("TBUnidades"));
  TBUnidades->SetSQL(
      QStringLiteral("select CODUNIDADE, UNIDADE, DESCRICAOSPED, FATOR, PARTICIONAR, "
                     "UNFATORUNICO, CODLOJA "
                     "from UNIDADES where CODLOJA = :codloja order by UNIDADE"));
  TBUnidades->AfterOpen = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("FATOR")).DisplayFormat = QStringLiteral("##0.00");
  };
  Ligar(TBUnidades);
}

int TCadastroUnidades::loja() const {
  // Read from the configuration at each call. The list's filter and the new records both use it,
  // so a new unit belongs to the store on show.
  return Dados().TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
}

void TCadastroUnidades::Abrir() {
  // An open list is left as it is: the repairs run only when the list is about to be opened.
  if (TBUnidades->Active()) return;
  TLXCommand* c = Dados().IB_DSQL;
  // Neither update filters by store, so units of other stores are repaired as well. Both must run
  // before Open, or the list would show the old values.
  c->SetCommandText(QStringLiteral("update UNIDADES set FATOR = :fator where FATOR is null or FATOR = 0"));
  c->ParamByName(QStringLiteral("fator")).SetAsInteger(1);
  c->Execute();
  // An empty text would be bound as null: the comparison is written out.
  c->SetCommandText(
      QStringLiteral("update UNIDADES set DESCRICAOSPED = UNIDADE where COALESCE(DESCRICAOSPED, '') = ''"));
  c->Execute();
  TBUnidades->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja());
  TBUnidades->Open();
}

void TCadastroUnidades::Editar() {
  if (!Editando() && !TBUnidades->IsEmpty()) TBUnidades->Edit();
}

void TCadastroUnidades::LocalizaPrefixo(const QString& texto) {
  // A search would move away from the row being edited, so it is ignored until the edit ends.
  if (texto.isEmpty() || Editando()) return;
  TBUnidades->Locate(QStringLiteral("UNIDADE"), texto, {true, true});
}

void TCadastroUnidades::NovoRegistro(TDataSet& d) {
  d.FieldByName(QStringLiteral("FATOR")).SetAsInteger(1);
  // Without the store the new unit would not match the list's filter and would be missing at the
  // next reading.
  d.FieldByName(QStringLiteral("CODLOJA")).SetAsInteger(loja());
}

void TCadastroUnidades::Verificar(TDataSet& d) {
  if (d.FieldByName(QStringLiteral("UNIDADE")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("A unidade é inválida."), QStringLiteral("edUnidade"));
  // A reference, so the default below goes into the record being saved. An empty factor becomes 1,
  // 0.5 passes, and 0 or -2 is refused.
  zun::data::TField& fator = d.FieldByName(QStringLiteral("FATOR"));
  // The item editor multiplies prices by the factor: 0 and below are refused.
  if (fator.IsNull())
    fator.SetAsInteger(1);
  else if (fator.AsFloat() <= 0)
    throw ERecusa(QStringLiteral("O valor do fator é inválido"), QStringLiteral("edFator"));
}
