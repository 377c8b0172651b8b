/*
 * Checks the signature template, the Id lookup, the number mask, the municipality files and the
 * SHA-1 digest. Expected templates are assembled locally and compared as exact text, then parsed
 * with libxml2 to prove they are well formed. The municipality test writes its own file to a
 * temporary folder, looks names and codes up in both directions and removes the folder at the end.
 * Digests are compared with the openssl command, so sh and openssl must be available where the
 * tests run.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <QDir>

#include "base/ansi.h"
#include "fiscal/util/ovdfeutil.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

QString modelo(const QString& metodoAssinatura, const QString& metodoResumo, const QString& uri,
               const QString& keyInfo, const QString& atributos = {}) {
  // atributos goes in just before the ">" of the opening tag, so it must bring its own leading
  // blank, as " Id=\"Ass1\"" does. The comparison is exact, so even the blank before "/>" counts.
  return QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + atributos +
         QStringLiteral(
             ">"
             "<SignedInfo>"
             "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
             "<SignatureMethod Algorithm=\"") +
         metodoAssinatura + QStringLiteral("\" />") + QStringLiteral("<Reference URI=\"") + uri +
         QStringLiteral(
             "\">"
             "<Transforms>"
             "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
             "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
             "</Transforms>"
             "<DigestMethod Algorithm=\"") +
         metodoResumo +
         QStringLiteral(
             "\" />"
             "<DigestValue></DigestValue>"
             "</Reference>"
             "</SignedInfo>"
             "<SignatureValue></SignatureValue>"
             "<KeyInfo>") +
         keyInfo + QStringLiteral("</KeyInfo></Signature>");
}

// This is the KeyInfo content expected when the second argument of MontarModeloAssinatura is true.
// With false, KeyInfo stays empty.
const QString kX509 = QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>");

}  // namespace

TEST(DFeUtil, SignatureTemplate) {
  const QString sha1 = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
  const QString d1 = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
  const QString sha256 = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
  const QString d256 = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
  // The Id is passed without "#", and the template adds it to the URI. An empty Id gives an empty
  // URI rather than a lone "#".
  const QString id = QStringLiteral("NFe35240111222333000181550010000001231123456701");
  struct Caso {
    const char* nome;
    QString resultado, esperado;
  } casos[] = {
      {"SHA-1", MontarModeloAssinatura(id, true, {}, dgstSHA1),
       modelo(sha1, d1, QLatin1Char('#') + id, kX509)},
      {"SHA-256", MontarModeloAssinatura(id, true, {}, dgstSHA256),
       modelo(sha256, d256, QLatin1Char('#') + id, kX509)},
      {"SHA-512", MontarModeloAssinatura(id, true, {}, dgstSHA512),
       modelo(QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512"),
              QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512"), QLatin1Char('#') + id, kX509)},
      {"MD5 falls back to SHA-1", MontarModeloAssinatura(id, true, {}, dgstMD5),
       modelo(sha1, d1, QLatin1Char('#') + id, kX509)},
      {"empty Id, no certificate", MontarModeloAssinatura(QString(), false),
       modelo(sha1, d1, QString(), QString())},
      {"extra attributes", MontarModeloAssinatura(id, true, QStringLiteral(" Id=\"Ass1\"")),
       modelo(sha1, d1, QLatin1Char('#') + id, kX509, QStringLiteral(" Id=\"Ass1\""))},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(c.resultado, c.esperado) << c.nome;
    const QByteArray xml = c.resultado.toUtf8();
    // The parser gets the UTF-8 bytes and their length, and XML_PARSE_NONET keeps it off the
    // network. Only well-formedness is checked, since the digest, signature and certificate are
    // still empty.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "modelo.xml", nullptr, XML_PARSE_NONET);
    // A failed parse gives null. EXPECT lets the loop go on, and xmlFreeDoc accepts null.
    EXPECT_NE(doc, nullptr) << c.nome;
    xmlFreeDoc(doc);
  }
}

TEST(DFeUtil, ReferenceId) {
  const QString nfe = QStringLiteral("<NFe><infNFe versao=\"4.00\" Id=\"NFe3524\"><ide/></infNFe></NFe>");
  EXPECT_EQ(LocalizarIdURI(nfe, QStringLiteral("infNFe")), QStringLiteral("NFe3524"));
  // An empty attribute name behaves like the omitted one and looks for Id.
  EXPECT_EQ(LocalizarIdURI(nfe, QStringLiteral("infNFe"), QString()), QStringLiteral("NFe3524"));
  EXPECT_EQ(LocalizarIdURI(nfe, QStringLiteral("infNFe"), QStringLiteral("versao")), QStringLiteral("4.00"));
  EXPECT_EQ(LocalizarIdURI(nfe, QString()), QString());
  EXPECT_EQ(LocalizarIdURI(nfe, QStringLiteral("infEvento")), QString());
  // A missing attribute gives an empty text. Only an Id whose double quotes are missing or not
  // closed throws, as the next two blocks show.
  EXPECT_EQ(LocalizarIdURI(QStringLiteral("<infNFe versao=\"4.00\">"), QStringLiteral("infNFe")), QString());
  try {
    LocalizarIdURI(QStringLiteral("<infNFe Id='NFe1'>"), QStringLiteral("infNFe"));
    // Reached only when nothing was thrown, which would otherwise pass unnoticed.
    ADD_FAILURE();
  } catch (const EOvDFeException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
  }
  try {
    LocalizarIdURI(QStringLiteral("<infNFe Id=\"NFe1"), QStringLiteral("infNFe"));
    ADD_FAILURE();
  } catch (const EOvDFeException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Não encontrei inicio do URI: aspas final"));
  }
}

TEST(DFeUtil, SignedAndNumberMask) {
  // The search ignores case, and an opening tag on its own is enough.
  EXPECT_TRUE(TemAssinatura(QStringLiteral("<NFe><SIGNATURE xmlns=\"x\"/></NFe>")));
  EXPECT_TRUE(TemAssinatura(QStringLiteral("<Signature>")));
  EXPECT_FALSE(TemAssinatura(QStringLiteral("<NFe/>")));
  EXPECT_EQ(MascararNumeroDFe(QStringLiteral("123")), QStringLiteral("000.000.123"));
  EXPECT_EQ(MascararNumeroDFe(QStringLiteral(" 123456789 ")), QStringLiteral("123.456.789"));
  // The mask trims, fills with zeros on the left up to nine digits and keeps the first nine, so
  // the final 0 is lost here.
  EXPECT_EQ(MascararNumeroDFe(QStringLiteral("1234567890")), QStringLiteral("123.456.789"));
  EXPECT_EQ(MascararNumeroDFe(QString()), QStringLiteral("000.000.000"));
}

TEST(DFeUtil, MunicipalityFiles) {
  const QString pasta = zuntest::makeTempDir();
  // Each line holds a seven-digit code, a blank and the name from column 9, in the single-byte
  // code page. The lines end in CR LF, which must not show up in the names returned.
  const QByteArray linhas =
      ConverterParaAnsi(QStringLiteral("3550308 São Paulo\r\n"
                                       "3509502 Campinas\r\n"
                                       "3518800 Guarulhos\r\n"
                                       "3552205 Sorocaba\r\n"
                                       "3552502 São Roque\r\n"));
  // ASSERT stops the test here, since the lookups below would mean nothing without the file. Its
  // name carries the state code, 35 for SP.
  ASSERT_TRUE(zuntest::writeFile(pasta + QStringLiteral("/MunIBGE-UF35.txt"), linhas));
  EXPECT_EQ(MunicipioPeloCodigo(QStringLiteral("SP"), 3509502, pasta), QStringLiteral("Campinas"));
  EXPECT_EQ(MunicipioPeloCodigo(QStringLiteral("SP"), 3550308, pasta + QLatin1Char('/')),
            QStringLiteral("São Paulo"));
  EXPECT_EQ(MunicipioPeloCodigo(QStringLiteral("SP"), 1234567, pasta), QString());
  // There is no file for RJ, and the lookup answers with an empty text instead of throwing.
  EXPECT_EQ(MunicipioPeloCodigo(QStringLiteral("RJ"), 3509502, pasta), QString());
  EXPECT_EQ(CodigoPeloMunicipio(QStringLiteral("CAMPINAS"), QStringLiteral("SP"), pasta), 3509502);
  EXPECT_EQ(CodigoPeloMunicipio(QStringLiteral("são paulo"), QStringLiteral("SP"), pasta), 3550308);
  // Names are compared without regard to case or accents.
  EXPECT_EQ(CodigoPeloMunicipio(QStringLiteral("SAO PAULO"), QStringLiteral("SP"), pasta), 3550308);
  EXPECT_EQ(CodigoPeloMunicipio(QStringLiteral("Sao"), QStringLiteral("SP"), pasta),
            3550308);  // first line that begins so
  EXPECT_EQ(CodigoPeloMunicipio(QStringLiteral("Paulo"), QStringLiteral("SP"), pasta), 0);  // not at column 9
  EXPECT_EQ(
      CodigoPeloMunicipio(QStringLiteral("Campinas"), QStringLiteral("SP"), pasta + QStringLiteral("/falta")),
      0);
  // An empty name would be a prefix of any line, so it has to give 0 explicitly.
  EXPECT_EQ(CodigoPeloMunicipio(QString(), QStringLiteral("SP"), pasta), 0);
  EXPECT_TRUE(PastaMunicipiosPadrao().endsWith(QStringLiteral("/MunIBGE")));
  QDir(pasta).removeRecursively();
}

TEST(DFeUtil, TechnicalResponsibleDigest) {
  const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  const QString chave = QStringLiteral("41180678393592000146558900000006041028190697");
  const QString resumo = ResumoSHA1Base64(csrt, chave);
  // SHA-1 gives 20 bytes: six groups of three make 24 characters, and the last two bytes make
  // three more plus one "=", 28 in all.
  EXPECT_EQ(resumo.size(), 28);
  EXPECT_TRUE(resumo.endsWith(QLatin1Char('=')));
  // The same text goes to openssl through standard input, with the csrt first and the key after
  // it.
  const auto r =
      zuntest::run(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha1 -binary | openssl base64")},
                   60000, (csrt + chave).toLatin1());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // openssl ends its output with a line break, which trimmed() removes before the comparison.
  EXPECT_EQ(resumo, QString::fromLatin1(r.out.trimmed()));
  // The texts are digested in the single-byte code page.
  EXPECT_EQ(ResumoSHA1Base64(QStringLiteral("çã"), QString()).size(), 28);
  // These are the single bytes for ç and ã. In UTF-8 they would be four bytes and the digest would
  // differ. Passing them below as two arguments also shows that the texts are joined with nothing
  // between them.
  const auto r2 =
      zuntest::run(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha1 -binary | openssl base64")},
                   60000, QByteArray("\xE7\xE3"));
  EXPECT_EQ(ResumoSHA1Base64(QStringLiteral("ç"), QStringLiteral("ã")),
            QString::fromLatin1(r2.out.trimmed()));
}
