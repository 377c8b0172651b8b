// The chart of accounts: the sub-group proposal, the checks of a group's save, the rename of a
// group with its sub-groups (both or neither), the delete of a group with sub-groups refused, and
// the default plans written on close.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/finance/planocontas.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Checks the chart of accounts on a small tree in which a group has an empty CODPLANCORIGEM and a
// sub-group holds its group's code there; RC is 0 for income and 1 for expense plans. TPlanoContas
// has separate datasets for the two kinds, and its save, delete and proposal methods take RC and
// work on the current record. The tests therefore position a dataset, open it for editing, set
// fields, call the method and read the table with SQL. The last test takes the same paths through
// the form.
class PlanoContas : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from PLANOCONTAS"));
    // Row 5 is the odd one: its code looks like a child of 4, but it is an expense plan under 9.
    // Group 4 thus has three sub-groups while 4.003 is already taken.
    const struct {
      int id, rc;
      const char *codigo, *origem, *descricao;
    } planos[] = {{1, 0, "4", "", "VENDAS"},          {2, 0, "4.000", "4", "A VISTA"},
                  {3, 0, "4.001", "4", "A PRAZO"},    {4, 0, "4.002", "4", "CARTAO"},
                  {5, 1, "4.003", "9", "OUTRO TIPO"}, {6, 1, "9", "", "DESPESAS GERAIS"}};
    for (const auto& p : planos)
      Executa(QStringLiteral(
                  "insert into PLANOCONTAS (ID_PLAN, RC, CODPLANC, CODPLANCORIGEM, DESCRICAO) values (%1, "
                  "%2, '%3', '%4', '%5')")
                  .arg(p.id)
                  .arg(p.rc)
                  .arg(QLatin1String(p.codigo), QLatin1String(p.origem), QLatin1String(p.descricao)));
  }
  // Returns the message of a refusal, or an empty string when the step passes. Another exception
  // goes through and fails the test, so a database error is not mistaken for a refusal.
  static QString Recusa(const std::function<void()>& passo) {
    try {
      passo();
    } catch (const ERecusa& r) {
      return r.Message();
    }
    return QString();
  }
};

TEST_F(PlanoContas, SubgrupoPropostoPulaCodigosUsados) {
  TPlanoContas p(Dados());
  p.Abrir();
  // Abrir stops on group 4, and the sub-group list follows it: 4.000, 4.001 and 4.002.
  ASSERT_EQ(p.TBPlanRC->FieldByName(QStringLiteral("CODPLANC")).AsString(), QStringLiteral("4"));
  EXPECT_EQ(p.TBSubPlan_R->RecordCount(), 3);
  // 4.003 is held by an expense plan: 4.004.
  EXPECT_EQ(p.ProximoSubgrupo(0), QStringLiteral("4.004"));
  Executa(QStringLiteral("delete from PLANOCONTAS where ID_PLAN = 5"));
  // The row was deleted by SQL, outside the datasets, so the proposal has to read the table anew
  // on each call to see 4.003 free.
  EXPECT_EQ(p.ProximoSubgrupo(0), QStringLiteral("4.003"));
  p.TBSubPlan_R->Append();
  EXPECT_EQ(p.TBSubPlan_R->FieldByName(QStringLiteral("CODPLANC")).AsString(), QStringLiteral("4.003"));
  // The refusal keeps the appended record open, so the description can be filled in and the save
  // repeated.
  EXPECT_EQ(Recusa([&] { p.GravarSubgrupo(0); }), QStringLiteral("a descrição é inválida"));
  p.TBSubPlan_R->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("PIX"));
  p.GravarSubgrupo(0);
  // Only the description was set by hand; the parent code, RC and SUBNIVEL come from the insert
  // and save.
  EXPECT_EQ(
      Valor(QStringLiteral("select CODPLANCORIGEM || '/' || RC || '/' || SUBNIVEL from PLANOCONTAS where "
                           "CODPLANC = '4.003'"))
          .toString(),
      QStringLiteral("4/0/0"));
  // The first sub-group of a group ends in .000.
  p.TBPLan_Desp->First();
  EXPECT_EQ(p.ProximoSubgrupo(1), QStringLiteral("9.000"));
}

