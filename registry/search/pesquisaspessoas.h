#pragma once
// The quick searches of clients, users, suppliers and carriers on the people search base.
#include "registry/search/consultaspessoas.h"
#include "registry/search/pesquisacadastro.h"

// Clients and users: the same field choices, columns and details over a statement of their
// own (CamposClientes). Procura's fields: 1 code, 2 name, 3 business phone, 4 home phone.
class TPesquisaClientesUsuarios : public TPesquisaCadastro {
  Q_OBJECT
  Q_PROPERTY(QString CamposClientes MEMBER CamposClientes)
 public:
  QString CamposClientes;
  Q_INVOKABLE void Procura(int campo, const QString& texto) override;

 protected:
  using TProcura = TConsultaPesquisa (*)(const QString& base, int campo, const QString& texto);
  TPesquisaClientesUsuarios(QWidget* dono, const QString& caption, const QString& base, const QString& chave,
                            TProcura procura);
  QString MensagemSemEscolha() const override;

 private:
  TProcura procura_;
};

// Clients: the chosen field contains the text in any letter case; blocked clients stand out.
class TfrmRQ_PesquisaRapidaClientes : public TPesquisaClientesUsuarios {
  Q_OBJECT
 public:
  explicit TfrmRQ_PesquisaRapidaClientes(QWidget* dono = nullptr);

 protected:
  void Novo() override;
  void Alterar() override;
};

// Users of kind "U": the chosen field starts with the text in any letter case.
class TfrmPesquisaUsuarios : public TPesquisaClientesUsuarios {
  Q_OBJECT
 public:
  explicit TfrmPesquisaUsuarios(QWidget* dono = nullptr);

 protected:
  void Novo() override;
  void Alterar() override;
};

// Suppliers and carriers: the statement comes from the opener (camposclientes); the text is
// matched as typed in the upper-case box, contained (suppliers) or as a prefix (carriers).
// Procura's fields: 1 name or trade name, 2 code, 3 business phone, 4 contact.
class TPesquisaFornecedoresBase : public TPesquisaCadastro {
  Q_OBJECT
  Q_PROPERTY(QString camposclientes MEMBER camposclientes)
 public:
  TPesquisaFornecedoresBase(QWidget* dono, bool transportadoras);
  QString camposclientes;
  Q_INVOKABLE void Procura(int campo, const QString& texto) override;

 protected:
  bool TeclasAntesDaPesquisa() const override { return true; }

 private:
  bool prefixo_;
};

class tfrmrq_pesquisa_fornecedores : public TPesquisaFornecedoresBase {
  Q_OBJECT
 public:
  explicit tfrmrq_pesquisa_fornecedores(QWidget* dono = nullptr);

 protected:
  QString MensagemSemEscolha() const override;
  void Novo() override;
  void Alterar() override;
};

class tfrmrq_PesquisaTransportadoras : public TPesquisaFornecedoresBase {
  Q_OBJECT
 public:
  explicit tfrmrq_PesquisaTransportadoras(QWidget* dono = nullptr);

 protected:
  QString MensagemSemEscolha() const override;
  void Novo() override;
  void Alterar() override;
  bool TeclaAlterar() const override { return false; }
};
