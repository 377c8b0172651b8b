// Sending mail to the loopback SMTP sink: TLS both ways, login, recipients, step order,
// retries, failures and their messages, and the worker-thread send.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <thread>

#include "net/mail/ovmail.h"
#include "qt_gtest_print.h"
#include "smtp_sink.h"
#include "testenv.h"

namespace {

QCoreApplication* app() {
  // QCoreApplication keeps references to argc and argv for its whole life, so they are static and
  // not locals of this call.
  static int argc = 1;
  static char nome[] = "t_mail";
  static char* argv[] = {nome, nullptr};
  // Takes over an application that already exists, because Qt allows one per process. It is never
  // deleted, so later tests can go on using it.
  static QCoreApplication* a =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return a;
}

QString sampleXmlPath() {
  return zuntest::fixturesDir() +
         "/nfe-samples/nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml";
}

// A small PDF whose stream holds every byte value, so that any damage in transit shows.
QByteArray pdfDeTeste() {
  QByteArray bin;
  // The values include NUL, CR and LF and the bytes above 127, which text handling or a missing
  // transfer encoding would change.
  for (int i = 0; i < 256; ++i) bin.append(char(i));
  return "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Length 256 >>\nstream\n" + bin + bin +
         "\nendstream\nendobj\ntrailer\n<< >>\n%%EOF\n";
}

// Sets what the sink demands, not what the client sends; a test gives the mail its own login,
// which may differ on purpose.
zuntest::SmtpSinkOptions comLogin(const char* modo, const QString& usuario, const QString& senha) {
  zuntest::SmtpSinkOptions o;
  o.mode = modo;
  o.user = usuario;
  o.password = senha;
  return o;
}

struct Registro {
  QList<TMailStatus> status;
  int depois = 0;
};

// The handlers hold r by reference, so it must stay alive for as long as the mail can raise
// events.
void registrar(TOvMail& mail, Registro& r) {
  mail.OnMailProcess = [&r](TOvMail*, TMailStatus s) { r.status << s; };
  mail.OnAfterMailProcess = [&r](TOvMail*) { ++r.depois; };
}

void configurar(TOvMail& mail, const zuntest::SmtpSink& sink) {
  mail.setHost("127.0.0.1");
  mail.setPort(sink.portText());
  // The sink's certificate is accepted only through this authority file. Neither TLS nor a login
  // is set here, so each test chooses them.
  mail.setCAFile(sink.caFile());
  mail.setFrom("loja@zun.test");
  mail.setFromName(QString::fromUtf8("Loja Três Irmãos"));
}

// Success gives a visible text instead of an empty one, so it can't be mistaken for an error with
// no message. Exceptions of other types pass through and fail the test.
QString falhaDe(TOvMail& mail) {
  try {
    mail.Send();
  } catch (const EOvMailException& e) {
    return e.Message();
  }
  return QStringLiteral("(sem falha)");
}

// The steps of a send that has only To recipients. Tests with copies insert pmsSendCC and
// pmsSendBCC before pmsSendData.
const QList<TMailStatus> kPassosCompletos = {pmsStartProcess, pmsConfigHeaders, pmsAddingMimeParts,
                                             pmsLoginSMTP,    pmsStartSends,    pmsSendTo,
                                             pmsSendData,     pmsLogoutSMTP,    pmsDone};

}  // namespace

