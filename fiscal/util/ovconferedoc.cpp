// Boolean wrappers of the document validator.
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Check digits of CPF (weights 2 to 11) and CNPJ (weights 2 to 9, repeating).
int digitoDocumento(const QString& corpo, int pesoFinal) {
  int soma = 0, peso = 2;
  for (int i = corpo.size() - 1; i >= 0; --i) {
    soma += corpo.at(i).digitValue() * peso;
    peso = peso >= pesoFinal ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

bool documentoConfere(const QString& documento, int tamanho, int pesoFinal, bool recusarRepetidos) {
  QString d = documento;
  d.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
  d = d.trimmed();
  if (d.size() != tamanho || !TemSoAlgarismos(d)) return false;
  if (recusarRepetidos ? d == QString(tamanho, d.at(0)) : d == QString(tamanho, QLatin1Char('0'))) return false;
  const int d1 = digitoDocumento(d.left(tamanho - 2), pesoFinal);
  const int d2 = digitoDocumento(d.left(tamanho - 2) + QString::number(d1), pesoFinal);
  return d.at(tamanho - 2).digitValue() == d1 && d.at(tamanho - 1).digitValue() == d2;
}

}  // namespace

bool CNPJCorreto(const QString& cnpj) { return documentoConfere(cnpj, 14, 9, false); }
bool CPFCorreto(const QString& cpf) { return documentoConfere(cpf, 11, 11, true); }
bool CPFouCNPJCorreto(const QString& documento) {
  return ExtrairAlgarismos(documento).size() > 11 ? CNPJCorreto(documento) : CPFCorreto(documento);
}
