#pragma once
// The cutting layouts' logic: the layouts with their source product, the cuts of the current
// layout with the weight and share that follow each other under a total weight, the totals,
// the models' default cuts, and every change of layouts, cuts and product links (each write of
// several rows in one transaction). It never asks: the form asks, then calls it.
#include <QObject>
#include <QStringList>

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDataSet;
}

class TGradeDesossas : public QObject {
  Q_OBJECT
 public:
  explicit TGradeDesossas(TRQDados& dados, QObject* dono = nullptr);

  // The layouts by NOME, with the source product's NOMEPRODUTO, CODIGOPRODUTO and FOTO.
  TLXQuery* TBDesossas;
  // The current layout's cuts, with the linked product's name as ITEMCADASTRO.
  TLXQuery* TBItensDesossa;

  // The six models (GRUPO 1 to 6) and the cuts each one creates, in order.
  static QStringList Modelos();
  static QStringList CortesDoModelo(int grupo);

  struct TTotais {
    double percentual = 0, quebra = 0, peso = 0;
  };
  // The sums over the current layout's cuts.
  TTotais Totais() const;

  // The total weight typed in the dialog; while above 0 the weight and share follow each other.
  double PesoTotal = 0;

  void Abrir();
  // Reopens the layouts and stands on the layout of the key (the first when missing).
  bool Localizar(int id);
  // The current layout: key, name, source product and model; 0 / empty without layouts.
  int IdDesossa() const;
  QString NomeDesossa() const;
  int ProdutoDesossa() const;
  int GrupoDesossa() const;
  bool TemDesossas() const;
  // The current cut: its product (-1 / 0 when unlinked) and name.
  bool TemCortes() const;
  int ProdutoCorte() const;
  QString NomeCorte() const;
  QString NomeProdutoCorte() const;
  // The name of a product; empty when there is none of that key.
  static QString NomeProduto(TRQDados& dados, int codproduto);

  // A new layout with the model's cuts; returns its key and stands on it.
  int NovaDesossa(const QString& nome, int produto, int grupo);
  void EditarDesossa(const QString& nome, int produto, int grupo);
  // Clears the back-link of its cut products that point to its source product, deletes its cuts
  // and itself.
  void ExcluirDesossa();

  // Refuses (ERecusa) the layout's own product and a product that is already one of its cuts.
  void VerificaProdutoCorte(int produto) const;
  // The name of another layout that has the product as a cut; empty when none.
  QString OutraDesossaDoProduto(int produto) const;
  void AdicionarCorte(const QString& nome, int produto);
  void LigarProduto(int produto);
  void RemoverProduto();
  void RemoverCorte();
  // A cut typed in the grid: an unlinked cut without a name, posted at once, made current.
  void InserirCorteNaGrade();
  // Every cut's weight from the total weight and its share (ERecusa with no total weight).
  void RecalcularPesos();
  // Points every cut product back to the layout's source product.
  void ReligarProdutos();
  // Stores the total weight as the layout's PESOBASE.
  void GravaPesoBase(double peso);

 Q_SIGNALS:
  // The cuts were opened or a cut was posted: the totals changed.
  void totaisMudaram();

 private:
  void abreItens();
  void antesDeGravarItem(zun::data::TDataSet& d);
  void campoMudou(int campo);
  void ligaProdutoAoLayout(int produto);
  void localizarCorte(int id);
  TRQDados& dados_;
  bool acoplando_ = false;
};
