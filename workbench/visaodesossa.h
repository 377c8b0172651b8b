#pragma once
// The cut view of the selected item ("Desossa" of the "Produtos" page), no widgets: the item's
// cut lines with their product, cost, sale value, margin and share of the item's weight, the
// totals with the overall margin, and the edit of a cut product's registration.
#include <QObject>
#include <QString>

class TRQDados;
class TLXQuery;

class TVisaoDesossa : public QObject {
  Q_OBJECT
 public:
  explicit TVisaoDesossa(TRQDados& dados, QObject* parent = nullptr);

  // The cut lines of (document, item): PRODDESOSSA's columns and the calculated ITEM, CODIGO,
  // TOTALCUSTO, TOTALVENDA, MARGEM and FATOR.
  TLXQuery* TBDesossa = nullptr;
  // VENDATOTAL, TOTALCUSTO and the calculated MARGEMGERAL of the same item.
  TLXQuery* TBDesSUM = nullptr;

  // Reopens both for the item; the item's unit price (PRECOCUSTO × F) and quantity price and
  // share the cuts. Returns whether the item has cut lines.
  bool Abre(int codvenda, int indice, double precocusto, double itembalagen, double quantidade);
  bool TemCortes() const;
  // The totals' labels: "Venda" and "Custo" as currency, "Margem Geral" with " %".
  QString TextoVenda() const;
  QString TextoCusto() const;
  QString TextoMargemGeral() const;

  // EditaProdutoDesossa: the quick product registration on the current line's code; when it
  // closes with OK the line takes its edited sale price and is posted.
  void EditaProdutoDesossa();

 Q_SIGNALS:
  void totaisMudaram();

 private:
  void abreTotais();
  TRQDados& dados_;
  int codvenda_ = 0, indice_ = 0;
  double precoUnitario_ = 0, quantidade_ = 0;
};
