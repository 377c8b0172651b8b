#pragma once
// A refused save: the before-save checks of a logic class throw ERecusa with the message to
// show and the object name of the control to correct; the form shows it and focuses the control.
#include <QString>

#include "base/excecoes.h"
#include "platform/ui/tiposmensagem.h"

class QWidget;

class ERecusa : public EOvException {
 public:
  ERecusa(const QString& mensagem, const QString& controle);
  // The object name of the control the refusal is about (empty: none).
  const QString& Controle() const { return controle_; }

 private:
  QString controle_;
};

// Shows the refusal through messagedlgs (OK button) and puts the focus on the form's child
// control of that name, bringing forward the pages that hold it.
void MostrarRecusa(QWidget& formulario, const ERecusa& recusa, TMsgDlgType tipo = mtError);
// Puts the focus on the form's child control of that name (nothing when empty or missing),
// bringing forward the pages that hold it: for forms that show the refusal in a box of their own.
void FocarControle(QWidget& formulario, const QString& controle);
