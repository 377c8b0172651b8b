#pragma once
// The program's forms by class name: each library registers the factories of its forms at
// start-up (its Registrar...() routine), so that a room can open a form of a room above it
// without including it, preparing it through its Qt properties and invokable routines.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "base/excecoes.h"

class QObject;
class QWidget;

// Raised when no library registered a form of the class asked for.
class EFormularioIndisponivel : public EOvException {
 public:
  explicit EFormularioIndisponivel(const QString& classe);
};

using TFabricaFormulario = std::function<QWidget*(QWidget* dono)>;

class TRegistroFormularios {
 public:
  // Registers (or replaces) the factory of a class.
  static void Registrar(const QString& classe, TFabricaFormulario fabrica);
  // Registers F under its own class name.
  template <class F>
  static void Registrar() {
    Registrar(QString::fromLatin1(F::staticMetaObject.className()),
              [](QWidget* dono) -> QWidget* { return new F(dono); });
  }
  static void Remover(const QString& classe);
  static bool Registrado(const QString& classe);
  static QStringList Classes();
  // A new form of the class (owned by the caller); raises EFormularioIndisponivel.
  static QWidget* Criar(const QString& classe, QWidget* dono = nullptr);
};

// One call of an invokable routine (Q_INVOKABLE or slot) of a form.
struct TChamada {
  QByteArray rotina{};
  QVariantList argumentos{};
};

// Sets Qt properties of an object; raises EOvException for a property it does not declare or a
// value that does not fit.
void DefinirPropriedades(QObject& objeto, const QVariantMap& propriedades);
// Calls an invokable routine by name with arguments converted to its parameters; returns its
// result (empty for void). Raises EOvException when no routine of that name takes as many
// arguments.
QVariant ChamarRotina(QObject& objeto, const QByteArray& rotina, const QVariantList& argumentos = {});

// Registers the forms of this library (the store picker, the connection settings form, the system
// configuration).
void RegistrarFormulariosCore();
