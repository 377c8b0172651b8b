#pragma once
// "Situação Tributária": the tax situations (CLASFISCAL). The list shows each code's origin and
// ICMS taxation by their texts; a new row takes them from the two drop-downs, and its code is
// composed from them. "&Novo" while browsing, "&Salvar" and "&Cancelar" while inserting.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TSituacaoTributaria;

class tfrmcadastrositributaria : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmcadastrositributaria(QWidget* dono = nullptr);

  TSituacaoTributaria& Logica() const { return *logica_; }

  QTableView* grSituacoes;
  QComboBox *cbOrigem, *cbTributacao;
  QLabel* lbCodigo;
  QPushButton *btNovo, *btSalvar, *btCancelar, *btFechar;

 protected:
  void done(int r) override;

 private:
  void atualizaEstado();
  void salvar();
  TSituacaoTributaria* logica_;
};
