#pragma once
// "Clientes": the clients registry on the people frame. The list of active clients with its
// search over eight fields, and the edit page with "&1 - Dados", "&2 - Referências",
// "&3 - Crédito", "&4 - Dados pessoais" and the hidden "TELEMARKETING" page. Its openers set
// `apenasedicao`, prepare TBClientes (new, or opened on a client and in edit) and read
// `codigocliente` after an accepted close.
#include "registry/people/personform.h"

class TCadastroClientes;
class TPaginaOleo;
class TPaginaHistorico;
class THistoricoCliente;
class TfrmRelAniversarios;

class tfrmRQ_EditarClientesMDI : public PersonForm {
  Q_OBJECT
 public:
  explicit tfrmRQ_EditarClientesMDI(QWidget* dono = nullptr);

  TCadastroClientes& Clientes() const;
  QPushButton* btLimparTabela;
  QCheckBox* chkPromoter;
  QWidget *tsDados, *tsReferencias, *tsCredito, *tsPessoais, *tsHistorico, *tsOleo, *TELEMARKETING;
  TPaginaOleo* pnOleo;
  TPaginaHistorico* pnHistorico;
  THistoricoCliente* Historico;
  TfrmRelAniversarios* Relatorios;  // the report holder of the print menu
  void StatusClientes();
  void Aniversariantes();
  void FichaCliente();
  void CartaoCliente();
  void HistoricoCompras();
  // The print menu's entries, as the menu runs them.
  void ImprimirTrocasOleo();
  void EtiquetasMalaDireta();

 protected:
  void AtualizaEstado() override;
  void RegistroAberto() override;

 private:
  QWidget* montaDados();
  QWidget* montaCredito();
  QWidget* montaOleo();
  QWidget* montaHistorico();
  void montaMenu();
  TLXQuery *TBSetores, *TBBancos, *TBTelemarketing, *TBCidadesCobranca;
};
