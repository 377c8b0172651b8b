// The item taxes besides ICMS: IPI with its "999" rule, II, PIS and COFINS with their
// sub-groups and skip rule, PIS-ST and COFINS-ST, ISSQN, the returned IPI and the ICMS of
// the destination state.
#include <gtest/gtest.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// The writer receives the address of nfe, so a test edits the note and runs the writer again
// without rebuilding w. nfe is declared before w and therefore outlives it.
class NFeWImpostos : public ::testing::Test {
 protected:
  zuntest::FusoFixo fuso;
  TNFe nfe;
  TNFeW w{&nfe};

  // The fill has to leave at least one item in the note, because item() dereferences Items(0) with
  // no check.
  void SetUp() override { zuntest::preencherNotaFixture(nfe, 1); }
  TDetCollectionItem& item() { return *nfe.Det.Items(0); }
  TImposto& imp() { return item().Imposto; }

  // What the first item writes inside imposto, after its ICMS group (or from its start when
  // it has none).
  QString impostos(double versao = 4.0) {
    // The version stays on the note after the call. Passing it on every run means a plain
    // impostos() goes back to 4.00 even straight after impostos(3.1).
    nfe.infNFe.setVersao(versao);
    w.GerarXml();
    // This is a reference to the generator's own text, so the slice returned below is a copy that
    // stays valid when the next run replaces that text.
    const QString& xml = w.Gerador.ArquivoFormatoXML;
    // 9 is the length of "<imposto>", so ini lands on the first character inside the group.
    int ini = int(xml.indexOf(QStringLiteral("<imposto>"))) + 9;
    const int fim = int(xml.indexOf(QStringLiteral("</imposto>")));
    const int icms = int(xml.indexOf(QStringLiteral("</ICMS>"), ini));
    // The test against fim keeps an </ICMS> found beyond this group from moving the start. 7 is
    // the length of "</ICMS>". An item without ICMS keeps ini at the start of imposto.
    if (icms >= 0 && icms < fim) ini = icms + 7;
    return xml.mid(ini, fim - ini);
  }
  QString alertas() const { return w.Gerador.ListaDeAlertas.join(u'\n'); }
};

TEST_F(NFeWImpostos, IPIComEnquadramento999) {
  // The amounts are zero in both cases, so the CST decides: 00 with zeros writes nothing, while 50
  // writes the whole group with its zeros.
  imp().IPI.CST = ipi00;
  EXPECT_FALSE(impostos().contains(QStringLiteral("<IPI>")));
  imp().IPI.CST = ipi50;
  EXPECT_TRUE(impostos().startsWith(
      QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI>"
                     "<vIPI>0.00</vIPI></IPITrib></IPI>")));
  // Because the writer stores the default in the model, the later runs of this test start with
  // cEnq already filled in.
  EXPECT_EQ(imp().IPI.cEnq, QStringLiteral("999"));  // the model keeps it

  imp().IPI.CST = ipi53;
  // clEnq belongs to the older layout: with the same model, 4.00 leaves it out and 3.10 writes it
  // before cEnq.
  imp().IPI.clEnq = QStringLiteral("AB");
  EXPECT_TRUE(
      impostos().startsWith(QStringLiteral("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>")));
  EXPECT_TRUE(impostos(3.1).startsWith(QStringLiteral("<IPI><clEnq>AB</clEnq><cEnq>999</cEnq>")));

  // CST 53 wrote a group in the runs above, so the change to model 65 alone is what removes the
  // IPI here.
  nfe.Ide.modelo = 65;
  EXPECT_FALSE(impostos().contains(QStringLiteral("<IPI>")));
}

TEST_F(NFeWImpostos, IPIComAsDuasFormasEscreveAPorUnidade) {
  TIPI& ipi = imp().IPI;
  ipi.CST = ipi99;
  ipi.cEnq = QStringLiteral("301");
  // Both ways of stating the tax are filled in. By value, 100 at 10% would give 10.00; by unit, 12
  // x 0.50 gives the 6.00 held in vIPI. The unit form is written, and vBC and pIPI stay out of the
  // XML.
  ipi.vBC = Currency(100);
  ipi.pIPI = Currency(10);
  ipi.qUnid = Currency(12);
  ipi.vUnid = Currency(0.5);
  ipi.vIPI = Currency(6);
  EXPECT_TRUE(impostos().startsWith(
      QStringLiteral("<IPI><cEnq>301</cEnq><IPITrib><CST>99</CST><qUnid>12.0000</qUnid><vUnid>0.5000</vUnid>"
                     "<vIPI>6.00</vIPI></IPITrib></IPI>")));
  // The conflict does not stop the writing. It is reported in the alert list beside the XML
  // checked above.
  EXPECT_TRUE(
      alertas().contains(QStringLiteral("ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem "
                                        "ser informadas em conjunto com as TAG "
                                        "<qUnid> e <vUnid>")))
      << alertas().toStdString();
}

