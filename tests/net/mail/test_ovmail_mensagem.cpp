// Mail message building: addresses, encoders, MIME structure and headers, read back through
// Python's email package so that the message is checked by a parser that is not ours.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "net/mail/mimemess.h"
#include "net/mail/ovmail.h"
#include "qt_gtest_print.h"
#include "smtp_sink.h"
#include "testenv.h"

namespace {

// Builds the message into a file and parses it with the email package.
QJsonObject montarEAnalisar(TOvMail& mail, QByteArray* bruto = nullptr) {
  // A temporary directory is requested for each call. Everything to be checked must be set on mail
  // beforehand, because SaveToFile builds the message and then clears its texts, recipients and
  // attachments.
  const QString dir = zuntest::makeTempDir(QStringLiteral("zun-mail-msg"));
  const QString arq = dir + QStringLiteral("/m.eml");
  mail.SaveToFile(arq);
  // The raw bytes serve checks that parsing would hide, such as the order of header lines, exact
  // quoting, or an address that must not appear anywhere.
  if (bruto) *bruto = zuntest::readFile(arq);
  const zuntest::ProcessResult r =
      zuntest::run(zuntest::systemPython(),
                   {zuntest::supportDir() + QStringLiteral("/smtp_sink.py"), QStringLiteral("parse"), arq});
  // Output that is not a JSON object gives an empty object here, so a failed parse shows up in the
  // caller as missing values.
  return QJsonDocument::fromJson(r.out).object();
}

// Renders a MIME tree as one comparable string by recursion. A leaf gives its bare type and a
// container adds its children in order, as in "multipart/mixed[text/plain,image/png]". A container
// without children prints like a leaf.
QString tipos(const QJsonObject& no) {
  QString t = no.value("content_type").toString();
  const QJsonArray partes = no.value("parts").toArray();
  if (partes.isEmpty()) return t;
  QStringList filhos;
  for (const auto& p : partes) filhos << tipos(p.toObject());
  return t + "[" + filhos.join(",") + "]";
}

// Walks down the tree by child index: {1, 0} takes the second child and then its first child. An
// index out of range yields an empty object, so a wrong path makes the value checks fail instead
// of crashing.
QJsonObject parte(const QJsonObject& no, std::initializer_list<int> caminho) {
  QJsonObject atual = no;
  for (int i : caminho) atual = atual.value("parts").toArray().at(i).toObject();
  return atual;
}

}  // namespace

// Covers how one text becomes several recipients, then how the Add methods store names, and last
// how an address is taken back out of a stored entry.
TEST(OvMailEnderecos, AddressTextsSplitAtTheFirstSeparatorPresent) {
  struct Caso {
    const char* texto;
    QStringList esperado;
  } casos[] = {
      {"a@x.com", {"a@x.com"}},
      {"  a@x.com  ", {"a@x.com"}},
      {"a@x.com;b@y.com", {"a@x.com", "b@y.com"}},
      {"a@x.com,b@y.com", {"a@x.com", "b@y.com"}},
      {"a@x.com|b@y.com", {"a@x.com", "b@y.com"}},
      // With both "," and ";" only ";" splits.
      {"a@x.com,b@y.com;c@z.com", {"a@x.com,b@y.com", "c@z.com"}},
      // A quoted name may hold the separator.
      {"\"Silva; Filhos\" <s@x.com>;b@y.com", {"Silva; Filhos <s@x.com>", "b@y.com"}},
  };
  for (const Caso& c : casos) {
    QStringList lista;
    TOvMail::AddAddressList(QString::fromUtf8(c.texto), lista);
    EXPECT_EQ(lista, c.esperado) << c.texto;
  }

  TOvMail mail;
  mail.AddAddress("a@x.com;b@y.com");
  mail.AddAddress("c@z.com", QString::fromUtf8("Cliente Ação"));
  mail.AddCC("d@w.com", "  ");
  mail.AddReplyTo("r@x.com", "Resposta");
  mail.AddBCC("e@v.com,f@u.com");
  EXPECT_EQ(mail.MIMEMess().Header.ToList,
            QStringList({"a@x.com", "b@y.com", QString::fromUtf8("\"Cliente Ação\" <c@z.com>")}));
  EXPECT_EQ(mail.MIMEMess().Header.CCList, QStringList({"d@w.com"}));
  EXPECT_EQ(mail.ReplyTo(), QStringList({"\"Resposta\" <r@x.com>"}));
  // Blind copies are kept in a list of the mail object itself, apart from the To and CC lists of
  // the MIME header.
  EXPECT_EQ(mail.BCC(), QStringList({"e@v.com", "f@u.com"}));

  // With angle brackets the address is what stands between them, without surrounding blanks.
  // Without brackets the whole entry is trimmed and used.
  EXPECT_EQ(EnderecoDaEntrada(QString::fromUtf8("\"Cliente Ação\" < c@z.com >")), "c@z.com");
  EXPECT_EQ(EnderecoDaEntrada("  a@x.com "), "a@x.com");
}

