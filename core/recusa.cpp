/*
 * Carries a refused save to the screen: the exception holds the object name of the control to
 * correct, the message box comes first, and then the control is looked up and focused.
 */
#include "core/recusa.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include "core/messagedlgs.h"

ERecusa::ERecusa(const QString& mensagem, const QString& controle)
    : EOvException(mensagem), controle_(controle) {}

void MostrarRecusa(QWidget& formulario, const ERecusa& recusa, TMsgDlgType tipo) {
  messagedlgs(recusa.Message(), tipo, {mbOK});
  FocarControle(formulario, recusa.Controle());
}

void FocarControle(QWidget& formulario, const QString& nome) {
  if (nome.isEmpty()) return;
  auto* controle = formulario.findChild<QWidget*>(nome);
  if (!controle) return;
  // A control on a page of a tab or stack is reachable only with its page in front.
  for (QWidget* w = controle; w && w != &formulario; w = w->parentWidget()) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent; switching through it keeps the tab bar in step.
    auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!pilha) continue;
    if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
      abas->setCurrentWidget(w);
    else
      pilha->setCurrentWidget(w);
  }
  controle->setFocus(Qt::OtherFocusReason);
}
