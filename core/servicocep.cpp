/*
 * Keeps one program-wide CEP lookup in a function-local static that owns it and swaps in
 * replacements.
 */
#include "core/servicocep.h"

namespace {
std::unique_ptr<IServicoCEP>& instalado() {
  static std::unique_ptr<IServicoCEP> s;
  return s;
}
}  // namespace

IServicoCEP* ServicoCEP() { return instalado().get(); }

std::unique_ptr<IServicoCEP> DefineServicoCEP(std::unique_ptr<IServicoCEP> servico) {
  std::swap(instalado(), servico);
  return servico;
}
