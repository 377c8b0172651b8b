/*
 * Exercises the text, file and process helpers behind fiscal documents: cutting elements out of
 * XML, converting entities and declarations, loading INI data, splitting fields, listing and
 * writing files, starting programs and scrambling bytes. The tests call free functions and share
 * no state, so they can run in any order. Those that touch the disk make their own temporary
 * folder and remove it as their last step; a failed ASSERT returns early and leaves that folder
 * behind. Where a program is started without waiting, the test polls for the file it writes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "base/excecoes.h"
#include "base/ovinifile.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "testenv.h"

TEST(XmlUtil, ElementContent) {
  // The element is written with a namespace prefix, but the lookups ask for the bare name. By
  // default the search also accepts nfe:infNFe; passing false as the fourth argument turns that
  // off and the result is empty.
  const QString nfe = QStringLiteral("<nfe:infNFe><nfe:ide/></nfe:infNFe>");
  // The calls run while this table is being built and the loop further down only compares. The
  // growing-letter cases guard offsets: ß becomes SS in upper case, so in <a>ßß</a><B>x</B> the
  // tag <B> starts at 9 in the text but at 11 in an upper-cased copy. A position taken from such a
  // copy would cut the wrong characters. The two lookups also differ on a missing closing tag:
  // ExtrairConteudoTag gives nothing, ConteudoDaTag runs to the end.
  struct Caso {
    const char* nome;
    QString resultado, esperado;
  } casos[] = {
      {"prefix retried", ExtrairConteudoTag(nfe, QStringLiteral("infNFe")), QStringLiteral("<nfe:ide/>")},
      {"prefix not allowed", ExtrairConteudoTag(nfe, QStringLiteral("infNFe"), false, false), QString()},
      {"prefix with tags", ExtrairConteudoTag(nfe, QStringLiteral("infNFe"), true), nfe},
      {"with tags", ExtrairConteudoTag(QStringLiteral("<a>x</a>"), QStringLiteral("a"), true),
       QStringLiteral("<a>x</a>")},
      {"content", ExtrairConteudoTag(QStringLiteral("<a>x</a>"), QStringLiteral("a")), QStringLiteral("x")},
      {"any case", ExtrairConteudoTag(QStringLiteral("<a>x</a>"), QStringLiteral("A")), QStringLiteral("x")},
      {"attributes",
       ExtrairConteudoTag(QStringLiteral("<r><infNFe Id=\"NFe1\" versao=\"4.00\"><b>1</b></infNFe></r>"),
                          QStringLiteral("infNFe")),
       QStringLiteral("<b>1</b>")},
      {"result keeps case",
       ExtrairConteudoTag(QStringLiteral("<xNome>Ação Ltda</xNome>"), QStringLiteral("XNOME")),
       QStringLiteral("Ação Ltda")},
      {"letters that grow in upper case",
       ExtrairConteudoTag(QStringLiteral("<xNome>Straße ﬁm</xNome><xFant>Weiß</xFant>"),
                          QStringLiteral("xFant")),
       QStringLiteral("Weiß")},
      {"letters that grow, ignoring case",
       ConteudoDaTag(QStringLiteral("<a>ßß</a><B>x</B>"), QStringLiteral("b"), true), QStringLiteral("x")},
      {"missing", ExtrairConteudoTag(QStringLiteral("<a>x</a>"), QStringLiteral("b")), QString()},
      {"unclosed", ExtrairConteudoTag(QStringLiteral("<a>x"), QStringLiteral("a")), QString()},
      {"first of list",
       PrimeiroConteudoTag({QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("a")},
                           QStringLiteral("<a> 1 </a><b>  </b>")),
       QStringLiteral("1")},
      {"none of list", PrimeiroConteudoTag({QStringLiteral("x")}, QStringLiteral("<a>1</a>")), QString()},
      {"to the end", ConteudoDaTag(QStringLiteral("<cep>01001000"), QStringLiteral("cep")),
       QStringLiteral("01001000")},
      {"exact tag", ConteudoDaTag(QStringLiteral("<cep a=\"1\">1</cep><cep>2</cep>"), QStringLiteral("cep")),
       QStringLiteral("2")},
      {"case sensitive", ConteudoDaTag(QStringLiteral("<CEP>1</CEP>"), QStringLiteral("cep")), QString()},
      {"ignore case", ConteudoDaTag(QStringLiteral("<CEP>Aé</CEP>"), QStringLiteral("cep"), true),
       QStringLiteral("Aé")},
  };
  // A null QString equals an empty one here, so the missing cases don't tell the two apart.
  for (const Caso& c : casos) EXPECT_EQ(c.resultado, c.esperado) << c.nome;
}

TEST(XmlUtil, Entities) {
  // Decoding goes on after &amp; has turned into &: the text becomes &lt; and then <. A single
  // pass over the input would stop at &lt;.
  EXPECT_EQ(ConverterEntidadesXML("&amp;lt;"), QStringLiteral("<"));
  // With false as the second argument the conversion runs the other way. The apostrophe is written
  // as the numeric &#39;, while decoding also takes the named &apos;.
  EXPECT_EQ(ConverterEntidadesXML("a<b & 'c'", false), QStringLiteral("a&lt;b &amp; &#39;c&#39;"));
  EXPECT_EQ(ConverterEntidadesXML("\"x\">", false), QStringLiteral("&quot;x&quot;&gt;"));
  EXPECT_EQ(ConverterEntidadesXML("S&atilde;o Jos&eacute; &Ccedil; &apos;"), QStringLiteral("São José Ç '"));
  EXPECT_EQ(ConverterEntidadesXML("Ação"), QStringLiteral("Ação"));  // UTF-8 bytes
  // The third argument set to false makes each byte one character, so E7 and E3 give ç and ã. The
  // hex escape ends before the o because o is not a hex digit.
  EXPECT_EQ(ConverterEntidadesXML("A\xE7\xE3o", true, false),
            QStringLiteral("Ação"));  // single-byte code page
  // A lone E7 byte is not valid UTF-8, yet it still comes out as ç although the call doesn't ask
  // for single-byte reading.
  EXPECT_EQ(ConverterEntidadesXML("\xE7", false), QStringLiteral("ç"));
  // Each occurrence is replaced, not just the first, and the match is case sensitive, as the next
  // check shows with &X;.
  EXPECT_EQ(TrocarEntidade(QStringLiteral("a&x;b&x;"), QStringLiteral("&x;"), QStringLiteral("ç")),
            QStringLiteral("açbç"));
  EXPECT_EQ(TrocarEntidade(QStringLiteral("a&X;b"), QStringLiteral("&x;"), QStringLiteral("-")),
            QStringLiteral("a&X;b"));
}

TEST(XmlUtil, Declaration) {
  const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_TRUE(CabecalhoIndicaUTF8(decl + QStringLiteral("<a/>")));
  EXPECT_TRUE(CabecalhoIndicaUTF8(QStringLiteral("<?xml version='1.0' ENCODING='utf-8'?>")));
  EXPECT_FALSE(CabecalhoIndicaUTF8(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")));
  const QString longe = QStringLiteral("<?xml version=\"1.0\"                         encoding=\"utf-8\"?>");
  // Proves that the padding really pushes the encoding name past position 45, so the check below
  // tests the limit of the search and not some other reason for a negative answer.
  ASSERT_GT(longe.indexOf(QLatin1String("utf-8")), 45);
  EXPECT_FALSE(CabecalhoIndicaUTF8(longe));

  // The UTF-8 bytes travel one per character and come back.
  const QString texto = QStringLiteral("<a>Ação €</a>");
  // A text with no declaration gets one, and its body is turned into UTF-8 bytes held one per
  // character: ç becomes the two characters C3 and A7. That is why the body must differ from the
  // original before it is decoded.
  const QString garantido = GarantirCabecalhoUTF8(texto);
  EXPECT_TRUE(garantido.startsWith(decl));
  EXPECT_NE(garantido.mid(decl.size()), texto);
  EXPECT_EQ(DecodificarXMLUTF8(garantido), texto);
  // A second call must change nothing. Encoding again would turn the C3 of an already converted ç
  // into two more characters.
  EXPECT_EQ(GarantirCabecalhoUTF8(garantido), garantido);
  EXPECT_EQ(DecodificarXMLUTF8(texto), texto);
  // A text already decoded keeps every character, those beyond the code page included.
  EXPECT_EQ(DecodificarXMLUTF8(decl + QStringLiteral("<a>Ação</a>")), QStringLiteral("<a>Ação</a>"));
  // Ł is U+0141, too large to be one byte held in a character, so this text can't be in the
  // byte-per-character form and must pass through with only its declaration removed.
  EXPECT_EQ(DecodificarXMLUTF8(decl + QStringLiteral("<a>Łódź ação</a>")),
            QStringLiteral("<a>Łódź ação</a>"));
  // The Ł travels as C5 81. Byte 81 has no character assigned in Windows-1252, so a conversion
  // through that code page could lose it on the way back.
  EXPECT_EQ(DecodificarXMLUTF8(GarantirCabecalhoUTF8(QStringLiteral("<a>Łódź</a>"))),
            QStringLiteral("<a>Łódź</a>"));
  // This declaration names no encoding, so it doesn't count as UTF-8: the standard one goes in
  // front and the old one stays. AcrescentarDeclaracaoXML, by contrast, leaves a text that already
  // has a declaration alone.
  const QString outra = QStringLiteral("<?xml version=\"1.0\"?><a/>");
  EXPECT_EQ(GarantirCabecalhoUTF8(outra), decl + outra);

  // The declaration may start after other text and ends at the first ?>, so the later ?> is
  // ignored. Without a closing ?> the answer is empty.
  EXPECT_EQ(DeclaracaoDoXML(QStringLiteral("x<?a b?>y?>")), QStringLiteral("<?a b?>"));
  EXPECT_EQ(DeclaracaoDoXML(QStringLiteral("<?a b")), QString());
  EXPECT_EQ(SemDeclaracaoXML(decl + QStringLiteral("<a/>")), QStringLiteral("<a/>"));
  EXPECT_EQ(SemDeclaracaoXML(QStringLiteral("<a/>")), QStringLiteral("<a/>"));
  EXPECT_EQ(AcrescentarDeclaracaoXML(QStringLiteral("<a/>"), decl), decl + QStringLiteral("<a/>"));
  EXPECT_EQ(AcrescentarDeclaracaoXML(outra, decl), outra);
  // The second argument must itself look like a declaration; the plain word xml is not added.
  EXPECT_EQ(AcrescentarDeclaracaoXML(QStringLiteral("<a/>"), QStringLiteral("xml")), QStringLiteral("<a/>"));
}

TEST(XmlUtil, IniFromTextOrFile) {
  TOvIniFile ini;
  // The double backslashes put the literal characters \x0D\x0A in the text. They have to become a
  // real line break before parsing, or b=1 would stay on the section's line and the key would not
  // be found.
  IniDeConteudoOuCaminho("[A]\\x0D\\x0Ab=1", ini);
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("b")), QStringLiteral("1"));

  const QString pasta = zuntest::makeTempDir();
  const QString arquivo = pasta + QStringLiteral("/nota.ini");
  ASSERT_TRUE(zuntest::writeFile(arquivo, "[Emitente]\r\nxNome=Padaria São João\r\n"));
  TOvIniFile doArquivo;
  // The same parameter takes a path, passed as UTF-8 bytes. The file's accented name must also be
  // read as UTF-8 for the comparison to hold.
  IniDeConteudoOuCaminho(arquivo.toUtf8(), doArquivo);
  EXPECT_EQ(doArquivo.ReadString(QStringLiteral("Emitente"), QStringLiteral("xNome")),
            QStringLiteral("Padaria São João"));

  try {
    IniDeConteudoOuCaminho("<xml/>", ini);
    // Reached only if the call didn't throw. EXPECT_THROW would not let the test look at the
    // message, which differs between unusable text and a missing file.
    ADD_FAILURE() << "no error";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("String INI informada não é válida."));
  }
  const QString falta = pasta + QStringLiteral("/falta.ini");
  try {
    IniDeConteudoOuCaminho(falta.toUtf8(), ini);
    ADD_FAILURE() << "no error";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Arquivo: %1 não encontrado.").arg(falta));
  }
  QDir(pasta).removeRecursively();
}

TEST(XmlUtil, LooksLike) {
  // The check needs a section and an equals sign but no line break between them; a section alone
  // is refused below.
  EXPECT_TRUE(PareceIni(QStringLiteral("[a]b=1")));
  EXPECT_FALSE(PareceIni(QStringLiteral("[a]")));
  EXPECT_TRUE(PareceXML(QStringLiteral("<a>")));
  EXPECT_FALSE(PareceXML(QStringLiteral("a>")));
  EXPECT_TRUE(PareceNomeArquivo(QStringLiteral("/tmp/a.xml")));
  EXPECT_FALSE(PareceNomeArquivo(QString()));
  // Length decides here: 254 characters still pass as a file name and 255 do not. An empty text is
  // refused as well.
  EXPECT_FALSE(PareceNomeArquivo(QString(255, QLatin1Char('a'))));
  EXPECT_TRUE(PareceNomeArquivo(QString(254, QLatin1Char('a'))));
}

TEST(XmlUtil, SplittingFields) {
  // The cases fix these rules: a trailing separator yields one more empty field, spaces after a
  // separator are dropped, spaces inside a field don't split it, a doubled quote inside quotes
  // gives one quote, and an empty text gives no fields instead of one empty field.
  struct Caso {
    QString texto;
    QChar aspas, separador;
    QStringList esperado;
  } casos[] = {
      {QStringLiteral("a; b;"), u'"', u';', {QStringLiteral("a"), QStringLiteral("b"), QString()}},
      {QStringLiteral("x;'y;z';w"),
       u'\'',
       u';',
       {QStringLiteral("x"), QStringLiteral("y;z"), QStringLiteral("w")}},
      {QStringLiteral("\"a\"\"b\",c"), u'"', u',', {QStringLiteral("a\"b"), QStringLiteral("c")}},
      {QStringLiteral("a,,b"), u'"', u',', {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      {QStringLiteral("a b,c"), u'"', u',', {QStringLiteral("a b"), QStringLiteral("c")}},
      {QString(), u'"', u',', {}},
  };
  for (const Caso& c : casos) {
    // The list starts with a stale entry to prove that it is emptied first, even when the text is
    // empty.
    QStringList lista{QStringLiteral("old")};
    SepararCampos(c.texto, lista, c.aspas, c.separador);
    EXPECT_EQ(lista, c.esperado) << c.texto.toStdString();
  }
}

TEST(XmlUtil, Paths) {
  // Both kinds of slash are removed, and as many as there are at the end; the next case shows that
  // outer spaces go too.
  EXPECT_EQ(SemBarraFinal(QStringLiteral("C:\\dados\\/")), QStringLiteral("C:\\dados"));
  EXPECT_EQ(SemBarraFinal(QStringLiteral(" /var/lib// ")), QStringLiteral("/var/lib"));
  EXPECT_EQ(ComBarraFinal(QStringLiteral(" /var/lib ")), QStringLiteral("/var/lib/"));
  EXPECT_EQ(ComBarraFinal(QStringLiteral("/var/lib/")), QStringLiteral("/var/lib/"));
  // A blank path stays empty. Adding the slash anyway would turn it into the root folder.
  EXPECT_EQ(ComBarraFinal(QStringLiteral("  ")), QString());
  const QString pasta = PastaDoPrograma();
  EXPECT_TRUE(pasta.endsWith(QLatin1Char('/')));
  // Finds the running test's own name through the Linux /proc/self/exe link and expects a file of
  // that name in the returned folder.
  EXPECT_TRUE(QFileInfo::exists(
      pasta + QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), -1)));
}

TEST(XmlUtil, CollectingFiles) {
  const QString pasta = zuntest::makeTempDir();
  const QDateTime base = QDateTime::currentDateTime().addDays(-1);
  const struct {
    const char* nome;
    // The offsets make the two orders differ: by name the XML files come as a, b, c, by time as c,
    // a, b. Neither matches the order in which they are created.
    int segundos;
  } arquivos[] = {{"b.xml", 30}, {"a.xml", 20}, {"c.xml", 10}, {"d.txt", 0}};
  for (const auto& a : arquivos) {
    QFile f(pasta + QLatin1Char('/') + QLatin1String(a.nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // The buffered byte must reach the disk before the time is set; writing it later, on close,
    // would renew the modification time.
    f.flush();
    f.setFileTime(base.addSecs(a.segundos), QFileDevice::FileModificationTime);
  }
  // A folder whose name fits the mask is listed as well.
  QDir(pasta).mkdir(QStringLiteral("sub.xml"));
  const QString mascara = pasta + QStringLiteral("/*.xml");
  QStringList lista;
  ColetarArquivos(mascara, lista, false, ordNome, dirAscendente);
  EXPECT_EQ(lista, (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml"),
                                QStringLiteral("sub.xml")}));
  // With true the entries carry the full path. The same list is reused throughout, so each call
  // must replace what it held.
  ColetarArquivos(mascara, lista, true, ordNome, dirDescendente);
  EXPECT_EQ(lista.first(), pasta + QStringLiteral("/sub.xml"));
  EXPECT_EQ(lista.last(), pasta + QStringLiteral("/a.xml"));
  // The folder was created just now, a day after the times given to the files, so it would join
  // the date listings as the newest entry.
  QDir(pasta).rmdir(QStringLiteral("sub.xml"));
  ColetarArquivos(mascara, lista, false, ordDataHora, dirAscendente);
  EXPECT_EQ(lista, (QStringList{QStringLiteral("c.xml"), QStringLiteral("a.xml"), QStringLiteral("b.xml")}));
  ColetarArquivos(mascara, lista, false, ordDataHora, dirDescendente);
  EXPECT_EQ(lista.first(), QStringLiteral("b.xml"));
  // No order is requested, so only the number of entries can be checked.
  ColetarArquivos(mascara, lista, false, ordNenhuma);
  EXPECT_EQ(lista.size(), 3);
  EXPECT_TRUE(HaArquivos(pasta + QStringLiteral("/*.txt")));
  EXPECT_FALSE(HaArquivos(pasta + QStringLiteral("/*.pdf")));
  ColetarArquivos(pasta + QStringLiteral("/nada/*.xml"), lista);
  EXPECT_TRUE(lista.isEmpty());
  QDir(pasta).removeRecursively();
}

TEST(XmlUtil, AppendingAndLogging) {
  const QString pasta = zuntest::makeTempDir();
  const QString arquivo = pasta + QStringLiteral("/a/b/log.txt");
  // With all three flags on, the missing folders a and b are created and a line break follows the
  // text. The next call has the last two off and appends with no break.
  AcrescentarEmArquivo(arquivo, "um", true, true, true);
  AcrescentarEmArquivo(arquivo, "dois", true, false, false);
  EXPECT_EQ(zuntest::readFile(arquivo), QByteArray("um\r\ndois"));
  AcrescentarEmArquivo(arquivo, QByteArray(), false, false, true);  // existing file, no data: untouched
  EXPECT_EQ(zuntest::readFile(arquivo), QByteArray("um\r\ndois"));
  // With the third argument false the old content is replaced. The empty write before it used the
  // same flag and still didn't empty the file.
  AcrescentarEmArquivo(arquivo, "novo", false, false, false);
  EXPECT_EQ(zuntest::readFile(arquivo), QByteArray("novo"));
  AcrescentarEmArquivo(QString(), "x");
  EXPECT_THROW(AcrescentarEmArquivo(pasta + QStringLiteral("/falta/x.txt"), "x", true, false), EOvException);

  const QString log = pasta + QStringLiteral("/log.txt");
  RegistrarEmLog(log, "linha 1");
  RegistrarEmLog(log,
                 QByteArray("\x02"
                            "A\x03",
                            3),
                 true);
  EXPECT_EQ(zuntest::readFile(log), QByteArray("linha 1\r\n[STX]A[ETX]\r\n"));
  // No folder is created and nothing is raised.
  RegistrarEmLog(pasta + QStringLiteral("/falta/log.txt"), "perdida");
  EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/falta")));
  RegistrarEmLog(QString(), "x");

  // Two writers at once: every line arrives whole.
  const QString compartilhado = pasta + QStringLiteral("/compartilhado.txt");
  // Lines of one repeated letter make any mixing visible, since a torn line would hold both
  // letters or have the wrong length.
  const QByteArray linhaA(200, 'a'), linhaB(200, 'b');
  QThread* t1 = QThread::create([&] {
    for (int i = 0; i < 300; ++i) RegistrarEmLog(compartilhado, linhaA);
  });
  QThread* t2 = QThread::create([&] {
    for (int i = 0; i < 300; ++i) RegistrarEmLog(compartilhado, linhaB);
  });
  // Both threads start before either is waited for; otherwise the writers would run one after the
  // other. Both waits must end before the threads are deleted and the file is read.
  t1->start();
  t2->start();
  t1->wait();
  t2->wait();
  delete t1;
  delete t2;
  const QList<QByteArray> linhas = zuntest::readFile(compartilhado).split('\n');
  // The 600 lines give 601 pieces, because splitting leaves an empty one after the final line
  // break. Each other piece keeps its carriage return.
  ASSERT_EQ(linhas.size(), 601);
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(linhas[i] == linhaA + '\r' || linhas[i] == linhaB + '\r') << i;
  QDir(pasta).removeRecursively();
}

TEST(XmlUtil, RunningPrograms) {
  const QString pasta = zuntest::makeTempDir();
  const QString script = pasta + QStringLiteral("/grava.sh");
  // The program runs in its own folder and gets each argument as given, with no shell in between.
  ASSERT_TRUE(zuntest::writeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > saida.txt\npwd >> saida.txt\n"));
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Waiting for the end lets the output be read right away. If a shell took part, the second
  // argument would create the file hacked and the third would start another command.
  ExecutarComando(script, {QStringLiteral("a b"), QStringLiteral("$(touch hacked)"), QStringLiteral(";x")},
                  true);
  EXPECT_EQ(zuntest::readFile(pasta + QStringLiteral("/saida.txt")),
            ("a b|$(touch hacked)|;x|" + pasta + "\n").toUtf8());
  EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/hacked")));
  // A program that cannot start is ignored.
  ExecutarComando(pasta + QStringLiteral("/nao-existe"), {}, true);
  ExecutarComando(QString(), {}, true);
  QDir(pasta).removeRecursively();
}

namespace {

// Waits for a file written by a program started without waiting.
QByteArray esperarArquivo(const QString& arquivo) {
  // Gives up after 600 rounds of 50 ms, about 30 seconds. It looks only for the file's existence,
  // so the program must write under another name and rename when done.
  for (int i = 0; i < 600 && !QFileInfo::exists(arquivo); ++i) QThread::msleep(50);
  return zuntest::readFile(arquivo);
}

}  // namespace

TEST(XmlUtil, OpeningDocumentsAndStartingPrograms) {
  const QString pasta = zuntest::makeTempDir();
  // The desktop's handler is a stand-in on the PATH that records what it was asked to open.
  ASSERT_TRUE(zuntest::writeFile(pasta + QStringLiteral("/xdg-open"),
                                 ("#!/bin/sh\nprintf '%s|' \"$@\" > " + pasta + "/aberto.tmp && mv " + pasta +
                                  "/aberto.tmp " + pasta + "/aberto.txt\n")
                                     .toUtf8()));
  QFile::setPermissions(pasta + QStringLiteral("/xdg-open"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // The temporary folder goes first so that its xdg-open is found before an installed one. The
  // variable belongs to the whole process and is restored at the end.
  qputenv("PATH", pasta.toUtf8() + ':' + path);

  AbrirNoShell(QStringLiteral("  /tmp/nota fiscal; rm -rf x.pdf "));
  EXPECT_EQ(esperarArquivo(pasta + QStringLiteral("/aberto.txt")),
            QByteArray("/tmp/nota fiscal; rm -rf x.pdf|"));
  // Without this the next wait would find the old file at once and read the previous answer.
  QFile::remove(pasta + QStringLiteral("/aberto.txt"));
  // Without waiting, a document goes to the handler and a program is started detached.
  ExecutarComando(QStringLiteral("https://www.nfe.fazenda.gov.br"), {}, false);
  EXPECT_EQ(esperarArquivo(pasta + QStringLiteral("/aberto.txt")),
            QByteArray("https://www.nfe.fazenda.gov.br|"));

  const QString programa = pasta + QStringLiteral("/programa.sh");
  ASSERT_TRUE(zuntest::writeFile(
      programa, "#!/bin/sh\nprintf '%s|' \"$@\" > iniciado.tmp && mv iniciado.tmp iniciado.txt\n"));
  QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Arguments are trimmed and blank ones dropped, so only MINIMIZA arrives, and the window mode
  // adds no argument. The script writes to a relative name, which also shows that it runs in its
  // own folder.
  ExecutarComando(programa, {QStringLiteral(" MINIMIZA "), QStringLiteral("  ")}, false, ejMinimizada);
  EXPECT_EQ(esperarArquivo(pasta + QStringLiteral("/iniciado.txt")), QByteArray("MINIMIZA|"));

  qputenv("PATH", path);
  QDir(pasta).removeRecursively();
}

TEST(XmlUtil, Scrambler) {
  const QByteArray chave("k3y");
  const QByteArray senha("senha secreta 123");
  const QByteArray embaralhada = EmbaralharComChave(senha, chave);
  EXPECT_NE(embaralhada, senha);
  // A byte equal to its key byte would give zero under XOR, and a zero would end the text early
  // for code that treats it as a C string.
  EXPECT_FALSE(embaralhada.contains('\0'));
  // The same call scrambles and restores, since XOR with the same key byte undoes itself and a
  // byte left as it was is left again.
  EXPECT_EQ(EmbaralharComChave(embaralhada, chave), senha);
  // A byte equal to its key byte stays as it is.
  EXPECT_EQ(EmbaralharComChave("kA", "k"), QByteArray("k*"));
  // An empty key has no byte to combine with, so the text comes back unchanged.
  EXPECT_EQ(EmbaralharComChave(senha, QByteArray()), senha);
  EXPECT_EQ(EmbaralharComChave(QByteArray(), chave), QByteArray());
}
