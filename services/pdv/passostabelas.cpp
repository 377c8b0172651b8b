// The kits, the NCM table and the units.
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/dbfield.h"
#include "platform/data/dbquery.h"
#include "services/pdv/passospdv.h"

namespace zun::pdv {

using zun::data::TDataSetState;
using T = TTipoPDV;

namespace {
// Edits the dataset's current row, or inserts one when it has none; true for an insert.
bool EditaOuInsere(zun::data::TDataSet& d) {
  // Callers open the dataset on the key of one row, so empty means the terminal lacks that row.
  // The dataset is left in edit or insert state and the caller must post it.
  if (d.IsEmpty()) {
    d.Append();
    return true;
  }
  d.Edit();
  return false;
}
}  // namespace

// Clears each changed kit on the terminal, then writes back every component it has in the back
// office, so a component removed there also disappears here. One changed component is enough to
// resend the kit: with 3 components and 1 changed, 3 rows are written.
bool TExportaProdutosKITs::Executa() {
  const QString hora = TContextoPDV::Hora();
  int inseridos = 0, alterados = 0;
  try {
    auto kits = c_.Retaguarda(QStringLiteral("select distinct CPRODMESTRE from PRODKIT where ALTERADO = 1"));
    kits->Open();
    if (kits->IsEmpty()) {
      c_.Log(hora + QStringLiteral(" Nenhum kit alterado "));
      return true;
    }
    QList<int> mestres;
    // The codes are kept in a list because they are walked twice, once to delete and once to copy.
    for (; !kits->Eof(); kits->Next()) mestres << kits->Fields(0).AsInteger();
    kits->Close();
    auto apaga = c_.ComandoTerminal(QStringLiteral("delete from prodkit where cprodmestre=:cprodmestre"));
    for (int m : mestres) {
      apaga->ParamByName(QStringLiteral("cprodmestre")).SetAsInteger(m);
      apaga->Execute();
    }
    auto componentes = c_.Retaguarda(QStringLiteral(
        "select cprodmestre, codproduto, acrescimo, desconto, quantidade, codigoean from prodkit "
        "where cprodmestre = :cprodmestre"));
    auto destino = c_.Terminal(
        QStringLiteral(
            "select cprodmestre, codproduto, acrescimo, desconto, quantidade, codigoean from prodkit "
            "where cprodmestre = :cprodmestre and codproduto = :codproduto"),
        QStringLiteral("PRODKIT"), QStringLiteral("CPRODMESTRE;CODPRODUTO"));
    int posicao = 0;
    for (int m : mestres) {
      c_.Avanca(++posicao, int(mestres.size()));
      componentes->Close();
      componentes->ParamByName(QStringLiteral("cprodmestre")).SetAsInteger(m);
      componentes->Open();
      for (; !componentes->Eof(); componentes->Next()) {
        destino->Close();
        destino->ParamByName(QStringLiteral("cprodmestre")).SetAsInteger(m);
        destino->ParamByName(QStringLiteral("codproduto"))
            .SetAsInteger(componentes->FieldByName(QStringLiteral("codproduto")).AsInteger());
        destino->Open();
        // The kit was emptied above, so an edit happens only when the back office repeats a
        // component: 10, 10, 12 count as 2 inserted and 1 altered, and the later row of 10
        // overwrites the earlier.
        EditaOuInsere(*destino) ? ++inseridos : ++alterados;
        c_.copiaib_origemdestino(*componentes, *destino);
        destino->Post();
      }
    }
  } catch (const std::exception& e) {
    // The cancel raised by Avanca lands here too and has to go on up; a false return would undo
    // this step alone and let the visit continue.
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar itens, apenas ") +
           QString::number(inseridos + alterados) + QStringLiteral(" itens foram atualizados"));
    return false;
  }
  c_.Log(LinhaContagem(TContextoPDV::Hora() + QStringLiteral(" Kits inseridos ("),
                       QStringLiteral("), alterados ("), inseridos, alterados));
  return true;
}

// The order matters: the constraints go before the column changes type, and the primary key
// returns last. A terminal without one of those constraints only logs that failure and runs the
// rest.
QStringList TExporta_Tabela_IPPT::Scripts() const {
  return {
      QStringLiteral("ALTER TABLE TIPI DROP CONSTRAINT PK_TIPI"),
      QStringLiteral("ALTER TABLE TIPI DROP CONSTRAINT INTEG_55;"),
      QStringLiteral("ALTER TABLE TIPI DROP CONSTRAINT INTEG_57;"),
      QStringLiteral("ALTER TABLE TIPI ALTER COLUMN NCM TYPE VARCHAR(15)"),
      QStringLiteral("alter table TIPI add constraint PK_TIPI primary key (NCM) using index IDX_NCMTIPI")};
}

