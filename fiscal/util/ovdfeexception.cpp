/*
 * Builds the layer's errors, with SemTraducao selecting the constructor that bypasses TextoNativo,
 * which CreateDef uses.
 */
#include "fiscal/util/ovdfeexception.h"

#include "fiscal/util/ovtexto.h"

EOvDFeException::EOvDFeException(const QString& message) : EOvException(TextoNativo(message)) {}

EOvDFeException::EOvDFeException(SemTraducao, const QString& message) : EOvException(message) {}

EOvDFeException EOvDFeException::CreateDef(const QString& message) {
  return EOvDFeException(SemTraducao{}, message);
}
