#pragma once
// The store picker "Selecionar Empresa": the store to work in when the database holds several.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TLXQuery;

class tfrmov_selecionar_empresa : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmov_selecionar_empresa(QWidget* owner = nullptr);

  TLXQuery* TBEmpresas;
  QComboBox* Comboempresa;
  QLabel* DBText1;
  QPushButton* suiButton1;

  // Fills the combo from TBEmpresas (opened by the caller) and keeps it on the current row.
  void carregaEmpresas();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void escolhe(int indice);
};
