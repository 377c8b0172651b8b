/*
 * Hands out scripted answers oldest first; each is moved out of the queue and erased, so it
 * answers one question and no later one.
 */
#include "platform/ui/filarespostas.h"

std::optional<TFilaRespostas::TResposta> TFilaRespostas::Tirar() {
  if (fila_.empty()) return std::nullopt;
  TResposta r = std::move(fila_.front());
  fila_.pop_front();
  return r;
}

std::optional<TFilaRespostas::TResposta> TFilaRespostas::TirarDoTipo(TTipo tipo) {
  for (auto it = fila_.begin(); it != fila_.end(); ++it) {
    if (it->tipo != tipo && !it->Cancela()) continue;
    TResposta r = std::move(*it);
    fila_.erase(it);
    return r;
  }
  return std::nullopt;
}
