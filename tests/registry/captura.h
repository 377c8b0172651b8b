#pragma once
// Pictures of the registry forms to look at: saved when the run names a folder in ZUN_CAPTURAS.
#include <QDir>
#include <QWidget>

namespace zuntest {

inline void Captura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ZUN_CAPTURAS");
  if (!pasta.isEmpty() && QDir().mkpath(pasta))
    w.grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

}  // namespace zuntest
