/*
 * Derives an item's totals, stock quantity, costs and supplier factor from raw columns; the
 * results chain, since the total feeds the cost and the cost feeds the unit cost.
 */
#include "purchase/importaxml/calculoitem.h"

namespace zun::importacao {

Currency Decimal(const QVariant& v) { return v.isNull() ? Currency() : Currency(v.toDouble()); }

Currency FatorCalculado(const QVariant& fator) {
  const Currency f = Decimal(fator);
  return f.isZero() ? Currency(1) : f;
}

Currency TotalItem(const QVariant& valorProduto, double precoUnitario, Currency quantidade,
                   Currency desconto) {
  // Only a null vProd falls back to price times quantity; a vProd of 0 counts as given.
  if (!valorProduto.isNull()) return Decimal(valorProduto) - desconto;
  return Currency::fromDoubleHalfEven(precoUnitario * quantidade.toDouble()) - desconto;
}

Currency QuantidadeEstoque(Currency quantidade, Currency fator) {
  return Currency::mulDivHalfEven(quantidade, fator, Currency(1));
}

Currency CustoTotalItem(Currency total, Currency outro, Currency ipi, Currency st) {
  return total + outro + ipi + st;
}

Currency CustoUnitarioItem(Currency custo, Currency quantidade, Currency fator) {
  if (quantidade.isZero() || fator.isZero()) return Currency();
  return Currency::divMulHalfEven(custo, quantidade, fator);
}

int FatorVinculo(Currency fator) {
  // Dividing raw() by kEscala leaves the plain whole number: 0.4 rounds to 0 and so becomes 1.
  const qint64 inteiro = fator.roundHalfEven(0).raw() / Currency::kEscala;
  return inteiro == 0 ? 1 : int(inteiro);
}

}  // namespace zun::importacao
