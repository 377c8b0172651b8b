#pragma once
// The splash window shown while the program starts.
#include <QWidget>

class QLabel;

class TEntradaNFe : public QWidget {
  Q_OBJECT
 public:
  explicit TEntradaNFe(QWidget* parent = nullptr);
  QLabel* lbMensagem;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
