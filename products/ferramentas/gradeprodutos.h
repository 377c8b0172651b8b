#pragma once
// The grid of one product (GRADEPROD): its stock split by size or description, colour and lot.
// A new row belongs to the product and starts at quantity 0; a blank description and a negative
// quantity are refused; the whole grid can be cleared.
#include <QObject>

class TRQDados;
class TLXQuery;

class TGradeProdutos : public QObject {
  Q_OBJECT
 public:
  explicit TGradeProdutos(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBGradeProdutos;
  int varIDProduto = 0;

  void Abre(int codproduto);
  bool Editando() const;
  bool Vazia();
  // Browse: starts a row; editing: saves it.
  void NovoOuSalva();
  // Editing: cancels; browse: deletes the current row (the form has asked).
  void ExcluiOuCancela();
  // Deletes every row of the product (browse only; the form has asked).
  void LimpaGrade();

 private:
  TRQDados& dados_;
};
