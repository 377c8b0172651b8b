// The price change on Firebird: a product alone or its family (in every store) gets its new
// price, one audit row per product with its own previous price and one label row each, all in
// one transaction; and the dialog's states, keys and messages offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../registry/captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "products/precos/alteraprecos.h"
#include "products/precos/frmrq_altera_precos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Each test starts from the same five products. 1, 2 and 3 form family 3, with product 3 in
// another store, while 4 has a null family and 5 has family 0. The prices 5, 6 and 7 within the
// family differ, so an audit row that took its previous price from the wrong product is noticed.
class AlteraPrecos : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Audit and label tables are emptied too, so the counts in a test are of rows that the test
    // itself produced.
    for (const char* t : {"auditapreco", "etiquetaimpr", "produtos"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    const char* linhas[] = {"(1, '101', 'CAMISA P', 0, 3, 5)", "(2, '102', 'CAMISA M', 0, 3, 6)",
                            "(3, '103', 'CAMISA G', 2, 3, 7)", "(4, '104', 'CALCA', 0, null, 9)",
                            "(5, '105', 'MEIA', 0, 0, 2)"};
    for (const char* l : linhas)
      Executa(QStringLiteral(
                  "insert into produtos (codproduto, codigo, nome, codloja, familia, precovenda) values ") +
              QLatin1String(l));
  }
  static int conta(const char* sql) { return Valor(QString::fromUtf8(sql)).toInt(); }
  // Turns a result set into one string per row, with the fields joined by "|", so a whole table
  // compares in one assertion: product 1 going from 5 to 8 reads "1|5|8|0". The query needs an
  // "order by" for the comparison to be stable.
  static QStringList linhas(const QString& sql) {
    TLXQuery q;
    q.SetSQL(sql);
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList l;
      for (int i = 0; i < q.FieldCount(); ++i) l << q.Fields(i).AsString();
      r << l.join(QLatin1Char('|'));
    }
    return r;
  }
};

TEST_F(AlteraPrecos, FamilyInEveryStoreWithAuditAndLabels) {
  TAlteraPrecos a(Dados());
  ASSERT_TRUE(a.Carrega(1));
  EXPECT_DOUBLE_EQ(a.varPrecoVenda, 5);
  // The family set holds the other members only, products 2 and 3. The loaded product is handled
  // besides them, which is why three rows are written below.
  EXPECT_EQ(a.TBPFamilia->RecordCount(), 2);
  a.Aplica(8);
  // The previous prices are 5, 6 and 7, not 5 three times: each row takes the price of its own
  // product and not that of the loaded one.
  EXPECT_EQ(
      linhas(QStringLiteral("select codproduto, preanterior, preconovo, vendacusto from auditapreco order by "
                            "codproduto")),
      (QStringList{QStringLiteral("1|5|8|0"), QStringLiteral("2|6|8|0"), QStringLiteral("3|7|8|0")}));
  EXPECT_EQ(linhas(QStringLiteral("select codproduto, quantidade from etiquetaimpr order by codproduto")),
            (QStringList{QStringLiteral("1|1"), QStringLiteral("2|1"), QStringLiteral("3|1")}));
  // The price change also sets both flags to 1, including on product 3 of the other store.
  EXPECT_EQ(
      linhas(QStringLiteral("select codproduto, precovenda, modificado, chkatualizado from produtos where "
                            "familia = 3 order by 1")),
      (QStringList{QStringLiteral("1|8|1|1"), QStringLiteral("2|8|1|1"), QStringLiteral("3|8|1|1")}));
  EXPECT_EQ(conta("select count(*) from auditapreco where data = current_date and hora is not null"), 3);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovenda from produtos where codproduto = 4")).toDouble(),
                   9);

  // Without a family (none, or 0), the product alone with its loaded price.
  for (int produto : {4, 5}) {
    // Emptied in each round, so that the counts and the single-value query below see the rows of
    // one product only.
    Executa(QStringLiteral("delete from auditapreco"));
    Executa(QStringLiteral("delete from etiquetaimpr"));
    // The same object is loaded again, and the family left from the previous product must not
    // remain: with it, Aplica would change products that were not asked for.
    ASSERT_TRUE(a.Carrega(produto));
    EXPECT_EQ(a.TBPFamilia->RecordCount(), 0);
    // Zero is applied as a real price and is not taken as "no price given".
    a.Aplica(0);
    EXPECT_EQ(conta("select count(*) from auditapreco"), 1);
    EXPECT_EQ(Valor(QStringLiteral("select codproduto from etiquetaimpr")).toInt(), produto);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("select precovenda from produtos where codproduto = %1").arg(produto))
            .toDouble(),
        0);
  }
  EXPECT_FALSE(a.Carrega(0));
  EXPECT_FALSE(a.Carrega(999));

  // Both limits are included: 0 and 99999 pass, and one cent beyond either of them is refused.
  struct Caso {
    double preco;
    bool valido;
  } casos[] = {{0, true}, {99999, true}, {99999.01, false}, {-0.01, false}, {12.5, true}};
  for (const Caso& c : casos) EXPECT_EQ(TAlteraPrecos::PrecoValido(c.preco), c.valido) << c.preco;
}

