#pragma once
// "Cadastro de Cidades": the cities of one state, found by name or IBGE code, added with F8;
// also the city picker of the system (callers preset cbPesquisa and edPesquisa, call filtrar,
// and read COD_CIDADE and CODMUNICIPIO after OK). Its pattern buttons lie on a hidden panel.
#include "registry/base/registryform.h"

class QComboBox;
class QLineEdit;
class TCadastroCidades;

class tfrmrq_cadastro_cidades : public RegistryForm {
  Q_OBJECT
  Q_PROPERTY(int COD_CIDADE READ CodCidade)
  Q_PROPERTY(int CODMUNICIPIO READ CodMunicipio)
 public:
  explicit tfrmrq_cadastro_cidades(QWidget* dono = nullptr);

  TCadastroCidades& Cidades() const;
  // Re-runs the city query from the search settings.
  Q_INVOKABLE void filtrar();
  int CodCidade() const;
  int CodMunicipio() const;

  QWidget *pnPesquisa, *pnEdicao, *pnOK;
  QComboBox *cbEstado, *cbPesquisa, *cbEstadoEdita;
  QLineEdit *edPesquisa, *edCodigo, *edUnidade, *edCodigoIBGE;
  QPushButton *btPesquisar, *btCarregar, *btOK, *btCancelar;

 protected:
  void AtualizaEstado() override;
  bool Tecla(QWidget* alvo, QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void pesquisar();
  void carregarCidades();
  void confirmar();
  void preencheEstados();
  QWidget* montaPesquisa();
  QWidget* montaEdicao();
};
