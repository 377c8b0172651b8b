#pragma once
// The note item's totals and taxes (calculavalores, AtualizaBases, CalculaBaseSubst of the item
// editor) as one pure computation: the editor's values in, the recomputed values out. The
// "edited field" says which value the operator has just changed, in place of the editor's
// focus tests. No rounding: the caller rounds when it stores.
namespace zun::itemnota {

// The value the operator has just changed (or set through a unit button, Unitario).
enum class CampoEditado {
  Nenhum,
  Quantidade,
  QuantidadeTrib,
  Unitario,
  Desconto,
  Outros,
  Frete,
  Seguro,
  Aliquota,
  BaseICMSValor,
  Substituicao,
  AliquotaSubst,
  MVA,
  BaseSTValor,
  AliquotaIPI,
  BaseIPIValor,
};

struct ItemTaxInput {
  double quantidade = 0;  // Q
  double unitario = 0;    // U
  double desconto = 0;    // D (money)
  double outros = 0;      // O
  double frete = 0;       // F
  double seguro = 0;      // S
  double aliquotaICMS = 0;
  double baseICMSPercentual = 100;
  double baseICMSValor = 0;
  bool substituicao = false;
  double aliquotaST = 0;
  double mva = 0;
  double baseSTPercentual = 100;
  double baseSTValor = 0;
  double aliquotaIPI = 0;
  double baseIPIPercentual = 100;
  double baseIPIValor = 0;
  // The last computed ST base (vValorBaseTotalSubsTituicao).
  double baseSTTotal = 0;
};

struct ItemTaxResult {
  double total = 0;  // T
  double baseICMSValor = 0, baseICMSPercentual = 0, valorICMS = 0;
  double baseIPIValor = 0, baseIPIPercentual = 0, valorIPI = 0;
  double baseSTValor = 0, baseSTPercentual = 0, valorST = 0;
  double baseSTTotal = 0;  // vValorBaseTotalSubsTituicao
};

class ItemTaxCalculator {
 public:
  // The whole recomputation, in one pass:
  // - T := U × q − D + O + F + S, q = Q or 1 when Q is 0;
  // - after a change of the quantities, the price, the discount or an expense, the bases: ICMS
  //   (T − O) × its percentage, IPI T, then the IPI value, then the ST base
  //   B × its percentage with B = (T + IPI) × (1 + MVA / 100);
  // - a typed IPI base sets its percentage to base × 100 / T (T 0 counts as 1); a typed ICMS
  //   base sets its percentage to base × 100 / (T − O), 0 when T − O is 0; a typed ST base
  //   sets its percentage to base × 100 / B, 0 when B is 0;
  // - the values: IPI rate × base, ICMS rate × base, ST rate × base − the ICMS value;
  // - without substitution the ST base, the last ST base and the ST value are 0.
  static ItemTaxResult Calcula(const ItemTaxInput& e, CampoEditado editado);

  // base × rate / 100: the PIS, COFINS and CIDE values.
  static double ValorPorAliquota(double base, double aliquota) { return base * aliquota / 100.0; }
};

}  // namespace zun::itemnota
