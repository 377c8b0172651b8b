#pragma once
// The computed fields of an imported item, as pure functions of its columns, on the exact
// decimals, each rounded once half to even to four places: the note's total of the item, the
// factor, the quantity in the product's own unit, the cost and the unit cost.
#include <QVariant>

#include "base/currency.h"

namespace zun::importacao {

// An amount column read back (a double of at most four decimals) as its exact decimal.
Currency Decimal(const QVariant& v);

// f: the item's FATOR, where 0 or empty counts as 1.
Currency FatorCalculado(const QVariant& fator);
// FORN_TOTAL: the item's vProd (FORN_VALORPRODUTO) less its discount; a row without vProd takes
// PRECOVENDAATUAL × FORN_QUANTIDADE less the discount.
Currency TotalItem(const QVariant& valorProduto, double precoUnitario, Currency quantidade,
                   Currency desconto);
// QUANTIDADEESTOQUECALC: FORN_QUANTIDADE × f.
Currency QuantidadeEstoque(Currency quantidade, Currency fator);
// CUSTO (CustoTotalItem): FORN_TOTAL + VOUTRO + IPI_VALOR + ICMS_ST_VALOR.
Currency CustoTotalItem(Currency total, Currency outro, Currency ipi, Currency st);
// CUSTOFINAL (CustoUnitarioItem): CUSTO ÷ (FORN_QUANTIDADE × f); 0 for a quantity of 0.
Currency CustoUnitarioItem(Currency custo, Currency quantidade, Currency fator);
// FATORUNIDADE of a supplier link: the factor rounded to a whole number half to even
// (2.5 → 2, 3.5 → 4); a factor that rounds to 0 is 1.
int FatorVinculo(Currency fator);

}  // namespace zun::importacao
