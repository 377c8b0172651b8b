#pragma once
// "Fórmula de margem de lucro bruta": the store's gross-margin formula with its buttons, sample
// values and test through the data module's evaluator (a formula it cannot read or evaluate
// tests as -1,00). OK writes it to the store's configuration (an empty formula is refused).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmRQ_Func_MargemBruta : public QDialog {
  Q_OBJECT
  Q_PROPERTY(double PrecoVenda WRITE SetPrecoVenda READ PrecoVenda)
  Q_PROPERTY(double PrecoCompra WRITE SetPrecoCompra READ PrecoCompra)
  Q_PROPERTY(double ICMSEntrada WRITE SetICMSEntrada READ ICMSEntrada)
  Q_PROPERTY(double IPIEntrada WRITE SetIPIEntrada READ IPIEntrada)
 public:
  explicit TfrmRQ_Func_MargemBruta(QWidget* dono = nullptr);

  QPlainTextEdit* edFormula;
  QLineEdit *edPreco_Compra, *edICMS_Entrada, *edPreco_Venda, *edIPI_Entrada;
  QLabel* lbResultado;
  QPushButton *btTestar, *btPadrao, *btOK, *btCancelar;

  void SetPrecoVenda(double v);
  void SetPrecoCompra(double v);
  void SetICMSEntrada(double v);
  void SetIPIEntrada(double v);
  double PrecoVenda() const;
  double PrecoCompra() const;
  double ICMSEntrada() const;
  double IPIEntrada() const;

  void Testar();
  void FormulaPadrao();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirma();
};
