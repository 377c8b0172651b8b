#pragma once
// Form openers: modal forms that live only for their modal loop, and modeless forms that
// are reused while open. Forms are made by a factory so that any form class serves.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QDialog;

// The program's open forms in the order they were created (the screen's form list).
class TTela {
 public:
  static void Registrar(QWidget* form);
  static std::vector<QWidget*> Formularios();
};

using TFabricaModal = std::function<QDialog*(QWidget* dono)>;
using TFabricaFormulario = std::function<QWidget*(QWidget* dono)>;

// Creates the form, shows it modally (the result is not used) and frees it.
void abremodal(const TFabricaModal& formulario);
template <class F>
void abremodal() {
  abremodal([](QWidget* dono) -> QDialog* { return new F(dono); });
}

// As abremodal; then closes and reopens the caller's dataset, also when the form failed.
template <class DataSet>
void abremodaljanela(const TFabricaModal& formulario, DataSet* tbdestino) {
  auto atualizar = [tbdestino] {
    if (!tbdestino) return;
    tbdestino->Close();
    tbdestino->Open();
  };
  try {
    abremodal(formulario);
  } catch (...) {
    atualizar();
    throw;
  }
  atualizar();
}

// Index in the open-form list of the last open form of the class (or a derived one); -1 when none.
int procurasemcaption(const QMetaObject& form);
template <class F>
int procurasemcaption() {
  return procurasemcaption(F::staticMetaObject);
}

// Shows a form without modality, reusing an open instance of its class.
QWidget* abreformulario(const QMetaObject& classe, const TFabricaFormulario& xformulario);
template <class F>
F* abreformulario() {
  return static_cast<F*>(abreformulario(F::staticMetaObject, [](QWidget* dono) -> QWidget* { return new F(dono); }));
}
