#pragma once
// Weighted check digits (modulo 11 and modulo 10) over a text of digits, and the
// GS1 check digits of EAN-13 and GTIN codes.
#include <QString>

enum TOvCalcDigFormula { frModulo11, frModulo10PIS, frModulo10 };

class TOvCalcDigito {
 public:
  QString Documento;             // the digits to weigh, without the check digit
  int MultiplicadorInicial = 2;  // weight of the last character
  int MultiplicadorFinal = 9;    // last weight before the weights start again
  int MultiplicadorAtual = 0;    // weight of the last character when it lies between the two above
  TOvCalcDigFormula FormulaDigito = frModulo11;

  // Weights 2 to 9, repeating, modulo 11 (Documento unchanged).
  void CalculoPadrao();
  void Calcular();

  int SomaDigitos() const { return soma_; }
  int ModuloFinal() const { return modulo_; }
  int DigitoFinal() const { return digito_; }

 private:
  int soma_ = 0;
  int modulo_ = 0;
  int digito_ = 0;
};

// Modulo-11 digit of the text, weights from multiplicadorInicial (last character) to multiplicadorFinal.
QString CalcularDVModulo11(const QString& texto, int multiplicadorInicial = 2, int multiplicadorFinal = 9);
// EAN-13 digit of the first 12 characters (left-padded with "0"); empty when they are not all digits.
QString DigitoEAN13(const QString& texto);
bool EAN13Correto(const QString& texto);
// GS1 digit of a GTIN-8/12/13/14 body (the code without its check digit).
QString DigitoGTIN(const QString& corpo);
