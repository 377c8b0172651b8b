#pragma once
// What the service tests share: the message of a failure, and the header line of the IBPT table.
#include <QString>

#include "base/excecoes.h"

namespace zuntest {

// The message of the exception of type E that f raises; empty when it raises nothing.
template <class E = EOvException, class F>
QString MensagemDaFalha(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return {};
}

inline const QString kCabecalhoIBPT = QStringLiteral(
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
    "vigenciafim;"
    "chave;versao;fonte");

}  // namespace zuntest
