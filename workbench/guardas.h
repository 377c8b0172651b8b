#pragma once
// Guards of the workbench's NF-e operations.
#include <QList>
#include <QPointer>
#include <exception>
#include <functional>

class QAction;
class QObject;

// Takes the application's error handler off while an NF-e operation runs and puts the data
// module's handler in place when it ends, also after a failure.
class TGuardaTratadorErros {
 public:
  TGuardaTratadorErros();
  ~TGuardaTratadorErros();
  TGuardaTratadorErros(const TGuardaTratadorErros&) = delete;
  TGuardaTratadorErros& operator=(const TGuardaTratadorErros&) = delete;
};

// Disables the actions while an engine call runs, so that a second operation cannot start
// inside the first (the status window still repaints); restores those it disabled.
class TGuardaOcupado {
 public:
  explicit TGuardaOcupado(const QList<QAction*>& acoes);
  ~TGuardaOcupado();
  TGuardaOcupado(const TGuardaOcupado&) = delete;
  TGuardaOcupado& operator=(const TGuardaOcupado&) = delete;
  // True while some guard is alive.
  static bool Ocupado();

 private:
  QList<QPointer<QAction>> desabilitadas_;
};
