#pragma once
// The base of the small pickers: Enter moves to the next control, Esc closes refused, and F8
// presses the dialog's confirming button when it has one.
#include <QDialog>

class QDateEdit;
class QPushButton;

class TDialogoSeletor : public QDialog {
  Q_OBJECT
 public:
  explicit TDialogoSeletor(QWidget* dono = nullptr);

 protected:
  // The button F8 presses (none: F8 does nothing).
  void DefineBotaoF8(QPushButton* botao) { botaoF8_ = botao; }
  // A date edit with the calendar, dd/MM/yyyy, set to today.
  QDateEdit* Data(const char* nome);
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QPushButton* botaoF8_ = nullptr;
};
