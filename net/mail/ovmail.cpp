/*
 * Collects the pieces of an e-mail, turns them into one encoded MIME message and sends it over
 * SMTP or writes it to a file or device. The Add methods just fill lists; BuildMimeMess reads them
 * and leaves the encoded bytes in memStream_, which SendNow, SaveToFile and SaveToStream hand on.
 * SendNow runs the SMTP steps in a fixed order on one client, repeats a refused step through
 * tentar, and turns a step that still fails into a FalhaSmtp that ends in rotearExcecao. Clear
 * drops the message data but not memStream_, so the encoded text outlives a send.
 */
#include "net/mail/ovmail.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTime>

#include "base/divisaotexto.h"

namespace {

const QString kMailer = QStringLiteral("ZunNfe - OvMail");

// One SMTP step that failed after all its tries; caught by SendNow.
struct FalhaSmtp {
  QString mensagem;
};

// The lines as one text, each ended by CR LF.
QString textoDasLinhas(const QStringList& linhas) {
  // An empty list gives an empty text, while the two lines "a" and "" give "a" followed by two CR
  // LF pairs.
  QString t;
  for (const QString& l : linhas) t += l + QStringLiteral("\r\n");
  return t;
}

}  // namespace

void TMailAttachment::Clear() {
  FileName.clear();
  Description.clear();
  Stream.clear();
}

void TMailAttachment::Assign(const TMailAttachment& source) {
  FileName = source.FileName;
  Description = source.Description;
  Stream = source.Stream;
  Disposition = source.Disposition;
}

// The list owns the item. The returned pointer stays valid while the list grows, because the
// vector moves the unique_ptrs and not the attachments; Clear ends its life.
TMailAttachment* TMailAttachments::New() {
  itens_.push_back(std::make_unique<TMailAttachment>());
  return itens_.back().get();
}

void TMailAttachments::Add(std::unique_ptr<TMailAttachment> item) {
  // A null item is dropped, so Objects never returns null for a valid index.
  if (item) itens_.push_back(std::move(item));
}

// ---------------------------------------------------------------------------------------

TOvMail::TOvMail(QObject* owner) : QObject(owner) {}

TOvMail::~TOvMail() { attachments_.Clear(); }

void TOvMail::AddAddressList(const QString& aEmail, QStringList& lista) {
  const QString texto = aEmail.trimmed();
  // A space as result means that the text has none of the three separators and goes in whole.
  // Otherwise it is split at the one separator found, with the double quote passed along as the
  // quoting character.
  const QChar sep = SeparadorPresente(texto, QStringLiteral(";,|"));
  if (sep == u' ') {
    lista.append(texto);
    return;
  }
  EspalharEmLista(texto, sep, lista, u'"');
}

void TOvMail::adicionarEntrada(QStringList& lista, const QString& aEmail, const QString& aName) {
  // With a name, the address becomes one entry of the form "name" <address> and is not split at
  // separators. Without one, aEmail may hold several addresses and goes through AddAddressList.
  if (!aName.trimmed().isEmpty())
    lista.append(u'"' + aName + QStringLiteral("\" <") + aEmail + u'>');
  else
    AddAddressList(aEmail, lista);
}

void TOvMail::AddAddress(const QString& aEmail, const QString& aName) {
  adicionarEntrada(mime_.Header.ToList, aEmail, aName);
}

void TOvMail::AddCC(const QString& aEmail, const QString& aName) {
  adicionarEntrada(mime_.Header.CCList, aEmail, aName);
}

void TOvMail::AddReplyTo(const QString& aEmail, const QString& aName) {
  adicionarEntrada(replyTo_, aEmail, aName);
}

void TOvMail::AddBCC(const QString& aEmail) { AddAddressList(aEmail, bcc_); }

