#pragma once
// The prices a product had before an operation changed them. Every writer of a product's cost
// (PRECOCOMPRA) or sale price (PRECOVENDA) calls it just before its own update, with the values
// it is about to write and the instant of the operation: when a value differs from the stored
// one, the stored one goes into PRECOCUSTOANTERIOR or PRECOVENDAANTERIOR and DATAALTPRECOCUSTO
// or DATAALTPRECOVENDA takes the instant. A product already stamped with this instant was kept
// earlier in the same operation and is left alone, so the earlier value stays the one from
// before the operation (two items of one product at 10.00 then 12.00 keep the price before
// both).
#include <QDateTime>
#include <optional>

class TRQDados;

struct TPrecosNovos {
  std::optional<double> compra;  // the new PRECOCOMPRA, when the operation writes one
  std::optional<double> venda;   // the new PRECOVENDA, when the operation writes one
};

// The instant that marks one operation: the current time to the millisecond.
QDateTime InstanteOperacao();

void GuardaPrecosAnteriores(TRQDados& dados, int codproduto, const TPrecosNovos& novos,
                            const QDateTime& operacao);
