/*
 * Pins the exact XML text, return values and alerts that TSignature and TProcNFe give. Apart from
 * the copy test, each case fills properties or writes small XML files, calls GerarXML, then reads
 * the result from Gerador.ArquivoFormatoXML and the problems from Gerador.ListaDeAlertas. For
 * TProcNFe the cases follow the note and its protocol from their different sources: ready texts,
 * plain properties, a receipt file or a situation file. GerarXML also writes back into the object
 * (chNFe, nProt, XML_prot), so the order of steps on one object matters.
 */
#include <gtest/gtest.h>

#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovfusohorario.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

// The key in the Id reads 35, 2403, the CNPJ, 55, 001, 000001234, 1, 12345670 and check digit 6.
// The XML declaration is part of the text because EnvelopeDosTextos checks where it ends up.
const QString kNFe = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe versao=\"4.00\" Id=\"NFe35240311222333000181550010000012341123456706\"><ide/></infNFe></NFe>");
// Has no chNFe: a protocol given as text is wrapped as it stands, without being matched to the
// note.
const QString kProt =
    QStringLiteral("<protNFe versao=\"4.00\"><infProt><nProt>135</nProt></infProt></protNFe>");

TEST(Signature, BlocoVazioEPreenchido) {
  TSignature s;
  EXPECT_TRUE(s.GerarXML());
  // Empty values are still written as open and close tags, and the empty URI as an attribute, so
  // the block keeps its full structure before anything is filled in.
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML,
            QStringLiteral(
                "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                "<Reference URI=\"\"><Transforms>"
                "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
                "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>"));
  s.URI = QStringLiteral("#NFe1");
  // A value over the maximum length makes GerarXML return false, yet the text is written whole and
  // not cut. A caller must look at the result, not at whether XML came out.
  s.X509Certificate = QString(1000, QLatin1Char('Q'));
  EXPECT_FALSE(s.GerarXML());
  EXPECT_TRUE(s.Gerador.ArquivoFormatoXML.contains(QString(1000, QLatin1Char('Q'))));
  EXPECT_TRUE(
      s.Gerador.ListaDeAlertas.value(0).contains(QStringLiteral("Tamanho maior que o máximo permitido")));
  s.X509Certificate = QStringLiteral("Y2VydA==");
  EXPECT_TRUE(s.GerarXML());  // the alerts of an earlier run do not stay
}

TEST(Signature, IdentacaoAlinhaOsElementosVazios) {
  TSignature s;
  s.Gerador.Opcoes.IdentarXML = true;
  s.GerarXML();
  const QStringList linhas = s.Gerador.ArquivoFormatoXML.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // Gives the column of the first line that starts with the prefix, or -1 when there is none.
  // Document order matters: "<Signature" would also match "<SignatureMethod", but the root element
  // comes first.
  auto recuo = [&](const char* inicio) {
    for (const QString& l : linhas)
      if (l.trimmed().startsWith(QLatin1String(inicio))) return int(l.indexOf(QLatin1Char('<')));
    return -1;
  };
  EXPECT_EQ(recuo("<Signature"), 0);
  EXPECT_EQ(recuo("<SignedInfo"), 3);
  // These are compared with each other and not with a fixed column, so the test holds the siblings
  // in line without fixing the depth of the third level.
  EXPECT_EQ(recuo("<SignatureMethod"), recuo("<CanonicalizationMethod"));
  EXPECT_EQ(recuo("<Reference"), recuo("<CanonicalizationMethod"));
  EXPECT_EQ(recuo("</Reference"), recuo("<Reference"));
  EXPECT_EQ(recuo("</SignedInfo"), 3);
  EXPECT_EQ(recuo("</Signature"), 0);
}

// With both texts given, the note's XML declaration moves to the front of the whole document and
// must not remain inside nfeProc, where it would make the XML malformed. The protocol follows the
// note unchanged.
TEST(ProcNFe, EnvelopeDosTextos) {
  TProcNFe p;
  p.Versao = QStringLiteral("4.00");
  p.XML_NFe = kNFe;
  p.XML_prot = kProt;
  ASSERT_TRUE(p.GerarXML());
  EXPECT_EQ(
      p.Gerador.ArquivoFormatoXML,
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
          "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
          "<infNFe versao=\"4.00\" "
          "Id=\"NFe35240311222333000181550010000012341123456706\"><ide/></infNFe></NFe>") +
          kProt + QStringLiteral("</nfeProc>"));
}

// A note without any protocol source is not an error: GerarXML returns true and leaves the earlier
// output in place. True alone therefore does not prove that an envelope was built.
TEST(ProcNFe, SoUmDosTextosNaoMontaNada) {
  TProcNFe p;
  p.Gerador.ArquivoFormatoXML = QStringLiteral("anterior");
  p.XML_NFe = kNFe;
  EXPECT_TRUE(p.GerarXML());
  EXPECT_EQ(p.Gerador.ArquivoFormatoXML, QStringLiteral("anterior"));
}

