#pragma once
// "Selecionar Ano/Mês": the month (and year text) of the birthday reports. The caller reads the
// month as Mes() (1 to 12), its name and the year text after an accepted close.
#include "registry/pickers/dialogoseletor.h"

class QComboBox;
class QLineEdit;

class tfrmrq_selecionarmesano : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(int Mes READ Mes)
  Q_PROPERTY(QString NomeMes READ NomeMes)
  Q_PROPERTY(QString Ano READ Ano)
 public:
  explicit tfrmrq_selecionarmesano(QWidget* dono = nullptr);

  // The list position plus 1, whatever the year text holds.
  int Mes() const;
  QString NomeMes() const;
  QString Ano() const;

  QComboBox* cbMes;
  QLineEdit* edAno;
  QPushButton *btOK, *btCancelar, *btFechar, *btRelatorio;
};
