#pragma once
// The items of the workbench's current document ("Produtos" page), no widgets: the item view
// TBProdEntrada and the product lookup TBProdPesquisa, the item road (find or register the
// product, prepare and run the item editor, write the item with its cut lines, CST, grade rows,
// product data and supplier link in one transaction), deleting an item, the price tables and
// the document-wide tax columns.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "purchase/itemnota/itemeditorresult.h"

class TRQDados;
class TLXQuery;
class TRepositorioProdVenda;
class TProdVenda;
namespace zun::data {
class TDataSet;
}
namespace zun::itemnota {
class TEditorItemNota;
}

class TItensNota : public QObject {
  Q_OBJECT
 public:
  // cabecalho: the header dataset (TBNotas_Lancadas) whose current row is the document.
  TItensNota(TRQDados& dados, zun::data::TDataSet* cabecalho, QObject* parent = nullptr);
  ~TItensNota() override;

  TRQDados& Dados() const { return dados_; }
  TLXQuery* TBProdEntrada = nullptr;
  TLXQuery* TBProdPesquisa = nullptr;

  // --- what the form gives
  // Shows the prepared editor modally; true when it closed with OK. Empty: the real dialog.
  std::function<bool(zun::itemnota::TEditorItemNota&)> MostraEditor;
  // The index of "Tabela de Preços" (0–4).
  std::function<int()> ComboTabelaPreco;
  // Switches the editing page to its header tab "Cliente/Fornecedor".
  std::function<void()> MostraCabecalho;
  // The note-total recomputation run at the end of every item operation.
  std::function<void()> AtualizaTotaisNota;

  // Reopens the item view for the header's current document (AbreDetalhesNota).
  void AbreItens(int codvenda);
  int CodVenda() const;

  // --- routines of the Part
  void InsereAlteraProduto(bool editar, const QString& pesquisa);
  void InsereItemNota(int codproduto);
  void AlteraItemNota();
  void ApagaItemNota();
  int ProximoIndiceItem();
  int TabelaPrecoAtual() const;
  double PrecoTabela(int codproduto);
  int UnidadeProduto(int codproduto);
  int UnidadeTributavelProduto(int codproduto);
  double AliquotaICMSProduto(int codproduto);
  QString NomeProduto(int codproduto, bool curto);
  bool CadastraProdutoRapido(const QString& codigo, int& chave);
  bool SimplesNacional();
  bool NotaDevolucao() const;
  // "Sit. Trib" and "CSOSN": the value on every item of the document.
  void MudaSituacaoTributaria(const QString& situacao);
  void MudaCSOSN(int csosn);

 Q_SIGNALS:
  // The item view was reopened.
  void itensReabertos();

 private:
  QVariant cabecalho(const char* coluna) const;
  std::unique_ptr<zun::itemnota::TEditorItemNota> novoEditor();
  bool mostra(zun::itemnota::TEditorItemNota& e);
  void abreProduto(int codproduto);
  void copiaDoItemSelecionado(zun::itemnota::TEditorItemNota& e);
  // The item's columns from the editor (every W column; FRETE, SEGURO and CST only on edit).
  void preencheItem(TProdVenda& item, const zun::itemnota::ItemEditorResult& r, bool edicao, double desconto);
  void gravaCortes(int indice, const zun::itemnota::ItemEditorResult& r, bool edicao);
  void passoGrade(int codproduto, int indice, double quantidade, const QString& nome, bool edicao);
  void gravaFornecedor(zun::itemnota::TEditorItemNota& e, const zun::itemnota::ItemEditorResult& r);
  // Writes an item: the product data and the rest in one transaction scope; a failure is shown
  // as "???? " and its message, and nothing of the item stays.
  void grava(zun::itemnota::TEditorItemNota& e, bool edicao);
  void reabre();

  TRQDados& dados_;
  zun::data::TDataSet* cabecalho_;
  std::unique_ptr<TRepositorioProdVenda> repositorio_;
  int codvenda_ = 0;
};
