#pragma once
// "Pesquisar pelo preço": asks a sale price. F8, "[F8] Pesquisar" and Enter in the price confirm
// (DeuOK); Esc and "[ESC] CANCELAR" close without it, even after a price was typed.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmPesquisaPreco : public QDialog {
  Q_OBJECT
  Q_PROPERTY(double Preco READ Preco)
 public:
  explicit TfrmPesquisaPreco(QWidget* dono = nullptr);

  bool DeuOK = false;
  double Preco() const;

  QLineEdit* RzNumericEdit1;
  QPushButton *btPesquisar, *btCancelar;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void done(int r) override;

 private:
  void confirma();
};
