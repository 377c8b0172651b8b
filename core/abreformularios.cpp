/*
 * Opens forms in two ways around one shared list of weak pointers. A modal form is created,
 * registered, run and destroyed within a single call, while a modeless one is looked up in the
 * list first and is built and kept until the program quits only when no match is found. Both ways
 * exist for a factory and for a registered class name. TTela drops destroyed forms from the list
 * each time it is read, so a position in it holds good only until a form dies.
 */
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

// The class name a form was created under by the registry (a stand-in keeps its own class).
const char* kClasseRegistrada = "classeRegistrada";

bool eDaClasse(const QWidget& f, const QString& classe) {
  // The registered name is tried first because the object created for it may be of another class;
  // the walk up the superclasses then lets a derived form answer for its base.
  if (f.property(kClasseRegistrada).toString() == classe) return true;
  for (const QMetaObject* mo = f.metaObject(); mo; mo = mo->superClass())
    if (QLatin1String(mo->className()) == classe) return true;
  return false;
}

void prepara(QWidget& f, const TPreparoFormulario& preparo) {
  DefinirPropriedades(f, preparo.propriedades);
  for (const TChamada& c : preparo.chamadas) ChamarRotina(f, c.rotina, c.argumentos);
  if (preparo.preparar) preparo.preparar(f);
}

// Shows a form without modality: the screen is frozen and the wait cursor shown meanwhile.
QWidget* mostraSemModo(const std::function<QWidget*()>& obter) {
  struct TTelaCongelada {
    // A weak pointer, since the active window may be destroyed while the new form is being
    // obtained. The destructor undoes both steps on an exception too, which keeps the cursor stack
    // balanced.
    QPointer<QWidget> principal = QApplication::activeWindow();
    TTelaCongelada() {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      if (principal) principal->setUpdatesEnabled(false);
    }
    ~TTelaCongelada() {
      if (principal) principal->setUpdatesEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } congelada;
  QWidget* f = obter();
  TUIServicos::Atual().Mostrar(*f);
  f->raise();
  f->activateWindow();
  return f;
}

// Owned by the application: closing hides it for reuse; it is freed when the program ends.
void guardaAteOFim(QWidget* f) {
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, f, &QObject::deleteLater);
  TTela::Registrar(f);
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
  // No break here: a later match replaces an earlier one, so the most recently registered form
  // wins.
  for (int i = 0; i < int(fs.size()); ++i)
    if (fs[size_t(i)]->metaObject()->inherits(&form)) achado = i;
  return achado;
}

QWidget* abreformulario(const QMetaObject& classe, const TFabricaFormulario& xformulario) {
  return mostraSemModo([&] {
    const int i = procurasemcaption(classe);
    if (i >= 0) return TTela::Formularios()[size_t(i)];
    QWidget* f = xformulario(nullptr);
    guardaAteOFim(f);
    return f;
  });
}

QWidget* abreformulario(const QString& classe, const QVariantMap& propriedades) {
  return mostraSemModo([&] {
    QWidget* f = nullptr;
    for (QWidget* w : TTela::Formularios())
      if (eDaClasse(*w, classe)) f = w;
    if (!f) {
      // Held by the smart pointer until the properties are set, so that an exception on the way
      // frees the form before it is connected or listed.
      std::unique_ptr<QWidget> novo(TRegistroFormularios::Criar(classe));
      novo->setProperty(kClasseRegistrada, classe);
      DefinirPropriedades(*novo, propriedades);
      f = novo.release();
      guardaAteOFim(f);
    } else {
      DefinirPropriedades(*f, propriedades);
    }
    return f;
  });
}

TResultadoFormulario abremodal(const QString& classe, const TPreparoFormulario& preparo) {
  std::unique_ptr<QWidget> f(TRegistroFormularios::Criar(classe));
  auto* d = qobject_cast<QDialog*>(f.get());
  if (!d) throw EOvException(QStringLiteral("O formulário \"%1\" não abre como diálogo.").arg(classe));
  d->setProperty(kClasseRegistrada, classe);
  TTela::Registrar(d);
  prepara(*d, preparo);
  TResultadoFormulario r;
  r.resultado = TUIServicos::Atual().ExecutarModal(*d);
  // The values must be copied now, because the dialog is destroyed when this function returns.
  for (const QString& nome : preparo.ler) r.lidos.insert(nome, d->property(nome.toUtf8().constData()));
  return r;
}
