#pragma once
// The product search's result list: a borderless list over the search's own rows, centred at
// the top of the screen down to 10 pixels above the task bar; Enter picks the row, Esc cancels.
#include <QDialog>

class QPushButton;
class TGradeLista;
namespace zun::data {
class TDataSet;
}

class TfrmResultadoPesquisa : public QDialog {
  Q_OBJECT
 public:
  TfrmResultadoPesquisa(QWidget* dono, zun::data::TDataSet* produtos);

  TGradeLista* cxGrid1;
  QPushButton* btOK;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};
