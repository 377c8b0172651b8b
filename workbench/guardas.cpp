/*
 * Two scope guards: one empties OnException and later installs the data module's handler, the
 * other counts its live instances in ocupados and disables actions until it ends.
 */
#include "workbench/guardas.h"

#include <QAction>

#include "core/rqdados.h"

namespace {
int ocupados = 0;
}

TGuardaTratadorErros::TGuardaTratadorErros() {
  if (RQDados && RQDados->ApplicationEvents1) RQDados->ApplicationEvents1->OnException = {};
}

TGuardaTratadorErros::~TGuardaTratadorErros() {
  if (RQDados && RQDados->ApplicationEvents1)
    RQDados->ApplicationEvents1->OnException = [](QObject* sender, const std::exception& e) {
      if (RQDados) RQDados->applicationevents1exception(sender, e);
    };
}

TGuardaOcupado::TGuardaOcupado(const QList<QAction*>& acoes) {
  ++ocupados;
  // Actions already disabled are not recorded, so an inner guard leaves those held by an outer one
  // disabled.
  for (QAction* a : acoes)
    if (a && a->isEnabled()) {
      a->setEnabled(false);
      desabilitadas_ << a;
    }
}

TGuardaOcupado::~TGuardaOcupado() {
  --ocupados;
  for (const QPointer<QAction>& a : desabilitadas_)
    if (a) a->setEnabled(true);
}

bool TGuardaOcupado::Ocupado() { return ocupados > 0; }