void TOvMail::AddAttachment(const QString& aFileName, const QString& aDescription,
                            TMailAttachmentDisposition aDisposition) {
  QFile f(aFileName);
  // A directory fails the isFile test, and a file that cannot be read fails on open. rotearExcecao
  // always throws, so the code below runs only with an open file, and a failure leaves the
  // attachment list as it was.
  if (!QFileInfo(aFileName).isFile() || !f.open(QIODevice::ReadOnly))
    rotearExcecao(EOvMailException(QStringLiteral("Add Attachment: File not Exists.")));
  const QString nome = QFileInfo(aFileName).fileName();
  TMailAttachment* a = attachments_.New();
  a->FileName = nome;
  a->Description = aDescription.isEmpty() ? nome : aDescription;
  a->Disposition = aDisposition;
  a->Stream = f.readAll();
}

void TOvMail::AddAttachment(const QString& aFileName) { AddAttachment(aFileName, QString(), adInline); }

void TOvMail::AddAttachment(QIODevice* aStream, const QString& aDescription,
                            TMailAttachmentDisposition aDisposition) {
  if (!aStream) rotearExcecao(EOvMailException(QStringLiteral("Add Attachment: Access Violation.")));
  QString descricao = aDescription.trimmed();
  // A nameless stream is named after the time of day: at 14:25:30.123 it becomes "file_142530123".
  if (descricao.isEmpty())
    descricao = QStringLiteral("file_") + QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
  if (!aStream->isOpen()) aStream->open(QIODevice::ReadOnly);
  QByteArray conteudo;
  // The whole content, from the start (a sequential device can only give what is left).
  if (aStream->isSequential() || aStream->seek(0)) conteudo = aStream->readAll();
  TMailAttachment* a = attachments_.New();
  // The description doubles as the file name, so its extension also decides the content type
  // chosen in BuildMimeMess.
  a->FileName = descricao;
  a->Description = descricao;
  a->Disposition = aDisposition;
  a->Stream = conteudo;
}

void TOvMail::AddAttachment(QIODevice* aStream) { AddAttachment(aStream, QString(), adInline); }

// Sender, server settings, flags, lastSmtpError_ and memStream_ are left alone, so the error text
// and the encoded message can still be read after a send.
void TOvMail::Clear() {
  attachments_.Clear();
  mime_.Clear();
  replyTo_.clear();
  bcc_.clear();
  subject_.clear();
  body_.clear();
  altBody_.clear();
}

void TOvMail::MailProcess(TMailStatus aStatus) {
  if (OnMailProcess) OnMailProcess(this, aStatus);
}

