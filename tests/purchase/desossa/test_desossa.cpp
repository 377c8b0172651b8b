// The cut model: the worked example of a cut, the rounding of its money half to even, and the
// cases where the price or the sale is zero.
#include <gtest/gtest.h>

#include "purchase/desossa/desossa.h"

namespace {

struct Caso {
  const char* nome;
  double quantidade;
  double unitario;  // set through ValorUnitario
  double percentual, quebra, venda;
  double quantidadeItem;
  double unitarioItem, totalItem, lucro;
  double lucroPercentual;
};

}  // namespace

TEST(TDesossa, TotalItemComputesTheCut) {
  const Caso casos[] = {
      {"exemplo de 100 kg", 100, 20.00, 12, 1, 5.00, 11, 2.40, 240.00, 2.60, 13},
      {"37,5 kg", 37.5, 18.90, 12.5, 0.8, 21.90, 4.3875, 2.3625, 88.5938, 19.5375,
       37.5 * 19.5375 * 100 / 708.75},
      // 2.0625 × 10 % = 0.20625: half to even gives 0.2062 (half away from zero 0.2063).
      {"empate ao par", 1, 2.0625, 10, 0, 1.00, 0.1, 0.2062, 0.2062, 0.7938, 79.38 / 2.0625},
      {"venda zero", 10, 3.00, 50, 2, 0, 4.8, 1.50, 15.00, 0, 0},
      {"peça sem valor", 10, 0, 10, 0, 5.00, 1, 0, 0, 5.00, 0},
      {"quebra acima da parte", 50, 4.00, 2, 3, 1.00, -0.5, 0.08, 4.00, 0.92, 50 * 0.92 * 100 / 200.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDesossa d;
    d.Quantidade = c.quantidade;
    d.SetValorUnitario(Currency(c.unitario));
    d.TotalItem(c.percentual, c.quebra, c.venda);
    EXPECT_NEAR(d.QuantidadeItem, c.quantidadeItem, 1e-9);
    EXPECT_EQ(d.ValorUnitariodoItem, Currency(c.unitarioItem));
    EXPECT_EQ(d.ValorTotaldoItem, Currency(c.totalItem));
    EXPECT_EQ(d.LucroItemReal, Currency(c.lucro));
    EXPECT_NEAR(d.LucroItemPercentual, c.lucroPercentual, 1e-9);
  }
}

TEST(TDesossa, PriceSettersAreCoupled) {
  TDesossa d;
  d.Quantidade = 37.5;
  d.SetValorUnitario(Currency(18.90));
  EXPECT_EQ(d.ValorTotal(), Currency(708.75));
  d.SetValorTotal(Currency(100));
  EXPECT_EQ(d.ValorUnitario(), Currency(2.6667));
  // 0.0005 / 2 = 0.00025, a tie that goes to the even place.
  d.Quantidade = 2;
  d.SetValorTotal(Currency(0.0005));
  EXPECT_EQ(d.ValorUnitario().raw(), 2);
  // Without a quantity the total does not change the unit price.
  d.Quantidade = 0;
  d.SetValorUnitario(Currency(20));
  EXPECT_TRUE(d.ValorTotal().isZero());
  d.SetValorTotal(Currency(500));
  EXPECT_EQ(d.ValorTotal(), Currency(500));
  EXPECT_EQ(d.ValorUnitario(), Currency(20));
}
