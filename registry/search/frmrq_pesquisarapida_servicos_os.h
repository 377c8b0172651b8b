#pragma once
// The services search: by code or by description (a prefix), with the buttons that add a
// service or edit the current one in the services registry.
#include "registry/search/dialogopesquisa.h"

class QPushButton;
class QRadioButton;

class tfrmrq_pesquisarapida_servicos_os : public TDialogoPesquisa {
  Q_OBJECT
  Q_PROPERTY(QString camposclientes MEMBER camposclientes)
 public:
  explicit tfrmrq_pesquisarapida_servicos_os(QWidget* dono = nullptr);

  QLineEdit* edPesq;
  QRadioButton *rdCodigo, *rzBtnNome;
  QPushButton *btnNovo, *btnEditar, *btnOK, *btnCancelar;
  TLXQuery* TBClientes;
  TGradeLista* grade;
  QString camposclientes;

  // Searches the code (1) or the description (2) for a prefix; a blank text lists them all.
  Q_INVOKABLE void procura(int campo, const QString& texto);

 protected:
  void Pesquisar() override;
  QString MensagemSemEscolha() const override;
  bool Tecla(QKeyEvent* e) override;
  void LinhaMovida() override;
  void showEvent(QShowEvent* e) override;

 private:
  void novo();
  void editar();
  bool mostrado_ = false;
};
