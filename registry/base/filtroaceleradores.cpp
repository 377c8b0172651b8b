#include "registry/base/filtroaceleradores.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QWidget>

TFiltroAceleradores::TFiltroAceleradores(QWidget* janela) : QObject(janela), janela_(janela) {
  // The shortcut event goes to the control that owns the letter, so the filter watches the
  // application and keeps to this window's controls.
  qApp->installEventFilter(this);
}

void TFiltroAceleradores::Instalar(QWidget* janela) {
  if (!janela || janela->findChild<TFiltroAceleradores*>(QString(), Qt::FindDirectChildrenOnly)) return;
  new TFiltroAceleradores(janela);
}

bool TFiltroAceleradores::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::Shortcut || !janela_) return false;
  auto* w = qobject_cast<QWidget*>(alvo);
  if (!w || w->window() != janela_) return false;
  const QKeySequence tecla = static_cast<QShortcutEvent*>(evento)->key();
  if (tecla.count() != 1) return false;
  // A caption's letter registers Alt+letter (or Alt+digit); function keys and the like stay.
  const QKeyCombination c = tecla[0];
  const int k = c.key();
  const bool letra = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) ||
                     (k >= Qt::Key_Agrave && k <= Qt::Key_ydiaeresis);
  return letra && (c.keyboardModifiers() & ~Qt::ShiftModifier) == Qt::AltModifier;
}
