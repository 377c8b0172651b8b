#pragma once
// "Selecionar operador por data": a period, an operator (or every operator) and, with the
// store's FILTROPORHORA on, the two times. The oil-change report hides the operator.
#include <QDate>
#include <QTime>

#include "registry/pickers/dialogoseletor.h"

class QComboBox;
class QLabel;
class QTimeEdit;
class TLXQuery;
namespace zun::data {
class TMemTable;
}

class TfrmSelecionar_Data_Loja : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(QDate DataInicio READ DataInicio)
  Q_PROPERTY(QDate DataFim READ DataFim)
  Q_PROPERTY(int CodOperador READ CodOperador)
  Q_PROPERTY(QTime HoraInicio READ HoraInicio)
  Q_PROPERTY(QTime HoraFim READ HoraFim)
 public:
  explicit TfrmSelecionar_Data_Loja(QWidget* dono = nullptr);

  QDate DataInicio() const;
  QDate DataFim() const;
  // The chosen operator's CODUSUARIO; 0 for "<Todos Operadores>".
  int CodOperador() const;
  QTime HoraInicio() const;
  QTime HoraFim() const;
  // Hides the operator's label and list (the caller reads only the dates).
  Q_INVOKABLE void OcultaOperador();

  QDateEdit *dtInicio, *dtFim;
  QLabel* lbOperador;
  QComboBox* cbOperador;
  QTimeEdit *tmInicio, *tmFim;
  QPushButton *btOK, *btCancelar;
  TLXQuery* TBUsuarios;
  // The chosen operator, one row with the integer ID (0: every operator).
  zun::data::TMemTable* TBOperador;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void carregaOperadores();
  void escolheOperador(int indice);
};
