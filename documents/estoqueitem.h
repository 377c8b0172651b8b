#pragma once
// The stock movement of one document item: the product, the product it is cut from, its grade
// cells and the cut products of its cut lines; the sale-price update of a product; and the
// per-item stock step that moves an item and flags it (BAIXOUESTOQUE) together. The purchase
// confirmation, the NF-e stock movement and its reversal use them.
#include <QChar>
#include <QDateTime>

class TRQDados;
class TProdVenda;

// MovimentaItemEstoque: sinal '+' adds, '-' subtracts. q = quantidade × F (F = fator, read as a
// unit factor). With a product key above 0: the product's stock and digest, the same for its
// IDPRODUTODESOSSA product, and its grade: each GRADENOTA row of the item moves its cell by that
// row's quantity × F, and an item without such rows moves the product's IDGRADE cell by q. Then
// each cut line of the item (PRODDESOSSA of the document and index) moves its cut product by the
// cut's own QUANTIDADE and sets that product's sale price to the line's PRECOVENDANOVO (rounded
// to 4 decimals) when it is above 0. Inside a transaction scope every statement commits with
// the scope; alone, each commits on its own.
void MovimentaItemEstoque(TRQDados& dados, QChar sinal, int codproduto, int indicevenda, int codvenda,
                          double quantidade, double fator);

// AtualizaPrecoVenda: when the price is above 0, the product's PRECOVENDA := price,
// DATAMODIFICACAO := today, RESPALT := the logged-in user, MODIFICADO := 1, and its digest is
// recomputed (it covers the sale price). The price before is kept (GuardaPrecosAnteriores) under
// the operation's instant; an empty instant is the current one.
void AtualizaPrecoVenda(TRQDados& dados, int codproduto, double preco, const QDateTime& operacao = {});

// AtualizaPrecosDosCortes: the sale prices of the cut products of the item's cut lines, as the
// movement sets them, without moving any stock.
void AtualizaPrecosDosCortes(TRQDados& dados, int codvenda, int indicevenda, const QDateTime& operacao = {});

// The per-item stock step: in one transaction scope, the item's movement and its BAIXOUESTOQUE
// (1 after a move '+', 0 after a reversal '-'). An item whose stored flag already says so (1 for
// a move; 0 or empty for a reversal) is skipped. Returns whether the item moved. A failure rolls
// the item's movement and flag back and goes on to the caller.
bool MovimentaEstoqueItem(TRQDados& dados, QChar sinal, const TProdVenda& item);
// The same step with the flag given apart from the sign: baixa true moves an item not yet moved
// and sets BAIXOUESTOQUE 1 (a sale subtracts and is moved too); false reverses a moved item and
// sets 0.
bool MovimentaEstoqueItem(TRQDados& dados, QChar sinal, const TProdVenda& item, bool baixa);
