// NFC-e QR-code text rebuilt in the test from its rule, QR layout choice, and contingency data.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovfusohorario.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// A key of SP (35), emission type at position 35.
QString Chave(QChar tpEmis) {
  // The first literal has 35 digits and the second 9, giving 44. Index 34 is the last digit of the
  // first literal, so Chave('9') changes only that one; the final digit stays 0 and is not
  // recalculated.
  QString k = QStringLiteral("35261212345678000195650010000001231") + QStringLiteral("234567890");
  k = k.left(44);
  k[34] = tpEmis;
  return k;
}

// The addresses differ on purpose in how parameters must be joined: SP layout 2 has no query, SP
// layout 1 already has one, RJ layout 2 ends in "?p=" and RJ layout 1 has none. The consultation
// address exists with and without a version suffix.
const QStringList kTabela{"[NFCe_SP_H]",
                          "URL-QRCode_2.00=https://qr.sp/qrcode",
                          "URL-QRCode_1.00=https://qr.sp/v1?x=1",
                          "URL-ConsultaNFCe_2.00=https://qr.sp/consulta",
                          "URL-ConsultaNFCe=https://qr.sp/c0",
                          "[NFCe_RJ_H]",
                          "URL-QRCode_2.00=https://qr.rj/qr?p=",
                          "URL-QRCode_1.00=https://qr.rj/v1"};

// The identifier is set as "1" for both layouts; layout 2 writes it as it is, while layout 1 is
// expected to pad it to 000001. Passing an empty csc sets up the error case.
void Preparar(TOvNFe& nfe, TfisVersaoQrCode qr, const QString& csc = QStringLiteral("ABCDEF123456")) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().VersaoQRCode = qr;
  c.Geral().SetIdCSC(QStringLiteral("1"));
  c.Geral().SetCSC(csc);
  c.Arquivos().SetPathSchemas(zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
  c.WebServices().SetParams(kTabela);
}

