#pragma once
// "Grade do produto": the grid rows of one product. F2 adds or saves, F6 deletes (after a
// question) or cancels, F9 clears the whole grid (after a question), Esc closes (asking to save a
// row being edited).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TGradeProdutos;

class TfrmGradeProdutos : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int varIDProduto READ IDProduto WRITE SetIDProduto)
  Q_PROPERTY(QString CodigoProduto READ CodigoProduto WRITE SetCodigoProduto)
  Q_PROPERTY(QString NomeProduto READ NomeProduto WRITE SetNomeProduto)
  Q_PROPERTY(double varEstoque MEMBER varEstoque)
  Q_PROPERTY(int varNovaGrade MEMBER varNovaGrade)
 public:
  explicit TfrmGradeProdutos(QWidget* dono = nullptr);

  TGradeProdutos& Logica() const { return *logica_; }
  // Opens the rows of the product.
  Q_INVOKABLE void AbreGrade(int codproduto);

  int IDProduto() const;
  void SetIDProduto(int v);
  QString CodigoProduto() const;
  void SetCodigoProduto(const QString& v);
  QString NomeProduto() const;
  void SetNomeProduto(const QString& v);
  double varEstoque = 0;
  int varNovaGrade = 0;

  QLabel *lbCodigoProduto, *lbNome, *lbLimpar;
  QTableView* grGrade;
  QLineEdit *edDescricao, *edCor, *edQuantidade, *edLote;
  QPushButton *btNovo, *btExcluir, *btLimpar, *btFechar;

  void NovoOuSalva();
  void ExcluiOuCancela();
  void LimpaGrade();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;

 private:
  void atualizaEstado();
  bool executa(const std::function<void()>& passo);
  TGradeProdutos* logica_;
};
