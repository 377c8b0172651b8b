// Document validator: rules and messages of each kind, its properties, and the masks.
#include <gtest/gtest.h>

#include <QStringList>

#include "base/excecoes.h"
#include "fiscal/util/ovgs1.h"
#include "fiscal/util/ovvalidador.h"
#include "tests/support/qt_gtest_print.h"

namespace {

struct Caso {
  TOvValTipoDocto tipo;
  const char* documento;
  // UF for the kinds that depend on one, state registration and CEP in these tables; empty in the
  // rest.
  const char* complemento;
  const char* mensagem;  // "" = valid
};

// Builds a new validator for each case, so no property, message or calculated digit passes from
// one to the next.
void conferir(std::initializer_list<Caso> casos, bool exibeDigito = false) {
  for (const auto& c : casos) {
    TOvValidador v;
    v.setExibeDigitoCorreto(exibeDigito);
    v.setTipoDocto(c.tipo);
    v.setDocumento(QString::fromUtf8(c.documento));
    v.setComplemento(QString::fromUtf8(c.complemento));
    // Must run before the message is read: until then MsgErro only says that Validar was not
    // called.
    const bool valido = v.Validar();
    EXPECT_EQ(v.MsgErro(), QString::fromUtf8(c.mensagem)) << c.documento;
    // An empty expected message has the terminator as its first character. The returned value and
    // the message must agree on whether the document is valid.
    EXPECT_EQ(valido, *c.mensagem == 0) << c.documento;
  }
}

TEST(Validador, PersonAndCompanyNumbers) {
  // For 123456789 the first CPF sum is 210, remainder 1 by 11, so the digit is 0; the second is
  // 255, remainder 2, so the digit is 9. Equal digits throughout have a message of their own, with
  // " !" instead of a period.
  conferir({
      {docCPF, "111.111.111-11", "", "CPF inválido !"},
      {docCPF, "123.456.789-09", "", ""},
      {docCPF, "123.456.789-08", "", "CPF inválido."},
      {docCPF, "1234567890", "", "CPF deve ter 11 dígitos. (Apenas números)"},
      {docCPF, "123.456.789-0A", "", "CPF deve ter 11 dígitos. (Apenas números)"},
      {docCNPJ, "00000000000000", "", "CNPJ inválido."},
      {docCNPJ, "11.222.333/0001-81", "", ""},
      {docCNPJ, "11.222.333/0001-80", "", "CNPJ inválido."},
      {docCNPJ, "11.222.333/0001", "", "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {docCAEPF, "11222333000181", "", ""},
      {docCAEPF, "1122233300018", "", "CAEPF deve ter 14 dígitos. (Apenas números)"},
      {docCAEPF, "11222333000182", "", "CAEPF inválido."},
      {docPIS, "120.5678.901-0", "", ""},
      {docPIS, "12056789013", "", "PIS inválido."},
      {docPIS, "1205678901", "", "PIS deve ter 11 dígitos. (Apenas números)"},
  });
  // With the display on, CPF and CNPJ show both check digits and PIS its only one.
  conferir({{docCPF, "123.456.789-08", "", "CPF inválido... Dígito calculado: 09"},
            {docCNPJ, "11222333000180", "", "CNPJ inválido... Digito calculado: 81"},
            {docPIS, "12056789013", "", "PIS inválido... Dígito calculado: 0"}},
           true);
}

TEST(Validador, EmptyDocument) {
  // The ignored characters are removed before the test for emptiness, so a text of separators and
  // blanks counts as empty. The message carries the name of the document kind.
  conferir({{docCEP, "", "", "CEP não pode ser vazio."},
            {docInscEst, " ./- ", "SP", "Inscrição Estadual não pode ser vazio."},
            {docCNH, "", "", "Carteira Nacional de Habilitação não pode ser vazio."},
            {docPrefixoGTIN, "", "", "Prefixo do Código GTIN não pode ser vazio."}});
  TOvValidador v;
  // Accepts an empty document of any length rule before its digits are looked at; CNPJ would
  // otherwise demand 14.
  v.setPermiteVazio(true);
  v.setTipoDocto(docCNPJ);
  v.setDocumento(QStringLiteral("  "));
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "");
}

TEST(Validador, UfCepAndCodes) {
  // With a UF the CEP must belong to that state; without one it still has to belong to some state,
  // which 78900-000 does not. Blanks inside a number are not among the ignored characters, so the
  // card "4111 1111" and the plate "ABC 123" fail. In the first card the doubled digits add up to
  // 22 and the others to 8; the total of 30 is a multiple of ten.
  conferir({
      {docUF, "sp", "", ""},
      {docUF, "EX", "", ""},
      {docUF, "XX", "", "UF inválido: XX"},
      {docCEP, "01310-100", "SP", ""},
      {docCEP, "01310-100", "RJ", "CEP inválido para RJ !"},
      {docCEP, "01310-100", "", ""},
      {docCEP, "78900-000", "", "CEP inválido !"},
      {docCEP, "00999-999", "SP", "CEP inválido para SP !"},
      {docCEP, "69400000", "AM", ""},
      {docCEP, "69350000", "AM", "CEP inválido para AM !"},
      {docCEP, "01310-100", "ZZ", "UF inválido: ZZ"},
      {docCEP, "1310100", "SP", "CEP deve ter 8 dígitos. (Apenas números)"},
      {docNumCheque, "1234560", "", ""},
      {docNumCheque, "1234561", "", "Número de Cheque inválido."},
      {docNumCheque, "12A", "", "Digite apenas os números do Cheque"},
      {docCartaoCredito, "4111111111111111", "", ""},
      {docCartaoCredito, "4111111111111112", "", "Numero do Cartão Inválido."},
      {docCartaoCredito, "378282246310005", "", ""},  // 15 digits: weighed from the right
      {docCartaoCredito, "378282246310006", "", "Numero do Cartão Inválido."},
      {docCartaoCredito, "30569309025904", "", ""},
      {docCartaoCredito, "4111 1111", "", "Cartão deve ter apenas Números"},
      {docSuframa, "100000012", "", "Número SUFRAMA inválido."},
      {docSuframa, "100000010", "", ""},
      {docSuframa, "10000001", "", "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},
      {docRenavam, "00639884962", "", ""},
      {docRenavam, "00639884963", "", "RENAVAM inválido."},
      {docRenavam, "0063988496", "", "RENAVAM deve ter 11 dígitos. (Apenas números)"},
      {docCNH, "02650306461", "", ""},
      {docCNH, "02650306462", "", "C.N.H. Inválida !!"},
      {docCNH, "11111111111", "", "C.N.H. não deve conter números repetidos !"},
      {docCNH, "0265030646", "", "C.N.H. deve ter 11 dígitos. (Apenas números)"},
      {docPlacaMercosul, "abc-1d23", "", ""},
      {docPlacaMercosul, "AB-1234", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
      {docPlacaMercosul, "ABC 123", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
  });
  // Each kind joins the digit to its message in its own words, "Dígito calculado" or "Dígito
  // correto", and with its own punctuation.
  conferir({{docSuframa, "100000012", "", "Número SUFRAMA inválido. Dígito calculado: 0"},
            {docNumCheque, "1234561", "", "Número de Cheque inválido... Dígito correto: 0"}},
           true);
}

TEST(Validador, GtinAndPrefix) {
  // The digits of 789100031550, weighed 1 and 3 in turn, add up to 73, so the check digit is 7.
  // The prefix kind tests the code first: a wrong check digit gives the GTIN message even when the
  // prefix exists.
  conferir({
      {docGTIN, "7891000315507", "", ""},
      {docGTIN, "96385074", "", ""},
      {docGTIN, "7891000315508", "", "Código GTIN inválido."},
      {docGTIN, "78910003155", "",
       "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
      {docGTIN, "789100031550X", "", "Código GTIN inválido, o código GTIN deve conter somente números."},
      {docPrefixoGTIN, "7891000315507", "", ""},
      {docPrefixoGTIN, "0001234567895", "", "Prefixo do código GTIN inválido!"},
      {docPrefixoGTIN, "96385074", "", ""},
      {docPrefixoGTIN, "7891000315508", "", "Código GTIN inválido."},
      {docPrefixoGTIN, "1410000000006", "", "Prefixo \"141\" do GTIN \"1410000000006\" informado inválido"},
  });
  EXPECT_EQ(ErroPrefixoGTIN(QStringLiteral("0001234567895")),
            QStringLiteral("Prefixo do código GTIN inválido!"));
  // The same number is a valid GTIN by length and check digit; only the prefix test refuses it.
  EXPECT_EQ(ErroGTIN(QStringLiteral("0001234567895")), "");
  // ASSERT ends the test when the lookup fails, instead of going on to the lines that dereference
  // its results.
  ASSERT_NE(GS1FaixaDoPrefixo(789), nullptr);
  // Nome is compared by content, as two equal texts may lie at different addresses.
  EXPECT_STREQ(GS1FaixaDoPrefixo(790)->Nome, "GS1 Brasil");
  EXPECT_TRUE(GS1FaixaDoPrefixo(978)->Restrito);
  // A prefix that belongs to no range gives null, so callers must test the result before using it.
  EXPECT_EQ(GS1FaixaDoPrefixo(140), nullptr);
  EXPECT_EQ(GS1FaixaDoPrefixo(381), nullptr);
}

TEST(Validador, Email) {
  conferir({
      {docEmail, "a@b.com", "", "e-mail não pode conter menos do que 8 caracteres!"},
      {docEmail, "ab@cd.ef", "", ""},
      {docEmail, "ab@.cdef", "", "e-mail inválido!"},
      {docEmail, "ab.@cdef", "", "e-mail inválido!"},
      {docEmail, "ab@cd@ef.g", "", "e-mail inválido!"},
      {docEmail, "abcd.efgh", "", "e-mail inválido!"},
      {docEmail, "a.b@cdefg", "", "e-mail inválido!"},
      {docEmail, "ab@cd..ef", "", "e-mail inválido!"},
      {docEmail, ".ab@cd.ef", "", "e-mail inválido!"},
      {docEmail, "ab@cd.ef.", "", "e-mail inválido!"},
      {docEmail, "joão@cd.ef", "", "e-mail inválido!"},
      {docEmail, "ab c@cd.ef", "", "e-mail inválido!"},
      {docEmail, "ab+c@cd.ef", "", "e-mail inválido!"},
      {docEmail, "Maria.Silva-1@loja.com.br", "", ""},
  });
}

TEST(Validador, WrappersPropertiesAndEvents) {
  // The Erro functions wrap the validator in one call and return its message, empty when the
  // document is valid.
  EXPECT_EQ(ErroCPF(QStringLiteral("111.111.111-11")), QStringLiteral("CPF inválido !"));
  EXPECT_EQ(ErroCPF(QStringLiteral("123.456.789-09")), "");
  EXPECT_EQ(ErroCNPJ(QStringLiteral("11.222.333/0001-81")), "");
  // Twelve digits are too many for a CPF, so the text is judged as a CNPJ and the message speaks
  // of 14 digits.
  EXPECT_EQ(ErroCPFouCNPJ(QStringLiteral("123456789012")),
            QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)"));
  EXPECT_EQ(ErroCPFouCNPJ(QStringLiteral("123.456.789-09")), "");
  EXPECT_EQ(ErroIE(QStringLiteral("110042490114"), QStringLiteral("SP")), "");
  EXPECT_EQ(ErroDocumento(docUF, QStringLiteral("rs")), "");

  TOvValidador v;
  EXPECT_EQ(v.IgnorarChar(), "./-");
  v.setTipoDocto(docCPF);
  v.setDocumento(QStringLiteral(" 123.456.789-09 "));
  EXPECT_EQ(v.MsgErro(), QStringLiteral("Função Validar não foi chamada"));
  // The document without blanks and ignored characters can be read before Validar is called; only
  // the message depends on that call.
  EXPECT_EQ(v.DoctoValidado(), "12345678909");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DigitoCalculado(), "09");
  // The comparison uses the text as it was given, so repeating it keeps the last result.
  v.setDocumento(QStringLiteral(" 123.456.789-09 "));  // same value: nothing changes
  EXPECT_EQ(v.MsgErro(), "");
  EXPECT_EQ(v.DigitoCalculado(), "09");
  v.setDocumento(QStringLiteral("123.456.789-08"));
  // A different document discards the calculated digit at once, so an old result cannot be taken
  // for the new one.
  EXPECT_EQ(v.DigitoCalculado(), "");

  QStringList recebidas;
  // The callback keeps a reference to recebidas and receives the same text that MsgErro returns,
  // once for the failed call below.
  v.setOnMsgErro([&](const QString& m) { recebidas << m; });
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(recebidas, QStringList{QStringLiteral("CPF inválido.")});

  // From here on an invalid document raises an exception carrying the message, and Validar does
  // not return false.
  v.setRaiseExcept(true);
  try {
    v.Validar();
    // Records the failure without leaving the test, unlike FAIL, so the unknown kind below is
    // still checked.
    ADD_FAILURE() << "no error raised";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("CPF inválido."));
  }
  // A value outside the enumeration, forced by the cast, must end in an error and not in silent
  // acceptance.
  v.setTipoDocto(TOvValTipoDocto(99));
  EXPECT_THROW(v.Validar(), EOvException);
}

TEST(Validador, AdjustSizeAndIgnoredCharacters) {
  TOvValidador v;
  v.setTipoDocto(docCPF);
  v.setDocumento(QStringLiteral("1234567890"));  // 01234567890 is valid
  EXPECT_FALSE(v.Validar());
  // The document is not set again: the new property takes effect on the next Validar, which adds
  // the missing zero on the left.
  v.setAjustarTamanho(true);
  EXPECT_TRUE(v.Validar()) << v.MsgErro().toStdString();
  EXPECT_EQ(v.DoctoValidado(), "01234567890");

  v.setAjustarTamanho(false);
  // Replaces the whole set of ignored characters, so the slash and the hyphen stop being removed
  // along with the point that remains.
  v.setIgnorarChar(QStringLiteral("."));
  v.setDocumento(QStringLiteral("123.456.789-09"));
  EXPECT_FALSE(v.Validar());  // "-" no longer removed
  EXPECT_EQ(v.DoctoValidado(), "123456789-09");
}

TEST(Validador, Formatting) {
  TOvValidador v;
  struct F {
    TOvValTipoDocto tipo;
    const char* documento;
    const char* complemento;
    // Formatar gives this text without a call to Validar. It fills in a missing zero on the CEP,
    // puts the plate and "isento" in upper case, and leaves the case of an e-mail alone.
    const char* formatado;
  } const casos[] = {
      {docCPF, "12345678909", "", "123.456.789-09"},
      {docCNPJ, "11222333000181", "", "11.222.333/0001-81"},
      {docInscEst, "110042490114", "SP", "110.042.490.114"},
      {docInscEst, "isento", "SP", "ISENTO"},
      {docCEP, "1310100", "", "01310-100"},
      {docPlacaMercosul, "abc1d23", "", "ABC-1D23"},
      {docCAEPF, "11222333000181", "", "112.223.330/001-81"},
      {docEmail, " Ana@Loja.com ", "", "Ana@Loja.com"},
      {docGTIN, "7891000315507", "", "7891000315507"},
  };
  for (const auto& c : casos) {
    // The validator is shared by the cases, so all three inputs are set each time and none is left
    // over from the previous row.
    v.setTipoDocto(c.tipo);
    v.setDocumento(QString::fromUtf8(c.documento));
    v.setComplemento(QString::fromUtf8(c.complemento));
    EXPECT_EQ(v.Formatar(), QString::fromUtf8(c.formatado)) << c.documento;
  }
}

TEST(Mascaras, Documents) {
  // PreencherMascara fills the asterisks from the right: "123" gets a zero in front and "123456"
  // loses its first two digits. MascararCPF drops the surplus from the other end, so twelve digits
  // lose the last one. A CEP of up to five digits is taken as the first part and gets "-000"; with
  // seven, the zero goes in front. For state registrations the length chooses between the two
  // forms of a UF, as in RO and PE, and an unknown UF leaves the text unmasked.
  struct M {
    QString obtido;
    const char* esperado;
  } const casos[] = {
      {PreencherMascara(QStringLiteral("123"), QStringLiteral("**-**")), "01-23"},
      {PreencherMascara(QStringLiteral(" 123456 "), QStringLiteral("**-**")), "34-56"},
      {MascararCPF(QStringLiteral("1234567890")), "012.345.678-90"},
      {MascararCPF(QStringLiteral("123456789091")), "123.456.789-09"},
      {MascararCNPJ(QStringLiteral("11.222.333/0001-81")), "11.222.333/0001-81"},
      {MascararCAEPF(QStringLiteral("1")), "000.000.000/000-01"},
      {MascararCPFouCNPJ(QString()), ""},
      {MascararCPFouCNPJ(QStringLiteral("11222333000181")), "11.222.333/0001-81"},
      {MascararCPFouCNPJ(QStringLiteral("12345678909")), "123.456.789-09"},
      {MascararPlaca(QStringLiteral(" abc1234 ")), "ABC-1234"},
      {MascararCheque(QStringLiteral("12345")), "001234-5"},
      {MascararPIS(QStringLiteral("12056789010")), "12.05678.901.0"},
      {MascararCEP(QStringLiteral("12345")), "12345-000"},
      {MascararCEP(QStringLiteral("123")), "00123-000"},
      {MascararCEP(QStringLiteral("1310100")), "01310-100"},
      {MascararCEP(QStringLiteral("013101009")), "01310-100"},
      {MascararCEPNumero(1310100), "01310-100"},
      {MascararSuframa(QStringLiteral("10.0000013")), "10.0000013"},
      {MascararIE(QStringLiteral("isento"), QStringLiteral("MG")), "isento"},
      {MascararIE(QStringLiteral("0623079040081"), QStringLiteral("mg")), "062.307.904/0081"},
      {MascararIE(QStringLiteral("P011004243002"), QStringLiteral("SP")), "P-01100424.3/002"},
      {MascararIE(QStringLiteral("18100100000049"), QStringLiteral("PE")), "18.1.001.0000004-9"},
      {MascararIE(QStringLiteral("032141840"), QStringLiteral("PE")), "0321418-40"},
      {MascararIE(QStringLiteral("29010227836"), QStringLiteral("TO")), "29.01.022783-6"},
      {MascararIE(QStringLiteral("1234"), QStringLiteral("XX")), "1234"},
      {ModeloMascaraIEPorUF(QStringLiteral("123456789"), QStringLiteral("ro")), "***.*****-*"},
      {ModeloMascaraIEPorUF(QStringLiteral("12345678901234"), QStringLiteral("RO")), "*************-*"},
      {ModeloMascaraIEPorUF(QStringLiteral("1234567890"), QStringLiteral("RN")), "**.*.***.***-*"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtido, QString::fromUtf8(c.esperado));
}

TEST(Mascaras, Phones) {
  // The number is read from its length once the punctuation is gone. A zero before the area code
  // is dropped, 55 in front becomes "+55", and fewer than eight digits are filled with a zero on
  // the left. Nine digits split as five and four. The 0800 form is kept whole, and a number with
  // only zeros gives an empty text.
  struct F {
    const char* numero;
    // Area code used when the number does not bring its own; without a number it produces nothing
    // by itself.
    const char* ddd;
    const char* esperado;
  } const casos[] = {
      {"08001234567", "", "0800-123-4567"},
      {"(11) 3456-7890", "", "(11)3456-7890"},
      {"011 3456-7890", "", "(11)3456-7890"},
      {"34567890", "11", "(11)3456-7890"},
      {"934567890", "", "93456-7890"},
      {"934567890", "21", "(21)93456-7890"},
      {"11934567890", "", "(11)93456-7890"},
      {"551134567890", "", "+55(11)3456-7890"},
      {"5511934567890", "", "+55(11)93456-7890"},
      {"55011934567890", "", "+55(11)93456-7890"},
      {"3456789", "", "0345-6789"},
      {"000", "", ""},
      {"", "11", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MascararFone(QString::fromUtf8(c.numero), QString::fromUtf8(c.ddd)),
              QString::fromUtf8(c.esperado))
        << c.numero;
}

}  // namespace
