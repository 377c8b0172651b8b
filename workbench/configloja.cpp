/*
 * Sets up the three datasets behind the store settings and wires their events, so that opening,
 * calculating and posting carry their own parameters. The store number is read from the data
 * module at each opening, which is why Abrir is enough to move to another store. DefineCidade
 * changes only the city code on the row; the city name, state and municipality code are looked up
 * from it, and are copied to the store's own columns after Gravar posts.
 */
#include "workbench/configloja.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {
const char* const kSqlConfig =
    "select codloja, NFE_TIPOEMISSAOUNIDADEQUANT, CNPJ, cod_cidade, RAZAOSOCIAL, NOMEFANTASIA, CNAEFISCAL, "
    "OPTANTEDOSIMPLES, TELEFONE, INSC_MUNICIPAL, inscestad, CEP, ENDERECO, NAODESTACARIMPAPROX, "
    "ENDERECONUMERO, "
    "COMPLEMENTO, BAIRRO from confsistema where codloja = :codloja";

// Tells whether the dataset holds an unposted edit or insert; Gravar and Cancelar do nothing
// otherwise.
bool emEdicao(const TDataSet& d) {
  return d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert;
}
}  // namespace

TConfigLoja::TConfigLoja(TRQDados& dados, QObject* parent) : QObject(parent), dados_(dados) {
  TBConfig = new TLXQuery(this, dados_.ZConnection1);
  TBConfig->setObjectName(QStringLiteral("TBConfig"));
  TBConfig->UpdateTableName = QStringLiteral("CONFSISTEMA");
  TBConfig->KeyFields = QStringLiteral("CODLOJA");
  TBConfig->SetSQL(QString::fromLatin1(kSqlConfig));
  TBConfig->AddCalcField(QStringLiteral("CIDADE"), zun::data::TFieldType::ftString, 60);
  TBConfig->AddCalcField(QStringLiteral("ESTADO"), zun::data::TFieldType::ftString, 2);
  TBConfig->AddCalcField(QStringLiteral("CODCIDADE"), zun::data::TFieldType::ftInteger);
  TBConfig->BeforeOpen = [this](TDataSet& d) {
    static_cast<TLXQuery&>(d).ParamByName(QStringLiteral("codloja")).SetAsInteger(dados_.varcodigolojaatual);
  };
  // The city, state and IBGE code of the row's COD_CIDADE.
  TBConfig->OnCalcFields = [this](TDataSet& d) {
    // A local query, so the lookup leaves the three shared datasets alone. A code without a city
    // sets the three fields to null instead of keeping the values of another city.
    TLXQuery q(nullptr, dados_.ZConnection1);
    q.SetSQL(
        QStringLiteral("select cidade, estado, codmunicipio from cidades where cod_cidade = :cod_cidade"));
    q.ParamByName(QStringLiteral("cod_cidade"))
        .SetAsInteger(d.FieldByName(QStringLiteral("COD_CIDADE")).AsInteger());
    q.Open();
    const bool achou = !q.IsEmpty();
    d.FieldByName(QStringLiteral("CIDADE"))
        .SetValue(achou ? q.FieldByName(QStringLiteral("cidade")).Value() : QVariant());
    d.FieldByName(QStringLiteral("ESTADO"))
        .SetValue(achou ? q.FieldByName(QStringLiteral("estado")).Value() : QVariant());
    d.FieldByName(QStringLiteral("CODCIDADE"))
        .SetValue(achou ? q.FieldByName(QStringLiteral("codmunicipio")).Value() : QVariant());
  };
  // The store's own city columns follow the calculated ones.
  TBConfig->AfterPost = [this](TDataSet& d) {
    // The three values exist in TBConfig only as calculated fields, outside its select, so a
    // separate command stores them. Without it the columns would keep the former city after a
    // change.
    TLXCommand c(nullptr, dados_.ZConnection1);
    c.SetCommandText(QStringLiteral(
        "update confsistema set cidade=:cidade, estado=:estado, IDCIDADE=:IDCIDADE where codloja=:codloja"));
    c.ParamByName(QStringLiteral("cidade")).Value = d.FieldByName(QStringLiteral("CIDADE")).Value();
    c.ParamByName(QStringLiteral("estado")).Value = d.FieldByName(QStringLiteral("ESTADO")).Value();
    c.ParamByName(QStringLiteral("IDCIDADE")).Value = d.FieldByName(QStringLiteral("CODCIDADE")).Value();
    // The row is chosen by the data module's current store, not by the posted row. After a change
    // of store, Abrir must run before anything is edited and posted.
    c.ParamByName(QStringLiteral("codloja")).SetAsInteger(dados_.varcodigolojaatual);
    c.Execute();
  };

  TBFormasPagamento = new TLXQuery(this, dados_.ZConnection1);
  TBFormasPagamento->setObjectName(QStringLiteral("TBFormasPagamento"));
  // This list is only read here, so updates through it are switched off.
  TBFormasPagamento->UpdatesEnabled = false;
  TBFormasPagamento->SetSQL(QStringLiteral(
      "select codfmpag, forma, codloja from formaspagam where codloja = :codloja order by forma"));
  TBFormasPagamento->BeforeOpen = [this](TDataSet& d) {
    static_cast<TLXQuery&>(d).ParamByName(QStringLiteral("codloja")).SetAsInteger(dados_.varcodigolojaatual);
  };

  TBMotivosCombo = new TLXQuery(this, dados_.ZConnection1);
  TBMotivosCombo->setObjectName(QStringLiteral("TBMotivosCombo"));
  TBMotivosCombo->UpdatesEnabled = false;
  // Has no store parameter, hence no BeforeOpen: the list is the same for whichever store is
  // current.
  TBMotivosCombo->SetSQL(
      QStringLiteral("select codmotivo, motivo, es from modadest where es = 1 order by motivo"));
}

void TConfigLoja::Abrir() {
  for (TLXQuery* q : {TBConfig, TBFormasPagamento, TBMotivosCombo}) {
    // Closing first makes Open run BeforeOpen again, which binds the present store number.
    q->Close();
    q->Open();
  }
}

void TConfigLoja::Gravar() {
  if (TBConfig->Active() && emEdicao(*TBConfig)) TBConfig->Post();
}

void TConfigLoja::Cancelar() {
  if (TBConfig->Active() && emEdicao(*TBConfig)) TBConfig->Cancel();
}

void TConfigLoja::DefineCidade(int codCidade) {
  // Without an open row there is nothing to change, and the choice is dropped silently.
  if (!TBConfig->Active() || TBConfig->IsEmpty()) return;
  // A row already in edit or insert keeps its other unposted changes. The new code is not posted
  // here; that is left to Gravar.
  if (TBConfig->State() == TDataSetState::dsBrowse) TBConfig->Edit();
  TBConfig->FieldByName(QStringLiteral("COD_CIDADE")).SetAsInteger(codCidade);
}