struct ModoTls {
  const char* modo;
  bool ssl, tls;
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// ModoTls. Without it a failing case would be shown as raw bytes.
void PrintTo(const ModoTls& m, std::ostream* os) { *os << m.modo; }

class OvMailTls : public ::testing::TestWithParam<ModoTls> {};

TEST_P(OvMailTls, HtmlPlainXmlAndPdfArriveIntactOverTls) {
  const ModoTls m = GetParam();
  zuntest::SmtpSink sink(comLogin(m.modo, "usuario@zun.test", QString::fromUtf8("s3nh@ç")));
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();

  const QString dir = zuntest::makeTempDir(QStringLiteral("zun-mail-envio"));
  const QByteArray pdf = pdfDeTeste();
  ASSERT_TRUE(zuntest::writeFile(dir + "/DANFE 4428.pdf", pdf));
  const QByteArray xml = zuntest::readFile(sampleXmlPath());
  // An unreadable sample would make the later comparison one of two empty arrays, which proves
  // nothing.
  ASSERT_FALSE(xml.isEmpty());

  TOvMail mail;
  configurar(mail, sink);
  mail.setUsername("usuario@zun.test");
  mail.setPassword(QString::fromUtf8("s3nh@ç"));
  mail.setSetSSL(m.ssl);
  mail.setSetTLS(m.tls);
  Registro reg;
  registrar(mail, reg);

  // As the fiscal engine drives it for a note's e-mail.
  const QString html = QString::fromUtf8(
      "<html><body><p>Prezado cliente, segue a NF-e nº 47428.</p>"
      "<p>Atenção: guarde o XML.</p></body></html>");
  mail.Clear();
  mail.AddAddress("cliente@destino.test", "");
  mail.setIsHTML(true);
  mail.setSubject(QString::fromUtf8("NF-e nº 47428 — Emissão: ação concluída"));
  mail.Body() << html;
  mail.AltBody() << QString::fromUtf8("Prezado cliente, segue a NF-e nº 47428.Atenção: guarde o XML.");
  mail.ClearAttachments();
  QBuffer bxml;
  bxml.setData(xml);
  // The stream has no file name of its own, so one is given. The PDF below passes an empty name
  // and gets the last part of its path, as the check on the received file name shows.
  mail.AddAttachment(&bxml, "35180834128745000152550010000474281920007498-nfe.xml", adAttachment);
  mail.AddAttachment(dir + "/DANFE 4428.pdf", "", adAttachment);
  mail.AddCC("contador@destino.test", "");
  mail.AddReplyTo("fiscal@zun.test", "");
  mail.Send();

  ASSERT_EQ(sink.messageCount(), 1);
  const QJsonObject env = sink.envelope(1);
  EXPECT_TRUE(env.value("tls").toBool());
  EXPECT_TRUE(env.value("authenticated").toBool());
  EXPECT_EQ(env.value("mail_from").toString(), "loja@zun.test");
  // The envelope takes the To address first and then the copy; the reply address is in the header
  // only.
  EXPECT_EQ(env.value("rcpt_tos").toArray(), QJsonArray({"cliente@destino.test", "contador@destino.test"}));

  const QJsonObject p = sink.parsed(1);
  EXPECT_TRUE(p.value("defects").toArray().isEmpty());
  EXPECT_EQ(p.value("subject").toString(), QString::fromUtf8("NF-e nº 47428 — Emissão: ação concluída"));
  EXPECT_EQ(p.value("from").toString(), QString::fromUtf8("Loja Três Irmãos <loja@zun.test>"));
  EXPECT_EQ(p.value("reply_to").toArray(), QJsonArray({"fiscal@zun.test"}));
  // The expected tree is an alternative part holding the plain text first and then a container
  // with the HTML, the XML and the PDF. The order matters: mail readers prefer the last
  // alternative they can show, so plain text placed last would win over the HTML.
  const QJsonObject arvore = p.value("tree").toObject();
  ASSERT_EQ(arvore.value("content_type").toString(), "multipart/alternative");
  const QJsonArray raiz = arvore.value("parts").toArray();
  ASSERT_EQ(raiz.size(), 2);
  const QJsonObject plano = raiz.at(0).toObject();
  EXPECT_EQ(plano.value("content_type").toString(), "text/plain");
  // The body is a list of lines and each line is sent with a line break, hence the extra one at
  // the end. The attachments are compared with no such addition.
  EXPECT_EQ(QString::fromUtf8(zuntest::parsedPayload(plano)),
            QString::fromUtf8("Prezado cliente, segue a NF-e nº 47428.Atenção: guarde o XML.\n"));
  const QJsonArray rel = raiz.at(1).toObject().value("parts").toArray();
  ASSERT_EQ(rel.size(), 3);
  EXPECT_EQ(rel.at(0).toObject().value("content_type").toString(), "text/html");
  EXPECT_EQ(QString::fromUtf8(zuntest::parsedPayload(rel.at(0).toObject())), html + "\n");
  const QJsonObject anexoXml = rel.at(1).toObject();
  EXPECT_EQ(anexoXml.value("filename").toString(), "35180834128745000152550010000474281920007498-nfe.xml");
  EXPECT_EQ(anexoXml.value("disposition").toString(), "attachment");
  EXPECT_EQ(zuntest::parsedPayload(anexoXml), xml);
  const QJsonObject anexoPdf = rel.at(2).toObject();
  EXPECT_EQ(anexoPdf.value("content_type").toString(), "application/pdf");
  EXPECT_EQ(anexoPdf.value("filename").toString(), "DANFE 4428.pdf");
  EXPECT_EQ(zuntest::parsedPayload(anexoPdf), pdf);

  QList<TMailStatus> esperado = kPassosCompletos;
  // The copy step is placed just before the data step, since SMTP takes the recipients before the
  // message.
  esperado.insert(esperado.indexOf(pmsSendData), pmsSendCC);
  EXPECT_EQ(reg.status, esperado);
  EXPECT_EQ(reg.depois, 1);
  // The message data is gone, the server settings stay.
  EXPECT_TRUE(mail.Subject().isEmpty());
  EXPECT_TRUE(mail.Body().isEmpty());
  EXPECT_EQ(mail.Attachments().Count(), 0);
  EXPECT_TRUE(mail.MIMEMess().Header.ToList.isEmpty());
  EXPECT_EQ(mail.Port(), sink.portText());
  EXPECT_EQ(mail.Password(), QString::fromUtf8("s3nh@ç"));
}

// One instance upgrades the connection with STARTTLS through SetTLS, the other uses TLS from the
// first byte through SetSSL. The mode also becomes the test's name, so each must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modos, OvMailTls,
                         ::testing::Values(ModoTls{"starttls", false, true},
                                           ModoTls{"implicit", true, false}),
                         [](const auto& info) { return std::string(info.param.modo); });

