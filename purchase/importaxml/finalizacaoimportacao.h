#pragma once
// The finish of an import into a purchase document: the VENDA header of kind 12, one PRODVENDA
// row per item with its unit cost, the products' cost (and in the back-office build sale) price,
// the cut lines of products with a cutting layout, a last-purchase row per item in FORNPROD and,
// last, the import marked exported: all in one transaction, so that an error or a cancel keeps
// nothing. It never asks: refusals are raised as ERecusa for the form to show.
#include <QString>
#include <functional>
#include <memory>

class TRQDados;
class TItensImportados;
class TVenda;
class TComandosImportacao;
class TRepositorioProdVenda;

struct TContextoFinalizacao {
  int idMaster = 0;
  int codFornecedor = 0;
  int tipoCliForn = 0;
  QString estadoOrigem, estadoDestino;
  double percDiferenca = 0;
  // The choice "Importar como nota de..." reads "Compra" (SAIDAENTRADA 0) or "Venda" (1).
  bool compra = true;
  // "Atualizar tributos do cadastro".
  bool atualizaTributos = true;
  // The back-office build: new sale prices are written into the products.
  bool retaguarda = false;
};

class TFinalizacaoImportacao {
 public:
  TFinalizacaoImportacao(TRQDados& dados, TItensImportados& itens);
  ~TFinalizacaoImportacao();

  // Told before each item (its number from 1 and the count); false cancels.
  using TProgresso = std::function<bool(int item, int total)>;

  // Writes the document and returns its key. vIDCompra 0 finds the earlier document of this import
  // (by its idexportada, then by access key among kinds 2 and 12) or makes a new one; another value
  // writes into that document. Raises ERecusa for unrelated items, items without a destination
  // unit and a document already confirmed (kind 2), EImportacaoCancelada on a cancel.
  int FinalizaImportacaoParaVenda(int vIDCompra, const TContextoFinalizacao& c,
                                  const TProgresso& progresso = {});

  // One item of the item view (its current row) into document K.
  void InsereItensImportados(const TContextoFinalizacao& c, int codvenda);
  // The remarks with the CFOP's OBS added once (nothing for an empty OBS).
  QString AcrescentaObservacaoCFOP(const QString& observacoes, int cefop);
  // The current store's unit of that name; 0 when none.
  int CodigoUnidadePorNome(const QString& unidade);
  // The cutting layout of a product; 0 when none.
  int LayoutDesossaDoProduto(int produto);

  static const char* const MensagemSemRelacionamento;
  static const char* const MensagemSemUnidade;

 private:
  int documentoAnterior(const QString& chave, int idexportada);
  void escreveCabecalho(TVenda& v, const TContextoFinalizacao& c);
  TRQDados& dados_;
  TItensImportados& itens_;
  // The statements of the items, prepared once per finish.
  std::unique_ptr<TComandosImportacao> cmd_;
  std::unique_ptr<TRepositorioProdVenda> repositorio_;
};
