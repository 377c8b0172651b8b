/*
 * Writes a small note through the NF-e writer and checks what comes out for its items: the product
 * fields, the groups for imports, exports, vehicles, medicines and fuel, and the item numbering.
 * Each test changes the model, calls gerar() and looks for fragments of the XML and of the alert
 * list. Many of these cases show that bad content is still written and is reported as an alert
 * beside it. The note and the writer last for one test, so edits add up between runs. The alerts
 * belong to the latest run and have to be read before the next one.
 */
#include <gtest/gtest.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

class ItensTest : public ::testing::Test {
 protected:
  zuntest::FusoFixo fuso;
  TNFe nfe;
  TNFeW w{&nfe};

  void SetUp() override { zuntest::preencherNotaFixture(nfe, 1); }
  TProd& prod(int i = 0) { return nfe.Det.Items(i)->Prod; }
  // The text is returned by value, so an XML kept by a test survives later runs of the writer.
  QString gerar() {
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
  }
  QString alertas() const { return w.Gerador.ListaDeAlertas.join(u'\n'); }
};

TEST_F(ItensTest, CESTIndicadorDeEscalaEBeneficio) {
  prod().CEST = QStringLiteral("28.038.00");
  prod().cBenef = QStringLiteral("SP123456");
  struct Caso {
    TfisIndEscala escala;
    const char* esperado;
  };
  // The dots of 28.038.00 are stripped in each case. The scale indicator sits between CEST and
  // cBenef as S or N, and ieNenhum leaves its element out.
  for (const Caso& c : {Caso{ieRelevante, "<CEST>2803800</CEST><indEscala>S</indEscala><cBenef>"},
                        Caso{ieNaoRelevante, "<CEST>2803800</CEST><indEscala>N</indEscala><cBenef>"},
                        Caso{ieNenhum, "<CEST>2803800</CEST><cBenef>"}}) {
    prod().indEscala = c.escala;
    EXPECT_TRUE(gerar().contains(QLatin1String(c.esperado))) << c.esperado;
  }
  // The loop ends with indEscala at ieNenhum, so the product now has neither CEST nor indicator.
  // CNPJFab is then left out although it is filled in, while cBenef still follows NCM.
  prod().CEST.clear();
  prod().CNPJFab = QStringLiteral("11222333000181");
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<NCM>09012100</NCM><cBenef>SP123456</cBenef><CFOP>")));
  EXPECT_FALSE(xml.contains(QStringLiteral("<CNPJFab>")));
}

TEST_F(ItensTest, ValoresDoProduto) {
  prod().qCom = Currency(1);
  prod().vUnCom = 2.5;
  // The total is taken from the model: 1 x 2.50 would be 2.50, but 0.00 is written. It also shows
  // that a zero vProd keeps its element, unlike a zero freight.
  prod().vProd = Currency(0);
  prod().vDesc = Currency(0.1);
  const QString xml = gerar();
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<qCom>1.0000</qCom><vUnCom>2.5000000000</vUnCom><vProd>0.00</vProd>")));
  // The taxable unit price comes from the fixture and does not follow the 2.50 set in vUnCom.
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<vUnTrib>12.5000000000</vUnTrib><vDesc>0.10</vDesc><indTot>1</indTot>")));
  // A zero freight is not written in the product (the totals always carry theirs).
  const qsizetype ini = xml.indexOf(QStringLiteral("<prod>")), fim = xml.indexOf(QStringLiteral("</prod>"));
  // Both tags have to be found first, or the slice below could be empty and the check for vFrete
  // would pass without proving anything.
  ASSERT_TRUE(ini >= 0 && fim > ini);
  EXPECT_FALSE(xml.mid(ini, fim - ini).contains(QStringLiteral("<vFrete>")));
}

TEST_F(ItensTest, GTINVazioEscritoSemAlerta) {
  // An empty code is an accepted state: the element is written empty, and the empty list also
  // shows that the rest of the fixture raises no alert.
  prod().cEAN.clear();
  EXPECT_TRUE(gerar().contains(QStringLiteral("<cEAN/>")));
  EXPECT_TRUE(w.Gerador.ListaDeAlertas.isEmpty()) << alertas().toStdString();
}

TEST_F(ItensTest, GTINComDigitoErradoAlertaPeloValidador) {
  // With weights 1 and 3 alternating from the left, the first twelve digits add up to 47, and 3 is
  // missing to reach 50. The 4 at the end is therefore wrong, while cEANTrib ends in the right 3
  // and adds no second alert.
  prod().cEAN = QStringLiteral("7891000100104");  // check digit 3
  prod().cEANTrib = QStringLiteral("7891000100103");
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral("<cEAN>7891000100104</cEAN>")));
  ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1) << alertas().toStdString();
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:I03/cEAN(Código de Barra do Item) - ")))
      << alertas().toStdString();
}

