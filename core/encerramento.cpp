/*
 * Turns a pending signal into an event: the constructor opens a signalfd over the same set
 * BloquearSinais blocks, a notifier watches it, and recebido drains it, records the request and
 * ends the loops.
 */
#include "core/encerramento.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

namespace {
sigset_t sinaisDeEncerramento() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTERM);
  sigaddset(&s, SIGINT);
  return s;
}
}  // namespace

void TEncerramentoPorSinal::BloquearSinais() {
  const sigset_t s = sinaisDeEncerramento();
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

TEncerramentoPorSinal::TEncerramentoPorSinal(QObject* owner) : QObject(owner) {
  const sigset_t s = sinaisDeEncerramento();
  fd_ = signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) return;
  aviso_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(aviso_, &QSocketNotifier::activated, this, &TEncerramentoPorSinal::recebido);
}

TEncerramentoPorSinal::~TEncerramentoPorSinal() {
  // The notifier goes first, so it never watches a closed descriptor.
  delete aviso_;
  if (fd_ >= 0) ::close(fd_);
}

void TEncerramentoPorSinal::recebido() {
  // Reads until one comes back short; SFD_NONBLOCK makes that last read fail instead of freezing
  // the event loop.
  signalfd_siginfo info;
  while (::read(fd_, &info, sizeof info) == ssize_t(sizeof info)) pedido_ = true;
  if (!pedido_) return;
  // Ends the loops running now (a modal dialog included) and the main one, also when it has
  // not started yet.
  QCoreApplication::exit(0);
  QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
}
