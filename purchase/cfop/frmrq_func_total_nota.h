#pragma once
// "Fórmula do total da nota": edits the formula of an entry note's total of one CFOP, with the
// token buttons, the default formula (F5), thirteen test values and "Testar"; OK stores it.
#include <QList>
#include <memory>

#include "registry/pickers/dialogoseletor.h"

class QLabel;
class QLineEdit;
class TRQDados;
class TFuncaoTotalNota;

class tfrmrq_func_total_nota : public TDialogoSeletor {
  Q_OBJECT
  // The CFOP whose formula is edited; setting it shows its formula.
  Q_PROPERTY(int CODCEFOP READ CODCEFOP WRITE SetCODCEFOP)
 public:
  explicit tfrmrq_func_total_nota(QWidget* dono = nullptr, TRQDados* dados = nullptr);
  ~tfrmrq_func_total_nota() override;

  int CODCEFOP() const { return codcefop_; }
  void SetCODCEFOP(int codigo);

  QLineEdit* edFormula = nullptr;
  QList<QLineEdit*> edTestes;  // one per variable, in the evaluator's order
  QLabel* lbResultado = nullptr;

  // Shows the formula's value for the test values, or the evaluator's error.
  Q_INVOKABLE void Testar();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void insereToken(const QString& token);
  void confirma();
  std::unique_ptr<TFuncaoTotalNota> logica_;
  int codcefop_ = 0;
};
