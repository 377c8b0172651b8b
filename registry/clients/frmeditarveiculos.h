#pragma once
// "Cadastro de veículos": one vehicle of a client. The caller sets `codigocliente` and starts a
// new record (Novo) or opens the client's vehicle in edit (Editar); "&OK - [F8]" runs the three
// checks, makes lookup rows of new texts and posts; "&Cancelar - [ESC]" drops the edit.
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TCadastroVeiculo;
namespace zun::data {
class TDataBinder;
}

class tfrmeditarveiculos : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int codigocliente READ CodigoCliente WRITE SetCodigoCliente)
  Q_PROPERTY(int varCodigoOS READ CodigoOS WRITE SetCodigoOS)
 public:
  explicit tfrmeditarveiculos(QWidget* dono = nullptr);
  ~tfrmeditarveiculos() override;

  TCadastroVeiculo& Logica() const { return *logica_; }
  int CodigoCliente() const;
  void SetCodigoCliente(int c);
  int CodigoOS() const;
  void SetCodigoOS(int c);
  Q_INVOKABLE void Novo();
  Q_INVOKABLE void Editar(int codcli, int codobj);

  QLineEdit *edPlaca, *edChassis, *edPatrimonio, *edCor, *edObs;
  QSpinBox *edAno, *edKilometragem, *edPeriodoMeses;
  QDoubleSpinBox *edTrocaKm, *edLitros;
  QComboBox *cbVeiculo, *cbMarca, *cbOleo;
  QPushButton *btOK, *btCancelar;

 protected:
  void done(int r) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirmar();
  TCadastroVeiculo* logica_;
  zun::data::TDataBinder* ligacoes_;
};
