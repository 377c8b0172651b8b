#pragma once
// "Pesquisar CEST": TAB_CEST by segment and code or by description; on OK callers read the
// chosen row's ncm and cest (also the properties ncm and cest).
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TGradeLista;
class TPesquisaCEST;

class TfrmFCEST : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString ncm READ ncm)
  Q_PROPERTY(QString cest READ cest)
  // The same under the names the note item editor reads.
  Q_PROPERTY(QString TBCESTncm READ ncm)
  Q_PROPERTY(QString TBCESTcest READ cest)
 public:
  explicit TfrmFCEST(QWidget* dono = nullptr);
  ~TfrmFCEST() override;

  TPesquisaCEST& Logica() const { return *logica_; }
  QString ncm() const;
  QString cest() const;

  QRadioButton *rbCodigo, *rbDescricao;
  QComboBox* cbSegmento;
  QLabel *lbSegmento, *lbAguarde;
  QLineEdit *edCodigo, *edDescricao;
  QWidget *pnCodigo, *pnDescricao, *pnAguarde;
  TGradeLista* grdCEST;
  QPushButton *btOK, *btAtualizar, *btAlinhar;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void preencherSeVazia();
  void modoPesquisa();
  void porSegmento();
  void atualizar();
  void alinhar();
  void confirmar();
  template <class F>
  void acao(F&& f);
  std::unique_ptr<TPesquisaCEST> logica_;
  bool preenchido_ = false;
};
