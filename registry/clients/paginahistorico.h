#pragma once
// The page "&5 - Histórico do Cliente" of the clients registry: the tabs "PDV" (the period's
// point-of-sale sales with the current sale's instalments and items, the instalment boxes and the
// period's totals), "Nota Fiscal Eletrônica" (the period's notes and the current note's items)
// and "Balcão".
#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class TGradeLista;
class THistoricoCliente;
struct TPeriodoHistorico;

class TPaginaHistorico : public QWidget {
  Q_OBJECT
 public:
  TPaginaHistorico(QWidget* dono, THistoricoCliente& historico);

  // The client whose history is shown (the registry's record).
  std::function<int()> Cliente;

  QTabWidget* tabs;
  QDateEdit *edInicio, *edFim, *edInicioNFe, *edFimNFe, *edInicioBalcao, *edFimBalcao;
  QTimeEdit *edHoraInicio, *edHoraFim;
  QPushButton *btPesquisarPDV, *btPesquisarNFe, *btPesquisarBalcao;
  TGradeLista *gradeVendas, *gradeParcelas, *gradeItens, *gradeNotas, *gradeItensNota, *gradeVendasBalcao,
      *gradeItensBalcao;
  QLabel *lbVAPagas, *lbVAVencidas, *lbVAAVencer, *lbVATotal;
  QLabel *lbTVPagas, *lbTVVencidas, *lbTVAVencer, *lbTVTotal;
  QLabel *lbTotalPeriodo, *lbTotalCancelado;

  // The "PDV" tab's period (the purchase dialog opens with it).
  TPeriodoHistorico Periodo() const;
  // "PESQUISAR" of each tab; the point-of-sale one also runs when the page or its tab is shown.
  void PesquisarPDV();
  void PesquisarNFe();
  void PesquisarBalcao();
  // The page is shown: its start date focused and the point-of-sale history loaded.
  void Abrir();

 private:
  // The current sale's box; with `tudo` also the boxes of all sales and the period's totals.
  void mostraQuadros(bool tudo);
  THistoricoCliente& h_;
};