TEST_F(ItensTest, AFRMMObrigatorioSoNaViaMaritima) {
  // The returned pointer is kept and changed between runs, so the later steps act on the same
  // import declaration.
  TDICollectionItem* di = prod().DI.New();
  di->nDi = QStringLiteral("2400000001");
  di->dDi = di->dDesemb = zuntest::momentoFixture();
  di->UFDesemb = QStringLiteral("SP");
  di->tpViaTransp = tvMaritima;
  // By sea, vAFRMM is written even at zero. By road, the next element follows tpViaTransp
  // directly, so the zero is left out.
  EXPECT_TRUE(gerar().contains(QStringLiteral("<tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>")));
  di->tpViaTransp = tvRodoviaria;
  EXPECT_TRUE(gerar().contains(QStringLiteral("<tpViaTransp>7</tpViaTransp><tpIntermedio>")));
  di->UFTerceiro = QStringLiteral("XX");
  gerar();
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido.")));
}

TEST_F(ItensTest, VeiculoSemChassiNaoEscreveGrupo) {
  // The chassis decides whether the group exists; a colour by itself is dropped.
  prod().veicProd.xCor = QStringLiteral("PRATA");
  EXPECT_FALSE(gerar().contains(QStringLiteral("<veicProd>")));
}

TEST_F(ItensTest, MedicamentosNoLeiaute400) {
  // Six letters are neither the word ISENTO nor a 13-digit code, the two forms accepted by the
  // loop below.
  prod().med.New()->cProdANVISA = QStringLiteral("ABCDEF");
  gerar();
  EXPECT_TRUE(alertas().contains(
      QStringLiteral("ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido..")));
  for (const char* valido : {"ISENTO", "1234567890123"}) {
    // The same medicine is corrected in place. The empty list also proves that the alert of the
    // previous run was discarded.
    prod().med.Items(0)->cProdANVISA = QLatin1String(valido);
    gerar();
    EXPECT_TRUE(w.Gerador.ListaDeAlertas.isEmpty()) << valido << alertas().toStdString();
  }
  // Layout 4.00 accepts one medicine per item. The second one is valid in itself, so the alert
  // comes from the count.
  prod().med.New()->cProdANVISA = QStringLiteral("ISENTO");
  gerar();
  EXPECT_TRUE(alertas().contains(QStringLiteral(
      "ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 1.")));
}

TEST_F(ItensTest, MedicamentoAbaixoDe400TemLoteEValidade) {
  // The version stays on the note and gerar() does not change it, so both runs of this test use
  // 3.10, where the batch data lives inside med.
  nfe.infNFe.setVersao(3.1);
  TmedCollectionItem* m = prod().med.New();
  m->nLote = QStringLiteral("L1");
  m->qLote = Currency(3);
  m->dFab = TDateTime::EncodeDate(2024, 1, 2);
  m->dVal = TDateTime::EncodeDate(2025, 1, 2);
  m->vPMC = Currency(9.9);
  EXPECT_TRUE(
      gerar().contains(QStringLiteral("<med><nLote>L1</nLote><qLote>3.000</qLote><dFab>2024-01-02</dFab>"
                                      "<dVal>2025-01-02</dVal><vPMC>9.90</vPMC></med>")));
  prod().rastro.New()->nLote = QStringLiteral("R");
  EXPECT_FALSE(gerar().contains(QStringLiteral("<rastro>")));  // batches only from 4.00
}

TEST_F(ItensTest, CombustivelGLPEPercentuais) {
  TComb& c = prod().comb;
  c.cProdANP = 210203001;
  c.descANP = QStringLiteral("GLP");
  // One gas percentage is enough to write the related fields: pGNn, pGNi and vPart follow as
  // zeros.
  c.pGLP = Currency(60.5);
  c.UFcons = QStringLiteral("SP");
  // In the same way, vCIDE alone opens the CIDE group with a zero quantity and rate.
  c.CIDE.vCIDE = Currency(1);
  c.encerrante.nBico = 2;
  c.encerrante.nTanque = 1;
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(
      QStringLiteral("<pGLP>60.5000</pGLP><pGNn>0.0000</pGNn><pGNi>0.0000</pGNi><vPart>0.00</vPart>")));
  EXPECT_TRUE(xml.contains(
      QStringLiteral("<UFCons>SP</UFCons><CIDE><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
                     "<vCIDE>1.00</vCIDE></CIDE><encerrante><nBico>2</nBico><nTanque>1</nTanque>")));
  // The product code is the switch for the fuel group: at 0 nothing is written, although the other
  // fields are still filled in.
  c.cProdANP = 0;
  EXPECT_FALSE(gerar().contains(QStringLiteral("<comb>")));
}

