#pragma once
// The end of the program when the system asks for it: SIGTERM (a session logout, a service
// stop) and SIGINT (Ctrl+C in a terminal) end the event loops as closing the main window does,
// so that the forms close and the data module closes its connection before the process ends.
//
// The two signals are blocked in every thread and read from a descriptor on the main event
// loop: a handler installed by a loaded library (the database client) or a thread of the
// embedded engine never takes them in the program's place.
#include <QObject>

class QSocketNotifier;

class TEncerramentoPorSinal : public QObject {
 public:
  // Blocks SIGTERM and SIGINT in the calling thread and in the threads it starts after this:
  // the first thing main does, before any thread exists.
  static void BloquearSinais();

  // Watches the blocked signals on the current thread's event loop (after BloquearSinais and
  // once the application object exists).
  explicit TEncerramentoPorSinal(QObject* owner = nullptr);
  ~TEncerramentoPorSinal() override;

  // True once one of the signals arrived.
  bool Pedido() const { return pedido_; }

 private:
  void recebido();
  int fd_ = -1;
  QSocketNotifier* aviso_ = nullptr;
  bool pedido_ = false;
};
