/*
 * Recomputes one note item's total, tax bases and tax values in a single pass, holding no state
 * between calls. The edited field decides which way each base is worked: a change of price or
 * quantity derives the bases from their percentages, while a typed base stands and its percentage
 * is derived from it. The steps depend on each other in order: the total feeds the IPI base, the
 * IPI value feeds the full ST base, and the ICMS value is deducted from the ST value.
 */
#include "purchase/itemnota/itemtaxcalculator.h"

namespace zun::itemnota {

namespace {
bool recalculaBases(CampoEditado c) {
  switch (c) {
    case CampoEditado::Quantidade:
    case CampoEditado::QuantidadeTrib:
    case CampoEditado::Unitario:
    case CampoEditado::Desconto:
    case CampoEditado::Outros:
    case CampoEditado::Frete:
    case CampoEditado::Seguro:
      return true;
    default:
      return false;
  }
}

// The full ST base B before its percentage.
double baseSTCheia(double total, double valorIPI, double mva) {
  const double b = total + valorIPI;
  return b + b * mva / 100.0;
}
}  // namespace

ItemTaxResult ItemTaxCalculator::Calcula(const ItemTaxInput& e, CampoEditado editado) {
  ItemTaxResult r;
  const double q = e.quantidade == 0 ? 1 : e.quantidade;
  r.total = e.unitario * q - e.desconto + e.outros + e.frete + e.seguro;
  r.baseICMSValor = e.baseICMSValor;
  r.baseICMSPercentual = e.baseICMSPercentual;
  r.baseIPIValor = e.baseIPIValor;
  r.baseIPIPercentual = e.baseIPIPercentual;
  r.baseSTValor = e.baseSTValor;
  r.baseSTPercentual = e.baseSTPercentual;
  r.baseSTTotal = e.baseSTTotal;

  if (recalculaBases(editado)) {
    // The other expenses stay out of the ICMS base only: with U 10, Q 10, O 5 and 100%, T is 105,
    // the ICMS base 100 and the IPI base 105.
    r.baseICMSValor = (r.total - e.outros) * r.baseICMSPercentual / 100.0;
    r.baseIPIValor = r.total;
  }
  if (editado == CampoEditado::BaseIPIValor) {
    const double t = r.total == 0 ? 1 : r.total;
    r.baseIPIPercentual = r.baseIPIValor * 100.0 / t;
  }
  r.valorIPI = ValorPorAliquota(r.baseIPIValor, e.aliquotaIPI);

  // Needs the IPI value just computed: T 100, IPI 10 and MVA 40 give 110 + 44 = 154.
  const double cheia = baseSTCheia(r.total, r.valorIPI, e.mva);
  if (recalculaBases(editado) || editado == CampoEditado::Substituicao) {
    r.baseSTValor = cheia * r.baseSTPercentual / 100.0;
    r.baseSTTotal = r.baseSTValor;
  }
  if (editado == CampoEditado::BaseICMSValor) {
    const double semOutros = r.total - e.outros;
    r.baseICMSPercentual = semOutros == 0 ? 0 : r.baseICMSValor * 100.0 / semOutros;
  }
  r.valorICMS = ValorPorAliquota(r.baseICMSValor, e.aliquotaICMS);
  if (editado == CampoEditado::BaseSTValor)
    r.baseSTPercentual = cheia == 0 ? 0 : r.baseSTValor * 100.0 / cheia;

  if (e.substituicao) {
    // An ST base of 140 at 18% less an ICMS value of 12 gives 25.2 - 12 = 13.2.
    r.valorST = ValorPorAliquota(r.baseSTValor, e.aliquotaST) - r.valorICMS;
  } else {
    r.baseSTValor = 0;
    r.baseSTTotal = 0;
    r.valorST = 0;
  }
  return r;
}

}  // namespace zun::itemnota