TEST_F(ItensTest, CombustivelComUFInvalidaECODIFNaoNumerico) {
  TComb& c = prod().comb;
  c.cProdANP = 320102001;
  c.descANP = QStringLiteral("GASOLINA");
  // The letter makes CODIF invalid, but the text goes into the XML unchanged and the alert is
  // raised separately.
  c.CODIF = QStringLiteral("12A");
  c.qTemp = Currency(1.5);
  c.UFcons = QStringLiteral("ZZ");
  const QString xml = gerar();
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<descANP>GASOLINA</descANP><CODIF>12A</CODIF><qTemp>1.5000</qTemp>")));
  // No gas percentage was set for this fuel, so none of that block appears.
  EXPECT_FALSE(xml.contains(QStringLiteral("<pGLP>")));
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:L103/CODIF")));
  EXPECT_TRUE(
      alertas().contains(QStringLiteral("ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido.")));
}

TEST_F(ItensTest, NVEEValidacaoELimite) {
  // Nine entries exceed the limit of eight, and the first is then given digits where the others
  // have two letters. The two problems raise separate alerts and none of the nine entries is
  // dropped.
  for (int i = 0; i < 9; ++i) prod().NVE.New()->NVE = QStringLiteral("AB1234");
  prod().NVE.Items(0)->NVE = QStringLiteral("123456");
  const QString xml = gerar();
  EXPECT_EQ(xml.count(QStringLiteral("<NVE>")), 9);
  EXPECT_TRUE(xml.contains(QStringLiteral("<NCM>09012100</NCM><NVE>123456</NVE>")));
  EXPECT_TRUE(alertas().contains(
      QStringLiteral("ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido.")));
  EXPECT_TRUE(alertas().contains(QStringLiteral(
      "ID:I05a/NVE(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 8.")));
}

TEST_F(ItensTest, ExportacaoIndiretaSempreVerificada) {
  TdetExportCollectionItem* e = prod().detExport.New();
  // A drawback number by itself writes no exportInd group, even when its content is rejected.
  e->nDraw = QStringLiteral("12");
  EXPECT_TRUE(gerar().contains(QStringLiteral("<detExport><nDraw>12</nDraw></detExport>")));
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:I51/nDraw(Número do Drawback) - Conteúdo inválido.")));
  e->nDraw.clear();
  // Once nRE is present, the whole exportInd group is written. The missing key becomes an empty
  // element and the quantity a zero, and both nRE and chNFe are reported.
  e->nRE = QStringLiteral("1");
  const QString xml = gerar();
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<detExport><exportInd><nRE>1</nRE><chNFe/><qExport>0.0000</qExport></exportInd></detExport>")));
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:I54/chNFe")));
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:I53/nRE")));
}

TEST_F(ItensTest, NumeroDoItemDoModeloEMaximo990) {
  // The number comes from the model and not from the position: the item at index 0 is written as
  // 7.
  prod().nItem = 7;
  EXPECT_TRUE(gerar().contains(QStringLiteral("<det nItem=\"7\"><prod>")));
  nfe.Det.Clear();
  // The items are rebuilt with 1 to 991, one above the limit. All of them are written, and the
  // excess is reported through an alert.
  for (int i = 1; i <= 991; ++i) nfe.Det.New()->Prod.nItem = i;
  const QString xml = gerar();
  EXPECT_EQ(xml.count(QStringLiteral("<det nItem=")), 991);
  EXPECT_TRUE(
      alertas().contains(QStringLiteral("TAG: ID:H02/nItem(Numero do item) - Número de ocorrências maior que "
                                        "o máximo permitido - Máximo 990.")));
}

TEST_F(ItensTest, RECOPIInvalido) {
  // The twenty digits fail the validation of the number, yet they are written unchanged as the
  // last element of prod.
  prod().nRECOPI = QStringLiteral("12345678901234567890");
  EXPECT_TRUE(gerar().contains(QStringLiteral("<nRECOPI>12345678901234567890</nRECOPI></prod>")));
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido.")));
}

}  // namespace
