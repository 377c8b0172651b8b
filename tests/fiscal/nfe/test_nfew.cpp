/*
 * Writes sample notes with TNFeW and checks three things: the XML text, the alerts gathered on the
 * way, and the values the writer puts back into the note. A test fills the shared nfe, changes the
 * fields under study and calls gerar(); the writer holds the address of that same note, so later
 * edits show in the next run. Several tests rely on this by writing twice, to compare options or
 * to use the key the first run composed. Apart from the comparison with the reference file, the
 * tests match short XML fragments, which also fix the order of neighbouring tags.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovchaveacesso.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

// The macro must expand to a string literal, as it is joined to the path at compile time. The
// result ends in a slash, so a file name can be appended directly.
QString goldenDir() { return QStringLiteral(ZUN_SOURCE_DIR "/tests/fiscal/nfe/golden/"); }

// The reference file holds the frame, the header groups and the items with their product
// groups; the tax groups inside imposto and the groups after the items have references
// of their own, so they are cut out here.
QString semGruposFiscais(QString xml) {
  // The lazy .*? stops at the nearest closing tag; a greedy match would run from the first item's
  // imposto to the last one's and swallow the items between. The dot option lets a match span line
  // breaks.
  static const QRegularExpression imposto(QStringLiteral("<imposto>.*?</imposto>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  // The empty pair stays, so the reference still checks that each item has the group and where it
  // stands.
  xml.replace(imposto, QStringLiteral("<imposto></imposto>"));
  const int total = int(xml.indexOf(QStringLiteral("<total>")));
  // The cut ends just before this closing tag, which remains in the text. indexOf gives -1 for a
  // missing tag, and then nothing is removed.
  const int fim = int(xml.indexOf(QStringLiteral("</infNFe>")));
  if (total >= 0 && fim > total) xml.remove(total, fim - total);
  return xml;
}

// googletest builds a new object for each test, so the note, the options and the alerts never
// carry over from one test to another.
class NFeWTest : public ::testing::Test {
 protected:
  // Declared first, so it is set up before the note and the writer and torn down after them. The
  // date texts expected below carry the offset -03:00.
  zuntest::FusoFixo fuso;
  TNFe nfe;
  // Takes the address of nfe, so it must stay declared after it. Tests may replace members of nfe,
  // but not the object itself.
  TNFeW w{&nfe};

  // Returns a copy of the text, so an earlier result stays usable after another run.
  QString gerar() {
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
  }
  // Looks for part of an alert, for tests that do not pin down the whole list.
  bool temAlerta(const QString& trecho) const {
    for (const QString& a : w.Gerador.ListaDeAlertas)
      if (a.contains(trecho)) return true;
    return false;
  }
};

TEST_F(NFeWTest, NotaFixtureIgualAoArquivoDeReferencia) {
  zuntest::preencherNotaFixture(nfe, 3);
  zuntest::acrescentarGruposDeProduto(nfe);
  zuntest::acrescentarReferenciasELocais(nfe);
  const QString xml = semGruposFiscais(gerar());
  const QByteArray esperado = zuntest::readFile(goldenDir() + QStringLiteral("nfe_400.xml"));
  // On a difference the text written is left beside the build for a look.
  if (xml.toUtf8() != esperado)
    zuntest::writeFile(QStringLiteral(ZUN_BINARY_DIR "/nfe_400.atual.xml"), xml.toUtf8());
  // Placed after the write above, so an empty reference stops the test but still leaves the
  // current text to look at.
  ASSERT_FALSE(esperado.isEmpty());
  EXPECT_EQ(xml.toUtf8(), esperado);
  // The import declaration's number has 10 digits: neither a DI nor a DSI number.
  EXPECT_EQ(w.Gerador.ListaDeAlertas,
            QStringList{QStringLiteral(
                "TAG:<det nItem=\"1\"><prod><DI> ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA)"
                " - Conteúdo inválido.")});
}

TEST_F(NFeWTest, PontoDecimalQualquerQueSejaOIdioma) {
  // A default-constructed QLocale copies the current default, so it has to be taken before
  // setDefault.
  const QLocale anterior;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  zuntest::preencherNotaFixture(nfe, 1);
  const QString xml = gerar();
  // The default locale is shared by the whole process; it is put back before the check so that
  // later tests do not run in Portuguese.
  QLocale::setDefault(anterior);
  // 2 x 12.50 = 25.00, written with 4, 10 and 2 decimals. Brazilian formatting would put a comma
  // in each.
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<qCom>2.0000</qCom><vUnCom>12.5000000000</vUnCom><vProd>25.00</vProd>")));
}

TEST_F(NFeWTest, ChaveCompostaNoIdEDevolvidaAoModelo) {
  zuntest::preencherNotaFixture(nfe);
  gerar();
  // The Id is the prefix NFe followed by the key, so dropping three characters leaves the bare
  // key.
  const QString chave = nfe.infNFe.ID.mid(3);
  EXPECT_TRUE(nfe.infNFe.ID.startsWith(QStringLiteral("NFe")));
  EXPECT_TRUE(ChaveAcessoConfere(chave)) << chave.toStdString();
  EXPECT_EQ(w.FChaveNFe, chave);
  EXPECT_EQ(nfe.Ide.cDV, DigitoDaChave(chave));
  // A code other than 0 survives the write; the next test covers 0.
  EXPECT_EQ(nfe.Ide.cNF, 12345670);
  EXPECT_EQ(w.ObterNomeArquivo(), chave + QStringLiteral("-nfe.xml"));
  EXPECT_EQ(w.FVersao, QStringLiteral("4.00"));
  EXPECT_TRUE(w.Usar_tcDe4);
}

TEST_F(NFeWTest, CodigoNumericoSorteadoEhMantidoNaSegundaEscrita) {
  zuntest::preencherNotaFixture(nfe);
  // With 0 the writer draws a code and stores it in the note. The second run finds it there and
  // keeps it, otherwise the key and the whole text would differ.
  nfe.Ide.cNF = 0;
  nfe.Emit.xNome.clear();
  const QString primeira = gerar();
  EXPECT_NE(nfe.Ide.cNF, 0);
  ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
  const QString segunda = gerar();
  EXPECT_EQ(primeira, segunda);
  // Still one alert after two runs: the list starts afresh with each write instead of growing.
  EXPECT_EQ(
      w.Gerador.ListaDeAlertas,
      QStringList{QStringLiteral("TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Nenhum valor informado.")});
}

TEST_F(NFeWTest, QuinhentosEUmDocumentosReferenciados) {
  zuntest::preencherNotaFixture(nfe, 1);
  // A valid referenced key: the key of another fixture note.
  TNFe outra;
  zuntest::preencherNotaFixture(outra, 1);
  TNFeW wo(&outra);
  wo.GerarXml();
  // One more than the maximum of 500. The surplus only raises an alert; all 501 are still written,
  // and repeating one key brings no alert of its own.
  for (int i = 0; i < 501; ++i) nfe.Ide.NFref.New()->refNFe = wo.FChaveNFe;
  const QString xml = gerar();
  EXPECT_EQ(xml.count(QStringLiteral("<NFref><refNFe>")), 501);
  EXPECT_EQ(w.Gerador.ListaDeAlertas,
            QStringList{QStringLiteral(
                "TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências "
                "maior que o máximo permitido - Máximo 500.")});
  // From 3.00 the references close the ide group.
  EXPECT_LT(xml.indexOf(QStringLiteral("<xJust>")), 0);
  // In version 2.00 the references stand earlier, between cMunFG and tpImp, as Versao200 checks.
  EXPECT_LT(xml.indexOf(QStringLiteral("<verProc>")), xml.indexOf(QStringLiteral("<NFref>")));
}

TEST_F(NFeWTest, OnzeAutorizadosAlertamMaximoDez) {
  zuntest::preencherNotaFixture(nfe, 1);
  // Ten alone would be within the limit; together with the entry the fixture already holds they
  // make eleven.
  for (int i = 0; i < 10; ++i) nfe.autXML.New()->CNPJCPF = QStringLiteral("12345678909");
  gerar();
  EXPECT_TRUE(temAlerta(
      QStringLiteral("ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10.")));
}

TEST_F(NFeWTest, HomologacaoNomeDoDestinatarioEProdutoNFCe) {
  zuntest::preencherNotaFixture(nfe, 2);
  nfe.Ide.tpAmb = taHomologacao;
  QString xml = gerar();
  EXPECT_TRUE(xml.contains(
      QStringLiteral("<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>")));
  EXPECT_FALSE(
      xml.contains(QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE")));  // model 55 keeps its products
  // Only the model changes before the second write. For 65 the first item takes the fixed text,
  // hence a count of 1, while item 2 keeps its own name.
  nfe.Ide.modelo = 65;
  xml = gerar();
  EXPECT_EQ(xml.count(QStringLiteral(
                "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>")),
            1);
  EXPECT_TRUE(xml.contains(QStringLiteral("<xProd>Cafe torrado 500 g - item 2</xProd>")));
}

TEST_F(NFeWTest, NumeroDaCasaComTresDigitos) {
  zuntest::preencherNotaFixture(nfe, 1);
  const QString xml = gerar();
  // A numeric house number comes out with three digits, while a text such as S/N is left unpadded.
  EXPECT_TRUE(xml.contains(QStringLiteral("<enderEmit><xLgr>Rua das Flores</xLgr><nro>007</nro>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<nro>S/N</nro>")));
}

TEST_F(NFeWTest, Versao200) {
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.infNFe.setVersao(2.0);
  nfe.Ide.hSaiEnt = TDateTime::EncodeTime(10, 30, 0);
  nfe.Ide.NFref.New()->RefNF.nNF = 10;
  // Index 0 is the entry just added, which requires that the fixture brings no references itself.
  TRefNF& r = nfe.Ide.NFref.Items(0)->RefNF;
  r.cUF = 35;
  r.AAMM = QStringLiteral("2403");
  r.CNPJ = QStringLiteral("11222333000181");
  r.modelo = 1;
  r.serie = 1;
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(
      QStringLiteral("<dEmi>2024-03-15</dEmi><dSaiEnt>2024-03-15</dSaiEnt><hSaiEnt>10:30:00</hSaiEnt>")));
  // The model number is padded to two digits, 1 becoming 01, but the series is not.
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<cMunFG>3550308</cMunFG><NFref><refNF><cUF>35</cUF><AAMM>2403</AAMM>"
      "<CNPJ>11222333000181</CNPJ><mod>01</mod><serie>1</serie><nNF>10</nNF></refNF></NFref><tpImp>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<indPag>0</indPag>")));
  for (const char* tag : {"<idDest>", "<indFinal>", "<indPres>", "<indIEDest>", "<dhEmi>"})
    EXPECT_FALSE(xml.contains(QLatin1String(tag))) << tag;
  // The same fixture writes 9 for this field in 3.10. In 2.00 the tag is left out, yet the note
  // ends up holding inContribuinte.
  EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
  EXPECT_TRUE(xml.contains(QStringLiteral("infNFe versao=\"2.00\"")));
  EXPECT_FALSE(w.Usar_tcDe4);
}

TEST_F(NFeWTest, Versao310) {
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.infNFe.setVersao(3.1);
  nfe.Det.Items(0)->Prod.CEST = QStringLiteral("2803800");
  nfe.Det.Items(0)->Prod.cBenef = QStringLiteral("SP123456");
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<indPag>0</indPag>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>2024-03-15T10:30:00-03:00</dhEmi>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<indIEDest>9</indIEDest>")));
  // Both codes were set above; CFOP following CEST directly proves that cBenef was dropped.
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<NCM>09012100</NCM><CEST>2803800</CEST><CFOP>")));  // no cBenef below 4.00
  EXPECT_TRUE(w.Usar_tcDe4);
}

TEST_F(NFeWTest, NFCeSemDestinatarioENFCeDoExterior) {
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.Ide.modelo = 65;
  // Replaces only the member, so the writer still points to the right note. An empty recipient
  // leaves out the whole group, and the state EX alone is enough to bring it back.
  nfe.Dest = TDest();
  QString xml = gerar();
  EXPECT_FALSE(xml.contains(QStringLiteral("<dest>")));
  nfe.Dest.EnderDest.UF = QStringLiteral("EX");
  xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<dest><indIEDest>1</indIEDest></dest>")));
}

TEST_F(NFeWTest, DestinatarioEstrangeiro) {
  zuntest::preencherNotaFixture(nfe, 1);
  // Without a document number and with a foreign country, an empty idEstrangeiro is written, and
  // city and state give way to the fixed values for abroad.
  nfe.Dest.CNPJCPF.clear();
  nfe.Dest.EnderDest.cPais = 1600;
  nfe.Dest.EnderDest.xPais = QStringLiteral("CHINA");
  nfe.Dest.indIEDest = inNaoContribuinte;
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<dest><idEstrangeiro/><xNome>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<cPais>1600</cPais><xPais>CHINA</xPais>")));
}

TEST_F(NFeWTest, MunicipiosCompletadosPelosArquivos) {
  const QString dir = zuntest::makeTempDir();
  // One file per state code, each line holding a city code and its name. The lookup is tried both
  // ways: CAMPINAS gives 3509502, and 3304557 gives RIO DE JANEIRO.
  zuntest::writeFile(dir + QStringLiteral("/MunIBGE-UF35.txt"),
                     QByteArray("3550308 SAO PAULO\r\n3509502 CAMPINAS\r\n"));
  zuntest::writeFile(dir + QStringLiteral("/MunIBGE-UF33.txt"), QByteArray("3304557 RIO DE JANEIRO\r\n"));
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.Emit.EnderEmit.cMun = 0;
  nfe.Emit.EnderEmit.xMun = QStringLiteral("CAMPINAS");
  nfe.Dest.EnderDest.xMun.clear();
  QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<cMun>0</cMun><xMun>CAMPINAS</xMun>")));  // switched off: as held
  w.Opcoes.NormatizarMunicipios = true;
  w.Opcoes.PathArquivoMunicipios = dir;
  xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<cMun>3509502</cMun><xMun>CAMPINAS</xMun>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF>")));
  EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 0);  // the model is not changed
}

TEST_F(NFeWTest, ProtocoloAbreEFechaOEnvelope) {
  zuntest::preencherNotaFixture(nfe, 1);
  QString xml = gerar();
  EXPECT_TRUE(xml.startsWith(
      QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe")));
  nfe.procNFe.nProt = QStringLiteral("135240000000001");
  nfe.procNFe.tpAmb = taProducao;
  nfe.procNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
  // Needs the first write above, which composed the key and stored it in the Id.
  nfe.procNFe.chNFe = nfe.infNFe.ID.mid(3);
  nfe.procNFe.dhRecbto = zuntest::momentoFixture();
  nfe.procNFe.digVal = QStringLiteral("abc=");
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  xml = gerar();
  EXPECT_TRUE(xml.startsWith(
      QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe ")));
  EXPECT_TRUE(xml.endsWith(
      QStringLiteral(
          "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") +
      nfe.procNFe.chNFe +
      QStringLiteral("</chNFe><dhRecbto>2024-03-15T10:30:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                     "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                     "</infProt></protNFe></nfeProc>")));
}

TEST_F(NFeWTest, BlocoDeAssinaturaPelaOpcao) {
  zuntest::preencherNotaFixture(nfe, 1);
  EXPECT_FALSE(gerar().contains(QStringLiteral("<Signature")));  // unsigned, taSomenteSeAssinada
  w.Opcoes.GerarTagAssinatura = taSempre;
  QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<DigestValue></DigestValue>")));
  // Writing the block also sets the reference in the note: a # followed by the Id.
  EXPECT_EQ(nfe.signature.URI, QStringLiteral("#") + nfe.infNFe.ID);
  EXPECT_TRUE(xml.endsWith(QStringLiteral("</Signature></NFe>")));
  // With these three values the note counts as signed, which the remaining options depend on: the
  // block appears for signed notes only, and is left out for unsigned only and for never.
  nfe.signature.DigestValue = QStringLiteral("ZGln");
  nfe.signature.SignatureValue = QStringLiteral("c2ln");
  nfe.signature.X509Certificate = QStringLiteral("Y2VydA==");
  w.Opcoes.GerarTagAssinatura = taSomenteSeAssinada;
  xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<DigestValue>ZGln</DigestValue>")));
  w.Opcoes.GerarTagAssinatura = taSomenteParaNaoAssinada;
  EXPECT_FALSE(gerar().contains(QStringLiteral("<Signature")));
  w.Opcoes.GerarTagAssinatura = taNunca;
  EXPECT_FALSE(gerar().contains(QStringLiteral("<Signature")));
}

TEST_F(NFeWTest, SuplementoNFCe) {
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.Ide.modelo = 65;
  nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") +
                          QString(60, QLatin1Char('1'));
  nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta?a=1&b=2");
  const QString xml = gerar();
  // The supplement comes after infNFe closes, still inside NFe. The QR code address goes into
  // CDATA as it is, while in urlChave the & is escaped as &amp;.
  EXPECT_TRUE(xml.contains(QStringLiteral("</infNFe><infNFeSupl><qrCode><![CDATA[https://")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "]]></qrCode><urlChave>https://www.nfce.fazenda.sp.gov.br/consulta?a=1&amp;b=2</urlChave>"
      "</infNFeSupl></NFe>")));
}

}  // namespace
