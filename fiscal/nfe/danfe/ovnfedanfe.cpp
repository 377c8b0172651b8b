/*
 * Setters that keep dependent print options consistent: the custom tax percentage can be nonzero
 * only in ptPersonalizado mode, so that mode must be set before the value, and the one-line and
 * two-line flags are never both true.
 */
#include "fiscal/nfe/danfe/ovnfedanfe.h"

TOvNFeDANFEClass::TOvNFeDANFEClass() = default;

void TOvNFeDANFEClass::SetTributosPercentual(TfisPercentualTributos v) {
  tributosPercentual_ = v;
  if (v != ptPersonalizado) tributosPercentualPersonalizado_ = 0;
}

void TOvNFeDANFEClass::SetTributosPercentualPersonalizado(double v) {
  tributosPercentualPersonalizado_ = tributosPercentual_ == ptPersonalizado ? v : 0;
}

TOvNFeDANFCEClass::TOvNFeDANFCEClass() = default;

void TOvNFeDANFCEClass::SetImprimeEmUmaLinha(bool v) {
  if (v == imprimeEmUmaLinha_) return;
  imprimeEmUmaLinha_ = v;
  if (v) imprimeEmDuasLinhas_ = false;
}

void TOvNFeDANFCEClass::SetImprimeEmDuasLinhas(bool v) {
  if (v == imprimeEmDuasLinhas_) return;
  imprimeEmDuasLinhas_ = v;
  if (v) imprimeEmUmaLinha_ = false;
}
