#pragma once
// Worker thread of the mail component: sends a private copy of a message while the caller's
// thread goes on. All threaded sends of the process run one at a time, and every event of the
// copy is run on the thread that started the send (which must run an event loop).
#include <QThread>
#include <memory>

#include "net/mail/ovmail.h"

class TOvMailThread : public QThread {
 public:
  // Takes ownership of the copy; the thread frees itself when it ends.
  explicit TOvMailThread(TOvMail* copia);
  ~TOvMailThread() override;

 protected:
  void run() override;

 private:
  std::unique_ptr<TOvMail> mail_;
  std::unique_ptr<EOvException> excecao_;
  bool throwIt_ = false;
  TMailStatus status_ = pmsStartProcess;
  TMailNotifyEvent onBefore_;
  TMailProcessEvent onProcess_;
  TMailNotifyEvent onAfter_;
  TMailExceptionEvent onException_;

  // Runs f on the thread that owns this object and waits for it.
  void noChamador(const std::function<void()>& f);
};
