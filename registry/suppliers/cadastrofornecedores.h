#pragma once
// The suppliers registry's logic and, as its thin second member, the carriers': the list of
// active people (ATIVO 0, COD_FORN > 0) searched over eight fields, from the start, anywhere or
// exactly; the record query TBClientes of one person with its calculated age and city texts;
// the new-record defaults; the save rules in their order; the keys of both tables from the one
// generator "clientes_COD_FORN_gen", above every key of either table; the CNPJ lookup's
// mapping; the registering user's name and the purchase figures of the side panel.
#include "registry/people/cadastropessoa.h"
#include "registry/people/relatoriopessoa.h"

class TCadastroFornecedores : public TCadastroPessoa {
  Q_OBJECT
 public:
  explicit TCadastroFornecedores(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBClientes;    // the record of one person (parameter cod_forn)
  TLXQuery* TBCliBrowse;   // the list
  TLXQuery* TBVendedores;  // the salespeople (users of TIPO "U", by name)

  // The person table of the reports, and the kind of person of CONTASPR.TIPOCLIFORN.
  virtual TTabelaPessoas Tabela() const { return TTabelaPessoas::Fornecedores; }
  virtual int TipoCliForn() const { return 2; }
  bool Transportadora() const { return Tabela() == TTabelaPessoas::Transportadoras; }

  // The statement that gives the new key's table: the keys of suppliers and carriers together.
  static QString TabelaChaves();

  QString CadastradoPor() const { return cadastradoPor_; }
  TEstatisticasPessoa Estatisticas() const override { return estatisticas_; }
  // The figures of a person: its documents of VENDA (a supplier's purchase notes, the notes a
  // carrier carries) and its open entries of CONTASPR of its own kind.
  virtual TEstatisticasPessoa CalculaEstatisticas(int codigo) const;

 protected:
  TCadastroFornecedores(TRQDados& dados, TConfigPessoa config, QObject* dono);
  static TConfigPessoa Configuracao(const QString& tabela, int primeirosLista);
  void Verificar(zun::data::TDataSet& d) override;
  void NovoRegistro(zun::data::TDataSet& d) override;
  void AoAbrirRegistro() override;
  // The key, the last step of every save.
  void Chave();
  // A new person whose upper-cased name some row of `tabela` already holds is refused.
  void NomeRepetido(zun::data::TDataSet& d, const QString& tabela);

 private:
  QString cadastradoPor_;
  TEstatisticasPessoa estatisticas_;
};

// The carriers (TRANSPORTADORA): the same rules without the trade-name and document checks, a
// new carrier a natural person, the repeated name looked for among the carriers.
class TCadastroTransportadoras : public TCadastroFornecedores {
  Q_OBJECT
 public:
  explicit TCadastroTransportadoras(TRQDados& dados, QObject* dono = nullptr);

  TTabelaPessoas Tabela() const override { return TTabelaPessoas::Transportadoras; }
  int TipoCliForn() const override { return 4; }
  TEstatisticasPessoa CalculaEstatisticas(int codigo) const override;

  // Leaving the document box: "-", "." and "/" removed, a blank remainder gives nothing (the
  // label stays), else empty for a good CPF (natural person) or CNPJ, "cpf inválido" or
  // "cnpj inválido".
  static std::optional<QString> LegendaDocumentoTransportadora(const QString& documento, bool fisica);

 protected:
  void Verificar(zun::data::TDataSet& d) override;
  void NovoRegistro(zun::data::TDataSet& d) override;
};
