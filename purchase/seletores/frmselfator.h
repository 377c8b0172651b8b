#pragma once
// "Fator": one number, the conversion factor or, with another caption and title, a new sale
// price. Enter confirms, Esc cancels; a blank value reads as 0.
#include <QDialog>

class QLabel;
class QLineEdit;

class TfrmSelFator : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelFator(QWidget* parent = nullptr);
  QLabel* lbTitulo = nullptr;
  QLineEdit* edQuantidade = nullptr;

  // The value shown (at least two decimals, up to `casas`) and the value typed (0 when blank).
  void DefineValor(double valor, int casas = 2);
  double Valor() const;
  // Replaces the caption and the title label ("Preço de venda", "Preço de Venda").
  void DefineTitulo(const QString& caption, const QString& titulo);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
