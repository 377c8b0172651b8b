#pragma once
// The accelerator letters of a form's captions: they are shown underlined but never act,
// with or without Alt (the shortcut that a "&" in a button's or label's caption registers is
// swallowed before it reaches the control). Keys the form handles itself are not touched.
#include <QObject>
#include <QPointer>

class QWidget;

class TFiltroAceleradores : public QObject {
  Q_OBJECT
 public:
  // Installs the filter for the window and everything on it; it lives as long as the window.
  static void Instalar(QWidget* janela);

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  explicit TFiltroAceleradores(QWidget* janela);
  QPointer<QWidget> janela_;
};
