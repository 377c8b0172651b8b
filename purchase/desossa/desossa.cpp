#include "purchase/desossa/desossa.h"

void TDesossa::SetValorUnitario(Currency valor) {
  FValorUnitario = valor;
  FValorTotal = Currency::fromDoubleHalfEven(Quantidade * valor.toDouble());
}

void TDesossa::SetValorTotal(Currency valor) {
  FValorTotal = valor;
  if (Quantidade != 0) FValorUnitario = Currency::fromDoubleHalfEven(valor.toDouble() / Quantidade);
}

void TDesossa::TotalItem(double Percentual, double Quebra, double PrecodeVenda) {
  const double q = Quantidade;
  QuantidadeItem = q * Percentual / 100 - q * Quebra / 100;
  ValorUnitariodoItem = Currency::fromDoubleHalfEven(FValorUnitario.toDouble() * Percentual / 100);
  ValorTotaldoItem = Currency::fromDoubleHalfEven(FValorTotal.toDouble() * Percentual / 100);
  if (PrecodeVenda == 0) {
    LucroItemReal = Currency();
    LucroItemPercentual = 0;
    return;
  }
  LucroItemReal = Currency::fromDoubleHalfEven(PrecodeVenda - ValorUnitariodoItem.toDouble());
  // A piece without value has no profit percentage (the division would be by zero).
  LucroItemPercentual =
      FValorTotal.isZero() ? 0 : q * LucroItemReal.toDouble() * 100 / FValorTotal.toDouble();
}