TEST(OvMailCodificacao, QuotedPrintableKeepsLinesShortAndDecodesBack) {
  // 204 bytes without a line break, too long for one encoded line, so the encoder has to insert
  // soft breaks.
  const QByteArray longa = QByteArray(200, 'a') + " fim";
  struct Caso {
    QByteArray entrada, esperado;
  } casos[] = {
      {"simples", "simples\r\n"},
      {"a=b", "a=3Db\r\n"},
      {"fim com espa\xC3\xA7o ", "fim com espa=C3=A7o=20\r\n"},
      {"l1\nl2\r\nl3\r", "l1\r\nl2\r\nl3\r\n"},
      {"tab\t", "tab=09\r\n"},
  };
  // The result ends in CRLF even when the input has no line end, and LF, CRLF and a lone CR all
  // count as one line end. A space or tab at the end of a line is written as =20 or =09, since
  // transports may strip trailing blanks.
  for (const Caso& c : casos)
    EXPECT_EQ(CodificarQuotedPrintable(c.entrada), c.esperado) << c.entrada.constData();

  // The second line is the hard case for wrapping: each of its 80 bytes becomes three characters,
  // 240 in all, so breaks must fall between triples.
  const QByteArray qp = CodificarQuotedPrintable(longa + "\r\n" + QByteArray(80, '\xC3'));
  for (const QByteArray& linha : qp.split('\n')) EXPECT_LE(linha.size(), 77);  // 76 + the CR
  // A soft break never splits an "=XX" triple.
  EXPECT_FALSE(qp.contains("=\r\n3")) << qp.constData();

  // 1000 bytes encode to 1336 base64 characters, which need several lines. The line ends are
  // removed before decoding to compare the content alone.
  const QByteArray b64 = CodificarBase64Linhas(QByteArray(1000, '\x01'));
  for (const QByteArray& linha : b64.split('\n')) EXPECT_LE(linha.size(), 77);
  EXPECT_EQ(QByteArray::fromBase64(QByteArray(b64).replace("\r\n", "")), QByteArray(1000, '\x01'));
}

// Plain ASCII passes through untouched. Other text is cut into encoded words separated by single
// spaces, which is why the loop below can split at a space.
TEST(OvMailCodificacao, HeaderTextsBecomeShortEncodedWordsOnlyWhenNeeded) {
  EXPECT_EQ(CodificarCabecalho("Nota fiscal 123", TMimeChar::UTF_8), "Nota fiscal 123");
  const QString longo =
      QString::fromUtf8("Emissão de NF-e — ação, coração, informação, atenção 😀 ") + QString(40, u'é');
  const QByteArray enc = CodificarCabecalho(longo, TMimeChar::UTF_8);
  for (const QByteArray& w : enc.split(' ')) {
    EXPECT_TRUE(w.startsWith("=?UTF-8?Q?") && w.endsWith("?=")) << w.constData();
    // RFC 2047 limits an encoded word to 75 characters, including its charset label and
    // delimiters.
    EXPECT_LE(w.size(), 75);
    // Every word decodes to whole UTF-8 characters on its own.
    QByteArray bytes = w.mid(10, w.size() - 12).replace('_', ' ');
    QByteArray dec;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      // "=C3" becomes the byte 0xC3. The index moves past the two hex digits here and past the
      // equals sign in the loop header.
      if (bytes[i] == '=') {
        dec.append(char(bytes.mid(i + 1, 2).toInt(nullptr, 16)));
        i += 2;
      } else {
        dec.append(bytes[i]);
      }
    }
    // A character cut between two words would leave an incomplete byte sequence, which fromUtf8
    // turns into the replacement character.
    EXPECT_FALSE(QString::fromUtf8(dec).contains(QChar::ReplacementCharacter)) << w.constData();
  }
  // In windows-1252 each accented letter is a single byte, so "ç" is =E7 here, where UTF-8 would
  // need two triples.
  EXPECT_EQ(CodificarCabecalho(QString::fromUtf8("Ação"), TMimeChar::CP1252), "=?windows-1252?Q?A=E7=E3o?=");
  // An encoded name loses its quotes, because an encoded word may not stand inside a quoted
  // string. The ASCII name in the next check keeps them. The address itself is not encoded in
  // either case.
  EXPECT_EQ(CodificarEndereco(QString::fromUtf8("\"José\" <j@x.com>"), TMimeChar::UTF_8),
            "=?UTF-8?Q?Jos=C3=A9?= <j@x.com>");
  EXPECT_EQ(CodificarEndereco("\"Loja\" <l@x.com>", TMimeChar::UTF_8), "\"Loja\" <l@x.com>");
  // The extension is matched without regard to case, and a name without one falls back to the
  // generic binary type.
  EXPECT_EQ(TipoPorExtensao("NOTA.XML"), "application/xml");
  EXPECT_EQ(TipoPorExtensao("danfe.pdf"), "application/pdf");
  EXPECT_EQ(TipoPorExtensao("sem_extensao"), "application/octet-stream");
}

