// Taxpayer registry messages: the one document of the request, the request against the
// official schema, and the answer's entries with their padded documents.
#include <gtest/gtest.h>

#include "fiscal/dfe/messages/consultacadastro.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "testenv.h"
#include "tests/support/nfe/esquema.h"

// The order is IE, then CNPJ, then CPF: the first one filled in is written and the others are left
// out, even when they are valid.
TEST(ConsCad, SendsTheFirstDocumentGivenOnly) {
  struct Caso {
    const char* ie;
    const char* cnpj;
    const char* cpf;
    const char* esperado;  // the document element written, empty for none
  };
  const Caso casos[] = {
      {"110042490114", "11222333000181", "", "<IE>110042490114</IE>"},
      {"", "11222333000181", "52998224725", "<CNPJ>11222333000181</CNPJ>"},
      {"", "529.982.247-25", "", "<CPF>52998224725</CPF>"},
      {"", "", "52998224725", "<CPF>52998224725</CPF>"},
      {"", "", "", ""},
  };
  for (const Caso& c : casos) {
    TConsCad p;
    p.UF = QStringLiteral("SP");
    p.IE = QString::fromUtf8(c.ie);
    p.CNPJ = QString::fromUtf8(c.cnpj);
    p.CPF = QString::fromUtf8(c.cpf);
    p.Versao = QStringLiteral("2.00");
    const bool ok = p.GerarXML();
    const QString x = p.Gerador.ArquivoFormatoXML;
    const QString esperado = QString::fromUtf8(c.esperado);
    // Compared as a whole string, so the order of the elements, the namespace and the version are
    // fixed too.
    EXPECT_EQ(x,
              QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                             "<xServ>CONS-CAD</xServ><UF>SP</UF>") +
                  esperado + QStringLiteral("</infCons></ConsCad>"));
    // Without a document only the text is checked; the return value and the schema are compared
    // for requests that name a taxpayer.
    if (esperado.isEmpty()) continue;
    EXPECT_TRUE(ok) << p.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QStringList erros = zuntest::errosDeEsquema(
        x.toUtf8(), zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/consCad_v2.00.xsd"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
  }
}

// The last digit is 2 where the valid number used above ends in 1. GerarXML returns false and
// lists an alert but still writes the element as given, so a caller must look at the result and
// not at whether there is text.
TEST(ConsCad, BadCheckDigitsBecomeAnAlert) {
  TConsCad p;
  p.UF = QStringLiteral("SP");
  p.CNPJ = QStringLiteral("11222333000182");
  EXPECT_FALSE(p.GerarXML());
  EXPECT_TRUE(p.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).contains(QStringLiteral("Conteúdo inválido")));
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.contains(QLatin1String("<CNPJ>11222333000182</CNPJ>")));
}

namespace {

// The document comes as a finished element, so an entry can hold either a CNPJ or a CPF. The name
// is put in as it is and must already be escaped for XML, as in "TERCEIRA &amp; CIA". No dBaixa is
// written, which lets the reader's value for a missing date be tested.
QString Entrada(const char* doc, const char* nome) {
  return QStringLiteral("<infCad><IE>110042490114</IE>") + QString::fromUtf8(doc) +
         QStringLiteral(
             "<UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>") +
         QString::fromUtf8(nome) +
         QStringLiteral(
             "</xNome><xFant>Loja</xFant><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE>"
             "<dIniAtiv>2001-02-03</dIniAtiv><dUltSit>2010-11-12</dUltSit><IEAtual>110042490114</IEAtual>"
             "<ender><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
             "<xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>");
}

// The header's own CNPJ has 13 digits, as when a leading zero was lost, so padding is tested
// outside the entries as well.
QString Resposta(const QString& entradas) {
  return QStringLiteral(
             "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>"
             "<verAplic>SP-CAD</verAplic><cStat>111</cStat><xMotivo>Consulta cadastro com uma "
             "ocorrência</xMotivo>"
             "<UF>SP</UF><CNPJ>1222333000181</CNPJ><dhCons>2026-12-16T10:11:12-03:00</dhCons><cUF>35</cUF>") +
         entradas + QStringLiteral("</infCons></retConsCad>");
}

}  // namespace

