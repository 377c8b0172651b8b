// The figures of a product being edited, as one function of its values and the store's
// configuration (with the data module's own evaluators), the CST check and the output tax items.
#include <gtest/gtest.h>

#include "core/rqdados.h"
#include "products/cadastro/figurasproduto.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

class Figuras : public zuntest::DadosSuite {};

TConfigFiguras semFormulas() { return TConfigFiguras{}; }

TConfigFiguras formulasDaLoja(TRQDados& d) {
  TConfigFiguras c;
  c.formMargBruta = d.formulamargembruta();
  c.formPrecoCusto = d.formulaprecocusto();
  c.formCustoComer = d.formulacustocomercializacao();
  c.formPrecoSuger = d.formulaprecosugerido();
  return c;
}

TEST_F(Figuras, TableOfFigures) {
  TAvaliadores a = TAvaliadores::Do(Dados());
  TValoresProduto base;
  base.precoCompra = 10;
  base.precoVenda = 15;
  base.margemIdeal = 50;

  // Without formulas: the cost, the margin rounded to three significant digits and the markup.
  TFigurasProduto f = CalculaFiguras(base, semFormulas(), a);
  EXPECT_DOUBLE_EQ(f.precoCustoCalc, 10);
  EXPECT_EQ(f.margemReal, QStringLiteral("33,30 %"));
  EXPECT_DOUBLE_EQ(f.precoSugerido, 15);
  EXPECT_FALSE(f.validaTributo.has_value());

  // The store's default formulas replace the margin, the cost and the suggested price.
  f = CalculaFiguras(base, formulasDaLoja(Dados()), a);
  EXPECT_EQ(f.margemReal, QStringLiteral("33,33%"));
  EXPECT_DOUBLE_EQ(f.precoCustoCalc, 10);
  ASSERT_TRUE(f.validaTributo.has_value());
  EXPECT_EQ(*f.validaTributo, QStringLiteral("OK"));

  // No sale price: "erro" with and without the formula.
  TValoresProduto semVenda = base;
  semVenda.precoVenda = 0;
  EXPECT_EQ(CalculaFiguras(semVenda, semFormulas(), a).margemReal, QStringLiteral("erro"));
  EXPECT_EQ(CalculaFiguras(semVenda, formulasDaLoja(Dados()), a).margemReal, QStringLiteral("erro"));

  // "R" with rates summing to exactly 100: the divisor becomes 1, the price equals the cost.
  TConfigFiguras r;
  r.calcMargRealEstimado = QStringLiteral("R");
  r.pis = 10;
  r.cofins = 20;
  TValoresProduto cem = base;
  cem.icmsEntrada = 10;
  cem.comissao = 20;
  cem.margemIdeal = 50;
  f = CalculaFiguras(cem, r, a);
  EXPECT_DOUBLE_EQ(f.precoCustoCalc, 9);
  EXPECT_DOUBLE_EQ(f.precoSugerido, 9);
  // Rates summing to 40: cost / 0,6.
  cem.comissao = 0;
  cem.margemIdeal = 10;
  EXPECT_NEAR(CalculaFiguras(cem, r, a).precoSugerido, 15, 1e-4);

  // The approximate tax of the sale price.
  TValoresProduto ncm = base;
  ncm.aliquotaNacional = 10;
  EXPECT_DOUBLE_EQ(CalculaFiguras(ncm, semFormulas(), a).impostoAproximado, 1.5);

  // A formula that cannot be read shows the fallbacks, never an error.
  TConfigFiguras ruim = formulasDaLoja(Dados());
  ruim.formMargBruta = QStringLiteral("(((");
  ruim.formPrecoCusto = QStringLiteral("preco_compra +");
  ruim.formPrecoSuger = QStringLiteral("x y z");
  f = CalculaFiguras(base, ruim, a);
  EXPECT_EQ(f.margemReal, QStringLiteral("erro"));
  EXPECT_DOUBLE_EQ(f.precoCustoCalc, -999);
  EXPECT_DOUBLE_EQ(f.precoSugerido, -999);
}

TEST(ValidaCST, CombinationsOfCSTAndOutputTax) {
  struct Caso {
    const char* cst;
    const char* tributo;
    bool ok;
  } casos[] = {{"060", "1700", false}, {"060", "FF", true}, {"000", "FF", true}, {"000", "1700", true},
               {"040", "700", false},  {"", "1700", true},  {"141", "0", true},  {"250", "1800", false}};
  for (const Caso& c : casos)
    EXPECT_EQ(
        ValidaCST(QLatin1String(c.cst), QLatin1String(c.tributo)),
        c.ok ? QStringLiteral("OK") : QStringLiteral("ERRO (Combinação CST com Tributo de Saída, errados)"))
        << c.cst << " " << c.tributo;
}

TEST(TributosSaida, ItemsAndChoices) {
  struct Caso {
    double valor;
    const char* texto;
    const char* codigo;
  } casos[] = {{7, "7,00 % ICMS", "700"}, {17, "17,00 % ICMS", "1700"}, {17.5, "17,50 % ICMS", "1750"}};
  for (const Caso& c : casos) {
    const TItemTributo i = ItemTributo(c.valor, QStringLiteral("ICMS"));
    EXPECT_EQ(i.texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(i.valor, QLatin1String(c.codigo));
  }
  const QList<TItemTributo> fixos = ItensTributoFixos();
  ASSERT_EQ(fixos.size(), 3);
  EXPECT_EQ(fixos[0].texto + fixos[0].valor, QStringLiteral("Substituição Trib.FF"));
  EXPECT_EQ(fixos[1].texto + fixos[1].valor, QStringLiteral("IsentoII"));
  EXPECT_EQ(fixos[2].texto + fixos[2].valor, QStringLiteral("Não IncidenteNN"));

  auto st = EscolhaTributo(QStringLiteral("Substituição Trib."));
  ASSERT_TRUE(st);
  EXPECT_EQ(st->cefop, 5405);
  EXPECT_EQ(st->csosn, 500);
  EXPECT_EQ(st->cst, QStringLiteral("060"));
  auto taxa = EscolhaTributo(QStringLiteral("17,00 % ICMS"));
  ASSERT_TRUE(taxa);
  EXPECT_EQ(taxa->cefop, 5102);
  EXPECT_EQ(taxa->csosn, 102);
  EXPECT_EQ(taxa->cst, QStringLiteral("000"));
  EXPECT_FALSE(EscolhaTributo(QStringLiteral("Isento")));
  EXPECT_FALSE(EscolhaTributo(QStringLiteral("Não Incidente")));
}

}  // namespace