TEST(OvMailMensagem, PlainMessageWithoutHtmlCarriesNoBodyAtAll) {
  TOvMail mail;
  mail.setFrom("loja@x.com");
  mail.AddAddress("a@x.com");
  mail.setSubject("Teste");
  mail.Body() << "<p>texto</p>";  // IsHTML off: Body is not sent
  const QJsonObject m = montarEAnalisar(mail);
  // No brackets follow the type, so the container has no parts: the body was dropped, and there is
  // no alternative text or attachment to fill it.
  EXPECT_EQ(tipos(m.value("tree").toObject()), "multipart/mixed");
  EXPECT_EQ(m.value("subject").toString(), "Teste");
  EXPECT_EQ(m.value("headers").toObject().value("X-Mailer").toString(), "ZunNfe - OvMail");
}

// Builds the fullest message of these tests and checks it from the outside in: tree, headers, the
// two text parts, the attachments, and finally the state left in the mail object.
TEST(OvMailMensagem, HtmlWithPlainAlternativeNestsHtmlAndAttachmentsInRelated) {
  TOvMail mail;
  mail.setFrom("loja@x.com");
  mail.setFromName(QString::fromUtf8("Loja São João"));
  mail.AddAddress("a@x.com");
  mail.AddCC("c@x.com", "Contador");
  mail.AddBCC("oculto@x.com");
  mail.AddReplyTo("r1@x.com");
  mail.AddReplyTo("r2@x.com");
  mail.setIsHTML(true);
  mail.setSubject(QString::fromUtf8("Nota fiscal eletrônica nº 12"));
  mail.Body() << "<html><body><img src=\"CID:Logo.PNG\"/>" << QString::fromUtf8("<p>Olá</p></body></html>");
  // Each append is one line of the text. The second starts with a dot, which must reach the file
  // as it is; the payload check below would show a doubled one.
  mail.AltBody() << QString::fromUtf8("Olá") << ".linha com ponto";
  // The length is given explicitly because the data holds a zero byte, which would end a plain C
  // string early.
  QByteArray img("\x89PNG\r\n\x1a\n\0\1\2", 11);
  QBuffer bimg(&img);
  // This buffer is handed over unopened, whereas the next one is open and already advanced. Both
  // must arrive complete.
  mail.AddAttachment(&bimg, "logo.png", adInline);
  QByteArray dados("conteudo");
  QBuffer bdados(&dados);
  bdados.open(QIODevice::ReadOnly);
  bdados.seek(4);  // the whole content is taken, from position 0
  // Without a name the attachment gets a generated one starting with "file_", and its type becomes
  // application/octet-stream.
  mail.AddAttachment(&bdados, QString(), adAttachment);

  QByteArray bruto;
  const QJsonObject m = montarEAnalisar(mail, &bruto);
  const QJsonObject arvore = m.value("tree").toObject();
  EXPECT_EQ(tipos(arvore),
            "multipart/alternative[text/plain,multipart/related[text/html,image/png,"
            "application/octet-stream]]");
  // Python's parser records malformed structure as defects and carries on, so an apparently good
  // tree is not enough on its own.
  EXPECT_TRUE(m.value("defects").toArray().isEmpty());
  EXPECT_EQ(m.value("subject").toString(), QString::fromUtf8("Nota fiscal eletrônica nº 12"));
  EXPECT_EQ(m.value("from").toString(), QString::fromUtf8("Loja São João <loja@x.com>"));
  EXPECT_EQ(m.value("cc").toArray().at(0).toString(), "Contador <c@x.com>");
  EXPECT_EQ(m.value("reply_to").toArray().size(), 2);
  // Blind recipients must not show anywhere in the written message, so the raw bytes are searched,
  // not just the parsed headers.
  EXPECT_FALSE(bruto.contains("oculto@x.com"));

  const QJsonObject plano = parte(arvore, {0});
  EXPECT_EQ(plano.value("description").toString(), "Message text");
  EXPECT_EQ(plano.value("disposition").toString(), "inline");
  EXPECT_EQ(plano.value("charset").toString(), "utf-8");
  EXPECT_EQ(zuntest::parsedPayload(plano), QString::fromUtf8("Olá\n.linha com ponto\n").toUtf8());
  const QJsonObject html = parte(arvore, {1, 0});
  EXPECT_EQ(html.value("description").toString(), "HTML text");
  EXPECT_TRUE(zuntest::parsedPayload(html).contains(QString::fromUtf8("<p>Olá</p>").toUtf8()));

  // The HTML refers to "cid:logo.png" in other case: the part gets it as its Content-ID.
  const QJsonObject logo = parte(arvore, {1, 1});
  EXPECT_EQ(logo.value("content_id").toString(), "<logo.png>");
  EXPECT_EQ(logo.value("disposition").toString(), "inline");
  EXPECT_EQ(zuntest::parsedPayload(logo), img);
  const QJsonObject anexo = parte(arvore, {1, 2});
  EXPECT_TRUE(anexo.value("filename").toString().startsWith("file_"));
  EXPECT_EQ(anexo.value("disposition").toString(), "attachment");
  EXPECT_EQ(anexo.value("content_id").toString(), "");
  EXPECT_EQ(zuntest::parsedPayload(anexo), "conteudo");

  // SaveToFile clears the message but keeps the sender and flags.
  EXPECT_TRUE(mail.Subject().isEmpty());
  EXPECT_EQ(mail.Attachments().Count(), 0);
  EXPECT_TRUE(mail.MIMEMess().Header.ToList.isEmpty());
  EXPECT_TRUE(mail.BCC().isEmpty());
  EXPECT_EQ(mail.From(), "loja@x.com");
  EXPECT_TRUE(mail.IsHTML());
}

