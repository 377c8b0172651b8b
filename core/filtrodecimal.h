#pragma once
// The decimal entry of money and percentage edits: a "." or "," typed into the edit becomes
// the decimal comma, whichever key the keyboard has for it.
#include <QObject>

class QWidget;

class TFiltroDecimal : public QObject {
  Q_OBJECT
 public:
  // Installs the filter on the edit (a line edit or a spin box); it lives as long as the edit.
  static void Instalar(QWidget* edit);

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  using QObject::QObject;
};
