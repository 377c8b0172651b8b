#pragma once
// "Fórmula de preço de venda": the store's commercialisation-cost and sale-price formulas, with
// variable and operator buttons, sample values and the two tests through the data module's
// evaluators. OK writes both formulas to the store's configuration (an empty sale-price formula is
// refused).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class tfrmrq_func_preco_venda : public QDialog {
  Q_OBJECT
  // The edited product's values, set by the registration before showing.
  Q_PROPERTY(double Comissao WRITE SetComissao READ Comissao)
  Q_PROPERTY(double MargemLucro WRITE SetMargemLucro READ MargemLucro)
  Q_PROPERTY(double TributoSaida WRITE SetTributoSaida READ TributoSaida)
  Q_PROPERTY(double PrecoCompra WRITE SetPrecoCompra READ PrecoCompra)
  Q_PROPERTY(double ICMSEntrada WRITE SetICMSEntrada READ ICMSEntrada)
  Q_PROPERTY(double IPIEntrada WRITE SetIPIEntrada READ IPIEntrada)
 public:
  explicit tfrmrq_func_preco_venda(QWidget* dono = nullptr);

  QPlainTextEdit *edFormula_Comercializacao, *edFormula;
  QLineEdit *edPIS, *edCOFINS, *edContrib_Social, *edImposto_de_Renda, *edDesp_Operacionais, *edComissao,
      *edMargem_Lucro, *edTributo_Saida, *edComercializacao, *edICMS_Entrada, *edPreco_Compra_Calculado,
      *edIPI_Entrada, *edPreco_Compra;
  QLabel *lbResultado1, *lbResultado2;
  QPushButton *btTestar1, *btTestar2, *btPadrao, *btOK, *btCancelar;

  void SetComissao(double v);
  void SetMargemLucro(double v);
  void SetTributoSaida(double v);
  void SetPrecoCompra(double v);
  void SetICMSEntrada(double v);
  void SetIPIEntrada(double v);
  double Comissao() const;
  double MargemLucro() const;
  double TributoSaida() const;
  double PrecoCompra() const;
  double ICMSEntrada() const;
  double IPIEntrada() const;

  void Testar1();
  void Testar2();
  void FormulaPadrao();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void confirma();
  void calculaCusto();
  QPlainTextEdit* memoAtual_ = nullptr;
};
