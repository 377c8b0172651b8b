// State registrations of the 27 UFs: valid samples, altered digits, patterns and lengths.
#include <gtest/gtest.h>

#include "fiscal/util/ovvalidador.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Both fields point at string literals, so the table owns nothing. The registration keeps the
// punctuation it is usually written with, which makes the samples exercise the removal of
// separators too.
struct Amostra {
  const char* uf;
  const char* ie;
};

// One valid registration of every rule (each form of the UFs with two forms).
const Amostra kValidas[] = {
    {"AC", "0100482300112"},   {"AL", "240000048"},        {"AP", "030123459"},      {"AP", "030170011"},
    {"AP", "030190231"},       {"AM", "999999990"},        {"BA", "100000306"},      {"BA", "12345663"},
    {"CE", "060000015"},       {"DF", "0730000100109"},    {"ES", "999999990"},      {"GO", "109876547"},
    {"GO", "101031051"},       {"MA", "120000385"},        {"MT", "00130000019"},    {"MT", "130000019"},
    {"MS", "283115947"},       {"MG", "062.307.904/0081"}, {"PA", "159999995"},      {"PB", "160040175"},
    {"PR", "1234567850"},      {"PE", "032141840"},        {"PE", "18100100000049"}, {"PI", "193016567"},
    {"RJ", "99.999.99-3"},     {"RN", "200400401"},        {"RN", "2000400400"},     {"RS", "2243658792"},
    {"RO", "101625213"},       {"RO", "00000000625213"},   {"RR", "240066281"},      {"SC", "251040852"},
    {"SP", "110.042.490.114"}, {"SP", "P-01100424.3/002"}, {"SE", "271234563"},      {"TO", "29010227836"},
    {"TO", "290102278"},
};

// ErroIE answers with the error text, so an empty string is the sign of acceptance. The samples go
// in exactly as written, dots, hyphens and slashes included.
TEST(InscricaoEstadual, ValidSamplesOfEveryUF) {
  for (const auto& a : kValidas)
    EXPECT_EQ(ErroIE(QString::fromLatin1(a.ie), QString::fromLatin1(a.uf)), "") << a.uf << " " << a.ie;
}

// Turns each valid sample into one with a single wrong check digit, without touching its length or
// its leading digits.
TEST(InscricaoEstadual, AlteredLastDigitIsRefused) {
  for (const auto& a : kValidas) {
    // Separators must go before the index is taken. In "P-01100424.3/002" index 9 would be the 4
    // before the dot, while in "P011004243002" it is the 3, the check digit.
    QString ie = QString::fromLatin1(a.ie).remove(u'.').remove(u'-').remove(u'/');
    // The last character is a check digit everywhere but the SP producer form (P...).
    const qsizetype i = ie.startsWith(u'P') ? 9 : ie.size() - 1;
    // Adds one modulo ten, so the digit always changes and stays a digit: 4 becomes 5 and 9 wraps
    // to 0.
    ie[i] = QChar(u'0' + (ie.at(i).unicode() - '0' + 1) % 10);
    const QString uf = QString::fromLatin1(a.uf);
    // The whole text is compared because a refusal for length or for a leading digit would also be
    // an error. Only this ending shows that the check digit rule was reached.
    EXPECT_EQ(ErroIE(ie, uf), QStringLiteral("Insc.Estadual inválida para ") + uf +
                                  QStringLiteral(" Dígito verificador inválido."))
        << a.uf << " " << ie.toStdString();
  }
}

