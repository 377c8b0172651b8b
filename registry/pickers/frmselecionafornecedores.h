#pragma once
// "Compras/Orçamentos por Fornecedores": the period, supplier, purchase situation and date kind
// of the workbench's supplier reports. A caller may hide the situation and date-kind controls.
#include <QDate>

#include "registry/pickers/dialogoseletor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class TLXQuery;

class TfrmSelecionaFornecedores : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(QDate DataInicio READ DataInicio)
  Q_PROPERTY(QDate DataFim READ DataFim)
  Q_PROPERTY(int CodFornecedor READ CodFornecedor)
  Q_PROPERTY(QString NomeFornecedor READ NomeFornecedor)
  Q_PROPERTY(int Situacao READ Situacao)
  Q_PROPERTY(int TipoData READ TipoData)
 public:
  // Positions of "Situação da Compra".
  enum { sitOrcamento = 0, sitCompra = 1, sitCancelada = 2, sitImportada = 3, sitTodas = 4 };
  // Positions of "Data de".
  enum { dataEntrada = 0, dataEmissao = 1 };

  explicit TfrmSelecionaFornecedores(QWidget* dono = nullptr);

  QDate DataInicio() const;
  QDate DataFim() const;
  // The chosen supplier's COD_FORN and name; 0 and empty for "<Todos fornecedores>".
  int CodFornecedor() const;
  QString NomeFornecedor() const;
  int Situacao() const;
  int TipoData() const;

  QDateEdit *dtInicio, *dtFim;
  QComboBox *cbFornecedor, *cbSituacao;
  QGroupBox* gbDataDe;
  QRadioButton *rbEntrada, *rbEmissao;
  QCheckBox* chkExibirItens;
  QPushButton *btOK, *btCancelar;
  TLXQuery* TBFornecedores;
};
