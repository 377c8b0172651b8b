#pragma once
// The payment-method search "Pesquisar Formas de Pagamento": the store's methods by the start of
// their name or code, chosen with Enter, F8 or a double click.
#include "registry/search/dialogopesquisa.h"

class QPushButton;
class QRadioButton;

class TfrmPesquisaFormasPagamento : public TDialogoPesquisa {
  Q_OBJECT
 public:
  explicit TfrmPesquisaFormasPagamento(QWidget* dono = nullptr);

  QLineEdit* edPesq;
  QRadioButton *rbNome, *rbCodigo;
  QPushButton *btnPesquisar, *btnOK, *btnCancelar;
  TLXQuery* TBFormas;
  TGradeLista* grade;

  // Searches the checked field (the argument when none is checked: 1 code, 2 name) for a prefix.
  Q_INVOKABLE void Procura(int CampoProcura, const QString& CampoPesquisa);

 protected:
  void Pesquisar() override;
  QString MensagemSemEscolha() const override;

 private:
  QString base_;
};