// The three entries differ in document and name, which shows that order is kept and that values do
// not run from one entry into the next.
TEST(RetConsCad, ReadsEveryEntryInOrder) {
  TRetConsCad r;
  r.Leitor.Arquivo = Resposta(Entrada("<CNPJ>11222333000181</CNPJ>", "PRIMEIRA") +
                              Entrada("<CPF>2998224725</CPF>", "SEGUNDA") +
                              Entrada("<CNPJ>1222333000181</CNPJ>", "TERCEIRA &amp; CIA"));
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.versao, QStringLiteral("2.00"));
  EXPECT_EQ(r.verAplic, QStringLiteral("SP-CAD"));
  EXPECT_EQ(r.cStat, 111);
  EXPECT_EQ(r.UF, QStringLiteral("SP"));
  EXPECT_EQ(r.cUF, 35);
  // The clock time is kept as written; the -03:00 offset does not shift it.
  EXPECT_EQ(r.dhCons.toQDateTime().toString(Qt::ISODate), QStringLiteral("2026-12-16T10:11:12"));
  ASSERT_EQ(r.InfCad.Count(), 3);
  EXPECT_EQ(r.InfCad[0]->xNome, QStringLiteral("PRIMEIRA"));
  EXPECT_EQ(r.InfCad[0]->CNPJ, QStringLiteral("11222333000181"));
  EXPECT_EQ(r.InfCad[1]->xNome, QStringLiteral("SEGUNDA"));
  // Ten digits in the answer, filled with a zero on the left to the 11 of a CPF.
  EXPECT_EQ(r.InfCad[1]->CPF, QStringLiteral("02998224725"));
  EXPECT_EQ(r.InfCad[2]->xNome, QStringLiteral("TERCEIRA & CIA"));
  // A 13-digit CNPJ reads with its leading zero; the answer keeps the last entry's documents.
  EXPECT_EQ(r.InfCad[2]->CNPJ, QStringLiteral("01222333000181"));
  EXPECT_EQ(r.CNPJ, QStringLiteral("01222333000181"));
  // The first entry is checked field by field; the other two differ from it just in name and
  // document.
  const TInfCadCollectionItem& e = *r.InfCad[0];
  EXPECT_EQ(e.IE, QStringLiteral("110042490114"));
  EXPECT_EQ(e.UF, QStringLiteral("SP"));
  EXPECT_EQ(e.cSit, 1);
  EXPECT_EQ(e.indCredNFe, 1);
  EXPECT_EQ(e.indCredCTe, 4);
  EXPECT_EQ(e.xFant, QStringLiteral("Loja"));
  EXPECT_EQ(e.xRegApur, QStringLiteral("NORMAL"));
  EXPECT_EQ(e.CNAE, 4711302);
  EXPECT_EQ(e.dIniAtiv.toQDateTime().date(), QDate(2001, 2, 3));
  EXPECT_EQ(e.dUltSit.toQDateTime().date(), QDate(2010, 11, 12));
  // The element is missing from the entry, and a date that was not sent reads as 0.
  EXPECT_EQ(e.dBaixa.value(), 0.0);
  EXPECT_EQ(e.IEAtual, QStringLiteral("110042490114"));
  EXPECT_EQ(e.xLgr, QStringLiteral("RUA A"));
  EXPECT_EQ(e.nro, QStringLiteral("10"));
  EXPECT_EQ(e.xBairro, QStringLiteral("CENTRO"));
  EXPECT_EQ(e.cMun, 3550308);
  EXPECT_EQ(e.xMun, QStringLiteral("SAO PAULO"));
  // Postal code and CNAE are read as numbers, so a leading zero would have to be put back when
  // they are shown.
  EXPECT_EQ(e.CEP, 1001000);
}

// An answer without infCad still gives one entry with empty fields, so a count of 1 does not mean
// that a taxpayer was found; the status code tells that.
TEST(RetConsCad, NoEntryGivesOneEmptyEntryAndNoRootGivesFalse) {
  TRetConsCad r;
  r.Leitor.Arquivo = Resposta(QString()).replace(QLatin1String("<cStat>111"), QLatin1String("<cStat>259"));
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.cStat, 259);
  ASSERT_EQ(r.InfCad.Count(), 1);
  EXPECT_TRUE(r.InfCad[0]->xNome.isEmpty());
  // With no entry to supply one, the CNPJ comes from the answer's header, padded to 14 digits.
  EXPECT_EQ(r.CNPJ, QStringLiteral("01222333000181"));

  TRetConsCad vazio;
  // The status sits directly under retConsCad, with no infCons and no namespace. LerXML returns
  // false for this, and not even the empty entry is created.
  vazio.Leitor.Arquivo = QStringLiteral("<retConsCad versao=\"2.00\"><cStat>215</cStat></retConsCad>");
  EXPECT_FALSE(vazio.LerXML());
  EXPECT_EQ(vazio.InfCad.Count(), 0);
}