void TOvMail::BuildMimeMess() {
  // This event comes before any field is read, so a handler can still change the texts, recipients
  // or attachments of this message.
  if (OnBeforeMailProcess) OnBeforeMailProcess(this);
  MailProcess(pmsStartProcess);

  // The texts are held as Unicode; writing them in DefaultCharset is the conversion from the
  // program's charset (and, when both are the same, the bytes are those of that charset).
  const QString textoHtml = textoDasLinhas(body_);
  const QString textoPlano = textoDasLinhas(altBody_);

  MailProcess(pmsConfigHeaders);
  TMessHeader& h = mime_.Header;
  h.CharsetCode = defaultCharset_;
  h.Subject = subject_;
  // The name is only for the header; SendNow gives the bare from_ to the server as envelope
  // sender.
  h.From = fromName_.trimmed().isEmpty() ? from_ : u'"' + fromName_ + QStringLiteral("\" <") + from_ + u'>';
  h.ReplyToList = replyTo_;
  static const QStringList kConfirmacoes = {QStringLiteral("Disposition-Notification-To:"),
                                            QStringLiteral("Return-Receipt-To:")};
  // Custom headers survive from one build to the next, so confirmation lines of an earlier build
  // are taken out first. Otherwise building twice would repeat them, or keep them after the flag
  // was turned off.
  h.CustomHeaders.removeIf([](const QString& l) {
    for (const QString& c : kConfirmacoes)
      if (l.startsWith(c, Qt::CaseInsensitive)) return true;
    return false;
  });
  // Both lines copy h.From, which must be set by now. With both flags on, Return-Receipt-To ends
  // up first because it is prepended last.
  if (readingConfirmation_) h.CustomHeaders.prepend(QStringLiteral("Disposition-Notification-To: ") + h.From);
  if (deliveryConfirmation_) h.CustomHeaders.prepend(QStringLiteral("Return-Receipt-To: ") + h.From);
  h.XMailer = kMailer;

  MailProcess(pmsAddingMimeParts);
  // The root must be fetched after this call, since the old tree and its parts are replaced.
  mime_.ClearParts();
  // With HTML, plain text and one image, the tree is alternative(plain, related(html, image)). If
  // either text is missing or IsHTML is off, the parts hang directly from a "mixed" root.
  const bool alternativa = isHTML_ && !body_.isEmpty() && !altBody_.isEmpty();
  TMimePart* raiz = mime_.MessagePart();
  raiz->Primary = "multipart";
  raiz->Secondary = alternativa ? "alternative" : "mixed";
  raiz->CharsetCode = defaultCharset_;

  auto parteDeTexto = [this](TMimePart* pai, const QString& texto, const QByteArray& sub,
                             const QString& descr) {
    TMimePart* p = pai->AddSubPart();
    p->Primary = "text";
    p->Secondary = sub;
    p->Description = descr;
    p->Disposition = "inline";
    p->CharsetCode = defaultCharset_;
    p->EncodingCode = TMimePart::Encoding::QuotedPrintable;
    p->DecodedLines = TextoNoCharset(texto, defaultCharset_);
  };
  // The plain text goes before the HTML because readers of multipart/alternative prefer the last
  // version they can show.
  if (!altBody_.isEmpty()) parteDeTexto(raiz, textoPlano, "plain", QStringLiteral("Message text"));

  TMimePart* destino = raiz;
  // HTML and attachments share this parent, so that in the alternative case images referred to by
  // the HTML sit beside it in the "related" part.
  if (alternativa) {
    destino = raiz->AddSubPart();
    destino->Primary = "multipart";
    destino->Secondary = "related";
    destino->CharsetCode = defaultCharset_;
  }
  if (isHTML_ && !body_.isEmpty()) parteDeTexto(destino, textoHtml, "html", QStringLiteral("HTML text"));

  const QString htmlMinusculo = textoHtml.toLower();
  for (int i = 0; i < attachments_.Count(); ++i) {
    const TMailAttachment* a = attachments_.Objects(i);
    TMimePart* p = destino->AddSubPart();
    const QByteArray tipo = TipoPorExtensao(a->FileName);
    // "application/octet-stream" is cut into "application" and "octet-stream".
    p->Primary = tipo.left(tipo.indexOf('/'));
    p->Secondary = tipo.mid(tipo.indexOf('/') + 1);
    p->Description = a->Description;
    p->Disposition = a->Disposition == adAttachment ? "attachment" : "inline";
    p->FileName = a->FileName;
    p->CharsetCode = defaultCharset_;
    p->EncodingCode = TMimePart::Encoding::Base64;
    p->DecodedLines = a->Stream;
    // An attachment gets a Content-ID when the HTML mentions its description after a colon:
    // src="cid:Logo.png" matches the description "logo.png". The search ignores case, but the ID
    // keeps the description's own spelling.
    if (isHTML_ && !a->Description.isEmpty() && htmlMinusculo.contains(u':' + a->Description.toLower()))
      p->ContentID = u'<' + a->Description + u'>';
  }

  mime_.EncodeMessage();
  memStream_ = mime_.Lines;
}

// Runs the step until it succeeds, at most attempts_ times and without a pause in between.
// setAttempts keeps that number between 1 and 255, so a step runs at least once. An exception from
// the step is not retried.
bool TOvMail::tentar(const std::function<bool()>& passo) const {
  for (int i = 0; i < attempts_; ++i)
    if (passo()) return true;
  return false;
}

// The threaded way returns once a worker has been started on a copy; the other way blocks until
// the send has ended and throws on failure.
void TOvMail::Send(bool UseThreadNow) {
  if (UseThreadNow)
    StartSendThread(this);
  else
    SendNow();
}