TEST_F(NFeWImpostos, IIPorValoresOuCFOPDeImportacao) {
  EXPECT_FALSE(impostos().contains(QStringLiteral("<II>")));
  // An import CFOP, here 3.102 with its dot, is enough to write the group with four zeros.
  item().Prod.CFOP = QStringLiteral("3.102");
  EXPECT_TRUE(impostos().contains(
      QStringLiteral("<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>")));
  // Going back to a CFOP that does not start with 3 leaves vIOF as the one reason for the group to
  // appear.
  item().Prod.CFOP = QStringLiteral("6102");
  imp().II.vIOF = Currency(1.5);
  EXPECT_TRUE(impostos().contains(QStringLiteral("<vIOF>1.50</vIOF></II>")));
}

// One row of the table. zerado leaves base and quantity at zero, and esperado is the suffix shared
// by the two taxes, so "Aliq" means both PISAliq and COFINSAliq.
struct CasoContribuicao {
  TfisCstPis cst;
  int modelo;
  bool zerado;
  const char* esperado;  // sub-group, or empty when nothing is written
};

TEST_F(NFeWImpostos, PISECOFINSPorCSTEModelo) {
  // Under model 55 the zeroed rows are still written. Under model 65, zeroed CST 01 and 50 are
  // skipped, while 04, 09, 49 and 99 are written even with zeros. CST 01 appears with and without
  // values under 65 to show that the amounts make the difference.
  const CasoContribuicao casos[] = {
      {pis01, 55, true, "Aliq"},  {pis02, 55, false, "Aliq"}, {pis03, 55, false, "Qtde"},
      {pis04, 55, true, "NT"},    {pis09, 65, true, "NT"},    {pis49, 65, true, "Outr"},
      {pis99, 65, true, "Outr"},  {pis50, 65, true, ""},      {pis01, 65, true, ""},
      {pis01, 65, false, "Aliq"}, {pis75, 55, true, "Outr"},
  };
  for (const CasoContribuicao& c : casos) {
    nfe.Ide.modelo = c.modelo;
    // Both groups are rebuilt for each row. Otherwise the 100 and 3 of an earlier row would remain
    // and turn a zeroed row into a filled one.
    imp().PIS = TPIS();
    imp().COFINS = TCOFINS();
    imp().PIS.CST = c.cst;
    // The cast needs the PIS and COFINS enums to list their codes in the same order. A value
    // inserted in one of them alone would shift the COFINS half of the table.
    imp().COFINS.CST = TfisCstCofins(int(c.cst));
    if (!c.zerado) {
      // Base and quantity are both set, so the CST has to choose the sub-group: 02 gives Aliq and
      // 03 gives Qtde from identical amounts.
      imp().PIS.vBC = imp().COFINS.vBC = Currency(100);
      imp().PIS.qBCProd = imp().COFINS.qBCProd = Currency(3);
    }
    const QString xml = impostos();
    const QString sub = QString::fromLatin1(c.esperado);
    // The closing ">" in the searched tag matters, since a bare "<PIS" would also match <PISST>.
    if (sub.isEmpty()) {
      EXPECT_FALSE(xml.contains(QStringLiteral("<PIS>"))) << int(c.cst) << " " << xml.toStdString();
      EXPECT_FALSE(xml.contains(QStringLiteral("<COFINS>"))) << int(c.cst);
    } else {
      EXPECT_TRUE(xml.contains(QStringLiteral("<PIS><PIS%1><CST>").arg(sub)))
          << int(c.cst) << " " << xml.toStdString();
      EXPECT_TRUE(xml.contains(QStringLiteral("<COFINS><COFINS%1><CST>").arg(sub))) << int(c.cst);
    }
  }
}

TEST_F(NFeWImpostos, PISOutrasOperacoesComAsDuasFormas) {
  // PIS gets both forms and COFINS just one. For PIS the quantity form wins, with 10 x 0.30 =
  // 3.00. COFINS keeps its base, with 3% of 100 = 3.00.
  imp().PIS.CST = pis99;
  imp().PIS.vBC = Currency(100);
  imp().PIS.qBCProd = Currency(10);
  imp().PIS.vAliqProd = Currency(0.3);
  imp().PIS.vPIS = Currency(3);
  imp().COFINS.CST = cof49;
  imp().COFINS.vBC = Currency(100);
  imp().COFINS.pCOFINS = Currency(3);
  imp().COFINS.vCOFINS = Currency(3);
  const QString xml = impostos();
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<PIS><PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd>"
                                  "<vAliqProd>0.3000</vAliqProd><vPIS>3.00</vPIS></PISOutr></PIS>")));
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<COFINS><COFINSOutr><CST>49</CST><vBC>100.00</vBC>"
                                  "<pCOFINS>3.0000</pCOFINS><vCOFINS>3.00</vCOFINS></COFINSOutr></COFINS>")));
  // The exact size shows that the COFINS group, which has a single form, adds no alert of its own.
  EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1) << alertas().toStdString();
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:Q05/PISOutr(Grupo PIS outras operações)")));
}

