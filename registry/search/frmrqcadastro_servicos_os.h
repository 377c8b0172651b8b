#pragma once
// The services registry dialog: one service's description, price and commission. Its opener
// puts the record in insert or edit and posts it after OK; OK is refused while the description
// is empty or the price is not above 0. Enter moves to the next control; accelerators never act.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TLXQuery;
class TCadastroServicos;
namespace zun::data {
class TDataBinder;
}

class tfrmrqcadastro_servicos_os : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int codigocliente READ codigocliente)
 public:
  explicit tfrmrqcadastro_servicos_os(QWidget* dono = nullptr);

  TCadastroServicos* Logica;
  TLXQuery* TBFabricante;
  QLineEdit *edCodigo, *edSetor, *edValor, *edComissao;
  QPushButton *btnOK, *btnCancelar;
  int codigocliente() const;

 protected:
  void done(int r) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void atualizaEstado();
  zun::data::TDataBinder* ligacoes_;
};