TEST(OvMailEnvio, RefusedLoginReportsTheServerAnswerAndSendsNothing) {
  zuntest::SmtpSink sink(comLogin("starttls", "usuario@zun.test", "certa"));
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  TOvMail mail;
  configurar(mail, sink);
  mail.setSetTLS(true);
  mail.setUsername("usuario@zun.test");
  mail.setPassword("errada");
  // With a second try allowed, the report must still hold the server's answer just once.
  mail.setAttempts(2);
  Registro reg;
  registrar(mail, reg);
  mail.AddAddress("a@destino.test");
  mail.setSubject("S");
  mail.AltBody() << "x";

  // The first line is the component's own text and the second is the server's reply, unchanged.
  const QString esperado = "SMTP Error: Unable to Login.\n535 5.7.8 Authentication credentials invalid";
  const QString msg = falhaDe(mail);
  EXPECT_EQ(msg, esperado);
  EXPECT_EQ(mail.GetLastSmtpError(), esperado);
  // Neither the password nor its base64 form ever shows in what the operator reads.
  EXPECT_FALSE(msg.contains("errada") ||
               msg.contains(QByteArray("\0usuario@zun.test\0errada", 25).toBase64()));
  EXPECT_EQ(sink.messageCount(), 0);
  EXPECT_EQ(reg.depois, 0);
  EXPECT_EQ(reg.status.last(), pmsError);
  EXPECT_FALSE(reg.status.contains(pmsDone));
  // The failure comes before the first sending step, so no recipient or data is offered to the
  // server.
  EXPECT_FALSE(reg.status.contains(pmsStartSends));
  // The message is cleared after a failure too. A caller that wants to try again has to fill it in
  // once more.
  EXPECT_TRUE(mail.MIMEMess().Header.ToList.isEmpty());
  EXPECT_TRUE(mail.Subject().isEmpty());
}

