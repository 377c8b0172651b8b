#pragma once
// Writes a whole file or nothing: the bytes go to a temporary file beside it, are flushed and
// synced, and only then take the file's name. A failure at any step leaves the old file as it
// was (or no file).
#include <QByteArray>
#include <QString>

// False when the file could not be written; *erro (when given) then holds the system's reason.
bool GravarArquivoAtomico(const QString& arquivo, const QByteArray& bytes, QString* erro = nullptr);
