#pragma once
// What the service forms share: their buttons, and the run of an operator's action whose
// refusals and errors are shown without leaving the form.
#include <QPushButton>
#include <QString>
#include <exception>

#include "core/aplicacao.h"
#include "core/recusa.h"

// A button that Enter does not press by default.
inline QPushButton* BotaoServico(QWidget* dono, const QString& texto, const char* nome) {
  auto* b = new QPushButton(texto, dono);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  return b;
}

// Runs f: a refusal is shown in the error box with the focus on its control, any other failure
// goes to the application's handler.
template <class F>
void ExecutarAcao(QWidget& formulario, F&& f) {
  try {
    f();
  } catch (const ERecusa& r) {
    MostrarRecusa(formulario, r);
  } catch (const std::exception& e) {
    TAplicacao::TratarExcecao(&formulario, e);
  }
}
