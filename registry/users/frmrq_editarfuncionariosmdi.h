#pragma once
// "Usuários": the employees and users registry on the people frame. The list of users with its
// search over eight fields and "Exibir Bloqueados", and the edit page with "&1 - Dados",
// "&2 - Referências", "&3 - Crédito", "&4 - Dados pessoais", "&6 - Histórico do Funcionario"
// (the sales at the point of sale, the electronic notes and the financial summary of a period),
// "Segurança" (the two passwords, their bar-code form and badge, the access level) and "Vendas e
// comissões" (the discount rule set). Its openers set `apenasedicao`, prepare tbFuncionarios and
// read `codigocliente` after an accepted close.
#include "registry/people/personform.h"
#include "registry/users/resumofuncionario.h"
#include "registry/users/senhacodigobarras.h"

class QTableWidget;
class QTabWidget;
class TCadastroFuncionarios;
class TfrmRelAniversarios;

class tfrmRQ_EditarFuncionariosMDI : public PersonForm {
  Q_OBJECT
 public:
  explicit tfrmRQ_EditarFuncionariosMDI(QWidget* dono = nullptr);

  TCadastroFuncionarios& Funcionarios() const;
  QComboBox *cbNivel, *cbDesconto;
  QLineEdit *edSenha, *edConfirmaSenha, *edSenhaPDV, *edConfirmaSenhaPDV;
  QPushButton *btSenhaCodigoBarras, *btSenhaPDVCodigoBarras, *btPesquisarHistorico;
  QCheckBox* chkExibirBloqueados;
  QWidget *tsDados, *tsReferencias, *tsCredito, *tsPessoais, *tsHistorico, *tsSeguranca, *tsVendas;
  TGradeLista* gradeRegras;

  // The history tab: its period, its pages ("PDV", "Nota Fiscal Eletrônica", "Balcão",
  // "Financeiro") and the financial summary's boxes.
  QDateEdit *edInicio, *edFim;
  QTabWidget* pgHistorico;
  QWidget *tsPDV, *tsNFe, *tsBalcao, *tsFinanceiro;
  TLXQuery *TBComprasPDV, *TBItensPDV, *TBNotas, *TBItensNota;
  QDoubleSpinBox* edSalario;
  QTableWidget *gradeCompras, *gradeVales, *gradeDespesas;
  QLabel *lbTotalCompras, *lbTotalVales, *lbTotalAdiantamentos, *lbLimite, *lbTotalGasto, *lbSaldo,
      *lbRodapeCompras, *lbRodapeVales, *lbRodapeDespesas;
  zun::usuarios::TResumoFuncionario resumo;

  // "Gerar senha com código de barras" of a panel: the checks, the question, the completed
  // password in both boxes, and the badge.
  void SenhaCodigoBarras(zun::usuarios::TPainelSenha painel);
  // The badge of a name and a password, shown in a non-modal preview.
  void ImprimeCracha(const QString& nome, const QString& senha);
  // Reloads the history tab's current page.
  void CarregaHistorico();
  // The financial summary for the period and the salary box.
  void CarregaFinanceiro();
  void MostraTotais();
  // "&Imprimir" on "Financeiro": the summary report.
  void ImprimeResumo();
  // "&A"-"&C": the status lists of the users (ATIVO 0, ATIVO 1, BLOQUEADO 1) with their titles,
  // then the window is minimised; "&D": the month picker and the clients' birthdays of the month.
  void StatusUsuarios(int entrada);
  void Aniversariantes();

  // The report holders of the print menu: the users' status lists and the clients' birthdays.
  TfrmRelAniversarios *RelatoriosUsuarios, *RelatoriosClientes;

 protected:
  void RegistroAberto() override;

 private:
  QWidget* montaDados();
  QWidget* montaCredito();
  QWidget* montaHistorico();
  QWidget* montaSeguranca();
  QWidget* montaVendas();
  void montaMenu();
  void pesquisarLista();
  void buscaCEP();
  void carregaItensPDV();
  void carregaItensNota();
  void imprimir();
  TLXQuery* TBCidadesCobranca;
};
