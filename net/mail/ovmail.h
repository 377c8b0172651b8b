#pragma once
// TOvMail: the system's SMTP mailer. It gathers sender, recipients, subject, a plain and an
// HTML body and attachments, builds one MIME message and sends it in fixed, retried steps,
// reporting each step. After every send (good or failed) the message data is cleared, while
// server settings, sender, flags and events stay.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "base/excecoes.h"
#include "net/mail/mimemess.h"
#include "net/mail/smtpsend.h"

class QIODevice;

// Steps of a send, in order; the value handed to OnMailProcess.
enum TMailStatus {
  pmsStartProcess,
  pmsConfigHeaders,
  pmsAddingMimeParts,
  pmsLoginSMTP,
  pmsStartSends,
  pmsSendTo,
  pmsSendCC,
  pmsSendBCC,
  pmsSendReplyTo,
  pmsSendData,
  pmsLogoutSMTP,
  pmsDone,
  pmsError
};

enum TMailAttachmentDisposition { adAttachment, adInline };

// Failures of the mail component (SMTP steps, attachments, assignment).
class EOvMailException : public EOvException {
 public:
  using EOvException::EOvException;
};

// Raised in place of a failure that OnMailException chose to discard: a silent abort that
// callers let pass without showing anything.
class EOvMailAbort : public EOvException {
 public:
  EOvMailAbort() : EOvException(QString()) {}
};

class TMailAttachment {
 public:
  QString FileName;
  QString Description;
  QByteArray Stream;  // the content
  TMailAttachmentDisposition Disposition = adInline;

  void Clear();
  void Assign(const TMailAttachment& source);
};

class TMailAttachments {
 public:
  TMailAttachment* New();
  void Add(std::unique_ptr<TMailAttachment> item);
  TMailAttachment* Objects(int i) const { return itens_.at(static_cast<size_t>(i)).get(); }
  int Count() const { return static_cast<int>(itens_.size()); }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<TMailAttachment>> itens_;
};

class TOvMail;
using TMailNotifyEvent = std::function<void(TOvMail* sender)>;
using TMailProcessEvent = std::function<void(TOvMail* sender, TMailStatus status)>;
using TMailExceptionEvent = std::function<void(TOvMail* sender, const EOvException& e, bool& ThrowIt)>;

class TOvMail : public QObject {
 public:
  explicit TOvMail(QObject* owner = nullptr);
  ~TOvMail() override;

  // --- Server and login (kept in the SMTP client) ---
  QString Host() const { return smtp_.TargetHost; }
  void setHost(const QString& v) { smtp_.TargetHost = v; }
  QString Port() const { return smtp_.TargetPort; }
  void setPort(const QString& v) { smtp_.TargetPort = v; }
  QString Username() const { return smtp_.UserName; }
  void setUsername(const QString& v) { smtp_.UserName = v; }
  QString Password() const { return smtp_.Password; }
  void setPassword(const QString& v) { smtp_.Password = v; }
  bool SetSSL() const { return smtp_.FullSSL; }
  void setSetSSL(bool v) { smtp_.FullSSL = v; }
  bool SetTLS() const { return smtp_.AutoTLS; }
  void setSetTLS(bool v) { smtp_.AutoTLS = v; }
  // Certificates trusted for the server (PEM file); empty: the system's store.
  QString CAFile() const { return smtp_.CAFile; }
  void setCAFile(const QString& v) { smtp_.CAFile = v; }

