#pragma once
// "Selecionar PDV Local": the point-of-sale terminal this workstation sells as.
#include "registry/pickers/dialogoseletor.h"

class QComboBox;
class TLXQuery;

class tfrmrq_selecionar_pdv : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(int CodPDV READ CodPDV)
 public:
  explicit tfrmrq_selecionar_pdv(QWidget* dono = nullptr);

  // The chosen terminal's CODPDV; 0 when none is chosen.
  int CodPDV() const;

  QComboBox* cbPDV;
  QPushButton *btOK, *btCancelar;
  TLXQuery* TBPDV;

 protected:
  void done(int r) override;
};
