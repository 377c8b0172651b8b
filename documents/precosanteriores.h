#pragma once
// The product's prices before a purchase changes them: called before the purchase import or the
// confirmation writes a new cost (precocompra) or sale price, so that the prices the product had
// before the purchase are kept (PRECOCUSTOANTERIOR, PRECOVENDAANTERIOR).
class TRQDados;

void GuardaPrecosAnteriores(TRQDados& dados, int codproduto);
