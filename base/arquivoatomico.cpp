#include "base/arquivoatomico.h"

#include <QSaveFile>

bool GravarArquivoAtomico(const QString& arquivo, const QByteArray& bytes, QString* erro) {
  QSaveFile f(arquivo);
  auto falhou = [&] {
    if (erro) *erro = f.errorString();
    f.cancelWriting();
    return false;
  };
  if (!f.open(QIODevice::WriteOnly)) {
    if (erro) *erro = f.errorString();
    return false;
  }
  // The write may stay in the buffer: a failure of the final flush would otherwise go
  // unnoticed by commit, which would then rename a short temporary file over the old one.
  if (f.write(bytes) != bytes.size() || !f.flush()) return falhou();
  if (!f.commit()) {
    if (erro) *erro = f.errorString();
    return false;
  }
  return true;
}
