#pragma once
// The cost of one cut of a piece of meat: the piece's weight and price, and for a cut its
// share and loss in percent, give the cut's weight, unit cost, cost share and profit.
// A plain object that lives for one computation; money is rounded half to even at the
// fourth place.
#include "base/currency.h"

class TRQDados;

class TDesossa {
 public:
  Currency ValorUnitario() const { return FValorUnitario; }
  // Stores the unit price and makes the total Quantidade × price.
  void SetValorUnitario(Currency valor);
  Currency ValorTotal() const { return FValorTotal; }
  // Stores the total and, when Quantidade is not 0, makes the unit price total / Quantidade;
  // with a zero quantity the unit price stays as it was.
  void SetValorTotal(Currency valor);

  // Computes one cut: its weight, unit cost, cost share and profit for the sale price.
  void TotalItem(double Percentual, double Quebra, double PrecodeVenda);

  double Quantidade = 0;           // weight of the whole piece
  double QuantidadeItem = 0;       // weight of the cut
  Currency ValorUnitariodoItem;    // unit cost of the cut
  Currency ValorTotaldoItem;       // the cut's share of the piece's total
  Currency LucroItemReal;          // profit per unit of the cut
  double LucroItemPercentual = 0;  // profit percentage of the cut

  // The cut lines (PRODDESOSSA) of item `indice` of document K, for Quantidade and the unit cost
  // ValorUnitario: from the cuts of the layout for a new item, else from the item's present lines
  // (whose new sale prices stay). Each line: quantity q × (share − loss) ÷ 100, unit cost
  // share × cost ÷ 100, rounded once half to even to their columns, no profit; an existing line of
  // the same cut product is rewritten, a new one takes its key from GEN_PRODDESOSSA.
  void GravaCortesDesossa(TRQDados& dados, bool itemNovo, int codvenda, int indice, int layout);

 private:
  Currency FValorUnitario;
  Currency FValorTotal;
};