TEST(OvMailEnvio, ConnectionFailuresAndSecurity) {
  zuntest::SmtpSink tls(comLogin("starttls", "u@zun.test", "p"));
  zuntest::SmtpSink plano(comLogin("plain", "u@zun.test", "p"));
  QString erro;
  ASSERT_TRUE(tls.start(&erro)) << erro.toStdString();
  ASSERT_TRUE(plano.start(&erro)) << erro.toStdString();

  // Each case prepares a new mail through its function. The functions hold the sinks and the
  // silent port by reference, so those must outlive the loop.
  struct Caso {
    const char* nome;
    std::function<void(TOvMail&)> ajuste;
    const char* inicio;  // expected start of the message
    const char* contem;  // and a part of the server's (or connection's) answer
  };
  // A vector, because the last case is added once the system has picked its port.
  std::vector<Caso> casos = {
      {"empty host", [](TOvMail& m) { m.setHost("  "); }, "SMTP Error: Server not informed", ""},
      // The server's certificate is checked: without the test CA it is refused.
      {"untrusted certificate",
       [&](TOvMail& m) {
         configurar(m, tls);
         m.setCAFile(QString());
         m.setSetTLS(true);
       },
       "SMTP Error: Unable to Login.\n", "O certificado do servidor SMTP não é confiável"},
      // A server that does not offer STARTTLS never gets the password in the clear.
      {"no STARTTLS with a login",
       [&](TOvMail& m) {
         configurar(m, plano);
         m.setSetTLS(true);
       },
       "SMTP Error: Unable to Login.\n", "a senha não foi enviada"},
      {"closed port",
       [&](TOvMail& m) {
         configurar(m, plano);
         // Counts on nothing listening on port 1 of the loopback address.
         m.setPort("1");
       },
       "SMTP Error: Unable to Login.\n", "Não foi possível conectar ao servidor SMTP"},
  };
  // A server that takes the connection and never greets: only the time-out ends the wait.
  const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tam = sizeof end;
  ASSERT_EQ(::bind(mudo, reinterpret_cast<sockaddr*>(&end), tam), 0);
  ASSERT_EQ(::listen(mudo, 4), 0);
  // The port was zero at bind, which asks the system for a free one; this reads back the number it
  // chose.
  ASSERT_EQ(::getsockname(mudo, reinterpret_cast<sockaddr*>(&end), &tam), 0);
  const QString portaMuda = QString::number(ntohs(end.sin_port));
  casos.push_back({"silent server",
                   [&](TOvMail& m) {
                     configurar(m, plano);
                     m.setPort(portaMuda);
                     // A short limit keeps the test quick, as this wait ends only when it expires.
                     m.setTimeOut(500);
                   },
                   "SMTP Error: Unable to Login.\n", "Tempo esgotado aguardando o servidor SMTP"});

  for (const Caso& c : casos) {
    TOvMail mail;
    c.ajuste(mail);
    mail.setUsername("u@zun.test");
    mail.setPassword("p");
    // One try per case, so that the silent server costs a single time-out.
    mail.setAttempts(1);
    Registro reg;
    registrar(mail, reg);
    mail.AddAddress("a@destino.test");
    mail.setSubject("S");
    const QString msg = falhaDe(mail);
    EXPECT_TRUE(msg.startsWith(c.inicio)) << c.nome << ": " << msg.toStdString();
    EXPECT_TRUE(msg.contains(QString::fromUtf8(c.contem))) << c.nome << ": " << msg.toStdString();
    // Looks at the last two steps only: each of these failures, even the empty host, is reported
    // from the login step and followed by the error.
    EXPECT_EQ(reg.status.mid(reg.status.size() - 2), QList<TMailStatus>({pmsLoginSMTP, pmsError})) << c.nome;
    EXPECT_TRUE(mail.Subject().isEmpty()) << c.nome;
  }
  ::close(mudo);
  EXPECT_EQ(tls.messageCount() + plano.messageCount(), 0);

  // Without a login, STARTTLS stays optional and a plain server still gets the message.
  zuntest::SmtpSink livre;
  ASSERT_TRUE(livre.start(&erro)) << erro.toStdString();
  TOvMail mail;
  configurar(mail, livre);
  // Same setting as in the refused case above, but here no user name is given, so there is no
  // password to protect.
  mail.setSetTLS(true);
  mail.AddAddress("a@destino.test");
  mail.Send();
  EXPECT_EQ(livre.messageCount(), 1);
}

