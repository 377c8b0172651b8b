#pragma once
// "Confirmar Compra": what the confirmation of a purchase does, asked before it runs. Both boxes
// are ticked at start; "&OK" (Enter) gives mrOk and "&Cancelar" (Esc) gives mrNo.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TfrmConfirmaCompra : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmConfirmaCompra(QWidget* dono = nullptr);

  QCheckBox* chkEstoque;
  QCheckBox* chkPrecovenda;
  QPushButton* btnOK;
  QPushButton* btnCancelar;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
