#pragma once
// The application object: routes exceptions that escape an event handler to the program's
// exception handler (ApplicationEvents1), or, while none is attached, to the standard error box.
#include <QApplication>
#include <exception>
#include <functional>

class TApplicationEvents : public QObject {
  Q_OBJECT
 public:
  using TEventoExcecao = std::function<void(QObject* sender, const std::exception& e)>;
  explicit TApplicationEvents(QObject* owner = nullptr) : QObject(owner) {}
  // The exception handler; empty = the standard error box.
  TEventoExcecao OnException;
};

class TAplicacao : public QApplication {
  Q_OBJECT
 public:
  TAplicacao(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // The events object whose handler receives unhandled exceptions (not owned).
  static void DefinirEventos(TApplicationEvents* eventos);
  // Shows an exception: through the attached handler, else in the standard error box.
  static void TratarExcecao(QObject* sender, const std::exception& e);
  // Told of every exception that reaches TratarExcecao, before it is shown (the acceptance
  // script logs them); empty: nobody.
  static void DefinirObservadorErros(
      std::function<void(QObject* sender, const std::exception& e)> observador);
  // The text of an exception: the Portuguese message of ours, the library's text otherwise.
  static QString MensagemDe(const std::exception& e);
};
