/*
 * Keeps one table from class name to form factory, and reaches the forms it makes through Qt's
 * meta-object system, by property and routine name. A caller typically asks Criar for a form, then
 * prepares it with DefinirPropriedades or ChamarRotina before showing it. Names and values are
 * checked at run time, and each mismatch raises an exception derived from EOvException.
 */
#include "core/registroformularios.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QWidget>

namespace {
// A function-local static is built on first use, so a registration made during static
// initialisation still finds a live table.
QHash<QString, TFabricaFormulario>& fabricas() {
  static QHash<QString, TFabricaFormulario> f;
  return f;
}

// The routine of that name taking that many arguments, the most derived one.
QMetaMethod rotinaDe(const QMetaObject& mo, const QByteArray& nome, qsizetype argumentos) {
  QMetaMethod achada;
  for (int i = 0; i < mo.methodCount(); ++i) {
    const QMetaMethod m = mo.method(i);
    if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
    // No break here: Qt lists the methods of base classes first, so the last match is the most
    // derived one. Parameter types are not compared; among overloads with the same count, the last
    // listed wins.
    if (m.name() == nome && m.parameterCount() == argumentos) achada = m;
  }
  return achada;
}
}  // namespace

EFormularioIndisponivel::EFormularioIndisponivel(const QString& classe)
    : EOvException(QStringLiteral("O formulário \"%1\" não está disponível.").arg(classe)) {}

void TRegistroFormularios::Registrar(const QString& classe, TFabricaFormulario fabrica) {
  fabricas().insert(classe, std::move(fabrica));
}

void TRegistroFormularios::Remover(const QString& classe) { fabricas().remove(classe); }

bool TRegistroFormularios::Registrado(const QString& classe) { return fabricas().contains(classe); }

QStringList TRegistroFormularios::Classes() {
  QStringList l = fabricas().keys();
  l.sort();
  return l;
}

QWidget* TRegistroFormularios::Criar(const QString& classe, QWidget* dono) {
  const auto it = fabricas().constFind(classe);
  // A name that is absent and a name registered with an empty std::function fail alike; calling
  // the empty one would raise std::bad_function_call instead.
  if (it == fabricas().cend() || !*it) throw EFormularioIndisponivel(classe);
  QWidget* f = (*it)(dono);
  if (!f) throw EFormularioIndisponivel(classe);
  return f;
}

void DefinirPropriedades(QObject& objeto, const QVariantMap& propriedades) {
  const QMetaObject& mo = *objeto.metaObject();
  const QString classe = QString::fromLatin1(mo.className());
  // QVariantMap iterates in key order, not in the order the caller inserted. Properties set before
  // a failing one keep their new values.
  for (auto it = propriedades.cbegin(); it != propriedades.cend(); ++it) {
    const int i = mo.indexOfProperty(it.key().toUtf8().constData());
    if (i < 0)
      throw EOvException(QStringLiteral("\"%1\" não tem a propriedade \"%2\".").arg(classe, it.key()));
    const QMetaProperty p = mo.property(i);
    if (!p.isWritable() || !p.write(&objeto, it.value()))
      throw EOvException(QStringLiteral("A propriedade \"%2\" de \"%1\" não aceita o valor \"%3\".")
                             .arg(classe, it.key(), it.value().toString()));
  }
}

QVariant ChamarRotina(QObject& objeto, const QByteArray& rotina, const QVariantList& argumentos) {
  const QMetaObject& mo = *objeto.metaObject();
  const QString classe = QString::fromLatin1(mo.className());
  constexpr qsizetype kMaximo = 10;
  // More arguments than the array below can hold give an invalid method, so they end in the same
  // "no such routine" error and never overrun it.
  const QMetaMethod m =
      argumentos.size() <= kMaximo ? rotinaDe(mo, rotina, argumentos.size()) : QMetaMethod();
  if (!m.isValid())
    throw EOvException(QStringLiteral("\"%1\" não tem a rotina \"%2\" com %3 argumento(s).")
                           .arg(classe, QString::fromUtf8(rotina))
                           .arg(argumentos.size()));
  // Each argument converted to its parameter's type (a QVariant parameter takes it as it is).
  QVariantList valores = argumentos;
  // These only point at data held elsewhere: valores must stay alive and unresized until invoke
  // returns.
  QGenericArgument a[kMaximo];
  for (int i = 0; i < valores.size(); ++i) {
    const QMetaType tipo = m.parameterMetaType(i);
    if (tipo.id() == QMetaType::QVariant) {
      // A QVariant parameter needs the address of the QVariant itself; the other types need the
      // address of the value held inside it.
      a[i] = QGenericArgument("QVariant", &valores[i]);
      continue;
    }
    if (!valores[i].convert(tipo))
      throw EOvException(QStringLiteral("O argumento %3 da rotina \"%2\" de \"%1\" não é do tipo esperado.")
                             .arg(classe, QString::fromUtf8(rotina))
                             .arg(i + 1));
    a[i] = QGenericArgument(tipo.name(), valores[i].constData());
  }
  const QMetaType tipoRetorno = m.returnMetaType();
  QVariant retorno;
  QGenericReturnArgument r;
  if (tipoRetorno.id() == QMetaType::QVariant) {
    r = QGenericReturnArgument("QVariant", &retorno);
  } else if (tipoRetorno.id() != QMetaType::Void && tipoRetorno.isValid()) {
    // Gives invoke a default-built value of the return type to write into; a void routine leaves
    // retorno invalid.
    retorno = QVariant(tipoRetorno);
    r = QGenericReturnArgument(tipoRetorno.name(), retorno.data());
  }
  // Unused entries of a[] stay empty, and invoke ignores them. The direct connection runs the
  // routine before this returns, which the pointers into valores and retorno rely on.
  if (!m.invoke(&objeto, Qt::DirectConnection, r, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]))
    throw EOvException(QStringLiteral("A rotina \"%2\" de \"%1\" não pôde ser chamada.")
                           .arg(classe, QString::fromUtf8(rotina)));
  return retorno;
}
