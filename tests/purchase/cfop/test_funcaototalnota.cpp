// The note-total formula: the token insertion rule, the default formula of a CFOP without one,
// "Testar" through the store's evaluator (its value or its error), the refusals at OK, F5 and
// the stored formula.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/rqdados.h"
#include "purchase/cfop/frmrq_func_total_nota.h"
#include "purchase/cfop/funcaototalnota.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using zun::cfop::InsereToken;
using zun::cfop::TEdicaoTexto;

TEST(InsereToken, ComESemSelecaoComESemParentese) {
  struct Caso {
    const char* texto;
    int cursor, inicio, tamanho;
    const char* token;
    const char* esperado;
    int cursorEsperado;
  };
  const Caso casos[] = {
      {"", 0, 0, 0, " + ", " + ", 3},
      {"ab", 1, 0, 0, "7", "a7b", 2},
      // "(" without a selection: the caret one character back (inside the brackets of "(").
      {"ab", 2, 0, 0, "(", "ab(", 2},
      {"x", 1, 0, 0, "sqrt(x)", "xsqrt(x)", 7},
      // With a selection: "(" wraps it and the caret ends inside, after the selection.
      {"a+b", 0, 0, 3, "(", "(a+b", 4},
      {"1 + a*b", 4, 4, 3, "sqrt()", "1 + sqrt(a*b)", 12},
      // Any other caption replaces the selection.
      {"a+b", 0, 2, 1, "Total_Produtos", "a+Total_Produtos", 16},
  };
  for (const Caso& c : casos) {
    TEdicaoTexto e{QString::fromUtf8(c.texto), c.cursor, c.inicio, c.tamanho};
    const TEdicaoTexto r = InsereToken(e, QString::fromUtf8(c.token));
    EXPECT_EQ(r.texto, QString::fromUtf8(c.esperado)) << c.texto << " / " << c.token;
    EXPECT_EQ(r.cursor, c.cursorEsperado) << c.texto << " / " << c.token;
  }
  // The buttons as listed: digits, ".", "E", 23 operators and brackets, 13 variables.
  EXPECT_EQ(zun::cfop::TokensFormula().size(), 10 + 2 + 23 + 13);
  EXPECT_TRUE(zun::cfop::TokensFormula().contains(QStringLiteral(" div ")));
}

class FuncaoTotalNota : public zuntest::DadosSuite {
 public:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(QStringLiteral("insert into CEFOP (CODCEFOP, DESCRICAO) values (1102, 'COMPRA')"));
  }
};

void defineTestes(tfrmrq_func_total_nota& f) {
  const QStringList v = zun::cfop::VariaveisFormula();
  const QMap<QString, QString> valores{{QStringLiteral("Total_Produtos"), QStringLiteral("1000")},
                                       {QStringLiteral("Desconto_Nota"), QStringLiteral("50")},
                                       {QStringLiteral("Valor_ICMS_Subst"), QStringLiteral("30")},
                                       {QStringLiteral("Valor_Frete"), QStringLiteral("20")},
                                       {QStringLiteral("Valor_Seguro"), QStringLiteral("10")},
                                       {QStringLiteral("Outras_Despesas"), QStringLiteral("5")},
                                       {QStringLiteral("Valor_IPI"), QStringLiteral("15")},
                                       {QStringLiteral("Base_Calc_ICMS"), QStringLiteral("777")},
                                       {QStringLiteral("Valor_ICMS"), QStringLiteral("99")}};
  for (int i = 0; i < int(v.size()); ++i)
    f.edTestes.at(i)->setText(valores.value(v.at(i), QStringLiteral("0")));
}

TEST_F(FuncaoTotalNota, PadraoTestarRecusasF5EGravacao) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_func_total_nota f(nullptr, &Dados());
  f.SetCODCEFOP(1102);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Fórmula do total da nota"));
  EXPECT_EQ(f.edFormula->text(), zun::cfop::FormulaPadraoTotalNota());
  defineTestes(f);
  f.findChild<QPushButton*>(QStringLiteral("btTestar"))->click();
  EXPECT_EQ(f.lbResultado->text(), QStringLiteral("1.030,00"));

  auto* ok = f.findChild<QPushButton*>(QStringLiteral("btOK"));
  for (const char* ruim : {"  ", "Total_Produtos div 2", "Total_Produtos = 5"}) {
    ui.Limpar();
    ui.ResponderSempre(mrOk);
    f.edFormula->setText(QString::fromUtf8(ruim));
    ok->click();
    EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("a formula digitada é inválida!")}) << ruim;
    EXPECT_TRUE(f.isVisible());
  }
  // The evaluator's error, never a number, for a formula it cannot read.
  f.Testar();
  EXPECT_TRUE(f.lbResultado->text().startsWith(QStringLiteral("Erro na fórmula")))
      << f.lbResultado->text().toStdString();
  f.edFormula->setText(QStringLiteral("Total_Produtos div 2"));
  f.Testar();
  EXPECT_TRUE(f.lbResultado->text().startsWith(QStringLiteral("Erro na fórmula")));
  EXPECT_TRUE(Valor(QStringLiteral("select FORMTOTALNOTAENTR from CEFOP where CODCEFOP = 1102")).isNull());

  // F5 puts the default back; a token button inserts at the caret; OK stores.
  QTest::keyClick(f.edFormula, Qt::Key_F5);
  EXPECT_EQ(f.edFormula->text(), zun::cfop::FormulaPadraoTotalNota());
  f.edFormula->setCursorPosition(int(f.edFormula->text().size()));
  for (QPushButton* b : f.findChildren<QPushButton*>())
    if (b->property("token").toString() == QLatin1String(" - ")) b->click();
  for (QPushButton* b : f.findChildren<QPushButton*>())
    if (b->property("token").toString() == QLatin1String("Valor_ICMS")) b->click();
  const QString formula = zun::cfop::FormulaPadraoTotalNota() + QStringLiteral(" - Valor_ICMS");
  EXPECT_EQ(f.edFormula->text(), formula);
  f.Testar();
  EXPECT_EQ(f.lbResultado->text(), QStringLiteral("931,00"));
  ui.Limpar();
  QTest::keyClick(f.edFormula, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Valor(QStringLiteral("select FORMTOTALNOTAENTR from CEFOP where CODCEFOP = 1102")).toString(),
            formula);

  // Reopened: the stored formula; Esc leaves it.
  tfrmrq_func_total_nota g(nullptr, &Dados());
  g.SetCODCEFOP(1102);
  g.show();
  EXPECT_EQ(g.edFormula->text(), formula);
  g.edFormula->setText(QStringLiteral("1"));
  QTest::keyClick(g.edFormula, Qt::Key_Escape);
  EXPECT_EQ(g.result(), QDialog::Rejected);
  EXPECT_EQ(Valor(QStringLiteral("select FORMTOTALNOTAENTR from CEFOP where CODCEFOP = 1102")).toString(),
            formula);
}

}  // namespace