TEST_F(PlanoContas, RenomearGrupoLevaSeusSubgrupos) {
  TPlanoContas p(Dados());
  p.Abrir();
  TLXQuery* g = p.TBPlanRC;
  const QString usado = QStringLiteral(
      "o código \"9\" já existe para o plano de contas \"DESPESAS GERAIS\", digite outro código, por favor.");
  // Code 9 belongs to an expense group and this is an income one: a code has to be unique across
  // both kinds.
  g->Edit();
  g->FieldByName(QStringLiteral("CODPLANC")).SetAsString(QStringLiteral("9"));
  EXPECT_EQ(Recusa([&] { p.GravarGrupo(0); }), usado);
  g->Cancel();
  // A new group on a used code is refused as well.
  g->Append();
  g->FieldByName(QStringLiteral("CODPLANC")).SetAsString(QStringLiteral("9"));
  g->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("NOVO"));
  EXPECT_EQ(Recusa([&] { p.GravarGrupo(0); }), usado);
  // A code of blanks counts as no code. The insert refused just before is still open and is used
  // again.
  g->FieldByName(QStringLiteral("CODPLANC")).SetAsString(QStringLiteral(" "));
  EXPECT_EQ(Recusa([&] { p.GravarGrupo(0); }), QStringLiteral("O código digitado é inválido"));
  g->Cancel();
  // After the cancelled insert the cursor is put back on the group to be renamed.
  ASSERT_TRUE(g->Locate(QStringLiteral("CODPLANC"), QStringLiteral("4")));
  // The group's save failing keeps the sub-groups under 4.
  Executa(QStringLiteral("create exception E_TESTE_PLANO 'falhou'"));
  // The trigger fails only for row 1, the group itself, and lets its sub-groups be updated. If
  // they were moved first, the count of 3 under code 4 shows that the move was undone.
  Executa(QStringLiteral(
      "create trigger T_TESTE_PLANO for PLANOCONTAS before update as begin if (new.ID_PLAN = 1) "
      "then exception E_TESTE_PLANO; end"));
  g->Edit();
  g->FieldByName(QStringLiteral("CODPLANC")).SetAsString(QStringLiteral("5"));
  EXPECT_ANY_THROW(p.GravarGrupo(0));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from PLANOCONTAS where CODPLANCORIGEM = '4'")).toInt(), 3);
  // The trigger uses the exception, so it is dropped first; it also has to be gone before the save
  // that must succeed.
  Executa(QStringLiteral("drop trigger T_TESTE_PLANO"));
  Executa(QStringLiteral("drop exception E_TESTE_PLANO"));
  // The failed save may leave the record in editing or not; it is reopened only if it went back to
  // browsing.
  if (g->State() == zun::data::TDataSetState::dsBrowse) g->Edit();
  g->FieldByName(QStringLiteral("CODPLANC")).SetAsString(QStringLiteral("5"));
  p.GravarGrupo(0);
  // Only the parent code changes: the sub-groups keep 4.000 to 4.002 and now point to 5.
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from PLANOCONTAS where CODPLANCORIGEM = '5' and CODPLANC like "
                           "'4.%'"))
          .toInt(),
      3);
  EXPECT_EQ(p.TBSubPlan_R->RecordCount(), 3);
  EXPECT_EQ(Recusa([&] { p.ExcluirGrupo(0); }),
            QStringLiteral("Este grupo possui subgrupos e não pode ser excluído."));
}