// With no protocol text or response file, the protocol is composed from the properties, while
// chNFe is taken from the Id of the note file. The protocol's own Id is "ID" plus nProt, and
// taHomologacao comes out as tpAmb 2.
TEST(ProcNFe, ProtocoloDasPropriedades) {
  zuntest::FusoFixo fuso;
  const QString dir = zuntest::makeTempDir();
  zuntest::writeFile(dir + QStringLiteral("/n.xml"), kNFe.toUtf8());
  TProcNFe p;
  p.PathNFe = dir + QStringLiteral("/n.xml");
  p.Versao = QStringLiteral("4.00");
  p.tpAmb = taHomologacao;
  p.verAplic = QStringLiteral("SVRS20240101");
  p.nProt = QStringLiteral("135240000000001");
  p.dhRecbto = zuntest::momentoFixture();
  p.cStat = 100;
  p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
  EXPECT_EQ(p.chNFe, QStringLiteral("35240311222333000181550010000012341123456706"));
  EXPECT_EQ(
      p.XML_prot,
      QStringLiteral(
          "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb>"
          "<verAplic>SVRS20240101</verAplic><chNFe>35240311222333000181550010000012341123456706</chNFe>"
          "<dhRecbto>2024-03-15T10:30:00-03:00</dhRecbto><nProt>135240000000001</nProt><digVal></digVal>"
          "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg></xMsg>"
          "</infProt></protNFe>"));
  // The first run left its protocol in XML_prot, and a filled text is used as it stands. Without
  // clearing it, the second run would show the 4.00 protocol again instead of composing one for
  // 2.00, whose dhRecbto carries no zone offset.
  p.XML_NFe.clear();
  p.XML_prot.clear();
  p.Versao = QStringLiteral("2.00");
  ASSERT_TRUE(p.GerarXML());
  EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("<dhRecbto>2024-03-15T10:30:00</dhRecbto>")));
}

// The state that sets the offset comes from verAplic when that names one, otherwise from the key.
// With the same AM key, "SP_NFE" gives -02:00 and "MT_NFE" -03:00, while "SVAN201901" names no
// state and falls back to AM.
TEST(ProcNFe, FusoDoEstadoPeloAplicativoOuPelaChave) {
  // Declared before the detection mode is changed, so it lives until after the last GerarXML of
  // the test.
  zuntest::FusoFixo restaura;
  FusoHorarioConf().SetModoDeteccao(tzFIS);
  const QString dir = zuntest::makeTempDir();
  // Just the first four digits change, so the check digit stays 6 where the new body would need 0.
  // The case relies on GerarXML taking the key from the note without checking that digit.
  QString nota = kNFe;
  nota.replace(QStringLiteral("NFe3524"), QStringLiteral("NFe1319"));  // a key of AM
  zuntest::writeFile(dir + QStringLiteral("/n.xml"), nota.toUtf8());
  struct Caso {
    const char* verAplic;
    const char* fuso;
  };
  // 2019-01-15: summer time in SP (-02:00) and MT (-03:00); AM has none (-04:00).
  for (const Caso& c : {Caso{"SVAN201901", "-04:00"}, Caso{"SP_NFE", "-02:00"}, Caso{"MT_NFE", "-03:00"}}) {
    // A new object for each case, since chNFe and XML_prot filled by one run would carry over into
    // the next.
    TProcNFe p;
    p.PathNFe = dir + QStringLiteral("/n.xml");
    p.Versao = QStringLiteral("4.00");
    p.verAplic = QLatin1String(c.verAplic);
    p.nProt = QStringLiteral("1");
    p.dhRecbto = TDateTime::EncodeDateTime(2019, 1, 15, 12, 0, 0);
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(p.chNFe.startsWith(QStringLiteral("1319")));
    EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("<dhRecbto>2019-01-15T12:00:00") + QLatin1String(c.fuso) +
                                    QStringLiteral("</dhRecbto>")))
        << c.verAplic << " " << p.XML_prot.toStdString();
  }
}

// Markup characters in a property are escaped, quotes included, while accented letters stay as
// they are. Without this a reason text holding "<a>" would add an element to the protocol.
TEST(ProcNFe, TextosDasPropriedadesSaoEscapados) {
  const QString dir = zuntest::makeTempDir();
  zuntest::writeFile(dir + QStringLiteral("/n.xml"), kNFe.toUtf8());
  TProcNFe p;
  p.PathNFe = dir + QStringLiteral("/n.xml");
  p.Versao = QStringLiteral("2.00");
  p.nProt = QStringLiteral("1");
  p.xMotivo = QStringLiteral("Rejeição: <a> & \"b\"");
  ASSERT_TRUE(p.GerarXML());
  EXPECT_TRUE(
      p.XML_prot.contains(QStringLiteral("<xMotivo>Rejeição: &lt;a&gt; &amp; &quot;b&quot;</xMotivo>")));
}