// Upper-case hexadecimal of the UTF-8 bytes; the case matters because whole addresses are compared
// as text.
QString Sha1(const QString& s) {
  return QString::fromLatin1(
      QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

}  // namespace

TEST(QRCodeNFCe, Versao2IgualAoMontadoPelaRegra) {
  TOvNFe nfe;
  Preparar(nfe, veqr200);
  const TDateTime emissao = TDateTime::EncodeDateTime(2026, 12, 7, 10, 20, 30);
  const QString digest = QStringLiteral("abcDEF+/12=");
  struct Caso {
    QChar tpEmis;
    QString esperado;
  };
  const QString normal = Chave('1');
  const QString off = Chave('9');
  // Both cases go through the same call, so the emission digit in the key alone decides whether
  // day, total and digest appear. In the hash input the CSC follows the identifier with no bar
  // between them ("...|1ABCDEF123456"), and it is not shown in the address. The total 12.345
  // becomes 12.35, where half to even would give 12.34; the contingency key below rounds the other
  // way.
  const Caso casos[] = {
      {'1', "https://qr.sp/qrcode?p=" + normal + "|2|2|1|" + Sha1(normal + "|2|2|" + "1" + "ABCDEF123456")},
      // Offline contingency: day, total and the digest's hexadecimal (lower case for SP).
      {'9', "https://qr.sp/qrcode?p=" + off + "|2|2|07|12.35|" +
                QString::fromLatin1(digest.toUtf8().toHex()) + "|1|" +
                Sha1(off + "|2|2|07|12.35|" + QString::fromLatin1(digest.toUtf8().toHex()) + "|1" +
                     "ABCDEF123456")},
  };
  for (const Caso& c : casos) {
    const QString chave = Chave(c.tpEmis);
    EXPECT_EQ(nfe.GetURLQRCode(35, taHomologacao, chave, QString(), emissao, Currency::fromDouble(12.345),
                               Currency::fromDouble(1.0), digest, 4.0),
              c.esperado);
  }
  // An address that already holds "?p=" gets no second one.
  const QString rj =
      nfe.GetURLQRCode(33, taHomologacao, normal, QString(), emissao, Currency(1), Currency(0), digest, 4);
  // The key still begins with 35 while the call passes 33, so the address follows the state
  // argument and not the key. The closing hash is left out of the comparison.
  EXPECT_TRUE(rj.startsWith(QStringLiteral("https://qr.rj/qr?p=") + normal + "|2|2|1|")) << rj;
}

TEST(QRCodeNFCe, Versao1ComDestinatarioECaixaDoHexa) {
  TOvNFe nfe;
  Preparar(nfe, veqr100);
  const TDateTime emissao = TDateTime::EncodeDateTime(2026, 12, 7, 10, 20, 30);
  const QString digest = QStringLiteral("Zm9v");
  // The offset is the time-zone routine's business: taken from it.
  const QString data = QStringLiteral("2026-12-07T10:20:30") + ObterFusoUF(QStringLiteral("SP"), emissao);
  // State 35 expects lower-case hexadecimal and 33 upper-case. The difference shows only in bytes
  // with a letter, such as the hyphen of the date: 2d against 2D.
  for (int cuf : {35, 33}) {
    SCOPED_TRACE(cuf);
    QString hexData = QString::fromLatin1(data.toUtf8().toHex().toUpper());
    QString hexDig = QString::fromLatin1(digest.toUtf8().toHex().toUpper());
    if (cuf == 35) {
      hexData = hexData.toLower();
      hexDig = hexDig.toLower();
    }
    const QString chave = Chave('1');
    // This text is both the query and the start of the hash input, so the address itself is not
    // hashed. Amounts carry two decimals: 10 gives 10.00 and 1.8 gives 1.80.
    const QString entrada = "chNFe=" + chave + "&nVersao=100&tpAmb=2&cDest=12345678909&dhEmi=" + hexData +
                            "&vNF=10.00&vICMS=1.80&digVal=" + hexDig + "&cIdToken=";
    // An address that already has a query is continued with "&"; one without gets "?".
    const QString base =
        cuf == 35 ? QStringLiteral("https://qr.sp/v1?x=1&") : QStringLiteral("https://qr.rj/v1?");
    // The recipient is passed with spaces around it, while the expected text holds it trimmed.
    const QString r = nfe.GetURLQRCode(cuf, taHomologacao, chave, QStringLiteral(" 12345678909 "), emissao,
                                       Currency(10), Currency::fromDouble(1.8), digest, 4.0);
    EXPECT_EQ(r, base + entrada + "000001&cHashQRCode=" + Sha1(entrada + "000001" + "ABCDEF123456"));
  }
  // With no recipient the cDest parameter has to vanish altogether, not stay with an empty value.
  const QString semDest = nfe.GetURLQRCode(33, taHomologacao, Chave('1'), QString(), emissao, Currency(10),
                                           Currency(0), digest, 4.0);
  EXPECT_FALSE(semDest.contains(QStringLiteral("cDest")));
}

TEST(QRCodeNFCe, CSCVazioEErroEConsultaPelaVersao) {
  TOvNFe nfe;
  Preparar(nfe, veqr200, QString());
  EXPECT_THROW(
      nfe.GetURLQRCode(35, taHomologacao, Chave('1'), {}, TDateTime::Now(), Currency(1), Currency(0), "x", 4),
      EOvNFeException);
  // The consultation address needs no CSC. Version 4.0 takes the entry ending in _2.00, and 3.10
  // takes the one without a suffix.
  EXPECT_EQ(nfe.GetURLConsultaNFCe(35, taHomologacao, 4.0), QStringLiteral("https://qr.sp/consulta"));
  EXPECT_EQ(nfe.GetURLConsultaNFCe(35, taHomologacao, 3.10), QStringLiteral("https://qr.sp/c0"));
}

TEST(QRCodeNFCe, AjusteDaVersao) {
  struct Caso {
    TfisVersaoQrCode qr;
    TfisVersaoDF xml;
    TfisVersaoQrCode esperado;
  };
  // XML 2.00 and 3.10 force veqr000 whatever was asked for. XML 4.00 raises veqr000 to veqr100 and
  // leaves the other two layouts as they are.
  const Caso casos[] = {{veqr200, ve310, veqr000},
                        {veqr000, ve400, veqr100},
                        {veqr100, ve400, veqr100},
                        {veqr200, ve400, veqr200},
                        {veqr100, ve200, veqr000}};
  for (const Caso& c : casos) EXPECT_EQ(TOvNFe::AjustarVersaoQRCode(c.qr, c.xml), c.esperado);
}

TEST(Contingencia, DigitoEDados) {
  // Starts at -1 so that the 0 expected next can only have been written by the call. For 35 zeros
  // the sum and the remainder are 0, and the digit is 0, not 11.
  int d = -1;
  EXPECT_TRUE(TOvNFe::DigitoChaveContingencia(QString(35, '0'), d));
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(TOvNFe::DigitoChaveContingencia(QString(34, '1'), d));
  EXPECT_EQ(d, 0);
  // Weights 4,3,2 then 9..2 four times: 35 ones sum 185, 185 mod 11 = 9, digit 2.
  EXPECT_TRUE(TOvNFe::DigitoChaveContingencia(QString(35, '1'), d));
  EXPECT_EQ(d, 2);

  TNFe n;
  n.Ide.tpNF = tnSaida;
  n.Ide.tpEmis = teFSDA;
  n.Ide.dEmi = TDateTime::EncodeDate(2026, 12, 5);
  n.Dest.EnderDest.UF = QStringLiteral("EX");
  n.Dest.CNPJCPF = QStringLiteral("12345678000195");
  n.Total.ICMSTot.vNF = Currency::fromRaw(1234650);  // 123.465: 12346 cents (half to even)
  n.Total.ICMSTot.vICMS = Currency(5);
  const QString ext = TOvNFe::GerarChaveContingencia(n);
  EXPECT_EQ(ext.size(), 36);
  // Reads as 99 for a recipient abroad, 5 for teFSDA, 14 zeros in place of the CNPJ even though
  // one is set, the total in cents over 14 digits, 1 because vICMS is not zero, 2 because vST is
  // zero, and day 05. That makes 2+1+14+14+1+1+2 = 35 digits, and the check digit is the 36th.
  EXPECT_EQ(ext.left(35),
            QStringLiteral("995") + QString(14, '0') + QStringLiteral("00000000012346") + "1205");
  int dv = 0;
  TOvNFe::DigitoChaveContingencia(ext.left(35), dv);
  // The check digit is worked out again from the first 35 digits, which ties the generated key to
  // the function tested above.
  EXPECT_EQ(ext.right(1), QString::number(dv));

  n.Dest.EnderDest.UF = QStringLiteral("RJ");
  n.Dest.EnderDest.cMun = 3304557;
  n.Ide.tpEmis = teNormal;
  n.Total.ICMSTot.vICMS = Currency(0);
  n.Total.ICMSTot.vST = Currency(1);
  // The same note with only the changed fields differing: 33 for RJ, 0 for teNormal, and now the
  // real CNPJ. The two tax flags swap to 2 and 1, as vICMS is zero and vST is not; total and day
  // carry over.
  EXPECT_EQ(TOvNFe::GerarChaveContingencia(n).left(35),
            QStringLiteral("330") + "12345678000195" + "00000000012346" + "2105");
}