// Errors are settled at three levels: a failed emptying is passed over, a failed row is logged and
// skipped, and other errors end the step. The step can therefore return true with rows left out.
bool TExporta_Tabela_IPPT::Executa() {
  int inseridos = 0, alterados = 0;
  try {
    // The emptying of the table, its error ignored.
    try {
      // If the old rows stay, the lookup by NCM below edits them instead of inserting duplicates.
      c_.ComandoTerminal(QStringLiteral("delete from TIPI"))->Execute();
    } catch (const std::exception& e) {
      if (c_.Fatal(e)) throw;
      c_.Detalhe(TContextoPDV::Hora() + QStringLiteral(" delete from TIPI: ") + QString::fromUtf8(e.what()));
    }
    auto origem = c_.Retaguarda(QStringLiteral(
        "select ncm, descricao, aliquota, id_cf, aliquotanacional, aliquotainternacional, tabela, "
        "excecao from tipi"));
    origem->Open();
    const int total = origem->RecordCount();
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Iniciando Cópia de IBPT / NCM"));
    auto destino = c_.Terminal(
        QStringLiteral(
            "select NCM, DESCRICAO, ALIQUOTA, ID_CF, ALIQUOTANACIONAL, ALIQUOTAINTERNACIONAL, TABELA, "
            "EXCECAO from TIPI where NCM = :ncm"),
        QStringLiteral("TIPI"), QStringLiteral("NCM"));
    // Values are copied by position, so this list, both selects and the limit of 8 in the loop
    // must keep the same columns in the same order.
    static const TColunaPDV colunas[] = {{"NCM", T::Texto},
                                         {"DESCRICAO", T::Texto},
                                         {"ALIQUOTA", T::Texto},
                                         {"ID_CF", T::Inteiro},
                                         {"ALIQUOTANACIONAL", T::Numero},
                                         {"ALIQUOTAINTERNACIONAL", T::Numero},
                                         {"TABELA", T::Inteiro},
                                         {"EXCECAO", T::Texto}};
    int posicao = 0;
    for (; !origem->Eof(); origem->Next()) {
      c_.Avanca(++posicao, total);
      const QString ncm = origem->Fields(0).AsString();
      try {
        destino->Close();
        destino->ParamByName(QStringLiteral("ncm")).SetAsString(ncm);
        destino->Open();
      } catch (const std::exception& e) {
        if (c_.Fatal(e)) throw;
        c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha setar parâmetro ao copiar iten com NCM ") + ncm);
        continue;
      }
      try {
        const bool novo = EditaOuInsere(*destino);
        for (int i = 0; i < 8; ++i)
          destino->Fields(i).SetValue(ValorTipado(origem->Fields(i).Value(), colunas[i].tipo));
        destino->Post();
        // Counted after Post, so a row that fails enters neither total.
        novo ? ++inseridos : ++alterados;
      } catch (const std::exception& e) {
        if (c_.Fatal(e)) throw;
        // A failed Post can leave the row half edited; dropping it returns the dataset to browsing
        // before the next code is looked up.
        if (destino->State() != TDataSetState::dsBrowse) destino->Cancel();
        c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar itens com NCM ") + ncm);
      }
    }
    c_.ui.Progresso(0, total);
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar itens IBPT, apenas ") +
           QString::number(inseridos + alterados) + QStringLiteral(" itens foram atualizados"));
    return false;
  }
  c_.Log(LinhaContagem(TContextoPDV::Hora() + QStringLiteral(" IBPT / NCM inseridos ("),
                       QStringLiteral("), alterados ("), inseridos, alterados));
  return true;
}

// The code is made not null first, since Firebird refuses a primary key on a nullable column.
QStringList TExportaUnidades::Scripts() const {
  // Firebird's own statement makes the code not null (its system tables are read-only).
  return {QStringLiteral("ALTER TABLE UNIDADES ALTER CODUNIDADE SET NOT NULL"),
          QStringLiteral("alter table UNIDADES add constraint PK_UNIDADES primary key (CODUNIDADE) ")};
}

// Replaces the terminal's units with those of the current store. Unlike the NCM table, one failing
// row ends the step, and its rollback then takes back the emptying as well.
bool TExportaUnidades::Executa() {
  try {
    c_.ComandoTerminal(QStringLiteral("delete from unidades "))->Execute();
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Detalhe(TContextoPDV::Hora() + QStringLiteral(" delete from unidades: ") +
               QString::fromUtf8(e.what()));
  }
  auto origem = c_.Retaguarda(
      QStringLiteral("select codunidade, unidade, particionar from unidades where codloja = :codloja"));
  try {
    origem->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.dados.varcodigolojaatual);
    origem->Open();
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar unidades ") + QString::fromUtf8(e.what()));
    return false;
  }
  try {
    // The whole table is opened once, after the emptying; if that failed, Locate finds the old
    // rows and they are edited.
    auto destino = c_.Terminal(QStringLiteral("select CODUNIDADE, UNIDADE, PARTICIONAR from UNIDADES"),
                               QStringLiteral("UNIDADES"), QStringLiteral("CODUNIDADE"));
    destino->Open();
    const int total = origem->RecordCount();
    int posicao = 0;
    for (; !origem->Eof(); origem->Next()) {
      c_.Avanca(++posicao, total);
      // Terminal rows match on the unit's code: two units sharing their first two letters keep
      // rows of their own.
      const QVariant codigo = ValorTipado(origem->Fields(0).Value(), T::Inteiro);
      if (destino->Locate(QStringLiteral("CODUNIDADE"), codigo))
        destino->Edit();
      else
        destino->Append();
      destino->FieldByName(QStringLiteral("CODUNIDADE")).SetValue(codigo);
      destino->FieldByName(QStringLiteral("PARTICIONAR"))
          .SetValue(ValorTipado(origem->Fields(2).Value(), T::Inteiro));
      // The terminal receives at most two characters of the unit: KILO becomes KI.
      destino->FieldByName(QStringLiteral("UNIDADE")).SetAsString(origem->Fields(1).AsString().left(2));
      destino->Post();
    }
    // Puts the progress back to its start once the rows are done.
    c_.ui.Progresso(0, total);
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar Unidades ") + QString::fromUtf8(e.what()));
    return false;
  }
  c_.Log(TContextoPDV::Hora() + QStringLiteral(" Unidades Atualizadas "));
  return true;
}

}  // namespace zun::pdv
