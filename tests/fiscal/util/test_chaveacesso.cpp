/*
 * Checks the 44-digit access key from both sides: composing it from fields and reading the fields
 * back, with its numeric code, check digit, validation and grouping tested in between. A second
 * check-digit routine, comDigito, serves as reference and also builds keys whose digit is right
 * while another field is wrong. The last test takes real sample notes, validates their keys and
 * rebuilds some of them from the XML header. A short test of the exception family and some digest
 * constants stands beside them.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMap>
#include <QSet>

#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

const QString kCNPJ = QStringLiteral("11222333000181");
const QString kCPF = QStringLiteral("12345678909");

// Appends the check digit, computed by the modulo-11 rule with weights 2..9 from the right.
QString comDigito(const QString& corpo43) {
  // Written apart from CalcularDVChave so that the two can be compared. For the body of
  // chaveValida the weighted sum is 446, 446 % 11 is 6, and the digit is 11 - 6 = 5.
  int soma = 0, peso = 2;
  for (int i = corpo43.size() - 1; i >= 0; --i) {
    soma += corpo43.at(i).digitValue() * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0.
  const int r = soma % 11;
  return corpo43 + QString::number(r < 2 ? 0 : 11 - r);
}

// The arguments are state, date, issuer, series, number, emission type, numeric code and model.
// The code 12345670 is not on the refused list, and being neither 0 nor -1 it is used as given, so
// the key is the same on each call.
QString chaveValida() {
  return ComporChaveDFe(35, TDateTime::EncodeDate(2024, 1, 15), kCNPJ, 1, 123, 1, 12345670, 55);
}

}  // namespace

// Zero padding fills each field to its width: series 1 becomes 001 and number 123 becomes
// 000000123. The readers must return the plain numbers again.
TEST(ChaveAcesso, ComposesFieldsInTheirPositions) {
  const QString chave = chaveValida();
  ASSERT_EQ(chave.size(), 44);
  EXPECT_EQ(chave.left(43), QStringLiteral("3524011122233300018155001000000123112345670"));
  EXPECT_TRUE(ChaveAcessoConfere(chave));
  EXPECT_EQ(UFDaChave(chave), 35);
  EXPECT_EQ(CNPJDaChave(chave), kCNPJ);
  EXPECT_EQ(ModeloDaChave(chave), QStringLiteral("55"));
  EXPECT_EQ(SerieDaChave(chave), 1);
  EXPECT_EQ(TipoEmissaoDaChave(chave), 1);
  EXPECT_EQ(CodigoNumericoDaChave(chave), 12345670);
  EXPECT_EQ(DigitoDaChave(chave), chave.right(1).toInt());
}

TEST(ChaveAcesso, IssuerDocumentIsPaddedOrCut) {
  // A CPF gets three leading zeros; punctuation is dropped; a longer text keeps its first 14 digits.
  const QString cpf = ComporChaveDFe(35, TDateTime::EncodeDate(2024, 1, 15), QStringLiteral("123.456.789-09"),
                                     920, 1, 1, 11112222, 55);
  // The issuer takes the 14 characters from index 6. The 11 digits of the CPF leave room for three
  // zeros.
  EXPECT_EQ(cpf.mid(6, 14), QStringLiteral("000") + kCPF);
  // Here 16 digits are passed and the final "99" is dropped, so the series after it does not
  // shift.
  const QString longo = ComporChaveDFe(35, TDateTime::EncodeDate(2024, 1, 15), kCNPJ + QStringLiteral("99"),
                                       1, 1, 1, 11112222, 55);
  EXPECT_EQ(longo.mid(6, 14), kCNPJ);
}

// The numeric code sits at index 35 to 42. A value below -1 bypasses the drawing and gives
// 00000000, although CodigoDFeAceito refuses 0; callers wanting a drawn code must pass 0 or -1.
TEST(ChaveAcesso, NumericCodeRules) {
  const TDateTime data = TDateTime::EncodeDate(2024, 1, 15);
  // Below -1: eight zeros, not redrawn.
  EXPECT_EQ(ComporChaveDFe(35, data, kCNPJ, 1, 5, 1, -5, 55).mid(35, 8), QStringLiteral("00000000"));
  // 0 and -1 are drawn: never a forbidden code nor the number itself.
  for (int codigo : {0, -1}) {
    // Drawing is random, so one pass proves little; each of the two values is tried 50 times.
    for (int i = 0; i < 50; ++i) {
      const QString chave = ComporChaveDFe(35, data, kCNPJ, 1, 5, 1, codigo, 55);
      EXPECT_TRUE(CodigoDFeAceito(chave.mid(35, 8).toInt(), 5)) << chave.toStdString();
      EXPECT_TRUE(ChaveAcessoConfere(chave));
    }
  }
}

// Refused are eight equal digits, rising runs that may wrap from 9 to 0 (90123456), and the note's
// own number. 1234567 counts as 01234567, a rising run. Falling runs such as 98765432 pass, and
// one digit off the run (12345679) is enough.
TEST(ChaveAcesso, ForbiddenCodes) {
  struct Caso {
    int codigo, numero;
    bool aceito;
  } casos[] = {{0, 1, false},        {11111111, 1, false}, {99999999, 1, false}, {12345678, 1, false},
               {23456789, 1, false}, {90123456, 1, false}, {1234567, 1, false},  {777, 777, false},
               {778, 777, true},     {12345679, 1, true},  {98765432, 1, true}};
  for (const Caso& c : casos) EXPECT_EQ(CodigoDFeAceito(c.codigo, c.numero), c.aceito) << c.codigo;
}

// With about 100 million possible codes, 2000 draws should repeat almost never, so over 1990
// distinct values leaves ample room for chance and still catches a generator stuck in a small
// range.
TEST(ChaveAcesso, DrawnCodesAreAcceptableAndSpread) {
  QSet<int> vistos;
  for (int i = 0; i < 2000; ++i) {
    const int codigo = SortearCodigoDFe(42);
    ASSERT_TRUE(CodigoDFeAceito(codigo, 42));
    ASSERT_GE(codigo, 0);
    ASSERT_LE(codigo, 99999998);
    vistos.insert(codigo);
  }
  EXPECT_GT(vistos.size(), 1990);
}

TEST(ChaveAcesso, CheckDigitAgainstReference) {
  // Bodies whose weighted sums leave every remainder, 0 and 1 (digit 0) included.
  QSet<int> digitos;
  // The prefix has 29 digits, the counter adds 6 and the code 8, which makes 43. The counter's
  // last digit falls on the emission type: n = 7 gives number 000010000 and type 7.
  for (int n = 0; n < 200; ++n) {
    const QString corpo = QStringLiteral("35240111222333000181550010000") + QString::number(100000 + n) +
                          QStringLiteral("12345670").left(8);
    const QString corpo43 = corpo.left(43);
    // Starts at -1, which is no digit, so a call that leaves the output unset would show up.
    int digito = -1;
    ASSERT_TRUE(CalcularDVChave(digito, corpo43));
    EXPECT_EQ(QString::number(digito), comDigito(corpo43).right(1));
    digitos.insert(digito);
  }
  EXPECT_TRUE(digitos.contains(0));
  int digito = -1;
  // Too short an input returns false and sets the digit to 0. As 0 is also a real check digit, the
  // caller has to test the return value.
  EXPECT_FALSE(CalcularDVChave(digito, QStringLiteral("123")));
  EXPECT_EQ(digito, 0);
  // More than 43 digits: the digit of the first 43, but false.
  const QString chave = chaveValida();
  EXPECT_FALSE(CalcularDVChave(digito, chave));
  EXPECT_EQ(digito, chave.right(1).toInt());
}

TEST(ChaveAcesso, Validation) {
  const QString ok = chaveValida();
  QString trocado = ok;
  // Adding 1 modulo 10 keeps the character a digit, so what fails is the check and not the format.
  // Index 10 lies in the CNPJ: 2 becomes 3 and the weighted sum goes from 446 to 448.
  trocado[10] = QChar(u'0' + (ok.at(10).digitValue() + 1) % 10);
  QString ultimo = ok;
  ultimo[43] = QChar(u'0' + (ok.at(43).digitValue() + 1) % 10);
  const QString corpo = ok.left(43);
  // The altered bodies get a fresh digit from comDigito, so a refusal can only come from the
  // changed field. In the series cases the five digits after the CPF are model and series, and
  // mid(25) resumes at the note number.
  struct Caso {
    const char* nome;
    QString chave;
    bool valida;
  } casos[] = {
      {"valid", ok, true},
      {"with punctuation", ChaveEmGrupos(ok).replace(QLatin1Char(' '), QLatin1Char('.')), true},
      {"flipped digit", trocado, false},
      {"wrong check digit", ultimo, false},
      {"43 digits", corpo, false},
      {"45 digits", ok + QLatin1Char('0'), false},
      {"state 90", comDigito(QStringLiteral("90") + corpo.mid(2)), true},
      {"state 91", comDigito(QStringLiteral("91") + corpo.mid(2)), true},
      {"state 10", comDigito(QStringLiteral("10") + corpo.mid(2)), false},
      {"month 13", comDigito(corpo.left(4) + QStringLiteral("13") + corpo.mid(6)), false},
      {"month 00", comDigito(corpo.left(4) + QStringLiteral("00") + corpo.mid(6)), false},
      {"invalid CNPJ", comDigito(corpo.left(6) + QStringLiteral("11222333000182") + corpo.mid(20)), false},
      // Series 920 to 969: positions 10-20 hold a CPF, positions 7-9 are free.
      {"series 920 with CPF",
       comDigito(corpo.left(6) + QStringLiteral("123") + kCPF + QStringLiteral("55920") + corpo.mid(25)),
       true},
      {"series 919 with CPF",
       comDigito(corpo.left(6) + QStringLiteral("123") + kCPF + QStringLiteral("55919") + corpo.mid(25)),
       false},
      {"series 969 with CPF",
       comDigito(corpo.left(6) + QStringLiteral("000") + kCPF + QStringLiteral("55969") + corpo.mid(25)),
       true},
      {"series 970 with CPF",
       comDigito(corpo.left(6) + QStringLiteral("000") + kCPF + QStringLiteral("55970") + corpo.mid(25)),
       false},
  };
  for (const Caso& c : casos) EXPECT_EQ(ChaveAcessoConfere(c.chave), c.valida) << c.nome;
  // The model reader gives an empty text for an invalid key, unlike the series reader, which still
  // reads its positions.
  EXPECT_EQ(ModeloDaChave(trocado), QString());
}

// Model 59 divides the tail differently: after 59 come a 9-digit series (900123456), a 6-digit
// number (000001) and a 6-digit code (654321). It has no emission type, hence the 0.
TEST(ChaveAcesso, Model59Readers) {
  const QString chave = comDigito(QStringLiteral("3519011122233300018159900123456000001654321"));
  ASSERT_TRUE(ChaveAcessoConfere(chave));
  EXPECT_EQ(ModeloDaChave(chave), QStringLiteral("59"));
  EXPECT_EQ(SerieDaChave(chave), 900123456);
  EXPECT_EQ(CodigoNumericoDaChave(chave), 654321);
  EXPECT_EQ(TipoEmissaoDaChave(chave), 0);
  // Not a valid key: the NF-e positions are read.
  QString invalida = chave;
  // Only the check digit is changed, so the 59 is still in place, but the layout of model 59 is
  // used for valid keys only. Series then reads three digits, 900.
  invalida[43] = QChar(u'0' + (chave.at(43).digitValue() + 1) % 10);
  EXPECT_EQ(SerieDaChave(invalida), 900);
  EXPECT_EQ(UFDaChave(QStringLiteral("xx")), 0);
  EXPECT_EQ(SerieDaChave(QString()), 0);
  // No digit is reported as -1, because 0 would be a possible check digit.
  EXPECT_EQ(DigitoDaChave(QString()), -1);
}

// 44 digits make 11 groups of four with no trailing space. A 45th digit forms a group of its own,
// and characters that are not digits are dropped before grouping, so "12-34 5" becomes "1234 5".
TEST(ChaveAcesso, Groups) {
  const QString chave = chaveValida();
  const QString grupos = ChaveEmGrupos(chave);
  EXPECT_EQ(grupos.split(QLatin1Char(' ')).size(), 11);
  EXPECT_EQ(grupos.left(9), chave.left(4) + QLatin1Char(' ') + chave.mid(4, 4));
  EXPECT_FALSE(grupos.endsWith(QLatin1Char(' ')));
  EXPECT_EQ(ChaveEmGrupos(chave + QLatin1Char('7')).right(2), QStringLiteral(" 7"));
  EXPECT_EQ(ChaveEmGrupos(QStringLiteral("12-34 5")), QStringLiteral("1234 5"));
  EXPECT_EQ(ChaveEmGrupos(QString()), QString());
}

// Catching by base class is the check itself: an exception outside the family would miss the
// handler and fail the test. what() gives UTF-8, in which "á" is the two bytes C3 A1.
TEST(DFeException, FamilyAndMessages) {
  try {
    throw EOvNFeException(QStringLiteral("Componente inválido"));
  } catch (const EOvDFeException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Componente inválido"));
    EXPECT_STREQ(e.what(), "Componente inv\xC3\xA1lido");
  }
  try {
    throw EOvDFeExceptionNoPrivateKey(QStringLiteral("sem chave"));
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("sem chave"));
  }
  EXPECT_EQ(EOvDFeException::CreateDef(QStringLiteral("texto")).Message(), QStringLiteral("texto"));
  // The numeric values are fixed here, so inserting or reordering enumerators breaks the test.
  EXPECT_EQ(int(dgstMD2), 0);
  EXPECT_EQ(int(dgstSHA1), 5);
  EXPECT_EQ(int(dgstSHA512), 7);
}

namespace {

// The issued notes among the samples, by the access key in their infNFe Id.
QMap<QString, QString> notasDasAmostras() {
  QMap<QString, QString> notas;
  for (const char* pasta : {"/nfe-samples/nfe", "/nfe-samples/nfce"}) {
    // Reads only the files directly in the folder, not those in subfolders.
    QDirIterator it(zuntest::fixturesDir() + QLatin1String(pasta), {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext()) {
      const QString xml = QString::fromUtf8(zuntest::readFile(it.next()));
      const QString id = LocalizarIdURI(xml, QStringLiteral("infNFe"));
      // Files without such an Id are skipped. The key is stored without its "NFe" prefix, and if
      // two files share a key the one read last stays.
      if (id.startsWith(QLatin1String("NFe"))) notas.insert(id.mid(3), xml);
    }
  }
  return notas;
}

}  // namespace

TEST(ChaveAcesso, RealNotes) {
  // Notes of several states, models 55 and 65. Every key checks; where the sample's header was
  // left as issued, the key is also rebuilt from its fields.
  struct Amostra {
    const char* chave;
    bool cabecalhoOriginal;
  } amostras[] = {
      {"35180834128745000152550010000474281920007498", true},
      {"43180906929383000163550010000000261000010301", true},
      {"53210424906836000118550010000006651000006663", true},
      {"41180526972743000117650010001220251914636324", true},
      {"26180875335849000115550010000016871192213331", false},
      {"41170706117473000150550010000463202612756525", false},
      {"15231207933914000154550010006643501427015088", false},
      {"42200310845180000166550010000016291182910232", false},
  };
  const QMap<QString, QString> notas = notasDasAmostras();
  for (const Amostra& a : amostras) {
    const QString chave = QLatin1String(a.chave);
    const char* nome = a.chave;
    // A missing sample ends the whole test, since the remaining checks would run on an empty text.
    ASSERT_TRUE(notas.contains(chave)) << nome;
    const QString xml = notas.value(chave);
    EXPECT_TRUE(TemAssinatura(xml)) << nome;
    EXPECT_TRUE(ChaveAcessoConfere(chave)) << nome;
    if (!a.cabecalhoOriginal) continue;
    const QString ide = ExtrairConteudoTag(xml, QStringLiteral("ide"));
    const QString emitente = ExtrairConteudoTag(xml, QStringLiteral("emit"));
    const auto campo = [&](const QString& grupo, const char* tag) {
      return ExtrairConteudoTag(grupo, QLatin1String(tag)).trimmed();
    };
    // Some layouts have dhEmi with time and offset, others just dEmi. Both begin with yyyy-MM-dd,
    // so the first ten characters are enough, and no zone conversion can push the note into
    // another month.
    QString emissao = campo(ide, "dhEmi");
    if (emissao.isEmpty()) emissao = campo(ide, "dEmi");
    const QDate data = QDate::fromString(emissao.left(10), Qt::ISODate);
    ASSERT_TRUE(data.isValid()) << nome;
    // An issuer without a CNPJ is identified by its CPF, which ComporChaveDFe pads to 14 digits.
    QString documento = campo(emitente, "CNPJ");
    if (documento.isEmpty()) documento = campo(emitente, "CPF");
    // toInt drops leading zeros and composing must restore them: the code 00001030 is passed as
    // 1030. A sample with code 0 could not be rebuilt this way, because 0 asks for a drawn code.
    EXPECT_EQ(
        ComporChaveDFe(campo(ide, "cUF").toInt(), TDateTime::fromQDate(data), documento,
                       campo(ide, "serie").toInt(), campo(ide, "nNF").toInt(), campo(ide, "tpEmis").toInt(),
                       campo(ide, "cNF").toInt(), campo(ide, "mod").toInt()),
        chave)
        << nome;
    EXPECT_EQ(DigitoDaChave(chave), campo(ide, "cDV").toInt()) << nome;
    EXPECT_EQ(ModeloDaChave(chave), campo(ide, "mod")) << nome;
  }
}