TEST(OvMailEnvio, RecipientsGoInOrderWithBareAddressesAndBccStaysOutOfTheMessage) {
  zuntest::SmtpSink sink;
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  TOvMail mail;
  configurar(mail, sink);
  Registro reg;
  registrar(mail, reg);
  // One call can carry several addresses, parted by semicolons here and by a vertical bar in the
  // blind copies below.
  mail.AddAddress("a@destino.test; b@destino.test;");  // the empty last entry names nobody
  mail.AddAddress("c@destino.test", QString::fromUtf8("Conceição"));
  mail.AddCC("cc@destino.test");
  mail.AddBCC("oculto1@destino.test|oculto2@destino.test");
  mail.setSubject("Linhas");
  // A line holding only a dot ends the data in SMTP. The sender has to double leading dots and the
  // server removes the extra one; without that the message would stop before fim.
  mail.AltBody() << ".comeca com ponto"
                 << "."
                 << "fim";
  mail.Send();
  ASSERT_EQ(sink.messageCount(), 1);
  // The order is To, CC, BCC. The name Conceição appears in the message header but not in this
  // list, which takes bare addresses.
  EXPECT_EQ(sink.envelope(1).value("rcpt_tos").toArray(),
            QJsonArray({"a@destino.test", "b@destino.test", "c@destino.test", "cc@destino.test",
                        "oculto1@destino.test", "oculto2@destino.test"}));
  EXPECT_FALSE(sink.rawMessage(1).contains("oculto"));
  // What arrived is, byte for byte, the encoded message the component kept after the send.
  EXPECT_EQ(sink.rawMessage(1), mail.EncodedMessage());
  const QJsonObject p = sink.parsed(1);
  EXPECT_EQ(p.value("to").toArray().at(2).toString(), QString::fromUtf8("Conceição <c@destino.test>"));
  // Lines that begin with "." arrive as they were written.
  const QJsonObject plano = p.value("tree").toObject().value("parts").toArray().at(0).toObject();
  EXPECT_EQ(zuntest::parsedPayload(plano), ".comeca com ponto\n.\nfim\n");
  QList<TMailStatus> esperado = kPassosCompletos;
  esperado.insert(esperado.indexOf(pmsSendData), pmsSendBCC);
  // BCC went in front of the data step, and CC now goes in front of BCC, which gives CC, BCC,
  // data.
  esperado.insert(esperado.indexOf(pmsSendBCC), pmsSendCC);
  EXPECT_EQ(reg.status, esperado);
}

TEST(OvMailEnvio, EachStepIsTriedAttemptsTimes) {
  // The sink refuses the data falhasData times before it accepts it. With 3 tries and 2 refusals
  // the third try delivers; with 3 and 3 none is left. Zero tries still makes one, since the
  // failure carries the server's 451 reply.
  struct Caso {
    int attempts, falhasData;
    bool entregue;
  } casos[] = {{3, 2, true}, {3, 3, false}, {1, 1, false}, {0, 1, false}, {2, 1, true}};
  for (const Caso& c : casos) {
    zuntest::SmtpSinkOptions o;
    o.failData = c.falhasData;
    zuntest::SmtpSink sink(o);
    QString erro;
    ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
    TOvMail mail;
    configurar(mail, sink);
    mail.setAttempts(c.attempts);
    mail.AddAddress("a@destino.test");
    const QString msg = falhaDe(mail);
    EXPECT_EQ(sink.messageCount(), c.entregue ? 1 : 0) << c.attempts << "/" << c.falhasData;
    if (c.entregue)
      EXPECT_EQ(msg, "(sem falha)");
    else
      EXPECT_EQ(msg, "SMTP Error: Unable to send Mail data.\n451 4.3.0 Try again later");
  }
}