TEST(OvMailMensagem, HeadersForConfirmationsPriorityAndCharset) {
  TOvMail mail;
  mail.setFrom("loja@x.com");
  mail.setFromName("Loja");
  mail.AddAddress("a@x.com");
  mail.setReadingConfirmation(true);
  mail.setDeliveryConfirmation(true);
  mail.setPriority(TMessPriority::MP_high);
  // The charset applies to headers as well as text parts, so it affects both the subject and the
  // body checked below.
  mail.setDefaultCharset(TMimeChar::CP1252);
  mail.setSubject(QString::fromUtf8("Pedido nº 5"));
  // IsHTML is left off, yet the alternative text is still sent, as the first part of the message.
  mail.AltBody() << QString::fromUtf8("Ação €");
  QByteArray bruto;
  const QJsonObject m = montarEAnalisar(mail, &bruto);
  // Return-Receipt-To goes first, ahead of Disposition-Notification-To.
  const qsizetype rr = bruto.indexOf("Return-Receipt-To: \"Loja\" <loja@x.com>");
  const qsizetype dn = bruto.indexOf("Disposition-Notification-To: \"Loja\" <loja@x.com>");
  EXPECT_GE(rr, 0);
  EXPECT_GT(dn, rr);
  EXPECT_TRUE(bruto.contains("X-Priority: 1\r\nX-MSMAIL-Priority: High\r\n"));
  EXPECT_EQ(m.value("subject").toString(), QString::fromUtf8("Pedido nº 5"));
  const QJsonObject plano = parte(m.value("tree").toObject(), {0});
  EXPECT_EQ(plano.value("charset").toString(), "windows-1252");
  // The euro sign is byte 0x80 in windows-1252 and does not exist in ISO-8859-1, so this check
  // tells the two charsets apart.
  EXPECT_EQ(zuntest::parsedPayload(plano), QByteArray("A\xE7\xE3o \x80\n"));

  // Building needs neither sender nor recipient. Low priority gives 5 and a lower-case "low", and
  // normal priority writes no priority line at all.
  TOvMail baixa;
  baixa.setPriority(TMessPriority::MP_low);
  baixa.BuildMimeMess();
  EXPECT_TRUE(baixa.EncodedMessage().contains("X-Priority: 5\r\nX-MSMAIL-Priority: low\r\n"));
  TOvMail normal;
  normal.BuildMimeMess();
  EXPECT_FALSE(normal.EncodedMessage().contains("X-Priority"));
  // Building twice does not repeat the confirmation lines.
  mail.setReadingConfirmation(true);
  mail.BuildMimeMess();
  mail.BuildMimeMess();
  EXPECT_EQ(mail.EncodedMessage().count("Disposition-Notification-To:"), 1);
}

