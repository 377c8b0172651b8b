#pragma once
// The price change's logic: the product being changed and the other products of its family, the
// range of a new price, and the change itself as one transaction: the audit rows with each
// product's own previous price, the price update (the whole family, in every store, when the
// product has one) and one label row per changed product.
#include <QObject>

class TRQDados;
class TLXQuery;
class TLXCommand;

class TAlteraPrecos : public QObject {
  Q_OBJECT
 public:
  explicit TAlteraPrecos(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery *TBProdutos, *TBPFamilia;
  TLXCommand *IB_REGUSUARIO, *dsqlALTERAPRECO, *IB_DSQL_Insere;
  // The sale price of the product as loaded.
  double varPrecoVenda = 0;

  // Loads the product of that key (0: none) and its family; false when there is none.
  bool Carrega(int codproduto);
  void Limpa();
  bool Carregado() const;
  // 0 to 99999,00.
  static bool PrecoValido(double preco);
  // Applies the new price; raises on any failure, and then nothing of it is kept.
  void Aplica(double preco);

 private:
  TRQDados& dados_;
};
