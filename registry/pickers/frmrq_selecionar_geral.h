#pragma once
// The general period dialog: a text panel (one upper-case edit) or a date panel (a period with
// hours and minutes), its caption and label set by the caller.
#include <QDate>
#include <QTime>

#include "registry/pickers/dialogoseletor.h"

class QLabel;
class QLineEdit;
class QTimeEdit;

class tfrmrq_selecionar_geral : public TDialogoSeletor {
  Q_OBJECT
 public:
  explicit tfrmrq_selecionar_geral(QWidget* dono = nullptr);

  QLabel* lbTitulo;
  QWidget *pnTexto, *pnData;
  QLineEdit* edTexto;
  QDateEdit *dtInicio, *dtFim;
  QTimeEdit *tmInicio, *tmFim;
  QPushButton *btOK, *btCancelar;

 protected:
  void done(int r) override;
};