// Covers attachments read from disk, then each way of failing, then failures while saving. The
// order matters, since the two attachments added first serve to show that later failures change
// nothing.
TEST(OvMailMensagem, AttachmentsFromFilesAndTheirFailures) {
  const QString dir = zuntest::makeTempDir(QStringLiteral("zun-mail-anexo"));
  const QString xml = dir + QString::fromUtf8("/35200114200166000187550010000000071123456789-nfe.xml");
  ASSERT_TRUE(zuntest::writeFile(xml, "<NFe/>"));
  TOvMail mail;
  // With the path alone, the description defaults to the file name without its directory and the
  // disposition to inline. Adding the same file again makes a second entry.
  mail.AddAttachment(xml);
  mail.AddAttachment(xml, QString::fromUtf8("Nota Fiscal"), adAttachment);
  ASSERT_EQ(mail.Attachments().Count(), 2);
  const TMailAttachment* a = mail.Attachments().Objects(0);
  EXPECT_EQ(a->FileName, "35200114200166000187550010000000071123456789-nfe.xml");
  EXPECT_EQ(a->Description, a->FileName);
  EXPECT_EQ(a->Disposition, adInline);
  EXPECT_EQ(a->Stream, "<NFe/>");
  EXPECT_EQ(mail.Attachments().Objects(1)->Description, "Nota Fiscal");
  EXPECT_EQ(mail.Attachments().Objects(1)->Disposition, adAttachment);

  mail.setSubject("mantido");
  struct Caso {
    std::function<void()> acao;
    const char* mensagem;
  } casos[] = {
      {[&] { mail.AddAttachment(dir + "/nao-existe.pdf"); }, "Add Attachment: File not Exists."},
      {[&] { mail.AddAttachment(dir); }, "Add Attachment: File not Exists."},
      {[&] { mail.AddAttachment(static_cast<QIODevice*>(nullptr)); }, "Add Attachment: Access Violation."},
  };
  // The exception is caught by hand because its text is compared too. ADD_FAILURE marks a case in
  // which nothing was thrown.
  for (const Caso& c : casos) {
    try {
      c.acao();
      ADD_FAILURE() << c.mensagem;
    } catch (const EOvMailException& e) {
      EXPECT_EQ(e.Message(), c.mensagem);
    }
  }
  // Attachment failures leave the message as it was.
  EXPECT_EQ(mail.Attachments().Count(), 2);
  EXPECT_EQ(mail.Subject(), "mantido");
  EXPECT_TRUE(mail.GetLastSmtpError().isEmpty());

  // A handler that discards the failure turns it into a silent abort.
  mail.OnMailException = [](TOvMail*, const EOvException&, bool& ThrowIt) { ThrowIt = false; };
  EXPECT_THROW(mail.AddAttachment(dir + "/nao-existe.pdf"), EOvMailAbort);
  mail.OnMailException = [](TOvMail*, const EOvException&, bool&) {};
  EXPECT_THROW(mail.AddAttachment(dir + "/nao-existe.pdf"), EOvMailException);

  mail.ClearAttachments();
  EXPECT_EQ(mail.Attachments().Count(), 0);

  // A file that cannot be written is reported, not taken for saved; the message is cleared.
  mail.setSubject("S");
  const QString semPasta = dir + "/nao/existe/m.eml";
  try {
    mail.SaveToFile(semPasta);
    ADD_FAILURE();
  } catch (const EOvMailException& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("Não foi possível gravar o arquivo ") + semPasta);
  }
  EXPECT_TRUE(mail.Subject().isEmpty());
  // An empty name builds and clears without writing anything.
  mail.setSubject("S");
  mail.SaveToFile(QString());
  EXPECT_TRUE(mail.Subject().isEmpty());
  // EncodedMessage still holds the bytes of the last build after the message fields have been
  // cleared.
  EXPECT_TRUE(mail.EncodedMessage().contains("Subject: S\r\n"));
}

