#pragma once
// The items of a document (table PRODVENDA): the row query of one item, the item view of a
// document, the next item number, writing and deleting items, and the columns set on every item
// of a document at once. The workbench, its NF-e builder and the purchase import write the same
// rows through it.
#include <QSet>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "documents/prodvenda.h"

class TRQDados;
class TLXQuery;
class TLXCommand;

class TRepositorioProdVenda {
 public:
  explicit TRepositorioProdVenda(TRQDados& dados);
  ~TRepositorioProdVenda();

  // The row query TBProdEd: the one PRODVENDA row of a document (parameter CODIGO) and item
  // number (INDICEVENDA), written back by its six key columns.
  TLXQuery& TBProdEd(int codvenda, int indicevenda);

  std::optional<TProdVenda> Carregar(int codvenda, int indicevenda);
  // The items of the document in their order.
  std::vector<TProdVenda> Itens(int codvenda);
  // ProximoIndiceItem: the largest INDICEVENDA of the document plus 1 (1 for an empty one).
  int ProximoIndiceItem(int codvenda);

  // Inserts the item. Unset columns take the workbench's values: CODPDV and CODMOVPDV -1,
  // INDICEVENDA the next number, DATAVENDA the document's NOTA_EMISSAO_DATA (today when it has
  // none). The item receives the values set.
  void Inserir(TProdVenda& item);
  // Rewrites the columns held by the item on the row of its document and number; raises when
  // there is none.
  void Atualizar(const TProdVenda& item);
  // Deletes the item with its grade rows (GRADENOTA) and cut lines (PRODDESOSSA), together.
  void Apagar(int codvenda, int codproduto, int indicevenda);

  // The document-wide tax columns: SITUACAOTRIBUTARIA ("Sit. Trib"), CSOSN_I ("CSOSN") of every
  // item, and the CST of the item editor's change-all box: CST of every item and the tax
  // situation of every product with an item in the document.
  void MudaSituacaoTributaria(int codvenda, const QString& situacao);
  void MudaCSOSN(int codvenda, int csosn);
  void MudaCST(int codvenda, const QString& cst);

 private:
  void executa(const QString& sql, const QVariantList& valores);
  // The columns of PRODVENDA, in upper case (read once).
  const QSet<QString>& colunasTabela();

  TRQDados& dados_;
  std::unique_ptr<TLXQuery> tbProdEd_;
  std::unique_ptr<TLXCommand> insercao_;
  QSet<QString> colunas_;
};

// Prepares the item view TBProdEntrada of a document (parameter CODIGO): every PRODVENDA column
// of the items, the product's ANP description, taxable GTIN, purchase price, grade and code
// (CODIGOEANNFE, else CODIGO), the entry and taxable unit texts, the NCM's national rate and the
// calculated TOTALTRIBUTO, in item order. Called once per query, before it first opens.
void PreparaItensNota(TLXQuery& q);
