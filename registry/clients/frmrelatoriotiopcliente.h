#pragma once
// "Relatórios de Status de clientes": which status list to print (active, deactivated, blocked).
#include "registry/pickers/dialogoseletor.h"

class QRadioButton;
class QPushButton;

class TfrmRelatorioTiopCliente : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(int Escolha READ Escolha)
 public:
  explicit TfrmRelatorioTiopCliente(QWidget* dono = nullptr);

  enum TStatus { stAtivos, stDesativados, stBloqueados };
  int Escolha() const;

  QRadioButton *rbAtivos, *rbDesativados, *rbBloqueados;
  QPushButton *btOK, *btCancelar;
};
