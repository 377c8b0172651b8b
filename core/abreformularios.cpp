#include "core/abreformularios.h"

#include <QApplication>
#include <QDialog>
#include <memory>

#include "platform/ui/uiservicos.h"

namespace {
std::vector<QPointer<QWidget>>& lista() {
  static std::vector<QPointer<QWidget>> l;
  return l;
}
}  // namespace

void TTela::Registrar(QWidget* form) {
  auto& l = lista();
  for (const auto& p : l)
    if (p == form) return;
  l.emplace_back(form);
}

std::vector<QWidget*> TTela::Formularios() {
  auto& l = lista();
  std::vector<QWidget*> out;
  std::vector<QPointer<QWidget>> vivos;
  for (const auto& p : l)
    if (p) {
      out.push_back(p);
      vivos.push_back(p);
    }
  l.swap(vivos);
  return out;
}

void abremodal(const TFabricaModal& formulario) {
  std::unique_ptr<QDialog> f(formulario(nullptr));
  if (!f) return;
  TTela::Registrar(f.get());
  TUIServicos::Atual().ExecutarModal(*f);
}

int procurasemcaption(const QMetaObject& form) {
  const std::vector<QWidget*> fs = TTela::Formularios();
  int achado = -1;
  for (int i = 0; i < int(fs.size()); ++i)
    if (fs[size_t(i)]->metaObject()->inherits(&form)) achado = i;
  return achado;
}

QWidget* abreformulario(const QMetaObject& classe, const TFabricaFormulario& xformulario) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QWidget* principal = QApplication::activeWindow();
  if (principal) principal->setUpdatesEnabled(false);
  QWidget* f = nullptr;
  try {
    const int i = procurasemcaption(classe);
    if (i >= 0) {
      f = TTela::Formularios()[size_t(i)];
    } else {
      f = xformulario(nullptr);
      // Owned by the application: closing hides it for reuse; it is freed when the program ends.
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, f, &QObject::deleteLater);
      TTela::Registrar(f);
    }
    TUIServicos::Atual().Mostrar(*f);
    f->raise();
    f->activateWindow();
  } catch (...) {
    if (principal) principal->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    throw;
  }
  if (principal) principal->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  return f;
}
