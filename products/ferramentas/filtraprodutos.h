#pragma once
// The product filter's logic: the active, non-kit products of the store of the configuration
// row, narrowed by sector, category, maker, unit and weighing (each condition bound as a
// parameter), and the lists of its drop-downs; the categories follow the chosen sector.
#include <QObject>
#include <optional>

class TRQDados;
class TLXQuery;

struct TFiltroProdutos {
  std::optional<int> setor, categoria, fabricante, unidade;
  enum TPesagem { Todos = 0, Pesagem = 1, SemPesagem = 2 } pesagem = Todos;
};

class TFiltraProdutos : public QObject {
  Q_OBJECT
 public:
  explicit TFiltraProdutos(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery *TBProdutos, *TBSetor, *TBCategoria, *TBFabricante, *TBUnidades;
  // The base text of the product query and the order column.
  QString varSqlProd;
  QString Filtroatual = QStringLiteral(" P.NOME ");

  // Rebuilds and reruns the product query.
  void FiltraDados(const TFiltroProdutos& filtro);
  // Reopens the categories of a sector (none without a sector).
  void AbreCategorias(std::optional<int> setor);
  int Total();

 private:
  TRQDados& dados_;
};
