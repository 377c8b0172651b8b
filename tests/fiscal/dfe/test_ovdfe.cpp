// The component's own rules: saving XML files, the log-and-raise path, e-mail through the
// mail component, status, status-code classes and the schema choice.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QJsonArray>

#include "fiscal/dfe/ovnfe.h"
#include "qt_gtest_print.h"
#include "smtp_sink.h"
#include "testenv.h"

namespace {

// Drives TOvNFe and checks what it leaves behind: files in temporary folders, log lines, status
// notices and a message received by a local SMTP sink. Mensagem runs a call and returns the text
// of the EOvException it raises, or an empty string when the call ends normally; other exceptions
// pass through and fail the test. The callbacks capture local variables by reference, so a test
// can change the answer of a handler between two calls. The rules for status codes and event
// schemas are static and need no component.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(Componente, GravarDecideAPastaEACodificacao) {
  const QString base = zuntest::makeTempDir(QStringLiteral("gravar"));
  TOvNFe nfe;
  // This is the last choice for the folder: a path inside the file name wins over the folder
  // argument, and that argument wins over PathSalvar. None of these folders exists yet, so Gravar
  // has to create them.
  nfe.Configuracoes().Arquivos().SetPathSalvar(base + "/salvar");
  const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Caso {
    const char* nome;
    QString arquivo, pasta, conteudo;
    QString caminho;
    QByteArray esperado;
  };
  // Text is encoded as UTF-8, so "ç" becomes the two bytes C3 A7. The declaration is added only
  // when missing, and an existing one keeps its lower-case "utf-8".
  const Caso casos[] = {
      {"nome com pasta ignora as outras", base + "/propria/a.xml", base + "/outra", "<a>1</a>",
       base + "/propria/a.xml", decl + "<a>1</a>"},
      {"nome só vai para a pasta dada", "b.xml", base + "/dada", "<b/>", base + "/dada/b.xml", decl + "<b/>"},
      {"sem pasta vai para PathSalvar", "c.xml", "", "<c/>", base + "/salvar/c.xml", decl + "<c/>"},
      {"texto vai em UTF-8", "d.xml", "", QString::fromUtf8("<d>ç</d>"), base + "/salvar/d.xml",
       decl + "<d>\xC3\xA7</d>"},
      {"sem <-><->", "e.xml", "", QString::fromUtf8("<e>ç<-><-></e>"), base + "/salvar/e.xml",
       decl + "<e>\xC3\xA7</e>"},
      {"já declarado fica igual", "f.xml", "", "<?xml version=\"1.0\" encoding=\"utf-8\"?><f/>",
       base + "/salvar/f.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><f/>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_TRUE(nfe.Gravar(c.arquivo, c.conteudo, c.pasta));
    EXPECT_EQ(zuntest::readFile(c.caminho), c.esperado);
  }
  // Bytes are written as they are: a UTF-8 declaration only where they have none of their own.
  const struct {
    const char* nome;
    QByteArray conteudo, esperado;
  } bytes[] = {
      {"sem declaração", "<g>\xC3\x87</g>", decl + "<g>\xC3\x87</g>"},
      {"com a sua", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><g>\xC7</g>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><g>\xC7</g>"},
      {"marca de ordem", "\xEF\xBB\xBF<g/>", "\xEF\xBB\xBF<g/>"},
  };
  // Every pass writes the same g.xml, so the comparison also shows that the old content is
  // replaced and not added to. The byte C7 under ISO-8859-1 must stay a single byte, and a byte
  // order mark is enough to keep the declaration out.
  for (const auto& b : bytes) {
    SCOPED_TRACE(b.nome);
    EXPECT_TRUE(nfe.Gravar("g.xml", b.conteudo));
    EXPECT_EQ(zuntest::readFile(base + "/salvar/g.xml"), b.esperado);
  }
}

TEST(Componente, GerarExceptionEFalhasDeGravar) {
  TOvNFe nfe;
  QStringList log;
  bool tratar = false;
  // The second argument is the handler's answer: false lets the exception go on after logging,
  // true means that the log has dealt with it.
  nfe.OnGerarLog = [&](const QString& l, bool& t) {
    log << l;
    t = tratar;
  };
  EXPECT_EQ(Mensagem([&] { nfe.Gravar(QString(), QByteArray("<a/>")); }),
            QStringLiteral("Erro ao salvar.\r\nNome de arquivo não informado"));
  EXPECT_EQ(log.last(), QStringLiteral("ERRO: Erro ao salvar.\r\nNome de arquivo não informado"));
  tratar = true;
  // A folder that cannot be made: handled by the log, so false and no exception.
  const QString arquivo = zuntest::makeTempDir(QStringLiteral("bloq")) + "/arquivo";
  zuntest::writeFile(arquivo, "x");
  EXPECT_FALSE(nfe.Gravar(arquivo + "/sub/a.xml", QByteArray("<a/>")));
  EXPECT_TRUE(log.last().startsWith(QStringLiteral("ERRO: Erro ao salvar.\r\n")));
  // The handler still answers true, so GerarException logs and returns normally.
  EXPECT_NO_THROW(nfe.GerarException(QStringLiteral("x")));
}

TEST(Componente, EnviarEmailPeloComponenteDeCorreio) {
  TOvNFe nfe;
  QList<TStatusOvNFe> status;
  // The status is read at the moment of each notice, which records the order of the changes.
  nfe.OnStatusChange = [&](TOvNFe* n) { status << n->Status(); };
  EXPECT_EQ(Mensagem([&] { nfe.EnviarEmail("a@b.test", "x"); }),
            QStringLiteral("Componente OvMail não associado"));
  EXPECT_EQ(nfe.Status(), stIdle);

  zuntest::SmtpSink sink;
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  TOvMail mail;
  mail.setHost("127.0.0.1");
  // The sink provides its port, so it must be started before the mail component is set up.
  mail.setPort(sink.portText());
  mail.setFrom("loja@zun.test");
  nfe.SetMAIL(&mail);
  const QStringList msg{"<b>Nota</b> anexa"}, cc{"copia@zun.test"}, resp{"resp@zun.test"};
  QByteArray xml = "<NFe/>";
  // QBuffer works on xml itself without copying it, so xml must outlive the buffer, and the buffer
  // has to be open for reading before it is attached.
  QBuffer buf(&xml);
  buf.open(QIODevice::ReadOnly);
  // Drops whatever the refused call above may have recorded, so that the list compared below
  // belongs to this sending alone.
  status.clear();
  nfe.EnviarEmail("cliente@zun.test", "NF-e 123", &msg, &cc, nullptr, &buf, "123-nfe.xml", &resp);
  EXPECT_EQ(status, (QList<TStatusOvNFe>{stNFeEmail, stIdle}));
  // Messages in the sink are counted from 1, and without this stop the lookups below could ask for
  // one that never arrived.
  ASSERT_EQ(sink.messageCount(), 1);
  const QJsonObject p = sink.parsed(1);
  EXPECT_EQ(p.value("subject").toString(), QStringLiteral("NF-e 123"));
  EXPECT_TRUE(p.value("cc").toArray().at(0).toString().contains("copia@zun.test"));
  EXPECT_TRUE(p.value("reply_to").toArray().at(0).toString().contains("resp@zun.test"));
  const QByteArray bruto = sink.rawMessage(1);
  EXPECT_TRUE(bruto.contains("123-nfe.xml"));
  // The HTML has a closing tag between the two words, so this run of text can come only from the
  // plain version.
  EXPECT_TRUE(bruto.contains("Nota anexa"));  // the plain-text body has no tags
  {
    // The inner block destroys this mail component while the link still points to it.
    TOvMail outro;
    nfe.SetMAIL(&outro);
  }
  EXPECT_EQ(nfe.MAIL(), nullptr);  // the link is cleared with the linked component
}

TEST(Componente, ClassesDeStatusEAutorizacao) {
  for (int c : {100, 110, 150, 301, 302, 303})
    EXPECT_TRUE(TOvNFe::CstatConfirmada(c) && TOvNFe::CstatProcessado(c)) << c;
  for (int c : {101, 135, 151, 155}) EXPECT_TRUE(TOvNFe::CstatCancelada(c)) << c;
  for (int c : {0, 102, 107, 204}) EXPECT_FALSE(TOvNFe::CstatConfirmada(c) || TOvNFe::CstatCancelada(c)) << c;
  // The answer depends on version, model and UF code together: for NFC-e, code 13 is refused in
  // 3.10 but accepted in 4.00, while 35 is accepted already in 3.10.
  EXPECT_FALSE(TOvNFe::EhAutorizacao(ve310, moNFCe, 13));
  EXPECT_TRUE(TOvNFe::EhAutorizacao(ve310, moNFCe, 35));
  EXPECT_FALSE(TOvNFe::EhAutorizacao(ve300, moNFe, 35));
  EXPECT_TRUE(TOvNFe::EhAutorizacao(ve400, moNFCe, 13));
  TOvNFe nfe;
  int mudancas = 0;
  nfe.OnStatusChange = [&](TOvNFe*) { ++mudancas; };
  nfe.SetStatus(stNFeConsulta);
  // Setting the status it already has gives no notice, hence a single change.
  nfe.SetStatus(stNFeConsulta);
  EXPECT_EQ(mudancas, 1);
}

TEST(Componente, IdentificaSchema) {
  struct Caso {
    const char* xml;
    TSchemaNFe esperado;
  };
  // The event code is trimmed before it is compared, as " 210240 " shows. An infNFe element
  // decides before any event code, and text that matches nothing falls back to schNfe.
  const Caso casos[] = {
      {"<infEvento><tpEvento> 210240 </tpEvento></infEvento>", schEnvConfRecebto},
      {"<infEvento><tpEvento>110110</tpEvento></infEvento>", schEnvCCe},
      {"<infEvento><tpEvento>110111</tpEvento></infEvento>", schEnvEventoCancNFe},
      {"<infEvento><tpEvento>110140</tpEvento></infEvento>", schEnvEPEC},
      {"<infNFe/><infEvento><tpEvento>110111</tpEvento>", schNfe},
      {"<infCanc/>", schcancNFe},
      {"<infInut/>", schInutNFe},
      {"<outro/>", schNfe},
  };
  for (const Caso& c : casos) EXPECT_EQ(TOvNFe::IdentificaSchema(c.xml), c.esperado) << c.xml;
}

TEST(Componente, LocalizarArquivoSchema) {
  const QString pasta = zuntest::makeTempDir(QStringLiteral("xsd"));
  for (const char* n : {"consStatServ_v3.10.xsd", "consStatServ_v4.00.xsd", "outro_v1.00.xsd", "leia.txt"})
    zuntest::writeFile(pasta + "/" + n, "<x/>");
  TOvNFe nfe;
  nfe.Configuracoes().Arquivos().SetPathSchemas(pasta);
  struct Caso {
    double pedida, achada;
    const char* arquivo;
  };
  // The highest version not above the requested one is taken: 3.5 skips 4.00 and finds 3.10. For
  // 2.0 both files are too new, so the version becomes 0 and the name stays empty.
  const Caso casos[] = {
      {4.0, 4.0, "consStatServ_v4.00.xsd"}, {3.5, 3.10, "consStatServ_v3.10.xsd"}, {2.0, 0, ""}};
  for (const Caso& c : casos) {
    // The version goes in as the request and comes out as the one found, so the call works on a
    // copy.
    double v = c.pedida;
    QString arq;
    nfe.LocalizarArquivoSchema("consStatServ", v, arq);
    EXPECT_NEAR(v, c.achada, 1e-9) << c.pedida;
    EXPECT_EQ(arq, *c.arquivo ? QDir(pasta).filePath(c.arquivo) : QString()) << c.pedida;
  }
  // The text file is not counted, only the three .xsd files.
  EXPECT_EQ(nfe.ListaDeSchemas().size(), 3);
  EXPECT_EQ(nfe.GerarNomeArqSchema(LayNfeStatusServico, 4.0), QDir(pasta).filePath("consStatServ_v4.00.xsd"));
  // No such file was created above, so this name is composed from the event code and version and
  // not looked up in the folder.
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1.0), QDir(pasta).filePath("e110140NFe_v1.00.xsd"));
  // Version 0 means that no version is known, and the result is then empty.
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvCCe, 0), QString());
  EXPECT_EQ(nfe.VersaoDoNomeArquivoSchema("consStatServ_v4.00.xsd"), QStringLiteral("4.00"));
}
