#pragma once
// The return or exchange prompt: register a new client ("yes") or search a registered one
// ("no"). Only its buttons close it: Esc and F1 to F4 are swallowed.
#include <QDialog>

class QPushButton;

class TfrmNovoCliente : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmNovoCliente(QWidget* dono = nullptr);

  QPushButton *btnNovoCliente, *btnJaCadastrado;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
