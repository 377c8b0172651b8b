/*
 * Pins the answers of the fiscal code checks and text helpers with literal inputs, and with
 * numbers built here when a check digit or the current year is involved. The expected check digits
 * come from a local modulo 11 routine, so they do not lean on the code under test. Larger groups
 * are tables whose rows hold a result next to its expected value, with one loop comparing them.
 * The comparisons use EXPECT, so a failing row is reported and the remaining rows still run. The
 * import and export cases read the clock, so their inputs move forward with each year.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovvalidador.h"
#include "qt_gtest_print.h"

namespace {

// Modulo 11 digit with weights from primeiro (last digit) to ultimo, repeating.
int dv11(const QString& d, int primeiro, int ultimo) {
  // For 10000000 with weights 2 to 9, the leading 1 gets weight 9 and the sum is 9, so the digit
  // is 11 - 9 = 2. This is the accepted 100000002 of the Suframa test.
  int soma = 0, peso = primeiro;
  for (int i = d.size() - 1; i >= 0; --i) {
    soma += d.at(i).digitValue() * peso;
    // Bodies longer than the weight range start over at primeiro: in ten digits with weights 2 to
    // 9, the second digit gets 2 and the first gets 3.
    peso = peso == ultimo ? primeiro : peso + 1;
  }
  const int r = soma % 11;
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0. The
  // other remainders give 1 to 9.
  return r < 2 ? 0 : 11 - r;
}

// The remainder by 100 comes after the delta, so 2099 with delta 1 gives "00". The zero padding
// keeps the width at two, which the fixed-length numbers built from it depend on.
QString yy(int delta = 0) {
  return QStringLiteral("%1").arg((QDate::currentDate().year() + delta) % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

TEST(Confere, StatesTable) {
  EXPECT_TRUE(CodigoUFConfere(90));
  EXPECT_TRUE(CodigoUFConfere(91));
  EXPECT_TRUE(CodigoUFConfere(35));
  EXPECT_FALSE(CodigoUFConfere(10));
  EXPECT_FALSE(CodigoUFConfere(1));
  // 90 and 91 both lead to DF, so going from code to abbreviation loses which code was given.
  EXPECT_EQ(UFDoCodigoIBGE(91), QStringLiteral("DF"));
  EXPECT_EQ(UFDoCodigoIBGE(90), QStringLiteral("DF"));
  EXPECT_EQ(UFDoCodigoIBGE(43), QStringLiteral("RS"));
  EXPECT_EQ(UFDoCodigoIBGE(99), QString());
  EXPECT_EQ(CodigoIBGEDaUF(QStringLiteral("SP")), 35);
  EXPECT_EQ(CodigoIBGEDaUF(QStringLiteral("TO")), 17);
  // EX has no code here although SiglaUFConfere accepts it below, so a 0 does not prove that the
  // abbreviation is invalid. Lower case is refused by both functions.
  EXPECT_EQ(CodigoIBGEDaUF(QStringLiteral("EX")), 0);
  EXPECT_EQ(CodigoIBGEDaUF(QStringLiteral("sp")), 0);
  EXPECT_EQ(CodigoIBGEDaUF(QStringLiteral("C.")), 0);
  EXPECT_TRUE(SiglaUFConfere(QStringLiteral("EX")));
  EXPECT_FALSE(SiglaUFConfere(QStringLiteral("sp")));
  EXPECT_FALSE(SiglaUFConfere(QStringLiteral("S")));
  EXPECT_FALSE(SiglaUFConfere(QStringLiteral("SP.")));
}

// The seventh digit of 3550308 follows from weights 1 and 2 alternating, with the digits of each
// product added: 3+1+5+0+3+0 = 12, so 8. 2201919, 5203939 and 9999999 do not fit that sum and must
// still be accepted, so a plain digit check would break these rows. A six-digit code is refused.
TEST(Confere, MunicipalityCodes) {
  struct Caso {
    int codigo;
    bool valido;
  } casos[] = {{3550308, true},  {3550307, false}, {4314902, true},  {2201919, true},
               {2201918, false}, {5203939, true},  {5203938, false}, {3500008, false},
               {9999999, true},  {1055001, false}, {355030, false},  {0, false}};
  for (const Caso& c : casos) EXPECT_EQ(CodigoMunicipioConfere(c.codigo), c.valido) << c.codigo;
}

// The answer has three values. 1058 fits modulo 11 (5*2 + 0*3 + 1*4 = 14, remainder 3, digit 8)
// and gives 1. 19, 51 and 60 also fit, yet give 0, while 18, 61 and 9999 do not fit and give -1.
// Callers must not treat the result as a bool, because -1 converts to true.
TEST(Confere, CountryCodes) {
  struct Caso {
    int codigo, resultado;
  } casos[] = {{1058, 1}, {132, 1}, {6653, 1}, {19, 0}, {18, -1}, {51, 0}, {60, 0}, {61, -1}, {9999, -1}};
  for (const Caso& c : casos) EXPECT_EQ(CodigoPaisConfere(c.codigo), c.resultado) << c.codigo;
}

TEST(Confere, Suframa) {
  EXPECT_TRUE(InscricaoSUFRAMAConfere(QStringLiteral("100000002")));
  // Dots are ignored, so the same nine digits pass with or without them, while eight digits are
  // refused.
  EXPECT_TRUE(InscricaoSUFRAMAConfere(QStringLiteral("10.0000.002")));
  EXPECT_FALSE(InscricaoSUFRAMAConfere(QStringLiteral("100000003")));
  EXPECT_FALSE(InscricaoSUFRAMAConfere(QStringLiteral("10000000")));
  // The ninth digit follows the first eight (weights 9 down to 2), whatever its value.
  for (const QString& corpo :
       {QStringLiteral("20000001"), QStringLiteral("21234567"), QStringLiteral("60010203")}) {
    // For 20000001 the sum is 2*9 + 1*2 = 20, the remainder is 9 and the digit is 2, giving
    // 200000012.
    const QString inscricao = corpo + QString::number(dv11(corpo, 2, 9) > 9 ? 0 : dv11(corpo, 2, 9));
    EXPECT_TRUE(InscricaoSUFRAMAConfere(inscricao)) << inscricao.toStdString();
  }
  // The same answer as the document validator, for every last digit.
  for (const QString& corpo :
       {QStringLiteral("10000000"), QStringLiteral("20000001"), QStringLiteral("39123456"),
        QStringLiteral("60010203"), QStringLiteral("98765432")})
    for (int d = 0; d <= 9; ++d) {
      // Trying all ten digits compares refusals as well as acceptances. ErroDocumento answers with
      // a text, and an empty one counts as valid.
      const QString inscricao = corpo + QString::number(d);
      EXPECT_EQ(InscricaoSUFRAMAConfere(inscricao), ErroDocumento(docSuframa, inscricao).isEmpty())
          << inscricao.toStdString();
    }
}

TEST(Confere, ImportAndExportNumbers) {
  // The body has ten digits, so the weights wrap after the eighth from the right. The check digit
  // makes eleven.
  const QString dsiCorpo = QStringLiteral("2") + yy() + QStringLiteral("1234567");
  const QString dsi = dsiCorpo + QString::number(dv11(dsiCorpo, 2, 9));
  // The year lies two ahead and is still accepted, while the row that uses three ahead must fail.
  const QString drawCorpo = yy(2) + QStringLiteral("123456");
  const QString drawback = drawCorpo + QString::number(dv11(drawCorpo, 2, 9));
  QString recopi = QStringLiteral("123456789012345678");
  // The order matters, because the second digit also covers the first. The first sum is 690,
  // remainder 8, digit 3. Every weight then moves up by one, giving 690 + 81 + 3 = 774, remainder
  // 4, digit 7. The full number ends in 37.
  recopi += QString::number(dv11(recopi, 1, 18));
  recopi += QString::number(dv11(recopi, 1, 19));
  // The checks run while the table is being filled, and the loop only compares. Wrong-digit rows
  // add 1 modulo 10, so the digit always differs, even when 9 turns into 0.
  struct Caso {
    const char* nome;
    bool resultado, esperado;
  } casos[] = {
      {"DI", NumeroDIConfere(yy() + QStringLiteral("1234567890")), true},
      {"DI next year", NumeroDIConfere(yy(1) + QStringLiteral("1234567890")), true},
      {"DI two years back", NumeroDIConfere(yy(-2) + QStringLiteral("1234567890")), false},
      {"DI punctuated", NumeroDIConfere(yy() + QStringLiteral("/12345678-9")), false},
      {"DI 11 digits", NumeroDIConfere(yy() + QStringLiteral("123456789")), false},
      {"DSI", NumeroDSIConfere(dsi), true},
      {"DSI punctuated", NumeroDSIConfere(dsi.left(3) + QLatin1Char('/') + dsi.mid(3)), true},
      {"DSI wrong digit", NumeroDSIConfere(dsiCorpo + QString::number((dv11(dsiCorpo, 2, 9) + 1) % 10)),
       false},
      {"DSI first digit 3", NumeroDSIConfere(QStringLiteral("3") + dsi.mid(1)), false},
      {"RE", NumeroREConfere(yy() + QStringLiteral("1234567001")), true},
      {"RE suffix 000", NumeroREConfere(yy() + QStringLiteral("1234567000")), false},
      {"Drawback 9 digits", NumeroDrawbackConfere(drawback), true},
      {"Drawback 11 digits", NumeroDrawbackConfere(QStringLiteral("99") + drawback), true},
      {"Drawback 10 digits", NumeroDrawbackConfere(QStringLiteral("9") + drawback), false},
      {"Drawback year out of range", NumeroDrawbackConfere(yy(3) + drawback.mid(2)), false},
      {"RECOPI", NumeroRECOPIConfere(recopi), true},
      {"RECOPI wrong last digit",
       NumeroRECOPIConfere(recopi.left(19) + QString::number((recopi.right(1).toInt() + 1) % 10)), false},
      {"RECOPI 19 digits", NumeroRECOPIConfere(recopi.left(19)), false},
      {"NVE", CodigoNVEConfere(QStringLiteral("AB1234")), true},
      {"NVE lower case", CodigoNVEConfere(QStringLiteral("ab1234")), true},
      {"NVE digit first", CodigoNVEConfere(QStringLiteral("A11234")), false},
      {"NVE short", CodigoNVEConfere(QStringLiteral("AB123")), false},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.resultado, c.esperado) << c.nome;
}

TEST(Confere, ServiceListModelsAndYearMonth) {
  EXPECT_TRUE(ItemListaServicoConfere(101));
  EXPECT_TRUE(ItemListaServicoConfere(4001));
  EXPECT_TRUE(ItemListaServicoConfere(1724));
  // 714 lies between accepted codes, so a range test alone would not be enough.
  EXPECT_FALSE(ItemListaServicoConfere(714));
  EXPECT_FALSE(ItemListaServicoConfere(1));
  EXPECT_TRUE(ModeloRefConfere(1, 3.10));
  // The answer depends on the version: model 2 is refused at 3.10 and accepted at 4.00.
  EXPECT_FALSE(ModeloRefConfere(2, 3.10));
  EXPECT_TRUE(ModeloRefConfere(2, 4.00));
  EXPECT_FALSE(ModeloRefConfere(4, 4.00));
  EXPECT_TRUE(AnoMesConfere(QStringLiteral("1901")));
  // The text is a two-digit year followed by a month from 01 to 12. Year 00 is valid, month 00 is
  // not.
  EXPECT_TRUE(AnoMesConfere(QStringLiteral("0012")));
  EXPECT_FALSE(AnoMesConfere(QStringLiteral("1913")));
  EXPECT_FALSE(AnoMesConfere(QStringLiteral("1900")));
  EXPECT_FALSE(AnoMesConfere(QStringLiteral("19a1")));
  EXPECT_FALSE(AnoMesConfere(QStringLiteral("190")));
}

TEST(Confere, ValidatorWrappers) {
  EXPECT_TRUE(CNPJCorreto(QStringLiteral("11.222.333/0001-81")));
  EXPECT_FALSE(CNPJCorreto(QStringLiteral("11.222.333/0001-82")));
  // Fourteen zeros satisfy the modulo 11 arithmetic, as do the eleven ones below, so these rows
  // need a rule of their own against repeated digits.
  EXPECT_FALSE(CNPJCorreto(QStringLiteral("00000000000000")));
  EXPECT_TRUE(CPFCorreto(QStringLiteral("123.456.789-09")));
  EXPECT_FALSE(CPFCorreto(QStringLiteral("111.111.111-11")));
  EXPECT_TRUE(CPFouCNPJCorreto(QStringLiteral("12345678909")));
  EXPECT_TRUE(CPFouCNPJCorreto(QStringLiteral("11222333000181")));
  // Twelve digits fit neither the eleven of a CPF nor the fourteen of a CNPJ.
  EXPECT_FALSE(CPFouCNPJCorreto(QStringLiteral("112223330001")));
  EXPECT_TRUE(GTINCorreto(QStringLiteral("7891000315507")));
  EXPECT_FALSE(GTINCorreto(QStringLiteral("7891000315508")));
  EXPECT_TRUE(PrefixoGTINCorreto(QStringLiteral("7891000315507")));
  // The last digit is right here (the weighted sum is 95, so 5), so the refusal comes from the
  // leading digits alone.
  EXPECT_FALSE(PrefixoGTINCorreto(QStringLiteral("0001234567895")));
  EXPECT_TRUE(IECorreta(QStringLiteral("110.042.490.114"), QStringLiteral("SP")));
  EXPECT_FALSE(IECorreta(QStringLiteral("110.042.490.115"), QStringLiteral("SP")));
}

TEST(Confere, TextForXmlFields) {
  // The first argument collapses runs of blanks, the third removes accents and the fourth, on
  // unless given, turns line breaks into ";". A CR LF pair gives a single ";". Breaks are replaced
  // before trimming, so "x\n" ends as "x;". Ł stays because it has no separate accent mark to
  // remove. The control character literal is split because \x would take the following b or c as
  // further hex digits.
  struct Caso {
    const char* nome;
    QString resultado, esperado;
  } casos[] = {
      {"collapse", TratarTextoXML(true, QStringLiteral("A  &  B")), QStringLiteral("A &amp; B")},
      {"no collapse", TratarTextoXML(false, QStringLiteral("A  &  B")), QStringLiteral("A  &amp;  B")},
      {"collapse runs", TratarTextoXML(true, QStringLiteral("a     b")), QStringLiteral("a b")},
      {"accents removed", TratarTextoXML(false, QStringLiteral("Ação"), true), QStringLiteral("Acao")},
      {"accents kept", TratarTextoXML(false, QStringLiteral("Ação"), false), QStringLiteral("Ação")},
      {"escapes", TratarTextoXML(false, QStringLiteral("<a href=\"x\">'</a>")),
       QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&lt;/a&gt;")},
      {"line breaks", TratarTextoXML(false, QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a;b;c;d")},
      {"line breaks kept", TratarTextoXML(false, QStringLiteral("a\nb"), false, false),
       QStringLiteral("a\nb")},
      {"control characters dropped",
       TratarTextoXML(false, QStringLiteral("a\x01"
                                            "b\x1F"
                                            "c")),
       QStringLiteral("abc")},
      {"trimmed", TratarTextoXML(false, QStringLiteral(" \t x  ")), QStringLiteral("x")},
      {"printable ASCII as it stands", TratarTextoXML(true, QStringLiteral("ABC 12-x/y;z"), true),
       QStringLiteral("ABC 12-x/y;z")},
      {"tab inside becomes a blank", TratarTextoXML(true, QStringLiteral("a\tb"), true),
       QStringLiteral("a b")},
      {"break replaced before trimming", TratarTextoXML(false, QStringLiteral("x\n")), QStringLiteral("x;")},
      {"accents removed beyond the code page",
       TratarTextoXML(false, QStringLiteral("Łódź Győr ação 😀"), true), QStringLiteral("Łodz Gyor acao 😀")},
      {"beyond the code page kept", TratarTextoXML(false, QStringLiteral("Łódź € 😀")),
       QStringLiteral("Łódź € 😀")},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.resultado, c.esperado) << c.nome;
}

TEST(Confere, UndoingEscapes) {
  // "&amp;lt;" becomes "<", so the ampersand is undone before the other names and doubly escaped
  // text loses both levels. Hex references work without the final ";", and "&#x80;" is read as the
  // Windows-1252 euro sign. Invalid hex leaves its characters behind. Decimal references other
  // than "&#39;" stay as they are, and so do entities inside CDATA.
  struct Caso {
    QString entrada, esperado;
  } casos[] = {
      {QStringLiteral("&#x41;"), QStringLiteral("A")},
      {QStringLiteral("&#x2013; &#x20AC; &#x00E7;"), QStringLiteral("– € ç")},
      {QStringLiteral("&#x1F600;"), QStringLiteral("😀")},
      {QStringLiteral("&#x80;"), QStringLiteral("€")},
      {QStringLiteral("P&#xE3;o"), QStringLiteral("Pão")},
      {QStringLiteral("&#xZZ;"), QStringLiteral("ZZ")},
      {QStringLiteral("a&#x41"), QStringLiteral("aA")},
      {QStringLiteral("&amp;lt;"), QStringLiteral("<")},
      {QStringLiteral("&quot;x&quot; &#39;y&#39; &gt;"), QStringLiteral("\"x\" 'y' >")},
      {QStringLiteral("&#65; &apos;"), QStringLiteral("&#65; &apos;")},
      {QStringLiteral("<![CDATA[a &amp; b]]>"), QStringLiteral("a &amp; b")},
      {QStringLiteral("  x  "), QStringLiteral("x")},
  };
  for (const Caso& c : casos) EXPECT_EQ(DesfazerEscapeXML(c.entrada), c.esperado) << c.entrada.toStdString();
}

TEST(Confere, NumbersDatesAndLists) {
  EXPECT_EQ(InteiroLarguraFixa(7, 3), QStringLiteral("007"));
  // A number wider than the field loses its leading digits, not its last ones.
  EXPECT_EQ(InteiroLarguraFixa(12345, 3), QStringLiteral("345"));
  EXPECT_EQ(CodigoTresDigitos(true, QStringLiteral(" 7 ")), QStringLiteral("007"));
  EXPECT_EQ(CodigoTresDigitos(true, QStringLiteral("12")), QStringLiteral("012"));
  // Padding applies to shorter numeric texts only. Longer numbers and texts such as "S/N" pass
  // unchanged, and with the flag off the text is just trimmed.
  EXPECT_EQ(CodigoTresDigitos(true, QStringLiteral("1234")), QStringLiteral("1234"));
  EXPECT_EQ(CodigoTresDigitos(true, QStringLiteral("S/N")), QStringLiteral("S/N"));
  EXPECT_EQ(CodigoTresDigitos(false, QStringLiteral(" 7")), QStringLiteral("7"));
  EXPECT_EQ(DataHoraISO(TDateTime::EncodeDateTime(2024, 1, 5, 8, 9, 10)),
            QStringLiteral("2024-01-05T08:09:10"));
  EXPECT_FALSE(EhNumero(QString()));
  EXPECT_TRUE(EhNumero(QStringLiteral("0123")));
  EXPECT_FALSE(EhNumero(QStringLiteral("12.3")));
  EXPECT_EQ(EscolherValor(true, 1, 2), 1);
  EXPECT_EQ(EscolherValor(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
  // An item matches as a prefix of the tag, so "NF" finds "NFe", but the longer "NFe1" does not.
  EXPECT_TRUE(TagNaLista(QStringLiteral("NFe"), QStringLiteral("|NF|")));
  EXPECT_FALSE(TagNaLista(QStringLiteral("NFe"), QStringLiteral("|NFe1|")));
  EXPECT_TRUE(TagNaLista(QStringLiteral("infAdic"), QStringLiteral("||det|infAdic|")));
  EXPECT_FALSE(TagNaLista(QStringLiteral("xinfAdic"), QStringLiteral("|infAdic|")));
  // An item also matches right after a "|" inside the tag, as "|" + item inside "|" + tag.
  EXPECT_TRUE(TagNaLista(QStringLiteral("a|infAdic"), QStringLiteral("|infAdic|")));
  EXPECT_FALSE(TagNaLista(QStringLiteral("a|xinfAdic"), QStringLiteral("|infAdic|")));
  EXPECT_FALSE(TagNaLista(QStringLiteral("NFe"), QString()));
  // A list kept between calls follows a change of its text.
  TListaDeTags lista;
  lista.Definir(QStringLiteral("|obsCont|NFe xmlns|"));
  // The item "NFe xmlns" is a prefix of this text. "/NFe" fails below because matching starts at
  // the slash.
  EXPECT_TRUE(lista.Contem(u"NFe xmlns=\"x\""));
  EXPECT_FALSE(lista.Contem(u"/NFe"));
  lista.Definir(QStringLiteral("|/NFe|"));
  EXPECT_TRUE(lista.Contem(u"/NFe"));
  EXPECT_FALSE(lista.Contem(u"obsCont"));
  EXPECT_EQ(PosicaoDesde(QStringLiteral("b"), QStringLiteral("abcb"), 1), 2);
  // Positions count from 1 and the result is measured from the start of the text, not from the
  // search start. 0 means not found.
  EXPECT_EQ(PosicaoDesde(QStringLiteral("b"), QStringLiteral("abcb"), 3), 4);
  EXPECT_EQ(PosicaoDesde(QStringLiteral("cb"), QStringLiteral("abcb"), 4), 0);
  EXPECT_EQ(PosicaoDesde(QStringLiteral("x"), QStringLiteral("abc"), 1), 0);
}
