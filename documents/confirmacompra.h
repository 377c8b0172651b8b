#pragma once
// The confirmation of a purchase document: its items into stock, the new purchase prices, the
// sale prices of the cut products, the payables and the kind "Compra" (2), all in one
// transaction, so that a failure or a cancel leaves the document, its items and its products as
// they were. The workbench asks the questions and shows the dialog and the progress; this is
// the work over the stored document.
#include <QString>
#include <functional>
#include <stdexcept>

class TRQDados;

struct TOpcoesConfirmacao {
  bool estoque = true;     // "Entrada de estoque": the items move and are flagged
  bool precos = true;      // "Alterar preços de Compra": the products' purchase prices
  bool financeiro = true;  // false: the document's instalments are deleted and no payable is written
  // Called before each item (from 1 to total); false cancels the whole confirmation.
  std::function<bool(int atual, int total)> progresso;
};

// "Cancelar" on the progress: nothing was written.
class EConfirmacaoCancelada : public std::runtime_error {
 public:
  EConfirmacaoCancelada();
};

inline const QString& TextoConfirmacaoCancelada() {
  static const QString t = QStringLiteral("Confirmação cancelada; nada foi alterado.");
  return t;
}

// The document is confirmed with MODULODEORIGEM 1: no dialog, neither stock nor prices.
bool ConfirmacaoSemDialogo(TRQDados& dados, int codvenda);

// ConfirmaCompra: the document's items, from the first:
// - entry documents (SAIDAENTRADA 0) with prices: an item cost above 0 becomes the product's
//   PRECOCOMPRA (the later item wins), the earlier value kept once (GuardaPrecosAnteriores);
// - with stock: each item not yet moved moves ("+" entry, "-" output) and gets BAIXOUESTOQUE 1;
//   with prices alone the cut products still get their new sale prices;
// then, unless the document is of kind 13, its payables or receivables; then the kind 2.
// MODULODEORIGEM 1 ignores stock and prices. Returns the new kind. A missing document is refused
// (ERecusa); a failure rolls everything back and goes on to the caller; a cancel raises
// EConfirmacaoCancelada after the rollback.
int ConfirmaCompra(TRQDados& dados, int codvenda, const TOpcoesConfirmacao& opcoes);
