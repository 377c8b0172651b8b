#pragma once
// "Fornecedores": the suppliers registry on the people frame, and "Transportadoras", the carriers
// registry, its thin second member. The list of active people with the search kinds
// "&1 - Início", "&2 - Contendo" and "&3 - Exata" over eight fields, and the edit page with
// "&1 - Dados", "&2 - Referências", "&3 - Crédito", "&4 - Dados pessoais", "&5 - Telemarketing"
// (suppliers only) and the history page. The openers set `apenasedicao`, prepare TBClientes
// (new, or opened on a person by cod_forn and in edit) and read `codigocliente` after an
// accepted close. The same unit opens the users registry for the accounts registry.
#include "registry/people/personform.h"

class QTabWidget;
class TCadastroFornecedores;
class THistoricoFornecedor;
class TfrmRelAniversarios;

class tfrmRQ_EditarFornecedoresMDI : public PersonForm {
  Q_OBJECT
 public:
  explicit tfrmRQ_EditarFornecedoresMDI(QWidget* dono = nullptr);

  TCadastroFornecedores& Fornecedores() const;
  bool Transportadora() const;
  QWidget *tsDados, *tsReferencias, *tsCredito, *tsPessoais, *tsTelemarketing = nullptr, *tsHistorico;

  // The history page: its sub-pages "PDV", "Nota Fiscal Eletrônica" and "Balcão", each with a
  // period and "PESQUISAR".
  THistoricoFornecedor* Historico;
  QTabWidget* pgHistorico;
  QDateEdit *edInicioPDV, *edFimPDV, *edInicioNFe, *edFimNFe, *edInicioBalcao, *edFimBalcao;
  TfrmRelAniversarios* Relatorios;  // the report holder of the print menu

  // The print menu's entries, as the menu runs them.
  void ListaAtivos(int ativo);
  void ListaBloqueados();
  void Aniversariantes();
  void Ficha();
  void Cartao();
  void Etiquetas();
  // "PESQUISAR" of a history sub-page (0 "PDV", 1 "Nota Fiscal Eletrônica", 2 "Balcão").
  void PesquisarHistorico(int pagina);
  // Leaving the document box: the carriers' check digits, the frame's check for suppliers.
  void ConferirDocumento() override;

  // Opens the users registry for one new user (caption "cadastro de usuários"); on OK the
  // caller's list is reopened and positioned on the new key, which is returned; else -1.
  static int NovoUsuarioNaLista(TLXQuery* lista);
  // Opens the users registry on a user (caption "editar usuário"); on OK the user is saved and
  // the caller's list reopened and positioned on it.
  static void EditaUsuarioNaLista(int codigo, TLXQuery* lista);

 protected:
  tfrmRQ_EditarFornecedoresMDI(QWidget* dono, TCadastroFornecedores* logica);
  void RegistroAberto() override;
  bool Tecla(QWidget* alvo, QKeyEvent* e) override;

 private:
  void monta();
  QWidget* montaDados();
  QWidget* montaCredito();
  QWidget* montaHistorico();
  void montaMenu();
  TLXQuery *TBSetorCidade, *TBBancos, *TBTipoCLiTELEMKT, *TBCidadesCobranca;
};

// "Transportadoras": the carriers (TRANSPORTADORA), opened by the carrier search's buttons.
class TfrmRQ_Editar_Transportadora : public tfrmRQ_EditarFornecedoresMDI {
  Q_OBJECT
 public:
  explicit TfrmRQ_Editar_Transportadora(QWidget* dono = nullptr);
};
