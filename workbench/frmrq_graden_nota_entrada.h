#pragma once
// "Caixa novo": the size and colour grade of a note item. The caller prepares one row per cell
// of the product, sets `quantidade` and the title `lbnome`, calls AbreGrade and shows the
// dialog; the operator spreads the quantity over the cells, and OK is refused until the rows add
// up to it. The rows are written through the shared connection, so the caller's open
// transaction decides whether they stay: the dialog never commits.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TLXCommand;
class TLXQuery;
namespace zun::data {
class TDataSetModel;
}

class tfrmrq_graden_nota_entrada : public QDialog {
  Q_OBJECT
  Q_PROPERTY(double quantidade MEMBER quantidade)
  Q_PROPERTY(double totalinserido MEMBER totalinserido)
 public:
  explicit tfrmrq_graden_nota_entrada(QWidget* dono = nullptr);
  ~tfrmrq_graden_nota_entrada() override;

  // The quantity to spread (set by the caller) and the sum of the item's rows last computed
  // (0 until a row is saved).
  double quantidade = 0;
  double totalinserido = 0;

  QLabel* lbnome = nullptr;
  QTableView* grdGrade = nullptr;
  QLineEdit* edQuantidade = nullptr;
  QLabel *lbQuantidadeComprar = nullptr, *lbQuantidadeDigitada = nullptr;
  QPushButton *btnOK = nullptr, *btnCancelar = nullptr;
  QTimer* tmQuantidade = nullptr;

  // The product's cells (parameter codproduto), the item's rows (cod_not_e, cod_prod, indice)
  // and the command that deletes the item's rows (the same three parameters).
  TLXQuery* tbgradeprod = nullptr;
  TLXQuery* tbgrade = nullptr;
  TLXCommand* ib_dsql_apagatudo = nullptr;

  // Opens the cells of the product and the rows of the item (document, product, index).
  Q_INVOKABLE void AbreGrade(int venda, int produto, int indice);
  // Writes the quantity typed in the edit to the current row; true when a row was saved.
  bool GravaLinha();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void done(int resultado) override;

 private:
  void aposGravar();
  void mostraLinha();
  void mostraTotais();
  zun::data::TDataSetModel* modelo_ = nullptr;
  bool editado_ = false;  // the edit holds a quantity typed and not yet saved
};
