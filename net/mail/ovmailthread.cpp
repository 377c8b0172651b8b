#include "net/mail/ovmailthread.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <mutex>

namespace {

// Serialises every threaded send of the process.
std::mutex& travaDeEnvio() {
  static std::mutex m;
  return m;
}

}  // namespace

TOvMailThread::TOvMailThread(TOvMail* copia) : mail_(copia) {
  // The copy belongs to the worker, which also frees it.
  mail_->moveToThread(this);
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TOvMailThread::~TOvMailThread() = default;

void TOvMailThread::noChamador(const std::function<void()>& f) {
  QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

void TOvMailThread::run() {
  onBefore_ = mail_->OnBeforeMailProcess;
  onProcess_ = mail_->OnMailProcess;
  onAfter_ = mail_->OnAfterMailProcess;
  onException_ = mail_->OnMailException;
  {
    std::lock_guard<std::mutex> trava(travaDeEnvio());
    mail_->OnBeforeMailProcess = [this](TOvMail* m) {
      if (onBefore_) noChamador([&] { onBefore_(m); });
    };
    mail_->OnMailProcess = [this](TOvMail* m, TMailStatus s) {
      status_ = s;
      if (onProcess_) noChamador([&] { onProcess_(m, status_); });
    };
    mail_->OnAfterMailProcess = [this](TOvMail* m) {
      if (onAfter_) noChamador([&] { onAfter_(m); });
    };
    mail_->OnMailException = [this](TOvMail* m, const EOvException& e, bool& ThrowIt) {
      excecao_ = std::make_unique<EOvException>(e);
      throwIt_ = false;
      if (onException_) noChamador([&] { onException_(m, *excecao_, throwIt_); });
      // The worker never raises: the failure has been handed to the caller.
      ThrowIt = false;
    };
    mail_->setUseThread(false);
    if (!isInterruptionRequested()) {
      try {
        mail_->SendNow();
      } catch (...) {
        // Reported through OnMailException above.
      }
    }
    mail_.reset();
  }
}

void TOvMail::StartSendThread(TOvMail* MailToClone) {
  if (!MailToClone) throw EOvMailException(QStringLiteral("MailToClone not specified"));
  // The events come back through the caller's event loop; without one the worker would wait forever.
  if (!QAbstractEventDispatcher::instance(QThread::currentThread()))
    throw EOvMailException(
        QStringLiteral("O envio de e-mail em segundo plano exige o laço de eventos da aplicação"));
  auto copia = std::make_unique<TOvMail>();
  copia->Assign(MailToClone);
  auto* t = new TOvMailThread(copia.release());
  t->start();
}
