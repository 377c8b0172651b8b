#pragma once
// The stock movement of a whole note and its reversal, item by item through the per-item stock
// step, so that an item already moved (or already reversed) is skipped.
class TRQDados;
class ICamposVenda;

// The sign of the note's movement: '+' for an entry document and for an output return note
// (FINALIDADEDAEMISSAO 3), '-' for any other output document.
char SinalEstoqueNota(const ICamposVenda& venda);

// BaixaEstoqueNota: each item whose BAIXOUESTOQUE is not 1 moves with the note's sign and gets 1.
// EstornaEstoqueNota: each item whose BAIXOUESTOQUE is 1 moves with the opposite sign and gets 0.
// Both act only on a document without a fiscal coupon number (NUMEROCUPOMFISCAL empty) and
// return the number of items moved.
int BaixaEstoqueNota(TRQDados& dados, const ICamposVenda& venda);
int EstornaEstoqueNota(TRQDados& dados, const ICamposVenda& venda);