TEST_F(NFeWImpostos, SubstituicaoComAsDuasFormasEscreveDoisGrupos) {
  // Unlike PISOutr, a substitution with both forms is written as two PISST groups. Each repeats
  // the vPIS of the model: 0.65% of 100 would be 0.65, yet 1.00 is written, so the value is copied
  // and not calculated.
  imp().PISST.vBc = Currency(100);
  imp().PISST.pPis = Currency(0.65);
  imp().PISST.qBCProd = Currency(10);
  imp().PISST.vAliqProd = Currency(0.1);
  imp().PISST.vPIS = Currency(1);
  imp().COFINSST.vCOFINS = Currency(5);  // the value alone writes nothing
  const QString xml = impostos();
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<PISST><vBC>100.00</vBC><pPIS>0.6500</pPIS><vPIS>1.00</vPIS></PISST>"
      "<PISST><qBCProd>10.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>1.00</vPIS></PISST>")))
      << xml.toStdString();
  EXPECT_FALSE(xml.contains(QStringLiteral("<COFINSST>")));
  EXPECT_TRUE(alertas().contains(QStringLiteral("ID:R01/PISST")));

  // A quantity is what opens the group. The vCOFINS of 5 left from above then goes out with it,
  // and the missing rate is written as zero.
  imp().COFINSST.qBCProd = Currency(2);
  EXPECT_TRUE(impostos().contains(QStringLiteral(
      "<COFINSST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vCOFINS>5.00</vCOFINS></COFINSST>")));
}

TEST_F(NFeWImpostos, ISSQNPorLeiaute) {
  TISSQN& s = imp().ISSQN;
  s.vBC = Currency(100);
  s.vAliq = Currency(5);
  s.vISSQN = Currency(5);
  s.cMunFG = 3550308;
  s.cListServ = QStringLiteral("14.01");
  s.indISS = iiExigivel;
  s.indIncentivo = iiNao;
  QString xml = impostos(4.0);
  // A filled ISSQN takes the place of the ICMS group. With no </ICMS> to skip, impostos() returns
  // the text from the start of imposto, which is what the startsWith checks below rely on.
  EXPECT_FALSE(xml.contains(QStringLiteral("<ICMS>")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
      "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.startsWith(QStringLiteral("<ISSQN>")));  // IPI of zeros and CST 00 is left out
  // When both taxes are present the IPI comes before the ISSQN.
  imp().IPI.CST = ipi52;
  EXPECT_TRUE(impostos(4.0).startsWith(
      QStringLiteral("<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI><ISSQN>")));

  // Layout 2.00: a four-character item and the taxation code; a bad city code is reported.
  s.cListServ = QStringLiteral("1401");
  s.cSitTrib = ISSQNcSitTribNORMAL;
  s.cMunFG = 1234567;
  xml = impostos(2.0);
  // indISS and indIncentivo are still set from the 4.00 run, but the 2.00 group closes right after
  // cSitTrib.
  EXPECT_TRUE(xml.contains(QStringLiteral("<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN>")))
      << xml.toStdString();
  EXPECT_TRUE(
      alertas().contains(QStringLiteral("ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido")));
}

TEST_F(NFeWImpostos, IPIDevolvidoEICMSDaUFDeDestino) {
  item().pDevol = Currency(50);
  item().vIPIDevol = Currency(5);
  TICMSUFDest& d = imp().ICMSUFDest;
  d.vBCUFDest = Currency(100);
  d.vBCFCPUFDest = Currency(100);
  d.pFCPUFDest = Currency(2);
  d.pICMSUFDest = Currency(20);
  d.pICMSInter = Currency(12);
  d.pICMSInterPart = Currency(100);
  d.vICMSUFDest = Currency(8);
  // impostoDevol comes after </imposto>, outside the slice that impostos() returns, so this test
  // runs the writer itself and searches the whole text.
  nfe.infNFe.setVersao(4.0);
  w.GerarXml();
  const QString& xml = w.Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "</imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol>")))
      << xml.toStdString();
  // The amounts fit together: 20% less 12% of 100, all of it for the destination, is 8.00. The two
  // values left unset are written as 0.00.
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</"
                                  "vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
                                  "<pICMSUFDest>20.0000</pICMSUFDest><pICMSInter>12.00</"
                                  "pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
                                  "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>8.00</"
                                  "vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>")));
  // vBCFCPUFDest is still 100 in the model, but layout 3.10 goes straight from vBCUFDest to
  // pFCPUFDest.
  EXPECT_TRUE(
      impostos(3.1).contains(QStringLiteral("<vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.0000</pFCPUFDest>")));
  // The share pICMSInterPart acts as the switch of the group: at zero nothing is written, although
  // the bases and the other rates are still filled in.
  d.pICMSInterPart = Currency();
  EXPECT_FALSE(impostos().contains(QStringLiteral("<ICMSUFDest>")));
}

}  // namespace
