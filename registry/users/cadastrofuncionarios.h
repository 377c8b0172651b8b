#pragma once
// The employees and users registry's logic: users of TIPO "U" listed over eight fields (blocked
// ones only with "Exibir Bloqueados"), the record query tbFuncionarios of one user, the four
// access levels and the document-number fix written at creation, the ten save rules, the two
// passwords (the back-office one kept as its number and as a salted hash, the point-of-sale one
// as text), the block toggle with its history row, the postal-code lookup, the billing address,
// the discount rule set of the user and the financial summary of the history tab.
#include <QDate>

#include "registry/people/cadastropessoa.h"
#include "registry/users/resumofuncionario.h"

class TCadastroFuncionarios : public TCadastroPessoa {
  Q_OBJECT
 public:
  explicit TCadastroFuncionarios(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* tbFuncionarios;  // the record of one user (parameter CODUSUARIO)
  TLXQuery* TBPesquisa;      // the list
  TLXQuery* TBNiveis;        // NIVEISACESSO by CODNIVEL
  TLXQuery* TBDescontos;     // DESCONTOS by DESCRICAO
  TLXQuery* TBRegras;        // DESCONTOREGRAS of the chosen set (parameter IDDESCONTO)
  TLXQuery* TBBancos;        // BANCOS by name

  // "Exibir Bloqueados": blocked users listed too (the next search applies it).
  bool exibirBloqueados = false;

  // The password boxes of "Segurança" and their confirmations. Emptied for a new user; for
  // an existing user each holds the stored password, so that an untouched one passes.
  QString senha, confirmaSenha, senhaPDV, confirmaSenhaPDV;

  QString CadastradoPor() const { return cadastradoPor_; }
  TEstatisticasPessoa Estatisticas() const override { return estatisticas_; }

  // The rule set's rules reopened for the record's IDDESCONTO; true when the grid shows.
  bool AbreRegras(bool porEscolha = false);

  // "CEP": the addresses of the record's CEP put into the address (the last one's values
  // remain); nothing for an empty CEP. Returns the number of addresses found.
  int BuscaCEP();
  // "Endereço de cobrança é o mesmo": the billing address copied from the main one, or cleared.
  void EnderecoCobranca(bool mesmo);

  // Block toggle: the state changed as the people registries do, then the history row.
  void AlternarBloqueio(bool naLista) override;

  // The history tab's period.
  QDate inicio = QDate::currentDate(), fim = QDate::currentDate();
  // The employee's rows of CONTASPR and the sales they name, summed for the period.
  zun::usuarios::TResumoFuncionario Resumo(int codusuario, Currency salario) const;
  // The purchases still open ("Em aberto") from 01/01/2000 to today.
  Currency ComprasEmAberto(int codusuario) const;

 protected:
  void Verificar(zun::data::TDataSet& d) override;
  void NovoRegistro(zun::data::TDataSet& d) override;
  void AoAbrirRegistro() override;
  QString CondicoesLista() const override;

 private:
  zun::usuarios::TResumoFuncionario resumo(int codusuario, Currency salario, const QDate& de,
                                           const QDate& ate) const;
  QString cadastradoPor_;
  TEstatisticasPessoa estatisticas_;
  QString senhaCarregada_, senhaPDVCarregada_;
};
