/*
 * Encodes the message once, so what() returns bytes the exception owns.
 */
#include "base/excecoes.h"

EOvException::EOvException(const QString& message) : message_(message), utf8_(message.toUtf8()) {}
