// Check-digit arithmetic shared by the document validator and the fiscal fields.
#include "fiscal/util/ovcalcdigito.h"

#include "fiscal/util/ovtexto.h"

// Restores the weights and the formula but not the results: the sum, remainder and digit of an
// earlier run stay until Calcular runs again.
void TOvCalcDigito::CalculoPadrao() {
  MultiplicadorInicial = 2;
  MultiplicadorFinal = 9;
  MultiplicadorAtual = 0;
  FormulaDigito = frModulo11;
}

// Weighs from the last character to the first. With the default settings "123" gives 3*2 + 2*3 +
// 1*4 = 16, remainder 5 and digit 6.
void TOvCalcDigito::Calcular() {
  soma_ = 0;
  modulo_ = 0;
  digito_ = 0;
  // The default 0 lies outside 2 to 9, so the initial weight is used. With descending weights no
  // value passes this test, and the start is also the initial weight.
  int m = (MultiplicadorInicial <= MultiplicadorAtual && MultiplicadorAtual <= MultiplicadorFinal)
              ? MultiplicadorAtual
              : MultiplicadorInicial;
  const bool descendo = MultiplicadorFinal < MultiplicadorInicial;
  for (qsizetype i = Documento.size() - 1; i >= 0; --i) {
    const QChar c = Documento.at(i);
    // A character that is not a digit adds nothing but still uses up a weight, so punctuation
    // shifts the weights of the characters to its left.
    const int valor = EhAlgarismo(c) ? c.unicode() - '0' : 0;
    int produto = m * valor;
    // A two-digit product counts as the sum of its digits: 2*7 = 14 adds 5.
    if (FormulaDigito == frModulo10 && produto > 9) {
      const QString p = QString::number(produto);
      produto = (p.at(0).unicode() - '0') + (p.at(1).unicode() - '0');
    }
    soma_ += produto;
    if (descendo) {
      if (--m < MultiplicadorFinal) m = MultiplicadorInicial;
    } else {
      if (++m > MultiplicadorFinal) m = MultiplicadorInicial;
    }
  }
  switch (FormulaDigito) {
    case frModulo11:
    case frModulo10PIS:
      modulo_ = soma_ % 11;
      // Remainders 0 and 1 would give 11 and 10, which don't fit in one digit, so both become 0.
      digito_ = modulo_ < 2 ? 0 : 11 - modulo_;
      break;
    case frModulo10:
      modulo_ = soma_ % 10;
      digito_ = modulo_ == 0 ? 0 : 10 - modulo_;
      break;
  }
}

QString CalcularDVModulo11(const QString& texto, int multiplicadorInicial, int multiplicadorFinal) {
  TOvCalcDigito calc;
  calc.Documento = texto;
  calc.MultiplicadorInicial = multiplicadorInicial;
  calc.MultiplicadorFinal = multiplicadorFinal;
  calc.MultiplicadorAtual = 0;
  calc.FormulaDigito = frModulo11;
  calc.Calcular();
  return QString::number(calc.DigitoFinal());
}

namespace {
// Distance from the sum to the next multiple of ten.
int completarDezena(int soma) { return (10 - soma % 10) % 10; }
}  // namespace

QString DigitoEAN13(const QString& texto) {
  const QString corpo = PreencherComZeros(texto, 12);
  if (!TemSoAlgarismos(corpo)) return QString();
  int soma = 0;
  // Weights run 1, 3, 1, 3 from the left: "789123456789" sums to 135, so the digit is 5.
  for (int i = 0; i < 12; ++i) soma += (corpo.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
  return QString::number(completarDezena(soma));
}

bool EAN13Correto(const QString& texto) { return texto.size() == 13 && texto.right(1) == DigitoEAN13(texto); }

// Zeros added on the left leave the sum unchanged, because weights are counted from the right.
// "1234567" sums to 60 and gives "0".
QString DigitoGTIN(const QString& corpo) {
  const QString c = corpo.size() < 13 ? CompletarEsquerda(corpo, 13, u'0') : corpo;
  // Weights 3 and 1 alternate from the last body digit, which weighs 3.
  int soma = 0;
  int peso = 3;
  for (qsizetype i = c.size() - 1; i >= 0; --i) {
    const QChar ch = c.at(i);
    soma += (EhAlgarismo(ch) ? ch.unicode() - '0' : 0) * peso;
    peso = peso == 3 ? 1 : 3;
  }
  return QString::number(completarDezena(soma));
}
