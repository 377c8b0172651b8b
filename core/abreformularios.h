#pragma once
// Form openers: modal forms that live only for their modal loop, and modeless forms that
// are reused while open. Forms are made by a factory so that any form class serves, or by the
// factory registered under a class name (registroformularios.h) for a form of a room above.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/registroformularios.h"

class QDialog;

// The program's open forms in the order they were created (the screen's form list).
class TTela {
 public:
  static void Registrar(QWidget* form);
  static std::vector<QWidget*> Formularios();
};

using TFabricaModal = std::function<QDialog*(QWidget* dono)>;

// Creates the form, shows it modally (the result is not used) and frees it.
void abremodal(const TFabricaModal& formulario);
template <class F>
void abremodal() {
  abremodal([](QWidget* dono) -> QDialog* { return new F(dono); });
}

// What the caller of a form by class name sets before the form is shown and reads back after
// its modal loop: the form's public fields as Qt properties, its invokable routines, and any
// other step.
struct TPreparoFormulario {
  QVariantMap propriedades{};                // set first
  QList<TChamada> chamadas{};                // then called, in order
  std::function<void(QWidget&)> preparar{};  // last, before showing
  QStringList ler{};                         // properties read after the modal loop
};

struct TResultadoFormulario {
  int resultado = 0;    // the modal result
  QVariantMap lidos{};  // the properties named in `ler`
};

// Creates the dialog registered under `classe`, prepares it, shows it modally, reads it back
// and frees it. Raises EFormularioIndisponivel when nothing registered the class.
TResultadoFormulario abremodal(const QString& classe, const TPreparoFormulario& preparo = {});

namespace detalhe {
// Runs `abrir`, then closes and reopens the dataset, also when `abrir` failed.
template <class DataSet, class Abrir>
auto comDadosReabertos(DataSet* tbdestino, const Abrir& abrir) {
  auto atualizar = [tbdestino] {
    if (!tbdestino) return;
    tbdestino->Close();
    tbdestino->Open();
  };
  decltype(abrir()) r{};
  try {
    r = abrir();
  } catch (...) {
    atualizar();
    throw;
  }
  atualizar();
  return r;
}
}  // namespace detalhe

// As abremodal; then closes and reopens the caller's dataset, also when the form failed.
template <class DataSet>
void abremodaljanela(const TFabricaModal& formulario, DataSet* tbdestino) {
  detalhe::comDadosReabertos(tbdestino, [&] {
    abremodal(formulario);
    return 0;
  });
}
template <class DataSet>
TResultadoFormulario abremodaljanela(const QString& classe, DataSet* tbdestino,
                                     const TPreparoFormulario& preparo = {}) {
  return detalhe::comDadosReabertos(tbdestino, [&] { return abremodal(classe, preparo); });
}

// Index in the open-form list of the last open form of the class (or a derived one); -1 when none.
int procurasemcaption(const QMetaObject& form);
template <class F>
int procurasemcaption() {
  return procurasemcaption(F::staticMetaObject);
}

// Shows a form without modality, reusing an open instance of its class.
QWidget* abreformulario(const QMetaObject& classe, const TFabricaFormulario& xformulario);
// The same for the form registered under `classe`; the properties are set before every show.
QWidget* abreformulario(const QString& classe, const QVariantMap& propriedades = {});
template <class F>
F* abreformulario() {
  return static_cast<F*>(
      abreformulario(F::staticMetaObject, [](QWidget* dono) -> QWidget* { return new F(dono); }));
}