TEST_F(AlteraPrecos, AFailureChangesNothing) {
  // The exception has to exist before the trigger that names it can be created.
  Executa(QStringLiteral("create exception e_auditoria_teste 'falha de teste'"));
  // The trigger counts the rows already there: the first insert sees 0, the second 1, and the
  // third sees 2 and raises. The failure thus comes after two audit rows were written, and these
  // have to be undone with the rest.
  Executa(
      QStringLiteral("create trigger auditapreco_teste for auditapreco before insert as begin if ((select "
                     "count(*) from auditapreco) >= 2) then exception e_auditoria_teste; end"));
  // No answer is queued, so a message box opened by the dialog would fail the test. The failure
  // has to appear in the label of the form.
  zuntest::TRoteiroUI ui;
  TfrmRQ_Altera_Precos f;
  f.show();
  QTest::keyClicks(f.suiEdit1, QStringLiteral("101"));
  QTest::keyClick(f.suiEdit1, Qt::Key_Return);
  // An enabled price field is the sign that the product was found. Without it the keys below would
  // go to a disabled control.
  ASSERT_TRUE(f.ovCurrencyEdit1->isEnabled());
  // Cleared so that the typed 8 is not added to a text already in the field.
  f.ovCurrencyEdit1->clear();
  QTest::keyClicks(f.ovCurrencyEdit1, QStringLiteral("8"));
  QTest::keyClick(f.ovCurrencyEdit1, Qt::Key_Return);
  EXPECT_EQ(f.lbMensagem->text(), QStringLiteral("FALHA AO ALTERAR O PREÇO"));
  // After a failure the dialog is back at the code, with the price closed, ready for another
  // attempt.
  EXPECT_TRUE(f.suiEdit1->isEnabled());
  EXPECT_FALSE(f.ovCurrencyEdit1->isEnabled());
  EXPECT_EQ(conta("select count(*) from auditapreco"), 0);
  EXPECT_EQ(conta("select count(*) from etiquetaimpr"), 0);
  EXPECT_EQ(linhas(QStringLiteral("select precovenda from produtos where familia = 3 order by codproduto")),
            (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
  // The trigger goes first because Firebird does not drop an exception that a trigger still uses.
  // SetUp clears rows only, so both would otherwise stay in the database for the tests that
  // follow.
  Executa(QStringLiteral("drop trigger auditapreco_teste"));
  Executa(QStringLiteral("drop exception e_auditoria_teste"));
}

TEST_F(AlteraPrecos, DialogStatesKeysAndMessages) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Altera_Precos f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Alterar Preços"));
  EXPECT_FALSE(f.ovCurrencyEdit1->isEnabled());
  // An unknown code (this program has no product search to fall back on).
  QTest::keyClicks(f.suiEdit1, QStringLiteral("999"));
  QTest::keyClick(f.suiEdit1, Qt::Key_Return);
  EXPECT_EQ(f.lbMensagem->text(), QStringLiteral("PRODUTO NÃO ENCONTRADO"));
  EXPECT_TRUE(f.lbMensagem->isVisible());
  EXPECT_FALSE(f.ovCurrencyEdit1->isEnabled());

  // The unknown code stays in the field after the refusal, and typing over it without clearing
  // would give 999104.
  f.suiEdit1->clear();
  QTest::keyClicks(f.suiEdit1, QStringLiteral("104"));
  QTest::keyClick(f.suiEdit1, Qt::Key_Return);
  EXPECT_EQ(f.lbNome->text(), QStringLiteral("CALCA"));
  EXPECT_EQ(f.lbPreco->text(), QStringLiteral("R$ 9,00"));
  // Finding a product hides the earlier "not found" text.
  EXPECT_FALSE(f.lbMensagem->isVisible());
  EXPECT_FALSE(f.suiEdit1->isEnabled());
  zuntest::Captura(f, QStringLiteral("altera_precos"));
  // Out of range: refused, the price stays to be corrected.
  ui.Responder(mrOk);
  f.ovCurrencyEdit1->clear();
  QTest::keyClicks(f.ovCurrencyEdit1, QStringLiteral("99999,01"));
  QTest::keyClick(f.ovCurrencyEdit1, Qt::Key_Return);
  // value(0) gives an empty string when no message was shown, so a missing message fails the
  // comparison and does not read outside the list.
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("Preço inválido"));
  EXPECT_TRUE(f.ovCurrencyEdit1->isEnabled());
  // Esc in the price drops the product; Esc again closes.
  QTest::keyClick(f.ovCurrencyEdit1, Qt::Key_Escape);
  EXPECT_EQ(f.lbMensagem->text(), QStringLiteral("NENHUMA ALTERAÇÃO FEITA"));
  EXPECT_TRUE(f.suiEdit1->isEnabled());
  EXPECT_TRUE(f.lbNome->text().isEmpty());
  EXPECT_EQ(conta("select count(*) from auditapreco"), 0);
  // 99999 is accepted.
  QTest::keyClick(f.suiEdit1, Qt::Key_Return);
  // The Return above typed no code: 104 stays in the field after Esc, so the same product is
  // loaded again.
  f.ovCurrencyEdit1->clear();
  QTest::keyClicks(f.ovCurrencyEdit1, QStringLiteral("99999"));
  QTest::keyClick(f.ovCurrencyEdit1, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovenda from produtos where codproduto = 4")).toDouble(),
                   99999);
  // One label row for the accepted price. The refused 99999,01 and the Esc left none.
  EXPECT_EQ(conta("select count(*) from etiquetaimpr"), 1);
  // And so is 0.
  QTest::keyClick(f.suiEdit1, Qt::Key_Return);
  f.ovCurrencyEdit1->clear();
  QTest::keyClicks(f.ovCurrencyEdit1, QStringLiteral("0"));
  QTest::keyClick(f.ovCurrencyEdit1, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovenda from produtos where codproduto = 4")).toDouble(),
                   0);
  // One audit row for each accepted price, 9 to 99999 and then 99999 to 0.
  EXPECT_EQ(conta("select count(*) from auditapreco"), 2);
  // A successful change leaves the dialog at the code with no product loaded, so a single Esc
  // closes it.
  QTest::keyClick(f.suiEdit1, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