void TOvMail::SendNow() {
  try {
    BuildMimeMess();
    // Zero leaves the SMTP client's own timeouts in force.
    if (timeOut_ > 0) {
      smtp_.Timeout = timeOut_;
      smtp_.ConnectTimeout = timeOut_;
    }
    // Adds the server's answer or the connection error to the step's text, so it must run before
    // Close or another command changes them.
    auto falha = [this](const QString& texto) { throw FalhaSmtp{texto + u'\n' + smtp_.FullResult()}; };

    MailProcess(pmsLoginSMTP);
    if (smtp_.TargetHost.trimmed().isEmpty())
      throw FalhaSmtp{QStringLiteral("SMTP Error: Server not informed")};
    if (!tentar([this] { return smtp_.Login(); })) falha(QStringLiteral("SMTP Error: Unable to Login."));

    // The client is reused between sends, so a value from an earlier message would otherwise still
    // be added to the RCPT commands.
    smtp_.DSNNotify.clear();
    if (deliveryConfirmation_) {
      // The capabilities are filled during Login, so this question can only be asked after it.
      if (!smtp_.FindCap(QStringLiteral("DSN")))
        throw FalhaSmtp{
            QStringLiteral("SMTP Error: The SMTP Server does not support Delivery Status Notification")};
      smtp_.DSNNotify = QStringLiteral("SUCCESS,FAILURE");
    }

    MailProcess(pmsStartSends);
    if (!tentar([this] { return smtp_.MailFrom(from_); }))
      falha(QStringLiteral("SMTP Error: Unable to send MailFrom."));

    // Each recipient has its own full set of tries, and one that is refused in all of them ends
    // the whole send.
    auto destinatarios = [&](const QStringList& lista, const QString& erro) {
      for (const QString& entrada : lista) {
        const QString endereco = EnderecoDaEntrada(entrada);
        // "a@x.com;" leaves an empty entry: it names nobody and must not sink the send.
        if (endereco.isEmpty()) continue;
        if (!tentar([&] { return smtp_.MailTo(endereco); })) falha(erro);
      }
    };
    MailProcess(pmsSendTo);
    destinatarios(mime_.Header.ToList, QStringLiteral("SMTP Error: Unable to send MailTo."));
    if (!mime_.Header.CCList.isEmpty()) {
      MailProcess(pmsSendCC);
      destinatarios(mime_.Header.CCList, QStringLiteral("SMTP Error: Unable to send CC list."));
    }
    if (!bcc_.isEmpty()) {
      MailProcess(pmsSendBCC);
      destinatarios(bcc_, QStringLiteral("SMTP Error: Unable to send BCC list."));
    }

    MailProcess(pmsSendData);
    // A refused message text ends the server's transaction: a new try opens it again with the
    // same sender and recipients before it hands the text over once more.
    auto reabrir = [this] {
      if (!smtp_.MailFrom(from_)) return false;
      for (const QStringList* lista : {&mime_.Header.ToList, &mime_.Header.CCList, &bcc_})
        for (const QString& entrada : *lista)
          if (!EnderecoDaEntrada(entrada).isEmpty() && !smtp_.MailTo(EnderecoDaEntrada(entrada)))
            return false;
      return true;
    };
    // On the first try TransacaoEncerrada is false, as MailFrom cleared it, and only MailData
    // runs. If the server refuses the DATA command itself, the flag stays false and the next try
    // just repeats MailData.
    if (!tentar([&] { return (!smtp_.TransacaoEncerrada || reabrir()) && smtp_.MailData(memStream_); }))
      falha(QStringLiteral("SMTP Error: Unable to send Mail data."));

    MailProcess(pmsLogoutSMTP);
    if (!tentar([this] { return smtp_.Logout(); })) falha(QStringLiteral("SMTP Error: Unable to Logout."));

    MailProcess(pmsDone);
    // Runs before the final Clear, so the handler still sees the message.
    if (OnAfterMailProcess) OnAfterMailProcess(this);
  } catch (const FalhaSmtp& f) {
    // Stored before the events fire, so their handlers can read it through GetLastSmtpError.
    lastSmtpError_ = f.mensagem;
    smtp_.Close();
    // A handler may throw; the message must be cleared in that case too, and the handler's
    // exception then replaces the SMTP failure.
    try {
      MailProcess(pmsError);
    } catch (...) {
      Clear();
      throw;
    }
    // rotearExcecao never returns, so the clearing has to come first.
    Clear();
    rotearExcecao(EOvMailException(f.mensagem));
  } catch (...) {
    smtp_.Close();
    Clear();
    throw;
  }
  Clear();
}

