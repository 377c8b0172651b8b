#pragma once
// The code check: the store's products whose code is not a number, found by a scan with a
// progress bar and "Cancelar", corrected in place in the grid and printed ("Imprimir"). "Nova
// Filtragem" scans again, "Fechar" closes.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class TCodigosAlfanumericos;

class tfrmprodcodcaracter : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmprodcodcaracter(QWidget* dono = nullptr);

  TCodigosAlfanumericos& Logica() const { return *logica_; }
  // Scans the products (on show and by "Nova Filtragem").
  Q_INVOKABLE void Verificar();
  Q_INVOKABLE void Imprimir();

  QTableView* grCodigos;
  QLabel* lbNenhum;
  QProgressBar* pbProgresso;
  QPushButton *btImprimir, *btNovaFiltragem, *btFechar, *btCancelarVarredura;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  TCodigosAlfanumericos* logica_;
  bool cancelar_ = false;
  bool verificado_ = false;
};
