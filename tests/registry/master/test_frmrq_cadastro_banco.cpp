// The banks registry offscreen: each bank shows its own agreements, an agreement typed in the
// grid is kept in upper case, a bank goes with its agreements, and the bank buttons follow the
// bank list only.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "registry/master/cadastrobanco.h"
#include "registry/master/frmrq_cadastro_banco.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Drives the banks form with keys and clicks, reading the agreements from the grid's model and the
// saved values from the database. The bank list is the master: moving in it or deleting from it
// changes which agreements are shown. Agreements are edited apart from the bank, in the grid and
// in the wallet field, and are saved without the bank's own save button. Message boxes are
// answered by a TRoteiroUI, whose answer has to be set before the key or click that opens the box.
class FormBancos : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Agreements refer to banks, so they are removed first.
    Executa(QStringLiteral("delete from conveniobancos"));
    Executa(QStringLiteral("delete from bancos"));
    Executa(QStringLiteral("insert into bancos (codbanco, banco) values (1, 'BANCO DO BRASIL')"));
    Executa(QStringLiteral("insert into bancos (codbanco, banco) values (2, 'CAIXA')"));
    Executa(QStringLiteral("insert into bancos (codbanco, banco) values (3, 'ITAU')"));
    // Bank 1 gets two agreements, bank 2 one and bank 3 none, so stepping through the banks covers
    // several, one and an empty list.
    Executa(QStringLiteral(
        "insert into conveniobancos (id, id_banco, convenio, carteira) values (1, 1, '111', '17')"));
    Executa(QStringLiteral(
        "insert into conveniobancos (id, id_banco, convenio, carteira) values (2, 1, '222', '18')"));
    Executa(QStringLiteral(
        "insert into conveniobancos (id, id_banco, convenio, carteira) values (3, 2, '333', 'SR')"));
  }
  // Reads the first column of the grid's model, so the checks see what the user sees and not what
  // the table holds.
  static QStringList convenios(tfrmrq_cadastro_banco& f) {
    QStringList r;
    auto* m = f.gradeConvenios->Modelo();
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data().toString();
    return r;
  }
};

TEST_F(FormBancos, CadaBancoComSeusConveniosEmMaiusculas) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_banco f;
  f.show();
  EXPECT_EQ(convenios(f), (QStringList{"111", "222"}));
  // The wallet field follows the current agreement, here the first one, 111.
  EXPECT_EQ(f.edCarteira->text(), QStringLiteral("17"));
  f.btProximo->click();
  EXPECT_EQ(convenios(f), QStringList{"333"});
  f.btProximo->click();
  EXPECT_TRUE(convenios(f).isEmpty());
  f.btPrimeiro->click();

  // A new agreement in the grid: the number as typed in place, the wallet beside it.
  QTest::keyClick(f.gradeConvenios, Qt::Key_Insert);
  // Insert adds the row to the grid at once, before it has a number.
  ASSERT_EQ(convenios(f).size(), 3);
  auto* m = f.gradeConvenios->Modelo();
  // The new row's place is asked of the dataset, so the test does not assume that it goes to the
  // end.
  const int linha = f.Bancos().TBConvenios->RecNo();
  // Finishing the cell is enough to save the row: the query below finds abc-9 as ABC-9 under bank
  // 1, the current bank.
  ASSERT_TRUE(m->setData(m->index(linha, 0), QStringLiteral("abc-9"), Qt::EditRole));
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from conveniobancos where convenio = 'ABC-9' and id_banco = 1"))
          .toInt(),
      1);
  QTest::keyClicks(f.edCarteira, QStringLiteral("19"));
  EXPECT_EQ(f.btNovo->text(), QStringLiteral("&Novo - [F8]"));  // an agreement edit is no bank edit
  EXPECT_TRUE(f.gradeLista->isEnabled());
  QTest::keyClick(f.edCarteira, Qt::Key_Return);
  // The signal is also sent by hand, so saving the wallet does not depend on how the form treats
  // Return.
  emit f.edCarteira->editingFinished();
  EXPECT_EQ(Valor(QStringLiteral("select carteira from conveniobancos where convenio = 'ABC-9'")).toString(),
            QStringLiteral("19"));
  const int chave = Valor(QStringLiteral("select id from conveniobancos where convenio = 'ABC-9'")).toInt();
  // The new key must lie beyond the seeded 1 to 3.
  EXPECT_GT(chave, 3);
  zuntest::Captura(f, QStringLiteral("bancos-convenios"));

  QTest::keyClick(f.gradeLista, Qt::Key_F8);
  EXPECT_EQ(f.btNovo->text(), QStringLiteral("&Gravar - [F8]"));
  // The list is locked while a bank is being edited, so the current bank cannot change under the
  // edit.
  EXPECT_FALSE(f.gradeLista->isEnabled());
  EXPECT_TRUE(convenios(f).size() == 3);
  QTest::keyClick(f.edBanco, Qt::Key_Escape);
  // Escape closes the form even though the bank is still in edit.
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FormBancos, ExcluirBancoLevaSeusConvenios) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_banco f;
  f.show();
  ui.Responder(mrYes);
  f.btExcluir->click();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::Mensagem);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("tem certeza que deseja excluir este registro?"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from bancos where codbanco = 1")).toInt(), 0);
  // Agreements 1 and 2 go with their bank and agreement 3 stays, which leaves a total of one.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from conveniobancos where id_banco = 1")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from conveniobancos")).toInt(), 1);
  // After the deletion the next bank becomes current and the grid already shows its agreement.
  EXPECT_EQ(convenios(f), QStringList{"333"});
  // An agreement is deleted alone, after its own question.
  ui.Responder(mrYes);
  // Ctrl+Delete in this grid removes the agreement and leaves its bank: banks 2 and 3 are both
  // still there.
  QTest::keyClick(f.gradeConvenios, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from conveniobancos")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from bancos")).toInt(), 2);
  ui.Responder(mrOk);
  QTest::keyClick(f.gradeLista, Qt::Key_F8);
  // The name was never typed, so the save is refused and the focus stays in the bank's field.
  QTest::keyClick(f.edBanco, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("o banco é inválido."));
  EXPECT_EQ(f.focusWidget(), f.edBanco);
}

}  // namespace
