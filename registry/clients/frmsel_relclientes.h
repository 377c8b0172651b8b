#pragma once
// "Relatório de Compras de clientes": a client's sales of a period with the current sale's items,
// and the three purchase reports (the current sale in detail, the period's sales, the period's
// items). The opener sets vCodCliente and vNomeCliente, the header and the dates, and loads the
// sales; "&Imprimir" never closes the dialog.
#include "registry/pickers/dialogoseletor.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class TGradeLista;
class THistoricoCliente;
class tfrmpreview;
struct TPeriodoHistorico;

class TfrmSel_RelClientes : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(int vCodCliente MEMBER vCodCliente)
  Q_PROPERTY(QString vNomeCliente MEMBER vNomeCliente)
 public:
  explicit TfrmSel_RelClientes(QWidget* dono = nullptr);

  int vCodCliente = 0;
  QString vNomeCliente;

  THistoricoCliente* Historico;
  QLabel* lbCliente;
  QLineEdit* edPesquisarCliente;
  QDateEdit *edInicio, *edFim;
  QTimeEdit *edHoraInicio, *edHoraFim;
  QRadioButton *rbAtual, *rbResumidas, *rbDetalhadas;
  TGradeLista *gradeVendas, *gradeItens;
  QPushButton *btImprimir, *btFechar;

  // The client and the period; the sales reloaded.
  void Abrir(int codcli, const QString& nome, const QDate& inicio, const QDate& fim);
  void CarregarVendas();
  // Positions the sales on a sale (when listed).
  void PosicionarVenda(int codvenda);
  TPeriodoHistorico Periodo() const;
  // "&Imprimir": the chosen report (none when the period is reversed or no sale is chosen).
  Q_INVOKABLE tfrmpreview* Imprimir();
  // Enter in "Pesquisar cliente": the quick search with the typed prefix.
  void PesquisarCliente();

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;
};