  // --- Message flags ---
  TMessPriority Priority() const { return mime_.Header.Priority; }
  void setPriority(TMessPriority v) { mime_.Header.Priority = v; }
  bool ReadingConfirmation() const { return readingConfirmation_; }
  void setReadingConfirmation(bool v) { readingConfirmation_ = v; }
  bool DeliveryConfirmation() const { return deliveryConfirmation_; }
  void setDeliveryConfirmation(bool v) { deliveryConfirmation_ = v; }
  bool IsHTML() const { return isHTML_; }
  void setIsHTML(bool v) { isHTML_ = v; }
  bool UseThread() const { return useThread_; }
  void setUseThread(bool v) { useThread_ = v; }
  int TimeOut() const { return timeOut_; }
  void setTimeOut(int ms) { timeOut_ = ms; }
  int Attempts() const { return attempts_; }
  void setAttempts(int v) { attempts_ = v < 2 ? 1 : qMin(v, 255); }
  QString From() const { return from_; }
  void setFrom(const QString& v) { from_ = v; }
  QString FromName() const { return fromName_; }
  void setFromName(const QString& v) { fromName_ = v; }
  QString Subject() const { return subject_; }
  void setSubject(const QString& v) { subject_ = v; }
  TMimeChar DefaultCharset() const { return defaultCharset_; }
  void setDefaultCharset(TMimeChar v) { defaultCharset_ = v; }
  TMimeChar IDECharset() const { return ideCharset_; }
  void setIDECharset(TMimeChar v) { ideCharset_ = v; }
  int Tag() const { return tag_; }
  void setTag(int v) { tag_ = v; }

  // --- Events ---
  TMailNotifyEvent OnBeforeMailProcess;
  TMailProcessEvent OnMailProcess;
  TMailNotifyEvent OnAfterMailProcess;
  TMailExceptionEvent OnMailException;

  // --- Public parts ---
  TSMTPSend& SMTP() { return smtp_; }
  TMimeMess& MIMEMess() { return mime_; }
  TMailAttachments& Attachments() { return attachments_; }
  QStringList& BCC() { return bcc_; }
  QStringList& ReplyTo() { return replyTo_; }
  QStringList& AltBody() { return altBody_; }
  QStringList& Body() { return body_; }
  const QStringList& BCC() const { return bcc_; }
  const QStringList& ReplyTo() const { return replyTo_; }
  QString GetLastSmtpError() const { return lastSmtpError_; }
  // The last encoded message (CR LF lines), kept until the next build.
  const QByteArray& EncodedMessage() const { return memStream_; }

  // --- Operations ---
  void AddAddress(const QString& aEmail, const QString& aName = QString());
  void AddCC(const QString& aEmail, const QString& aName = QString());
  void AddReplyTo(const QString& aEmail, const QString& aName = QString());
  void AddBCC(const QString& aEmail);
  // Adds every address of a text separated by ";", "," or "|" (the first of them present).
  static void AddAddressList(const QString& aEmail, QStringList& lista);

  void AddAttachment(const QString& aFileName, const QString& aDescription,
                     TMailAttachmentDisposition aDisposition = adInline);
  void AddAttachment(const QString& aFileName);
  void AddAttachment(QIODevice* aStream, const QString& aDescription,
                     TMailAttachmentDisposition aDisposition = adInline);
  void AddAttachment(QIODevice* aStream);
  void ClearAttachments() { attachments_.Clear(); }
  void Clear();

  void BuildMimeMess();
  void Send() { Send(useThread_); }
  void Send(bool UseThreadNow);
  void SendNow();
  // Copies the message to a worker thread and sends it there (see TOvMailThread).
  static void StartSendThread(TOvMail* MailToClone);
  void SaveToFile(const QString& aFileName);
  bool SaveToStream(QIODevice* aStream) const;
  void MailProcess(TMailStatus aStatus);
  void Assign(const QObject* source);

 private:
  TSMTPSend smtp_;
  TMimeMess mime_;
  QByteArray memStream_;
  TMailAttachments attachments_;
  QStringList body_, altBody_, replyTo_, bcc_;
  QString from_, fromName_, subject_, lastSmtpError_;
  bool readingConfirmation_ = false;
  bool deliveryConfirmation_ = false;
  bool isHTML_ = false;
  bool useThread_ = false;
  int timeOut_ = 0;
  int attempts_ = 3;
  int tag_ = 0;
  TMimeChar defaultCharset_ = TMimeChar::UTF_8;
  TMimeChar ideCharset_ = TMimeChar::CP1252;

  [[noreturn]] void rotearExcecao(const EOvException& e);
  [[noreturn]] void falhaSmtp(const QString& mensagem);
  bool tentar(const std::function<bool()>& passo) const;
  void adicionarEntrada(QStringList& lista, const QString& aEmail, const QString& aName);
};
