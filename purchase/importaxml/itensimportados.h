#pragma once
// The import's header row and its item view TBItensXML (the PRODIMPXML rows of one import, with
// the registry's product code, name and destination unit, and the computed fields), and the
// matching of the items: relating a product, changing the new sale price or the factor, each
// written at once into every row of the same supplier code and into the supplier link
// (FORNPROD, UNIDADEFORN). It never asks: the form asks, then calls it.
#include <QObject>
#include <QString>

class TRQDados;
class TLXQuery;
class TComandosImportacao;
namespace zun::data {
class TDataSet;
}

class TItensImportados : public QObject {
  Q_OBJECT
 public:
  explicit TItensImportados(TRQDados& dados, QObject* dono = nullptr);
  ~TItensImportados() override;

  // The header row (IMPORTAXML, parameter ID) and the item view (parameters IDNOTA, IDFORNECEDOR,
  // IDMASTER, LOJA), whose computed fields are FORN_TOTAL, FATORCALCULADO, QUANTIDADEESTOQUECALC,
  // PRECOVENDANOVOCALCULADO, CUSTO and CUSTOFINAL.
  TLXQuery* TBNotaXML;
  TLXQuery* TBItensXML;
  // The product dataset of the search (parameter "codigo", a product key).
  TLXQuery* TBProdutos;

  // The select list of IMPORTAXML, with no condition.
  static QString SQLNotaImportada();

  // Opens the header on the import and the items on its note number, supplier and key.
  void Abre(int idMaster);
  // Reads the items again, staying on the same item, with the views' display paused.
  void Atualiza();

  // The current item's supplier code C, supplier S, note number N, unit U and product P.
  QString CodigoFornecedor() const;
  int Fornecedor() const;
  QString IdNota() const;
  int Unidade() const;
  int Produto() const;

  // Relates every item of the current item's supplier code to the product (its unit and sale
  // price), and points the supplier link to it. A key of 0 or less is refused.
  void RelacionaProduto(int produto);
  void AlteraPrecoVendaNovo(double preco);
  // A factor of 0 becomes 1; the item keeps the factor as typed, the link its whole number.
  void AlteraFatorItem(double fator);
  // "Outros" of the tax line, saved into the current item.
  void AlteraOutros(double valor);
  // The link (S, C, P) with unit U and, when F is not 0, the factor: FATORUNIDADE whole, and the
  // FATOR of this supplier's UNIDADEFORN row U. Nothing for a product of 0 or less.
  void AtualizaVinculoFornecedor(const QString& codigo, int fornecedor, int unidade, int produto,
                                 double fator);

 private:
  void calcula(zun::data::TDataSet& d);
  int atualizaItens(const QString& colunas, const QVariantList& valores);
  TRQDados& dados_;
  std::unique_ptr<TComandosImportacao> cmd_;
};
