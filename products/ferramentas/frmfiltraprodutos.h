#pragma once
// "Filtrar produtos": the active, non-kit products of the store by sector, category, maker,
// unit and weighing. The scale files form walks its product list after OK and reads
// CODPRODUTO of each row.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TFiltraProdutos;
class TLXQuery;
namespace zun::data {
class TDataSetModel;
}

class TfrmFiltraProdutos : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFiltraProdutos(QWidget* dono = nullptr);
  ~TfrmFiltraProdutos() override;

  // The filtered products (CODIGO, CODPRODUTO, NOME, PESAGEM, PRECOVENDA, NOMESETOR, CATEGORIA,
  // MARCA, UNIDADE), for the callers that walk them after OK.
  TLXQuery* Produtos() const;
  TFiltraProdutos& Logica() const { return *logica_; }
  // Rebuilds and reruns the product query from the five drop-downs.
  Q_INVOKABLE void FiltraDados();

  QComboBox *cbSetor, *cbCategoria, *cbFabricante, *cbUnidade, *cbPesagem;
  QTableView* grProdutos;
  zun::data::TDataSetModel* modelo;
  QLabel* lbTotal;
  QPushButton *btConfirmar, *btCancelar;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void setorMudou();
  void atualizaTotal();
  TFiltraProdutos* logica_;
};