TEST_F(PlanoContas, PlanosPadroesGravadosAoFechar) {
  TPlanoContas p(Dados());
  p.Abrir();
  ASSERT_FALSE(p.TBConfig->IsEmpty());
  p.TBConfig->Edit();
  p.TBConfig->FieldByName(QStringLiteral("PC_R_TRANSF")).SetAsString(QStringLiteral("4.001"));
  p.TBConfig->FieldByName(QStringLiteral("PC_D_TRANSF")).SetAsString(QStringLiteral("4.003"));
  // The edit is still pending here, with no Post before it, so Fechar has to write it.
  p.Fechar();
  EXPECT_EQ(
      Valor(QStringLiteral("select PC_R_TRANSF || '/' || PC_D_TRANSF from CONFSISTEMA where CODLOJA = %1")
                .arg(p.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()))
          .toString(),
      QStringLiteral("4.001/4.003"));
}

}  // namespace

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "../captura.h"
#include "platform/data/datasetmodel.h"
#include "registry/base/gradelista.h"
#include "registry/finance/frmrq_cadplanodecontas.h"
#include "tests/support/ui/roteiroui.h"

namespace {

TEST_F(PlanoContas, FormularioPaginasENavegadores) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadplanodecontas f;
  f.show();
  EXPECT_EQ(f.pgPlanos->currentIndex(), 0);
  zuntest::Captura(f, QStringLiteral("planos-receitas"));
  EXPECT_EQ(f.padroes.size(), 12);
  // Insert a sub-group under 4 through the navigator: the code is proposed.
  f.Botao(f.gradeSubRec, QStringLiteral("Inserir novo"))->click();
  // Row 5 is present again in this test, so 4.003 is skipped.
  EXPECT_EQ(f.Logica().TBSubPlan_R->FieldByName(QStringLiteral("CODPLANC")).AsString(),
            QStringLiteral("4.004"));
  f.Logica().TBSubPlan_R->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("BOLETO"));
  f.Botao(f.gradeSubRec, QStringLiteral("Salva as alterações feitas no registro atual"))->click();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from PLANOCONTAS where CODPLANC = '4.004'")).toInt(), 1);
  ui.Responder(mrOk);
  f.Botao(f.gradeGruposRec, QStringLiteral("Apagar o registro atual"))->click();
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("Este grupo possui subgrupos e não pode ser excluído."));
  // A group renamed in its grid cell takes its sub-groups along; a used code is refused.
  {
    auto* m = f.gradeGruposRec->Modelo();
    const QModelIndex celula = m->index(0, 0);
    QLineEdit editor;
    // A loose editor handed to the delegate stands for typing in the cell, so the rename runs
    // through the grid's own path.
    editor.setText(QStringLiteral("9"));
    ui.Responder(mrOk);
    f.gradeGruposRec->itemDelegate()->setModelData(&editor, m, celula);
    // Message 0 was the refused delete, so this one is at index 1.
    EXPECT_TRUE(ui.Mensagens().value(1).startsWith(QStringLiteral("o código \"9\" já existe")));
    // The refused rename leaves the group in editing; it is cancelled before the second try.
    f.Logica().TBPlanRC->Cancel();
    editor.setText(QStringLiteral("6"));
    f.gradeGruposRec->itemDelegate()->setModelData(&editor, m, celula);
    // Four rows: the three from SetUp and 4.004 saved above.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from PLANOCONTAS where CODPLANCORIGEM = '6'")).toInt(),
              4);
  }
  f.pgPlanos->setCurrentIndex(2);
  zuntest::Captura(f, QStringLiteral("planos-padroes"));
  const auto& transf = f.padroes[5];
  // The defaults are addressed by position, so this stops the test if entry 5 is another column.
  ASSERT_STREQ(transf.coluna, "PC_R_TRANSF");
  // The rename to 6 left the sub-groups' own codes alone, so 4.001 is still in the list.
  const int i = transf.codigo->findText(QStringLiteral("4.001"));
  ASSERT_GE(i, 0);
  // Qt sends activated only for a user's choice, not when the index is set by code, so it is
  // emitted by hand. The description then follows the code.
  emit transf.codigo->activated(i);
  EXPECT_EQ(transf.descricao->currentText(), QStringLiteral("A PRAZO"));
  // Closing the form stores the chosen default; nothing was saved before.
  f.btnFechar->click();
  EXPECT_EQ(Valor(QStringLiteral("select PC_R_TRANSF from CONFSISTEMA where CODLOJA = %1")
                      .arg(f.Logica().TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()))
                .toString(),
            QStringLiteral("4.001"));
}

}  // namespace