// Pins the exact texts and, through them, the order of the tests. An exempt registration passes
// even with a blank or unknown UF, and a stray letter is reported before a wrong length. A leading
// P gets past the character test in every UF and is then refused by the length (MG) or the first
// digit (AC).
TEST(InscricaoEstadual, Messages) {
  struct Caso {
    const char* uf;
    const char* ie;
    // Complete expected text, where "" means accepted. The trailing blank after a list of allowed
    // digits, as in "deveria ser 1,7,8,9 ", belongs to the message.
    const char* mensagem;
  } const casos[] = {
      {"SP", "110042490115", "Insc.Estadual inválida para SP Dígito verificador inválido."},
      {"SP", "11004249011",
       "Insc.Estadual inválida para SP Tamanho inválido: Esperado 12 caracteres, mas foram digitados somente "
       "11 "
       "caracteres."},
      {"AC", "021234567", "Insc.Estadual inválida para AC Dígito 2 deveria ser 1 "},
      {"RJ", "29999993", "Insc.Estadual inválida para RJ Dígito 1 deveria ser 1,7,8,9 "},
      {"RS", "5243658792", "Insc.Estadual inválida para RS Dígito 1 deveria ser 0-4 "},
      {"AC", "P12345678", "Insc.Estadual inválida para AC Dígito 1 deveria ser 0 "},
      {"MG", "P12345678",
       "Insc.Estadual inválida para MG Tamanho inválido: Esperado 13 caracteres, mas foram "
       "digitados somente 9 caracteres."},
      {"EX", "123",
       "Insc.Estadual inválida para EX Tamanho inválido: Esperado 0 caracteres, mas foram digitados "
       "somente 3 caracteres."},
      {"SP", "12A45", "Caracteres inválidos na Inscrição Estadual"},
      {"SP", "1P345", "Caracteres inválidos na Inscrição Estadual"},
      {"", "110042490114", "Informe a UF no campo Complemento"},
      {"XX", "110042490114", "UF inválido: XX"},
      {"", "isento", ""},
      {"XX", " Isento ", ""},
      {"sp", "110042490114", ""},
      {"GO", "101031050", "Insc.Estadual inválida para GO Dígito verificador inválido."},
  };
  // The expected texts hold accented letters, so they are decoded as UTF-8; read as Latin-1, each
  // accent would become two characters and no message would match.
  for (const auto& c : casos)
    EXPECT_EQ(ErroIE(QString::fromUtf8(c.ie), QString::fromUtf8(c.uf)), QString::fromUtf8(c.mensagem))
        << c.uf << " " << c.ie;
}

// One validator serves all the steps, so a property set early stays in force until it is changed.
TEST(InscricaoEstadual, ValidatorPropertiesApply) {
  TOvValidador v;
  v.setTipoDocto(docInscEst);
  v.setComplemento(QStringLiteral("SP"));
  // Eleven digits, one short of the twelve of SP. Without the size adjustment this same text
  // yields the length message checked in the Messages test.
  v.setDocumento(QStringLiteral("11004249011"));
  v.setAjustarTamanho(true);
  EXPECT_FALSE(v.Validar());  // padded to 011004249011 and checked
  EXPECT_EQ(v.DoctoValidado(), "011004249011");
  EXPECT_EQ(v.MsgErro(), QStringLiteral("Insc.Estadual inválida para SP Dígito verificador inválido."));

  v.setExibeDigitoCorreto(true);
  // The valid number ends in 4. It already has twelve digits, so the adjustment that is still on
  // leaves it alone.
  v.setDocumento(QStringLiteral("110042490115"));
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(),
            QStringLiteral("Insc.Estadual inválida para SP Dígito verificador inválido... Calculado: 4"));
  // The property holds the bare digit, without the words that surround it in the message.
  EXPECT_EQ(v.DigitoCalculado(), "4");

  // MG: the first check digit is 8 (52 mod 10 = 2, 10 - 2).
  v.setComplemento(QStringLiteral("MG"));
  // Changes the first of the two final digits from 8 to 9, and the message names that digit alone.
  v.setDocumento(QStringLiteral("062.307.904/0091"));
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(),
            QStringLiteral("Insc.Estadual inválida para MG Dígito verificador inválido... Calculado: 8"));

  // BA: a 7-digit registration is padded to 9 before the rule runs.
  v.setAjustarTamanho(false);
  // The size adjustment was just switched off, so the zeros that appear below come from the BA
  // rule itself.
  v.setComplemento(QStringLiteral("BA"));
  v.setDocumento(QStringLiteral("1234567"));
  v.Validar();
  EXPECT_EQ(v.DoctoValidado(), "001234567");
  // Only the beginning is compared, because the display of the calculated digit is still on and
  // adds its own ending.
  EXPECT_TRUE(v.MsgErro().startsWith(QStringLiteral("Insc.Estadual inválida para BA Dígito verificador")));
}

}  // namespace
