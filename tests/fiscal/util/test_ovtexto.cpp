// Text helpers: padding, cutting, replacing, tags, escapes, character classes, splitting.
#include <gtest/gtest.h>

#include "fiscal/util/ovtexto.h"
#include "qt_gtest_print.h"

namespace {
// Decodes the literals that hold accents or other characters outside ASCII.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// The width is exact in the padding functions: short text is filled and long text loses its right
// end, so InteiroComZeros(1234567, 3) gives "123". When centring leaves an odd filler, it goes to
// the right: five hyphens around "ab" become two and three.
TEST(OvTexto, PaddingAndCutting) {
  struct Caso {
    // Pairs of result and expectation, calculated as the table is built. Among the rules they
    // hold: removing zeros leaves at least one, CR LF counts as a single break, an empty break
    // text means LF, and a stretch between marks needs both marks to be found.
    QString obtido, esperado;
  } casos[] = {
      {CompletarEsquerda("12345", 3, u'0'), "123"},  // the left part is kept
      {CompletarEsquerda("7", 3, u'0'), "007"},
      {CompletarEsquerda("ab", 4), "  ab"},
      {CompletarDireita("ab", 4, u'*'), "ab**"},
      {CompletarDireita("abcdef", 3), "abc"},
      {CompletarDireita("abc", 0), ""},
      {CompletarCentro("ab", 7, u'-'), "--ab---"},
      {CompletarCentro("abcdef", 4, u'-'), "abcd"},
      {PreencherComZeros(" 42 ", 5), "00042"},
      {PreencherComZeros("123456", 4), "1234"},
      {NumeroComZeros(42, 6), "000042"},
      {InteiroComZeros(1234567, 3), "123"},
      {RemoverZerosEsquerda("000"), "0"},
      {RemoverZerosEsquerda(""), ""},
      {RemoverZerosEsquerda("00120"), "120"},
      {RemoverZerosEsquerda("0"), "0"},
      {Espacos(3), "   "},
      {Espacos(0), ""},
      {CompactarEspacos("  a   b  c "), "a b c"},
      {AjustarQuebrasLinha("a\r\nb\rc\nd"), "a\nb\nc\nd"},
      {AjustarQuebrasLinha("a\r\nb\rc\nd", "\r\n"), "a\r\nb\r\nc\r\nd"},
      {AjustarQuebrasLinha("a\rb", ""), "a\nb"},
      {AjustarQuebrasLinha(" \r\n ", "|"), " \r\n "},  // blank text unchanged
      {TrechoEntreMarcas("x<a>1</a>y<a>2</a>", "<a>", "</a>"), "1"},
      {TrechoEntreMarcas("x<a>1</a>y", "<a>", "</a>", true), "<a>1</a>"},
      {TrechoEntreMarcas("x1</a>", "<a>", "</a>"), ""},
      {TrechoEntreMarcas("x<a>1", "<a>", "</a>"), ""},
      {TrechoEntreMarcas("x<a>1", "<a>", "</a>", true), ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(OvTexto, FixedWidthLinesNeverCutATagMarker) {
  struct Caso {
    // Bytes rather than characters, so the width counts bytes; the accented letter in the last
    // case takes one.
    QByteArray texto;
    // A maximum of zero sets no limit. With two lines the remaining "gh" is dropped without
    // notice.
    int largura, maximo;
    // Fills each line with blanks up to the width, including the single line produced by an empty
    // text.
    bool completar;
    // When the cut would fall right after "<" or "</", the line takes two more bytes: "a</bcd" at
    // width 3 gives "a</bc" and then "d". Each line ends in LF, the last one included.
    QByteArray esperado;
  } casos[] = {
      {"abcdefgh", 3, 0, false, "abc\ndef\ngh\n"},
      {"abcdefgh", 3, 2, false, "abc\ndef\n"},
      {"ab\ncd", 5, 0, false, "ab\ncd\n"},
      {"ab\r\ncd", 10, 0, false, "ab\ncd\n"},
      {"abc\ndef", 3, 0, false, "abc\ndef\n"},  // the break right at the width is consumed
      {"ab", 4, 0, true, "ab  \n"},
      {"", 3, 0, false, "\n"},
      {"", 3, 0, true, "   \n"},
      {"ab<cd", 3, 0, false, "ab<cd\n"},
      {"a</bcd", 3, 0, false, "a</bc\nd\n"},
      {"abc", 0, 0, false, "a\nb\nc\n"},  // a width below one still makes progress
      {"caf\xE9", 2, 0, false, "ca\nf\xE9\n"},
  };
  for (const Caso& c : casos) {
    // Adds the input to any failure message, since all the cases share the same assertion.
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(DividirEmLinhas(c.texto, c.largura, c.maximo, c.completar), c.esperado);
  }
}

TEST(OvTexto, FastReplace) {
  struct Caso {
    QString texto, padrao, subst;
    // Zero replaces only the first hit and respects case; sfTodas replaces all of them and
    // sfIgnorarCaixa ignores case, accented letters included.
    int flags;
    QString esperado;
  } casos[] = {
      {"aaa", "a", "b", sfTodas, "bbb"},
      {"aaaa", "aa", "b", sfTodas, "bb"},  // no overlapping hits
      {"abcabc", "b", "XYZ", 0, "aXYZcabc"},
      {"abcabc", "b", "", sfTodas, "acac"},
      {"abc", "x", "y", sfTodas, "abc"},
      {"abc", "", "y", sfTodas, "abc"},
      {"", "a", "b", sfTodas, ""},
      {u8("Ação ação AÇÃO"), u8("aÇão"), "x", sfTodas | sfIgnorarCaixa, "x x x"},
      {u8("Ação ação"), u8("ação"), "x", sfTodas, u8("Ação x")},
      {"1-2-3", "-", "+", sfTodas | sfIgnorarCaixa, "1+2+3"},
      // Upper-casing must not move the positions applied to the original text.
      {u8("ßa xa"), "A", "_", sfTodas | sfIgnorarCaixa, u8("ß_ x_")},
      {u8("ﬁa"), "a", "b", sfTodas | sfIgnorarCaixa, u8("ﬁb")},
  };
  // The sharp s becomes SS in upper case, so in "ßa xa" the first A is found at index 2 while the
  // original letter is at index 1. Using the upper-case position directly would replace the wrong
  // character.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(SubstituirTextoRapido(c.texto, c.padrao, c.subst, c.flags), c.esperado);
  }
  // Far more hits than the first room of the position table.
  EXPECT_EQ(SubstituirTextoRapido(QString(1000, u'a'), "a", "bc"), QString("bc").repeated(1000));
  // Pattern and replacement have the same length here, so the text keeps its size, while the case
  // above doubles it.
  EXPECT_EQ(SubstituirTextoRapido(QString("<x/>").repeated(500), "<x/>", "<y/>"),
            QString("<y/>").repeated(500));
}

TEST(OvTexto, RemovingPiecesAndTags) {
  // The piece comes first and the text second. Case matters, so "AB" stays.
  EXPECT_EQ(ApagarOcorrencias("ab", "xabyAB"), "xyAB");
  // Removing "b" first would break up every "bc" and leave "accd"; removing "bc" first leaves
  // "ad".
  EXPECT_EQ(ApagarTrechos("abcbcd", {"b", "bc"}), QByteArray("ad"));  // longest entries first
  // "XYZ" is the longer entry and goes first although it is listed second. What remains is "ab",
  // which the other entry then removes.
  EXPECT_EQ(ApagarTrechos("aXYZb", {"ab", "XYZ"}), QByteArray(""));   // a deletion joins a later entry
  EXPECT_EQ(ApagarTrechos("abc", {}), QByteArray("abc"));

  // Output of ProximaMarcacao: the position of the mark counted from 1, or 0 when none is found.
  // The -1 shows that it is always written.
  int pos = -1;
  // A second "<" before any ">" restarts the mark, so the result is the inner one, at position 4.
  // The text comes back in lower case.
  EXPECT_EQ(ProximaMarcacao("x<A<B>y", 1, pos), "<b>");
  EXPECT_EQ(pos, 4);
  // The search starts at position 2, past the "<" of the first mark, so the next one found is at
  // 5.
  EXPECT_EQ(ProximaMarcacao("<a>b<C>", 2, pos), "<c>");
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(ProximaMarcacao("abc", 1, pos), "");
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(ProximaMarcacao("a<b", 1, pos), "");
  EXPECT_EQ(pos, 0);

  EXPECT_EQ(ApagarMarcacoes(u8("<p>Olá <B>mundo</b></p>")), u8("Olá mundo"));
  // The loose "<" survives because another "<" comes before the first ">", so it never forms a
  // mark.
  EXPECT_EQ(ApagarMarcacoes("a < b <i>c</i>"), "a < b c");
  EXPECT_EQ(ApagarMarcacoes("a > b"), "a > b");
  EXPECT_EQ(ApagarMarcacoes("<a<b>>"), "<a>");  // the search goes on from the deletion, not before it
  EXPECT_EQ(ApagarMarcacoes("<x>"), "");

  QStringList linhas{"a", "  ", "", "\t", "b "};
  // Works on the list itself. Lines made only of blanks or tabs are dropped, and the others keep
  // their own blanks, as "b " shows.
  DescartarLinhasEmBranco(linhas);
  EXPECT_EQ(linhas, QStringList({"a", "b "}));

  // The last argument decides whether text made only of blanks counts as empty. Text with content
  // is returned untrimmed.
  EXPECT_EQ(TextoOuPadrao("  ", "d", true), "d");
  EXPECT_EQ(TextoOuPadrao("  ", "d", false), "  ");
  EXPECT_EQ(TextoOuPadrao("", "d", false), "d");
  EXPECT_EQ(TextoOuPadrao(" a ", "d", true), " a ");

  // Position of the last hit, counted from 1; hits may overlap, so "aa" in "aaaa" is last found at
  // 3. Zero means not found or nothing to search for.
  EXPECT_EQ(OcorrenciaFinal("aa", "aaaa"), 3);
  EXPECT_EQ(OcorrenciaFinal("b", "abcb"), 4);
  EXPECT_EQ(OcorrenciaFinal("x", "abc"), 0);
  EXPECT_EQ(OcorrenciaFinal("", "abc"), 0);
}

TEST(OvTexto, AccentsAndEscapes) {
  EXPECT_EQ(SemAcentos(u8("ÁÉÍÓÚ çãõ ÑÜ ýÿ Ðð Þþß")), "AEIOU cao NU yy Do bbB");
  EXPECT_EQ(SemAcentos(u8("Ø×÷ø")), "0x/0");
  EXPECT_EQ(SemAcentos(u8("a\tb\nc\rd\be€f")), u8("a b\nc\rd\be f"));  // tab and 0x80 become spaces
  // A character that the single-byte page does not have becomes a question mark.
  EXPECT_EQ(SemAcentos(u8("a中b")), "a?b");

  // Inclusive ranges that together cover every byte from 192 to 255, with no gaps.
  struct Faixa {
    int de, ate;
    char letra;
  } faixas[] = {{192, 198, 'A'}, {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'}, {208, 208, 'D'},
                {209, 209, 'N'}, {210, 214, 'O'}, {215, 215, 'x'}, {216, 216, '0'}, {217, 220, 'U'},
                {221, 221, 'Y'}, {222, 222, 'b'}, {223, 223, 'B'}, {224, 230, 'a'}, {231, 231, 'c'},
                {232, 235, 'e'}, {236, 239, 'i'}, {240, 240, 'o'}, {241, 241, 'n'}, {242, 246, 'o'},
                {247, 247, '/'}, {248, 248, '0'}, {249, 252, 'u'}, {253, 253, 'y'}, {254, 254, 'b'},
                {255, 255, 'y'}};
  for (const Faixa& f : faixas)
    for (int b = f.de; b <= f.ate; ++b) EXPECT_EQ(SemAcento(uchar(b)), f.letra) << b;
  // Below 192 a byte comes back unchanged, tab and 0x80 included. Turning those two into spaces is
  // done by SemAcentos, not by this single-byte function.
  for (int b = 0; b < 192; ++b) EXPECT_EQ(uchar(SemAcento(uchar(b))), b);

  // The literal is split because a hexadecimal escape takes every hexadecimal digit that follows:
  // "\x01A" would be the single byte 0x1A. The byte 0x7F is left as it is.
  EXPECT_EQ(EscaparNaoImprimiveis(QByteArray("\x01"
                                             "A\xFF\x7F ~",
                                             6)),
            QByteArray("\\x01A\\xFF\x7F ~"));
  // An escape without two valid hexadecimal digits stays in the text as written.
  EXPECT_EQ(ExpandirEscapesHex("\\x41\\xZZ\\x4"), QByteArray("A\\xZZ\\x4"));
  EXPECT_EQ(ExpandirEscapesHex("\\x5Cx41"), QByteArray("\\x41"));  // an expanded "\" starts no escape
  // Begins with a zero byte, hence the explicit length of 9, and ends in a backslash and an x,
  // which must not be mistaken for the start of an escape on the way back.
  const QByteArray binario(
      "\x00\x1F"
      "abc\x80\xFF\\x",
      9);
  EXPECT_EQ(ExpandirEscapesHex(EscaparNaoImprimiveis(binario)), binario);

  EXPECT_EQ(NomearControles(QByteArray("\x02"
                                       "A\x03")),
            "[STX]A[ETX]");
  // Bytes without a name are written as their decimal value: 0x04 gives [4] and 0xC8 gives [200].
  // Unlike EscaparNaoImprimiveis, this function also marks 0x7F.
  EXPECT_EQ(NomearControles(QByteArray("\x04\xC8\x7F\x00\x1D\x11 ~", 8)), "[4][200][127][NUL][GS][WAK] ~");
  EXPECT_EQ(NomearControles(QByteArray("\x01\x05\x06\x08\x09\x0A\x0C\x0D\x15\x1B\x1C")),
            "[SOH][ENQ][ACK][BS][TAB][LF][FF][CR][NAK][ESC][FS]");
}

// The classes accept only ASCII, so accented letters and wide digits fail. Empty text passes the
// letter, hexadecimal and binary tests but not TemSoAlgarismos or PareceBase64. The latter also
// needs a length that is a multiple of four and at most two "=", at the end only.
TEST(OvTexto, CharacterClasses) {
  struct Caso {
    bool obtido, esperado;
    // Names the row on failure, since two booleans alone would not tell which call went wrong.
    const char* nome;
  } casos[] = {
      {TemSoAlgarismos(""), false, "TemSoAlgarismos vazio"},
      {SoLetrasEAlgarismos(""), true, "SoLetrasEAlgarismos vazio"},
      {TemSoAlgarismos("0123456789"), true, "TemSoAlgarismos"},
      {TemSoAlgarismos("12a"), false, "TemSoAlgarismos letra"},
      {TemSoAlgarismos(u8("１２")), false, "TemSoAlgarismos algarismos largos"},
      {SoLetrasEAlgarismos("abZ09"), true, "SoLetrasEAlgarismos"},
      {SoLetrasEAlgarismos(u8("abÇ")), false, "SoLetrasEAlgarismos acento"},
      {SoLetrasEAlgarismos("a b"), false, "SoLetrasEAlgarismos espaco"},
      {SoHexadecimais(""), true, "SoHexadecimais vazio"},
      {SoHexadecimais("09afAF"), true, "SoHexadecimais"},
      {SoHexadecimais("0g"), false, "SoHexadecimais g"},
      {SoBinarios(""), true, "SoBinarios vazio"},
      {SoBinarios("0110"), true, "SoBinarios"},
      {SoBinarios("012"), false, "SoBinarios 2"},
      {EhLetra(QChar(0xE9)), false, "EhLetra e agudo"},
      {EhBase64(u'+') && EhBase64(u'/') && !EhBase64(u'='), true, "EhBase64"},
      {PareceBase64("QQ=="), true, "QQ=="},
      {PareceBase64("Q==="), false, "Q==="},
      {PareceBase64(""), false, "vazio"},
      {PareceBase64("QUJD"), true, "QUJD"},
      {PareceBase64("QUJ"), false, "QUJ"},
      {PareceBase64("QQ=Q"), false, "QQ=Q"},
      {PareceBase64("===="), false, "===="},
      {PareceBase64("Q+/9"), true, "Q+/9"},
      {PareceBase64("QQ==QQ=="), false, "= no meio"},
      {PareceBase64("QU J"), false, "espaco"},
      {TextoNaLista("b", {"a", "b"}), true, "TextoNaLista"},
      {TextoNaLista("B", {"a", "b"}), false, "TextoNaLista caixa"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado) << c.nome;

  EXPECT_EQ(ExtrairAlgarismos("12.345.678/0001-90"), "12345678000190");
  EXPECT_EQ(ExtrairAlfanumericos(u8("A-1 b_2 ç")), "A1b2");
  // The characters to keep are given as bytes of the single-byte page, where 0xE9 is the e with an
  // acute accent.
  EXPECT_EQ(ManterCaracteres(u8("aé€bz"), QByteArray("a\xE9z")), u8("aéz"));
  EXPECT_EQ(SeparadorPresente("a|b,c"), u',');
  // A blank is the answer when no separator is present.
  EXPECT_EQ(SeparadorPresente("abc"), u' ');
  EXPECT_EQ(SeparadorPresente("a|b", ""), u'|');
  EXPECT_EQ(SeparadorPresente("a|b;c", "|;"), u'|');
  // One blank already counts as content here, in contrast to TextoOuPadrao with its last argument
  // on.
  EXPECT_TRUE(SemConteudo("") && !SemConteudo(" ") && ComConteudo(" ") && !ComConteudo(""));
}

TEST(OvTexto, Encodings) {
  EXPECT_EQ(TextoNativo(u8("Atenção")), u8("Atenção"));
  EXPECT_EQ(CodificarUTF8(u8("Ação")), QByteArray("A\xC3\xA7\xC3\xA3o"));
  EXPECT_EQ(DecodificarUTF8("A\xC3\xA7\xC3\xA3o"), u8("Ação"));
  EXPECT_EQ(DecodificarUTF8("A\xE7\xE3o"), u8("Ação"));  // not UTF-8: read in the single-byte page
  EXPECT_EQ(DecodificarUTF8(""), "");
  // The flag tells whether the bytes are UTF-8; the same letter takes one byte without it and two
  // with it.
  EXPECT_EQ(BytesParaTexto("\xE7", false), u8("ç"));
  EXPECT_EQ(BytesParaTexto("\xC3\xA7", true), u8("ç"));
  // The round trip keeps what the single-byte page can hold, the euro sign included, and loses the
  // rest to "?".
  EXPECT_EQ(TextoViaPaginaAnsi(u8("a€ç中")), u8("a€ç?"));

  EXPECT_EQ(TextoParaPagina(u8("Ação"), 1252), QByteArray("A\xE7\xE3o"));
  // Page 0 gives the same bytes as 1252.
  EXPECT_EQ(TextoParaPagina(u8("Ação"), 0), QByteArray("A\xE7\xE3o"));
  EXPECT_EQ(TextoParaPagina(u8("Ação"), 65001), QByteArray("A\xC3\xA7\xC3\xA3o"));
  // 28591 is ISO 8859-1, which has no euro sign; in 1252 that sign is the byte 0x80.
  EXPECT_EQ(TextoParaPagina(u8("ç€"), 28591), QByteArray("\xE7?"));
  EXPECT_EQ(TextoParaPagina(u8("aç"), 20127), QByteArray("a?"));
  EXPECT_EQ(TextoParaPagina(u8("Ação"), 850), QByteArray("A\x87\xC6o"));
  EXPECT_EQ(PaginaParaTexto("A\x87\xC6o", 850), u8("Ação"));
  EXPECT_EQ(PaginaParaTexto("\x80", 1252), u8("€"));
  // In this page 0x80 is a control character and not the euro sign read from 1252 just above.
  EXPECT_EQ(PaginaParaTexto("\x80", 28591), QString(QChar(0x80)));
  EXPECT_EQ(ConverterPagina("A\xE7\xE3o", 1252, 65001), QByteArray("A\xC3\xA7\xC3\xA3o"));
  // The bytes change while the letters stay: E7 and E3 in page 1252 are 87 and C6 in page 850.
  EXPECT_EQ(ConverterPagina("A\xE7\xE3o", 1252, 850), QByteArray("A\x87\xC6o"));
  EXPECT_EQ(TextoParaPagina(u8("ç"), 99999), QByteArray("\xE7"));  // an unknown page: the single-byte one
}

TEST(OvTexto, SplittingAtADelimiter) {
  struct Caso {
    QString texto;
    // A delimiter at the end opens one more empty field, and blanks are kept. Quotes protect a
    // delimiter only when they open the field, and a doubled quote inside them stands for one.
    QStringList esperado;
  } casos[] = {
      {"a;b;;c", {"a", "b", "", "c"}}, {"a;", {"a", ""}},           {";", {"", ""}},
      {" a ; b ", {" a ", " b "}},     {"\"a;b\";c", {"a;b", "c"}}, {"\"x\"\"y\";z", {"x\"y", "z"}},
      {"\"\";x", {"", "x"}},           {"ab\"c;d", {"ab\"c", "d"}},  // a quote inside an unquoted field is an
                                                                     // ordinary character
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    // Starts with an entry to prove that the new fields are appended to the list and do not
    // replace it.
    QStringList lista{"antes"};
    // The return value counts the fields added, not the size of the list.
    EXPECT_EQ(EspalharEmLista(c.texto, u';', lista), c.esperado.size());
    EXPECT_EQ(lista, QStringList{"antes"} + c.esperado);
    EXPECT_EQ(PartirTexto(u';', c.texto), c.esperado);
  }
  QStringList lista{"x"};
  // Empty text has no fields at all, whereas a lone ";" has two empty ones.
  EXPECT_EQ(EspalharEmLista("", u';', lista), 0);
  EXPECT_EQ(lista, QStringList{"x"});
  EXPECT_TRUE(PartirTexto(u';', "").isEmpty());
  // PartirTexto recognises the double quote, so apostrophes are ordinary characters and the
  // delimiter between them still splits.
  EXPECT_EQ(PartirTexto(u'|', "'a|b'|c"), QStringList({"'a", "b'", "c"}));
  QStringList aspasSimples;
  // The fourth argument changes the quote character, which keeps "a|b" together.
  EspalharEmLista("'a|b'|c", u'|', aspasSimples, u'\'');
  EXPECT_EQ(aspasSimples, QStringList({"a|b", "c"}));
}

// The missing width is shared among the separators. For "a b c" in 9 places, six fillers over two
// gaps give three each; in 8 places, five give two and three. Text without a separator is filled
// on the right, and longer text is cut. Wrapping keeps the delimiter at the end of its line and
// cuts words longer than the width.
TEST(OvTexto, JustifyingAndWrapping) {
  struct Caso {
    QString obtido, esperado;
  } casos[] = {
      {JustificarEspacos("a b c", 9), "a   b   c"},
      {JustificarEspacos("a b c", 8), "a  b   c"},  // the last separator takes the extra character
      {JustificarEspacos("a b c", 9, " ", true, u'.'), "a...b...c"},
      {JustificarEspacos(" a b ", 5, " ", true, u' '), "a   b"},
      {JustificarEspacos("a|b", 6, "|", true, u' '), "a    b"},
      {JustificarEspacos("abc", 5), "abc  "},
      {JustificarEspacos("abcdef", 3), "abc"},
      {QuebrarEmLinhas("um dois tres", 8), "um dois \r\ntres"},
      {QuebrarEmLinhas("abcdefgh", 3), "abc\r\ndef\r\ngh"},
      {QuebrarEmLinhas("ab\ncd", 10), "ab\r\ncd"},
      {QuebrarEmLinhas("a,b,c", 2, u','), "a,\r\nb,\r\nc"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado);
  // Hits may overlap here: "aa" starts at three places in "aaaa", although SubstituirTextoRapido
  // replaces only two.
  EXPECT_EQ(ContarOcorrencias("aaaa", "aa"), 3);
  EXPECT_EQ(ContarOcorrencias("abc", ""), 0);
}
