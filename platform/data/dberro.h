#pragma once
// Errors of the data layer: a failed statement, a missing field, a step in the wrong state.
#include "base/excecoes.h"

namespace zun::data {

class EDatabaseError : public EOvException {
 public:
  using EOvException::EOvException;
};

}  // namespace zun::data