// The protocol is picked by comparing its chNFe with the key of the note. The matching one sits in
// the middle, so taking the first or the last would give 111 or 333 and fail; nProt is also read
// back into the object.
TEST(ProcNFe, ReciboComTresProtocolos) {
  const QString dir = zuntest::makeTempDir();
  zuntest::writeFile(dir + QStringLiteral("/n.xml"), kNFe.toUtf8());
  auto prot = [](const char* ch, const char* n) {
    return QStringLiteral(
               "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>%2</nProt></infProt></protNFe>")
        .arg(QLatin1String(ch), QLatin1String(n));
  };
  zuntest::writeFile(dir + QStringLiteral("/r.xml"),
                     (QStringLiteral("<retConsReciNFe>") + prot("1", "111") +
                      prot("35240311222333000181550010000012341123456706", "222") + prot("3", "333") +
                      QStringLiteral("</retConsReciNFe>"))
                         .toUtf8());
  TProcNFe p;
  p.Versao = QStringLiteral("4.00");
  p.PathNFe = dir + QStringLiteral("/n.xml");
  p.PathRetConsReciNFe = dir + QStringLiteral("/r.xml");
  ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
  EXPECT_EQ(p.nProt, QStringLiteral("222"));
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.contains(
      QStringLiteral("<nProt>222</nProt></infProt></protNFe></nfeProc>")));
}

// With cStat 101 the date and number come from infCanc (B, 999) and not from protNFe (A, 111). The
// protocol is rebuilt rather than copied: it gains versao and an Id made from 999, and dhRecbto
// passes through as text, since "B" is no date. Here cMsg stays empty, unlike the 0 written from
// the properties.
TEST(ProcNFe, SituacaoCanceladaLeInfCanc) {
  const QString dir = zuntest::makeTempDir();
  zuntest::writeFile(dir + QStringLiteral("/n.xml"), kNFe.toUtf8());
  zuntest::writeFile(
      dir + QStringLiteral("/s.xml"),
      QByteArray("<retConsSitNFe><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
                 "<xMotivo>Cancelada</xMotivo><chNFe>352403</chNFe>"
                 "<protNFe><infProt><dhRecbto>A</dhRecbto><nProt>111</nProt></infProt></protNFe>"
                 "<infCanc><dhRecbto>B</dhRecbto><nProt>999</nProt></infCanc></retConsSitNFe>"));
  TProcNFe p;
  p.Versao = QStringLiteral("4.00");
  p.PathNFe = dir + QStringLiteral("/n.xml");
  p.PathRetConsSitNFe = dir + QStringLiteral("/s.xml");
  ASSERT_TRUE(p.GerarXML());
  EXPECT_TRUE(p.XML_prot.startsWith(
      QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID999\"><tpAmb>1</tpAmb>")));
  EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("<dhRecbto>B</dhRecbto><nProt>999</nProt>")));
  EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("<cMsg></cMsg><xMsg></xMsg></infProt></protNFe>")));
}

// Missing files are reported as alerts, not exceptions, and do not stop at the first: both paths
// are named in one run. The third alert is counted but its text is not checked.
TEST(ProcNFe, ArquivosAusentesSaoAlertas) {
  TProcNFe p;
  p.PathNFe = QStringLiteral("/nao/existe.xml");
  p.PathRetConsSitNFe = QStringLiteral("/nao/existe-sit.xml");
  EXPECT_FALSE(p.GerarXML());
  EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), 3);
  EXPECT_TRUE(p.Gerador.ListaDeAlertas.join(u'|').contains(
      QStringLiteral("ID:XR04/NFE(NFE) - Arquivo não encontrado.")));
  EXPECT_TRUE(p.Gerador.ListaDeAlertas.join(u'|').contains(
      QStringLiteral("ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado.")));
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.isEmpty());
}

// The generator holds the output of one run, so Assign leaves it out: b gets the data of a but
// none of its XML.
TEST(ProcNFe, CopiaTudoMenosOGerador) {
  TProcNFe a;
  a.nProt = QStringLiteral("1");
  a.cStat = 100;
  a.Gerador.ArquivoFormatoXML = QStringLiteral("x");
  TProcNFe b;
  b.Assign(a);
  EXPECT_EQ(b.nProt, QStringLiteral("1"));
  EXPECT_EQ(b.cStat, 100);
  EXPECT_TRUE(b.Gerador.ArquivoFormatoXML.isEmpty());
}

}  // namespace