TEST(OvMailEnvio, RefusedRecipientsNameTheirList) {
  struct Caso {
    const char* recusado;
    const char* mensagem;
  } casos[] = {{"to@destino.test", "SMTP Error: Unable to send MailTo."},
               {"cc@destino.test", "SMTP Error: Unable to send CC list."},
               {"bcc@destino.test", "SMTP Error: Unable to send BCC list."}};
  for (const Caso& c : casos) {
    zuntest::SmtpSinkOptions o;
    o.failRcpt = {c.recusado};
    zuntest::SmtpSink sink(o);
    QString erro;
    ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
    TOvMail mail;
    configurar(mail, sink);
    mail.AddAddress("to@destino.test");
    mail.AddCC("cc@destino.test");
    mail.AddBCC("bcc@destino.test");
    // One refused recipient stops the whole send, so the addresses accepted before it get nothing.
    // The first line tells which list held the refused address.
    EXPECT_EQ(falhaDe(mail), QString(c.mensagem) + "\n550 5.1.1 Mailbox unavailable");
    EXPECT_EQ(sink.messageCount(), 0);
  }
}

TEST(OvMailEnvio, DeliveryConfirmationNeedsTheServersDsn) {
  for (bool comDsn : {false, true}) {
    zuntest::SmtpSinkOptions o;
    o.dsn = comDsn;
    zuntest::SmtpSink sink(o);
    QString erro;
    ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
    TOvMail mail;
    configurar(mail, sink);
    mail.setDeliveryConfirmation(true);
    Registro reg;
    registrar(mail, reg);
    mail.AddAddress("a@destino.test");
    mail.AddCC("b@destino.test");
    const QString msg = falhaDe(mail);
    if (!comDsn) {
      EXPECT_EQ(msg, "SMTP Error: The SMTP Server does not support Delivery Status Notification");
      // The check comes at the end of the login step, before any recipient is offered, because a
      // server announces its extensions in answer to the greeting.
      EXPECT_EQ(reg.status.mid(reg.status.size() - 2), QList<TMailStatus>({pmsLoginSMTP, pmsError}));
      EXPECT_EQ(sink.messageCount(), 0);
    } else {
      EXPECT_EQ(msg, "(sem falha)");
      ASSERT_EQ(sink.messageCount(), 1);
      // The request is repeated for each recipient, here the To address and the copy.
      EXPECT_EQ(sink.envelope(1).value("notify").toArray(),
                QJsonArray({"NOTIFY=SUCCESS,FAILURE", "NOTIFY=SUCCESS,FAILURE"}));
      EXPECT_EQ(sink.parsed(1).value("headers").toObject().value("Return-Receipt-To").toString(),
                QString::fromUtf8("Loja Três Irmãos <loja@zun.test>"));
    }
  }
}

TEST(OvMailEnvio, ExceptionHandlerSeesTheFailureAndMayDiscardIt) {
  TOvMail mail;
  QString visto;
  mail.OnMailException = [&](TOvMail*, const EOvException& e, bool& ThrowIt) {
    visto = e.Message();
    // The flag arrives as true, meaning that the failure will be raised. Clearing it doesn't make
    // Send return normally: EOvMailAbort is thrown instead, so the caller can still tell that
    // nothing was sent.
    EXPECT_TRUE(ThrowIt);
    ThrowIt = false;
  };
  mail.AddAddress("a@destino.test");
  EXPECT_THROW(mail.Send(), EOvMailAbort);
  EXPECT_EQ(visto, "SMTP Error: Server not informed");
  EXPECT_EQ(mail.GetLastSmtpError(), "SMTP Error: Server not informed");
  // The recipients are cleared even when the handler discards the failure.
  EXPECT_TRUE(mail.MIMEMess().Header.ToList.isEmpty());
}

