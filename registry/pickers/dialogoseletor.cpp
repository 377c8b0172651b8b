/*
 * Gives the derived dialogs their common keys and date edits; a key not consumed here goes on to
 * QDialog.
 */
#include "registry/pickers/dialogoseletor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>

TDialogoSeletor::TDialogoSeletor(QWidget* dono)
    : QDialog(dono, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

QDateEdit* TDialogoSeletor::Data(const char* nome) {
  auto* d = new QDateEdit(QDate::currentDate(), this);
  d->setObjectName(QLatin1String(nome));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return d;
}

void TDialogoSeletor::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A focused button is pressed by Enter; any other control hands the focus on.
      if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
        b->click();
        return;
      }
      // Returning without calling QDialog keeps Enter from pressing the default button while a
      // field has the focus.
      focusNextChild();
      return;
    }
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_F8:
      // click() emits the button's own signal, so F8 runs the same slot as the mouse.
      if (botaoF8_ && botaoF8_->isEnabled() && botaoF8_->isVisible()) {
        botaoF8_->click();
        return;
      }
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(e);
}
