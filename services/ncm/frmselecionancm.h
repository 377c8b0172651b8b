#pragma once
// "Cadastro de NCM": searches, edits and picks an NCM code of TIPI. Callers put the first eight
// characters of the current NCM into the search (property TextoPesquisa or edPesquisa), call
// Pesquisa, show it modally and on OK take strCodigoNCM.
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TGradeLista;
class TSelecionaNCM;
namespace zun::data {
class TDataBinder;
}

class tfrmSelecionaNCM : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString strCodigoNCM MEMBER strCodigoNCM)
  Q_PROPERTY(QString TextoPesquisa READ textoPesquisa WRITE setTextoPesquisa)
  // The current row's NCM and CEST, under the names the note item editor reads.
  Q_PROPERTY(QString TBTIPIncm READ ncmAtual)
  Q_PROPERTY(QString TBTIPICEST READ cestAtual)
 public:
  explicit tfrmSelecionaNCM(QWidget* dono = nullptr);
  ~tfrmSelecionaNCM() override;

  TSelecionaNCM& Logica() const { return *logica_; }
  Q_INVOKABLE void Pesquisa();

  QString strCodigoNCM;
  QWidget *pnPesquisa, *pnEdicao;
  QLineEdit *edPesquisa, *edNCM, *edDescricao;
  QRadioButton *rbNCM, *rbDescricao;
  QLabel* lbResultado;
  TGradeLista* grdNCM;
  QPushButton *btEditar, *btNovo, *btExcluir, *btAjustar, *btOK, *btCancelar, *btFechar;

  QString textoPesquisa() const;
  QString ncmAtual() const;
  QString cestAtual() const;
  void setTextoPesquisa(const QString& t);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void atualizaEstado();
  void editar();
  void novoOuGravar();
  void excluirOuCancelar();
  void confirmar();
  void ajustar();
  template <class F>
  void acao(F&& f);
  std::unique_ptr<TSelecionaNCM> logica_;
  zun::data::TDataBinder* ligacoes_;
  bool semeado_ = false;
};
