// The item's totals and taxes: the worked example in one pass, a quantity of 0, substitution
// off, rate-only changes, a typed ICMS base kept as a percentage through a price change, a
// quantity change, typed IPI and ST bases.
#include <gtest/gtest.h>

#include "purchase/itemnota/itemtaxcalculator.h"

using zun::itemnota::CampoEditado;
using zun::itemnota::ItemTaxCalculator;
using zun::itemnota::ItemTaxInput;
using zun::itemnota::ItemTaxResult;

namespace {

// Q 10, U 5, D 2, O 3, F 4, S 1; ICMS 18 % at 100 %; IPI 10 %; MVA 40; ST 18 % at 100 %.
ItemTaxInput exemplo() {
  ItemTaxInput e;
  e.quantidade = 10;
  e.unitario = 5;
  e.desconto = 2;
  e.outros = 3;
  e.frete = 4;
  e.seguro = 1;
  e.aliquotaICMS = 18;
  e.aliquotaIPI = 10;
  e.mva = 40;
  e.aliquotaST = 18;
  e.substituicao = true;
  return e;
}

// The result as the next input, as the editor's edits hold it.
ItemTaxInput depois(ItemTaxInput e, const ItemTaxResult& r) {
  e.baseICMSValor = r.baseICMSValor;
  e.baseICMSPercentual = r.baseICMSPercentual;
  e.baseIPIValor = r.baseIPIValor;
  e.baseIPIPercentual = r.baseIPIPercentual;
  e.baseSTValor = r.baseSTValor;
  e.baseSTPercentual = r.baseSTPercentual;
  e.baseSTTotal = r.baseSTTotal;
  return e;
}

TEST(ItemTaxCalculator, ExemploEmUmaPassada) {
  const ItemTaxResult r = ItemTaxCalculator::Calcula(exemplo(), CampoEditado::Unitario);
  EXPECT_DOUBLE_EQ(r.total, 56);
  EXPECT_DOUBLE_EQ(r.baseICMSValor, 53);
  EXPECT_DOUBLE_EQ(r.valorICMS, 9.54);
  EXPECT_DOUBLE_EQ(r.baseIPIValor, 56);
  EXPECT_DOUBLE_EQ(r.valorIPI, 5.6);
  EXPECT_DOUBLE_EQ(r.baseSTValor, 86.24);
  EXPECT_DOUBLE_EQ(r.baseSTTotal, 86.24);
  EXPECT_NEAR(r.valorST, 5.9832, 1e-12);
  // A second pass over its own result changes nothing.
  const ItemTaxResult s = ItemTaxCalculator::Calcula(depois(exemplo(), r), CampoEditado::Unitario);
  EXPECT_DOUBLE_EQ(s.baseSTValor, r.baseSTValor);
  EXPECT_DOUBLE_EQ(s.valorST, r.valorST);
}

TEST(ItemTaxCalculator, CasosDaTabela) {
  const ItemTaxResult base = ItemTaxCalculator::Calcula(exemplo(), CampoEditado::Unitario);

  ItemTaxInput zero = exemplo();
  zero.quantidade = 0;
  EXPECT_DOUBLE_EQ(ItemTaxCalculator::Calcula(zero, CampoEditado::Unitario).total, 5 - 2 + 3 + 4 + 1);

  ItemTaxInput sem = depois(exemplo(), base);
  sem.substituicao = false;
  for (CampoEditado c : {CampoEditado::Unitario, CampoEditado::MVA, CampoEditado::Substituicao}) {
    const ItemTaxResult r = ItemTaxCalculator::Calcula(sem, c);
    EXPECT_EQ(r.baseSTValor, 0);
    EXPECT_EQ(r.baseSTTotal, 0);
    EXPECT_EQ(r.valorST, 0);
  }

  // Only a rate or the MVA: the values follow, the bases stay.
  struct Taxa {
    CampoEditado campo;
    double ItemTaxInput::*valor;
    double novo;
  };
  for (const Taxa& t : {Taxa{CampoEditado::MVA, &ItemTaxInput::mva, 50},
                        Taxa{CampoEditado::AliquotaSubst, &ItemTaxInput::aliquotaST, 20},
                        Taxa{CampoEditado::Aliquota, &ItemTaxInput::aliquotaICMS, 12}}) {
    ItemTaxInput e = depois(exemplo(), base);
    e.*t.valor = t.novo;
    const ItemTaxResult r = ItemTaxCalculator::Calcula(e, t.campo);
    EXPECT_DOUBLE_EQ(r.baseICMSValor, 53);
    EXPECT_DOUBLE_EQ(r.baseIPIValor, 56);
    EXPECT_DOUBLE_EQ(r.baseSTValor, 86.24);
    if (t.campo == CampoEditado::Aliquota) EXPECT_DOUBLE_EQ(r.valorICMS, 53 * 0.12);
    if (t.campo == CampoEditado::AliquotaSubst) EXPECT_DOUBLE_EQ(r.valorST, 86.24 * 0.2 - 9.54);
  }

  // From 10 to 20 pieces: the total and both bases follow.
  ItemTaxInput vinte = depois(exemplo(), base);
  vinte.quantidade = 20;
  const ItemTaxResult r20 = ItemTaxCalculator::Calcula(vinte, CampoEditado::Quantidade);
  EXPECT_DOUBLE_EQ(r20.total, 106);
  EXPECT_DOUBLE_EQ(r20.baseICMSValor, 103);
  EXPECT_DOUBLE_EQ(r20.baseIPIValor, 106);
}

// A typed ICMS base becomes a share of T − O and stays one after a price change.
TEST(ItemTaxCalculator, BaseICMSDigitadaViraPercentual) {
  ItemTaxInput e = depois(exemplo(), ItemTaxCalculator::Calcula(exemplo(), CampoEditado::Unitario));
  e.baseICMSValor = 26.5;
  const ItemTaxResult r = ItemTaxCalculator::Calcula(e, CampoEditado::BaseICMSValor);
  EXPECT_DOUBLE_EQ(r.baseICMSPercentual, 50);
  EXPECT_DOUBLE_EQ(r.valorICMS, 26.5 * 0.18);
  ItemTaxInput p = depois(e, r);
  p.unitario = 10;
  const ItemTaxResult s = ItemTaxCalculator::Calcula(p, CampoEditado::Unitario);
  EXPECT_DOUBLE_EQ(s.total, 106);
  EXPECT_DOUBLE_EQ(s.baseICMSValor, 51.5);

  // With T − O = 0 the percentage is 0.
  ItemTaxInput nada;
  nada.outros = 0;
  nada.baseICMSValor = 10;
  EXPECT_EQ(ItemTaxCalculator::Calcula(nada, CampoEditado::BaseICMSValor).baseICMSPercentual, 0);
}

TEST(ItemTaxCalculator, BasesDigitadasDeIPIEST) {
  const ItemTaxResult base = ItemTaxCalculator::Calcula(exemplo(), CampoEditado::Unitario);
  ItemTaxInput ipi = depois(exemplo(), base);
  ipi.baseIPIValor = 28;
  const ItemTaxResult r = ItemTaxCalculator::Calcula(ipi, CampoEditado::BaseIPIValor);
  EXPECT_DOUBLE_EQ(r.baseIPIPercentual, 50);
  EXPECT_DOUBLE_EQ(r.valorIPI, 2.8);

  // T 0: the typed base over 1.
  ItemTaxInput vazio;
  vazio.quantidade = 1;
  vazio.baseIPIValor = 3;
  EXPECT_DOUBLE_EQ(ItemTaxCalculator::Calcula(vazio, CampoEditado::BaseIPIValor).baseIPIPercentual, 300);

  ItemTaxInput st = depois(exemplo(), base);
  st.baseSTValor = 43.12;
  const ItemTaxResult s = ItemTaxCalculator::Calcula(st, CampoEditado::BaseSTValor);
  EXPECT_DOUBLE_EQ(s.baseSTPercentual, 50);
  ItemTaxInput p = depois(st, s);
  p.unitario = 10;
  EXPECT_DOUBLE_EQ(ItemTaxCalculator::Calcula(p, CampoEditado::Unitario).baseSTValor, (106 + 10.6) * 1.4 / 2);
}

}  // namespace
