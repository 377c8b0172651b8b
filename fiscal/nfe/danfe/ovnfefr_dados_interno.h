#pragma once
// Shared steps of the DANFE data fills (not part of the public interface).
#include <QString>

#include "fiscal/nfe/danfe/ovnfefr_dados.h"

namespace ovdanfe_interno {

// CR LF, the line end of the printed texts.
inline const QString kCRLF = QStringLiteral("\r\n");

}  // namespace ovdanfe_interno
