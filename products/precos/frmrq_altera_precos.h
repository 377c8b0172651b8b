#pragma once
// "Alterar Preços": the sale price of one product, or of every product of its family, changed by
// scanning or typing its code and typing the new price. Two states: waiting for a code (code box
// enabled) and waiting for a price (price edit enabled).
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class TAlteraPrecos;

class TfrmRQ_Altera_Precos : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRQ_Altera_Precos(QWidget* dono = nullptr);

  TAlteraPrecos& Logica() const { return *logica_; }

  QLineEdit *suiEdit1, *ovCurrencyEdit1;
  QLabel *lbNome, *lbPreco, *lbMensagem;
  QCheckBox* ckAlterarFamilia;
  QTableView* grFamilia;

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void carrega();
  void aplica();
  void esperaCodigo();
  void mensagem(const QString& texto);
  double precoDigitado() const;
  TAlteraPrecos* logica_;
};
