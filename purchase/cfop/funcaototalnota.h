#pragma once
// The formula of an entry note's total that each CFOP carries: the default text, the token
// buttons and their insertion rule, and the reading, testing and storing of one CFOP's formula
// through the data module's one evaluator.
#include <QString>
#include <QStringList>
#include <array>

class TRQDados;

namespace zun::cfop {

// The formula of a CFOP that has none.
QString FormulaPadraoTotalNota();
// The captions of the token buttons, in their order: digits, ".", "E", the operators, the
// brackets and the thirteen variables.
QStringList TokensFormula();
// The thirteen variables, in the evaluator's order (the order of the test values).
QStringList VariaveisFormula();

// A text edit's state: its text, the caret and the selection (start and length).
struct TEdicaoTexto {
  QString texto;
  int cursor = 0;
  int inicioSelecao = 0;
  int tamanhoSelecao = 0;
};
// Inserts a token's caption at the caret. A caption holding "(" wraps a selected text (the part
// up to and including "(" goes before it, the rest after it, and the caret ends inside, after
// the selection); without a selection such a caption leaves the caret one character back. Any
// other caption replaces the selection.
TEdicaoTexto InsereToken(const TEdicaoTexto& e, const QString& token);

}  // namespace zun::cfop

// One CFOP's formula: read (the default when it has none), tested with thirteen values, stored.
class TFuncaoTotalNota {
 public:
  using TValores = std::array<double, 13>;
  explicit TFuncaoTotalNota(TRQDados& dados) : dados_(dados) {}

  // The CFOP's formula, or the default formula when it is blank.
  QString Abrir(int codcefop);
  // The formula's value for the test values (in VariaveisFormula()'s order); raises the
  // evaluator's error when the formula does not evaluate.
  double Testar(const QString& formula, const TValores& valores);
  // Stores the formula of the CFOP; refuses (ERecusa) a blank formula or one that does not
  // evaluate with the test values.
  void Gravar(int codcefop, const QString& formula, const TValores& valores);

 private:
  TRQDados& dados_;
};
