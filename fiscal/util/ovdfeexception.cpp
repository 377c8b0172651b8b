#include "fiscal/util/ovdfeexception.h"

// Message literals of the fiscal units pass through here before they are raised; the text
// is kept as it is.
static QString textoNativoMensagem(const QString& s) { return s; }

EOvDFeException::EOvDFeException(const QString& message) : EOvException(textoNativoMensagem(message)) {}

EOvDFeException::EOvDFeException(SemTraducao, const QString& message) : EOvException(message) {}

EOvDFeException EOvDFeException::CreateDef(const QString& message) { return EOvDFeException(SemTraducao{}, message); }
