#include "core/filtrodecimal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void TFiltroDecimal::Instalar(QWidget* edit) {
  if (!edit || edit->findChild<TFiltroDecimal*>(QString(), Qt::FindDirectChildrenOnly)) return;
  edit->installEventFilter(new TFiltroDecimal(edit));
}

bool TFiltroDecimal::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return false;
  auto* tecla = static_cast<QKeyEvent*>(evento);
  if (tecla->text() != QLatin1String(".")) return false;
  // The point goes on as the comma the edit and the field read as the decimal separator.
  QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, tecla->modifiers() & ~Qt::KeypadModifier,
                    QStringLiteral(","));
  QCoreApplication::sendEvent(alvo, &virgula);
  return true;
}