// The values differ from the defaults where a missed copy would otherwise go unnoticed: 1234 for
// the time-out, for instance, when the copy is expected to show 0.
TEST(OvMailMensagem, AssignCopiesTheMessageButNotDeliveryConfirmationOrTimeOut) {
  TOvMail origem;
  origem.setHost("smtp.x.com");
  origem.setPort("587");
  origem.setUsername("u");
  origem.setPassword("p");
  origem.setSetTLS(true);
  origem.setFrom("loja@x.com");
  origem.setSubject("S");
  origem.setAttempts(0);
  origem.setDeliveryConfirmation(true);
  origem.setTimeOut(1234);
  origem.setTag(7);
  origem.setDefaultCharset(TMimeChar::ISO_8859_1);
  origem.AddAddress("a@x.com");
  origem.AddCC("c@x.com");
  origem.AddBCC("b@x.com");
  origem.Body() << "corpo";
  origem.MIMEMess().Header.Organization = "Org";
  QByteArray d("abc");
  QBuffer b(&d);
  origem.AddAttachment(&b, "a.txt", adAttachment);
  int chamadas = 0;
  // The counter is captured by reference, so a call through the copy's handler is counted here as
  // well. That is how the check after MailProcess shows that the handler was copied.
  origem.OnMailProcess = [&](TOvMail*, TMailStatus) { ++chamadas; };

  TOvMail copia;
  copia.Assign(&origem);
  EXPECT_EQ(origem.Attempts(), 1);  // 0 is stored as 1
  EXPECT_EQ(copia.Attempts(), 1);
  EXPECT_EQ(copia.Host(), "smtp.x.com");
  EXPECT_EQ(copia.Port(), "587");
  EXPECT_EQ(copia.Password(), "p");
  EXPECT_TRUE(copia.SetTLS());
  EXPECT_EQ(copia.Tag(), 7);
  EXPECT_EQ(copia.DefaultCharset(), TMimeChar::ISO_8859_1);
  EXPECT_FALSE(copia.DeliveryConfirmation());
  EXPECT_EQ(copia.TimeOut(), 0);
  EXPECT_EQ(copia.MIMEMess().Header.ToList, QStringList({"a@x.com"}));
  EXPECT_EQ(copia.MIMEMess().Header.CCList, QStringList({"c@x.com"}));
  EXPECT_EQ(copia.MIMEMess().Header.Organization, "Org");
  EXPECT_EQ(copia.BCC(), QStringList({"b@x.com"}));
  ASSERT_EQ(copia.Attachments().Count(), 1);
  // The copy has its own attachment object with the same content, not a pointer to the one in the
  // source.
  EXPECT_NE(copia.Attachments().Objects(0), origem.Attachments().Objects(0));
  EXPECT_EQ(copia.Attachments().Objects(0)->Stream, "abc");
  copia.MailProcess(pmsDone);
  EXPECT_EQ(chamadas, 1);

  // Assign accepts a QObject pointer, so a source of the wrong class is found only at run time and
  // reported by an exception.
  QObject outro;
  try {
    copia.Assign(&outro);
    ADD_FAILURE();
  } catch (const EOvMailException& e) {
    EXPECT_EQ(e.Message(), "Source must be TOvMail");
  }
  EXPECT_THROW(TOvMail::StartSendThread(nullptr), EOvMailException);

  // SaveToStream writes what the last build produced, so BuildMimeMess comes first. A null stream
  // is answered with false, unlike a null attachment stream, which throws.
  copia.BuildMimeMess();
  QBuffer saida2;
  ASSERT_TRUE(copia.SaveToStream(&saida2));
  EXPECT_EQ(saida2.data(), copia.EncodedMessage());
  EXPECT_FALSE(copia.SaveToStream(nullptr));
}