TEST(OvMailEnvio, WorkerThreadSendsACopyAndRunsEventsOnTheCallersThread) {
  // The worker's events are delivered through the caller's event loop, which needs an application
  // object.
  app();
  zuntest::SmtpSink sink(comLogin("starttls", "u@zun.test", "p"));
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();

  // The events run only while this loop processes them, so blocking here would hold them back. It
  // gives up after 60 seconds.
  auto aguardar = [](const std::function<bool()>& pronto) {
    QElapsedTimer t;
    t.start();
    while (!pronto() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  };

  // Both rounds use one sink: the first delivers a message, so the refused second must leave the
  // count at one.
  for (const char* senha : {"p", "errada"}) {
    TOvMail mail;
    configurar(mail, sink);
    mail.setSetTLS(true);
    mail.setUsername("u@zun.test");
    mail.setPassword(senha);
    mail.setAttempts(1);
    mail.setUseThread(true);
    QList<TMailStatus> status;
    bool foraDoChamador = false;
    int depois = 0;
    QString falha;
    // Starts as the opposite of the expected value, so the check fails if the handler never ran.
    bool throwItInicial = true;
    // Kept for comparing addresses only, as the copy may be gone by the time it is checked.
    TOvMail* remetente = nullptr;
    QThread* chamador = QThread::currentThread();
    mail.OnMailProcess = [&](TOvMail* m, TMailStatus s) {
      status << s;
      remetente = m;
      foraDoChamador |= QThread::currentThread() != chamador;
    };
    mail.OnAfterMailProcess = [&](TOvMail*) {
      ++depois;
      foraDoChamador |= QThread::currentThread() != chamador;
    };
    mail.OnMailException = [&](TOvMail*, const EOvException& e, bool& ThrowIt) {
      falha = e.Message();
      throwItInicial = ThrowIt;
      foraDoChamador |= QThread::currentThread() != chamador;
    };
    mail.AddAddress("a@destino.test");
    mail.setSubject("Em segundo plano");
    mail.Send();  // returns at once; the copy is sent by the worker
    const bool ok = QString(senha) == "p";
    // The last status alone is not enough: the final handler must have run too, or the checks
    // below could come before it.
    aguardar([&] {
      return !status.isEmpty() && (status.last() == pmsDone || status.last() == pmsError) &&
             (ok ? depois == 1 : !falha.isEmpty());
    });
    EXPECT_FALSE(foraDoChamador);
    EXPECT_NE(remetente, &mail);  // the events come from the copy
    if (ok) {
      EXPECT_EQ(status, kPassosCompletos);
      EXPECT_EQ(sink.messageCount(), 1);
      EXPECT_EQ(sink.parsed(1).value("subject").toString(), "Em segundo plano");
    } else {
      EXPECT_EQ(status.last(), pmsError);
      EXPECT_TRUE(falha.startsWith("SMTP Error: Unable to Login.\n535")) << falha.toStdString();
      // In a threaded send the flag arrives as false, because Send has already returned and there
      // is no caller left to receive an exception.
      EXPECT_FALSE(throwItInicial);
      EXPECT_EQ(sink.messageCount(), 1);
    }
    // The caller's own component is untouched by the worker's send.
    EXPECT_EQ(mail.Subject(), "Em segundo plano");
    // Delivers what is still queued while the variables captured by the handlers exist.
    QCoreApplication::processEvents();
  }
  // Let the finished threads delete themselves.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OvMailEnvio, LineBreaksInAddressesOrSubjectAddNoCommandsOrHeaders) {
  zuntest::SmtpSink sink;
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  TOvMail mail;
  configurar(mail, sink);
  // If passed on as it is, the text would close the address and add a second RCPT command for
  // another recipient. The whole send is refused, and the message quotes the command only up to
  // the colon.
  mail.AddAddress("a@destino.test>\r\nRCPT TO:<intruso@fora.test");
  EXPECT_EQ(falhaDe(mail),
            "SMTP Error: Unable to send MailTo.\nComando SMTP com quebra de linha recusado: RCPT TO:");
  EXPECT_EQ(sink.messageCount(), 0);

  mail.AddAddress("a@destino.test");
  // A subject with a line break is not refused: its text stays inside the subject and doesn't
  // start a Bcc header. The single recipient below also shows that the failed send left no address
  // behind.
  mail.setSubject("Assunto\r\nBcc: intruso@fora.test");
  mail.Send();
  ASSERT_EQ(sink.messageCount(), 1);
  const QJsonObject p = sink.parsed(1);
  EXPECT_FALSE(p.value("headers").toObject().contains("Bcc"));
  EXPECT_TRUE(p.value("subject").toString().contains("intruso@fora.test"));
  EXPECT_EQ(sink.envelope(1).value("rcpt_tos").toArray(), QJsonArray({"a@destino.test"}));
}

TEST(OvMailEnvio, ThreadedSendsOfTheProcessRunOneAtATime) {
  app();
  zuntest::SmtpSink sink;
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  // Needs no lock, because the handlers that fill it run on this thread while it processes events.
  QList<QPair<TOvMail*, TMailStatus>> eventos;
  std::vector<std::unique_ptr<TOvMail>> mails;
  for (int i = 0; i < 3; ++i) {
    auto m = std::make_unique<TOvMail>();
    configurar(*m, sink);
    m->OnMailProcess = [&eventos](TOvMail* copia, TMailStatus s) { eventos.append({copia, s}); };
    m->AddAddress(QStringLiteral("d%1@destino.test").arg(i));
    mails.push_back(std::move(m));
  }
  // The argument asks for a worker for this call alone; UseThread is not set. All three are
  // started before any event is processed, so they compete for their turn.
  for (auto& m : mails) m->Send(true);
  QElapsedTimer t;
  t.start();
  auto concluidos = [&] {
    int n = 0;
    for (const auto& e : eventos) n += e.second == pmsDone || e.second == pmsError;
    return n;
  };
  while (concluidos() < 3 && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Three sends of nine steps make 27 events. The test must stop on another count, since the loop
  // below indexes up to that number.
  ASSERT_EQ(eventos.size(), 3 * kPassosCompletos.size());
  // Each send's steps come as one block: no send starts before the one ahead has ended.
  for (int bloco = 0; bloco < 3; ++bloco) {
    const int inicio = bloco * static_cast<int>(kPassosCompletos.size());
    for (int i = 0; i < kPassosCompletos.size(); ++i) {
      // The blocks begin at 0, 9 and 18, and within each one the events must come from the same
      // copy of the mail.
      EXPECT_EQ(eventos[inicio + i].first, eventos[inicio].first) << bloco << "/" << i;
      EXPECT_EQ(eventos[inicio + i].second, kPassosCompletos[i]) << bloco << "/" << i;
    }
  }
  EXPECT_EQ(sink.messageCount(), 3);
  // processEvents leaves deferred deletions waiting, so they are carried out here for the finished
  // threads.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OvMailEnvio, LargeAttachmentArrivesWholeOverTls) {
  // Several megabytes force partial writes on the TLS connection.
  zuntest::SmtpSink sink(comLogin("implicit", "u@zun.test", "p"));
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  QByteArray grande(6 * 1024 * 1024, '\0');
  // A fixed start value gives the same pseudo-random bytes on each run. It must not be zero, since
  // these shifts and XORs would then yield only zeros.
  quint32 x = 2463534242u;
  for (char& c : grande) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  TOvMail mail;
  configurar(mail, sink);
  mail.setSetSSL(true);
  mail.setUsername("u@zun.test");
  mail.setPassword("p");
  mail.AddAddress("a@destino.test");
  QBuffer b;
  b.setData(grande);
  mail.AddAttachment(&b, "lote.zip", adAttachment);
  mail.Send();
  ASSERT_EQ(sink.messageCount(), 1);
  const QJsonArray partes = sink.parsed(1).value("tree").toObject().value("parts").toArray();
  // No body text was set, so the attachment is the only part.
  ASSERT_EQ(partes.size(), 1);
  EXPECT_EQ(partes.at(0).toObject().value("content_type").toString(), "application/zip");
  // Compared inside EXPECT_TRUE so that a failure doesn't print megabytes of data.
  EXPECT_TRUE(zuntest::parsedPayload(partes.at(0).toObject()) == grande);
}

TEST(OvMailEnvio, ThreadedSendNeedsTheCallersEventLoop) {
  // A plain thread has no event loop to run the events on: the send is refused up front.
  QString msg;
  std::thread([&] {
    TOvMail mail;
    mail.setHost("127.0.0.1");
    mail.AddAddress("a@destino.test");
    // The exception must be caught inside the thread, as one that leaves a std::thread ends the
    // process. The join comes before msg is read, so the two threads never use it at the same
    // time.
    try {
      mail.Send(true);
    } catch (const EOvMailException& e) {
      msg = e.Message();
    }
  }).join();
  EXPECT_EQ(msg,
            QString::fromUtf8("O envio de e-mail em segundo plano exige o laço de eventos da aplicação"));
}
