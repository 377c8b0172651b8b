#pragma once
// The message of the program's exception a call raises; empty when it raises none.
#include <QString>
#include <functional>

#include "base/excecoes.h"

inline QString erroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return QString();
}
