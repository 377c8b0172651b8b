// The unit and factor pickers: the current store's units only, Enter picks and Esc cancels; the
// factor's caption and title replaced, a blank value read as 0.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <tuple>

#include "core/rqdados.h"
#include "purchase/seletores/frmselecionaunidade.h"
#include "purchase/seletores/frmselfator.h"
#include "tests/support/dados/dadossuite.h"

namespace {

// Both cases use the suite's database: the first writes its own units, the second opens the factor
// picker without passing it data.
class Seletores : public zuntest::DadosSuite {};

TEST_F(Seletores, UnidadesDaLojaAtual) {
  // Units already present would upset the row count and positions asserted below, so the table is
  // emptied first.
  Executa(QStringLiteral("delete from unidades"));
  Executa(
      QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
  Executa(
      QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'CX', 12, 0)"));
  Executa(
      QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (3, 'FD', 6, 7)"));
  // Of the three units, FD carries codloja 7 and stays out, which leaves two rows. CX stands at
  // row 0 although UN was inserted first.
  TfrmSelecionaUnidade d(nullptr, &Dados());
  d.show();
  QTableView* g = d.grdUnidades;
  ASSERT_EQ(g->model()->rowCount(), 2);
  EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Unidade"));
  EXPECT_EQ(g->model()->index(0, 0).data().toString(), QStringLiteral("CX"));
  // Row 1 holds UN, whose codunidade is also 1. The last check reads that key, not the row number.
  g->setCurrentIndex(g->model()->index(1, 0));
  QTest::keyClick(g, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.CODUNIDADE(), 1);

  TfrmSelecionaUnidade e(nullptr, &Dados());
  e.show();
  QTest::keyClick(e.grdUnidades, Qt::Key_Escape);
  EXPECT_EQ(e.result(), QDialog::Rejected);
}

TEST_F(Seletores, FatorEmBrancoEZeroEEscCancela) {
  TfrmSelFator f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Fator"));
  EXPECT_EQ(f.lbTitulo->text(), QStringLiteral("Fator"));
  f.DefineValor(12);
  EXPECT_EQ(f.edQuantidade->text(), QStringLiteral("12,00"));
  // Up to four decimals when asked, two by default: 0.125 is shown whole, not as 0,13.
  for (auto [valor, casas, texto] : {std::tuple{0.125, 4, "0,125"}, std::tuple{0.125, 2, "0,13"},
                                     std::tuple{2.5, 4, "2,50"}, std::tuple{0.0001, 4, "0,0001"}}) {
    // Two decimals are also the minimum: 2.5 with four places reads 2,50, while 0.0001 takes four.
    f.DefineValor(valor, casas);
    EXPECT_EQ(f.edQuantidade->text(), QString::fromLatin1(texto)) << valor << " " << casas;
    // With two places 0.125 shows as 0,13, so the exact value is compared only for four.
    if (casas == 4) {
      EXPECT_DOUBLE_EQ(f.Valor(), valor);
    }
  }
  // A value of 12 is set first, so the 0 read later comes from the emptied field.
  f.DefineValor(12);
  f.edQuantidade->clear();
  QTest::keyClick(f.edQuantidade, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.Valor(), 0);

  TfrmSelFator p;
  p.DefineTitulo(QStringLiteral("Preço de venda"), QStringLiteral("Preço de Venda"));
  p.show();
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Preço de venda"));
  // The point is accepted as a decimal separator in typing, although the field itself shows a
  // comma.
  QTest::keyClicks(p.edQuantidade, QStringLiteral("7.5"));
  EXPECT_DOUBLE_EQ(p.Valor(), 7.5);
  QTest::keyClick(p.edQuantidade, Qt::Key_Escape);
  EXPECT_EQ(p.result(), QDialog::Rejected);
}

}  // namespace
