#include "registry/users/conferedigitos.h"

#include "fiscal/util/ovcalcdigito.h"

namespace {

bool soAlgarismos(const QString& t) {
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The two modulo-11 digits of a body: the first over the body, the second over the body and the
// first; weights rising from 2 at the right up to `maior` (and again from 2 past it).
bool confere(const QString& texto, int tamanho, int maior1, int maior2) {
  if (texto.size() < tamanho) return false;
  const QString documento = texto.left(tamanho);
  if (!soAlgarismos(documento)) return false;
  const QString corpo = documento.left(tamanho - 2);
  const QString d1 = CalcularDVModulo11(corpo, 2, maior1);
  const QString d2 = CalcularDVModulo11(corpo + d1, 2, maior2);
  return d1 + d2 == documento.right(2);
}

}  // namespace

// CPF: weights 10 down to 2, then 11 down to 2.
bool ConfereDigitosCPF(const QString& texto) { return confere(texto, 11, 10, 11); }

// CNPJ: weights 5..2, 9..2 for the first; 6..2, 9..2 for the second.
bool ConfereDigitosCNPJ(const QString& texto) { return confere(texto, 14, 9, 9); }
