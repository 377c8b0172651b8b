#pragma once
// "Novo Código NCM": the description of an NCM code about to be added to TIPI. "OK - [F8]"
// returns 1 (a blank description is refused with "A descrição é inválida"), "Cancelar - [Esc]" 7.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmNovoNCM : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmNovoNCM(QWidget* dono = nullptr);

  QLineEdit *edNCM, *edDescricao;
  QPushButton *btOK, *btCancelar;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirma();
};
