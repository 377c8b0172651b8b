// The formula editors: the insertion rule of the buttons, the tests through the data module's
// evaluators with the default formulas and samples, the default-formula key and the checks on OK.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../registry/captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "products/precos/editorformula.h"
#include "products/precos/frmrq_func_margembruta.h"
#include "products/precos/frmrq_func_preco_venda.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

TEST(InsereTextoFormula, ButtonTextIntoTheMemo) {
  struct Caso {
    const char* texto;
    int inicio, tamanho, cursor;
    const char* botao;
    const char* resultado;
    int cursorFinal;
  } casos[] = {
      {"ab", 0, 0, 1, " + ", "a + b", 4},      // at the caret
      {"abcd", 1, 2, 3, " * ", "a * d", 4},    // replaces the selection
      {"ab", 0, 0, 2, "", "ab ", 3},           // an empty text is one blank
      {"ab", 0, 0, 1, "(", "a(b", 1},          // "(" without a selection: caret one place left
      {"x+y", 0, 3, 3, "(", "(x+y", 3},        // around a selection: before it, caret one left of its end
      {"a+b", 2, 1, 3, "max(", "a+max(b", 6},  // only the part after "(" that fits the selection follows
  };
  for (const Caso& c : casos) {
    TEstadoMemo m{QString::fromUtf8(c.texto), c.inicio, c.tamanho, c.cursor};
    const TEstadoMemo r = InsereTextoFormula(m, QString::fromUtf8(c.botao));
    EXPECT_EQ(r.texto, QString::fromUtf8(c.resultado)) << c.texto << " " << c.botao;
    EXPECT_EQ(r.cursor, c.cursorFinal) << c.texto << " " << c.botao;
  }
}

class EditoresFormula : public zuntest::DadosSuite {
 protected:
  static QString config(const char* coluna) {
    return Valor(QStringLiteral("select %1 from confsistema where codloja = 0").arg(QLatin1String(coluna)))
        .toString();
  }
  static void digita(QLineEdit* e, const QString& t) {
    e->clear();
    e->insert(t);
  }
};

TEST_F(EditoresFormula, SalePriceTestsAndOK) {
  zuntest::TRoteiroUI ui;
  tfrmrq_func_preco_venda f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Fórmula de preço de venda"));
  QTest::keyClick(&f, Qt::Key_F5);
  EXPECT_TRUE(f.edFormula->toPlainText().startsWith(QStringLiteral("preco_compra_calculado")));
  // Rates summing to 60 give 0,60; with a computed cost of 10 the sale price is 16,00.
  for (QLineEdit* e : {f.edPIS, f.edCOFINS, f.edImposto_de_Renda, f.edContrib_Social, f.edDesp_Operacionais,
                       f.edComissao, f.edMargem_Lucro, f.edTributo_Saida})
    digita(e, QStringLiteral("7,5"));
  f.btTestar1->click();
  EXPECT_EQ(f.lbResultado1->text(), QStringLiteral("0,60"));
  EXPECT_EQ(f.edComercializacao->text(), QStringLiteral("0,60"));
  digita(f.edPreco_Compra_Calculado, QStringLiteral("10"));
  f.btTestar2->click();
  EXPECT_EQ(f.lbResultado2->text(), QStringLiteral("16,00"));
  // A commercialisation formula giving exactly 0 shows 1,00.
  f.edFormula_Comercializacao->setPlainText(QStringLiteral("pis - pis"));
  f.btTestar1->click();
  EXPECT_EQ(f.lbResultado1->text(), QStringLiteral("1,00"));
  // A formula that cannot be read reaches the operator in a box.
  f.edFormula->setPlainText(QStringLiteral("preco_compra +"));
  ui.Responder(mrOk);
  f.btTestar2->click();
  EXPECT_EQ(ui.Mensagens().size(), 1);
  zuntest::Captura(f, QStringLiteral("formula_preco_venda"));

  // An empty sale-price formula is refused and nothing is written.
  const QString antes = config("FORMPRECOSUGER");
  f.edFormula->setPlainText(QStringLiteral("   "));
  ui.Responder(mrOk);
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().value(1), QStringLiteral("a formula digitada é inválida!"));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(config("FORMPRECOSUGER"), antes);
  // OK writes both formulas.
  f.edFormula->setPlainText(QStringLiteral("preco_compra * 2"));
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(config("FORMPRECOSUGER"), QStringLiteral("preco_compra * 2"));
  EXPECT_EQ(config("FORMCUSTOCOMER"), QStringLiteral("pis - pis"));
}

TEST_F(EditoresFormula, GrossMarginTestsAndOK) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Func_MargemBruta f;
  f.SetPrecoCompra(10);
  f.SetPrecoVenda(15);
  f.show();
  QTest::keyClick(&f, Qt::Key_F5);
  f.btTestar->click();
  EXPECT_EQ(f.lbResultado->text(), QStringLiteral("33,33"));
  f.SetPrecoVenda(0);
  f.btTestar->click();
  EXPECT_EQ(f.lbResultado->text(), QStringLiteral("-1,00"));
  // "=" is refused by the evaluator: its failure value.
  f.SetPrecoVenda(15);
  f.edFormula->setPlainText(QStringLiteral("preco_venda = 15"));
  f.btTestar->click();
  EXPECT_EQ(f.lbResultado->text(), QStringLiteral("-1,00"));
  EXPECT_TRUE(ui.Mensagens().isEmpty());
  zuntest::Captura(f, QStringLiteral("formula_margem"));
  // The buttons insert into the memo.
  f.edFormula->clear();
  f.findChild<QPushButton*>(QStringLiteral("btVarPreco_Venda"))->click();
  f.findChild<QPushButton*>(QStringLiteral("btOperador10"))->click();  // " + "
  EXPECT_EQ(f.edFormula->toPlainText(), QStringLiteral("Preco_Venda + "));

  const QString antes = config("FORMMARGBRUTA");
  f.edFormula->clear();
  ui.Responder(mrOk);
  f.btOK->click();
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("A formula digitada é inválida!"));
  EXPECT_EQ(config("FORMMARGBRUTA"), antes);
  f.edFormula->setPlainText(QStringLiteral("preco_venda - preco_compra"));
  f.btOK->click();
  EXPECT_EQ(config("FORMMARGBRUTA"), QStringLiteral("preco_venda - preco_compra"));
}

}  // namespace
