#pragma once
// "CFOP": finds and picks a CFOP by direction, destination and kind, with a prefix search on
// the code; the observation of the chosen CFOP is edited under the grid, the standard codes are
// loaded by "Carregar CFOP", and "Fórmula do total da nota" edits the current CFOP's formula.
// The caller presets the search text (edPesquisa or Pesquisa) and reads CODCEFOP after OK.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TRQDados;
class TCadastroCEFOP;
class TGradeLista;
namespace zun::data {
class TDataBinder;
}

class TfrmRQ_Cadastro_CEFOP : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Pesquisa READ Pesquisa WRITE SetPesquisa)
  Q_PROPERTY(int CODCEFOP READ tbcefopCODCEFOP)
  // Shows or hides the selection panel (the confirming buttons); shown by default.
  Q_PROPERTY(bool Selecao READ Selecao WRITE SetSelecao)
 public:
  explicit TfrmRQ_Cadastro_CEFOP(QWidget* dono = nullptr, TRQDados* dados = nullptr);
  ~TfrmRQ_Cadastro_CEFOP() override;

  QLineEdit* edPesquisa = nullptr;
  QComboBox* cbOperacao = nullptr;
  QComboBox* cbDestino = nullptr;
  QRadioButton *rbGeral = nullptr, *rbDevolucao = nullptr, *rbConsignacao = nullptr,
               *rbIndustrializacao = nullptr, *rbTransferencia = nullptr;
  QPushButton* btCarregar = nullptr;
  QPushButton* btFormula = nullptr;
  TGradeLista* grdCEFOP = nullptr;
  QPlainTextEdit* mmDescricao = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCancelar = nullptr;

  QString Pesquisa() const;
  void SetPesquisa(const QString& texto);
  bool Selecao() const;
  void SetSelecao(bool visivel);
  // The current row's CODCEFOP (0 when the list is empty).
  Q_INVOKABLE int tbcefopCODCEFOP() const;
  TCadastroCEFOP& Logica() { return *logica_; }

  // Applies the filter of the controls, then selects and focuses the search text.
  void Filtrar();

 public Q_SLOTS:
  void reject() override;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirma();
  void carregar();
  void abreFormula();
  int tipo() const;
  std::unique_ptr<TCadastroCEFOP> logica_;
  TRQDados& dados_;
  zun::data::TDataBinder* ligacoes_ = nullptr;
};