// Always throws. The handler can only choose which exception: EOvMailAbort when it sets ThrowIt to
// false, otherwise an EOvMailException with the same message.
void TOvMail::rotearExcecao(const EOvException& e) {
  if (OnMailException) {
    bool ThrowIt = true;
    OnMailException(this, e, ThrowIt);
    if (!ThrowIt) throw EOvMailAbort();
  }
  throw EOvMailException(e.Message());
}

void TOvMail::SaveToFile(const QString& aFileName) {
  BuildMimeMess();
  // An empty name writes no file, but the message is still built and stays available through
  // EncodedMessage and SaveToStream.
  if (!aFileName.isEmpty()) {
    QFile f(aFileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(memStream_) != memStream_.size()) {
      Clear();
      throw EOvMailException(QStringLiteral("Não foi possível gravar o arquivo ") + aFileName);
    }
  }
  Clear();
}

// Writes what the last build left in memStream_; it does not build the message itself.
bool TOvMail::SaveToStream(QIODevice* aStream) const {
  if (!aStream) return false;
  if (!aStream->isOpen() && !aStream->open(QIODevice::WriteOnly)) return false;
  return aStream->write(memStream_) == memStream_.size();
}

void TOvMail::Assign(const QObject* source) {
  const auto* o = dynamic_cast<const TOvMail*>(source);
  // The cast gives null for a null source as well as for an object of another class, so both are
  // refused here.
  if (!o) throw EOvMailException(QStringLiteral("Source must be TOvMail"));
  // Copying onto itself would empty the attachments below before they could be read.
  if (o == this) return;
  setHost(o->Host());
  setPort(o->Port());
  setUsername(o->Username());
  setPassword(o->Password());
  setSetSSL(o->SetSSL());
  setSetTLS(o->SetTLS());
  setCAFile(o->CAFile());
  readingConfirmation_ = o->readingConfirmation_;
  isHTML_ = o->isHTML_;
  useThread_ = o->useThread_;
  attempts_ = o->attempts_;
  from_ = o->from_;
  fromName_ = o->fromName_;
  subject_ = o->subject_;
  defaultCharset_ = o->defaultCharset_;
  ideCharset_ = o->ideCharset_;
  OnBeforeMailProcess = o->OnBeforeMailProcess;
  OnMailProcess = o->OnMailProcess;
  OnAfterMailProcess = o->OnAfterMailProcess;
  OnMailException = o->OnMailException;
  tag_ = o->tag_;
  attachments_.Clear();
  // Every attachment is copied into a new item, so the two objects share no pointers and a worker
  // thread can own its copy alone.
  for (int i = 0; i < o->attachments_.Count(); ++i) attachments_.New()->Assign(*o->attachments_.Objects(i));
  altBody_ = o->altBody_;
  body_ = o->body_;
  replyTo_ = o->replyTo_;
  bcc_ = o->bcc_;
  TMessHeader& h = mime_.Header;
  const TMessHeader& oh = o->mime_.Header;
  h.Priority = oh.Priority;
  h.ToList = oh.ToList;
  h.CCList = oh.CCList;
  h.Organization = oh.Organization;
  h.CustomHeaders = oh.CustomHeaders;
  h.Date = oh.Date;
  h.XMailer = oh.XMailer;
}
