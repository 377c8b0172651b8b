// The note totals, the billing and the payments of the NF-e writer, per layout version.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// The payments and totals start empty here, so each test states the values it expects to see. The
// helpers cut the XML down to the part after the items, or to one group of it, which lets the
// tests compare whole groups.
class NFeWTotais : public ::testing::Test {
 protected:
  zuntest::FusoFixo fuso;
  TNFe nfe;
  TNFeW w{&nfe};

  void SetUp() override {
    // The fixture has to be filled first. Clearing before it would let its own payments and totals
    // come back into the comparisons.
    zuntest::preencherNotaFixture(nfe, 1);
    nfe.pag.Clear();
    nfe.Total = TTotal();
  }
  // The body after the items.
  QString fechamento(double versao = 4.0) {
    // The version is set on each run, so calls with different layouts can be mixed in one test
    // without carrying over.
    nfe.infNFe.setVersao(versao);
    w.GerarXml();
    const QString& xml = w.Gerador.ArquivoFormatoXML;
    const int ini = int(xml.indexOf(QStringLiteral("<total>")));
    return xml.mid(ini, xml.indexOf(QStringLiteral("</infNFe>")) - ini);
  }
  QString entre(const QString& xml, const QString& grupo) {
    // The search needs the complete tag and takes the first match, so with two pag groups of
    // layout 3.10 just the first is returned.
    const int ini = int(xml.indexOf(QLatin1Char('<') + grupo + QLatin1Char('>')));
    const QString fim = QStringLiteral("</") + grupo + QLatin1Char('>');
    // A group that is missing or written as a self-closed tag gives an empty string. Otherwise the
    // result includes both the opening and the closing tag.
    if (ini < 0) return {};
    return xml.mid(ini, xml.indexOf(fim, ini) + fim.size() - ini);
  }
  // Tests that need an exact number of alerts use this count, since a plain search would not
  // notice a repeated one.
  int alertasCom(const QString& trecho) const {
    int n = 0;
    for (const QString& a : w.Gerador.ListaDeAlertas) n += a.contains(trecho) ? 1 : 0;
    return n;
  }
  TpagCollectionItem* pagamento(TfisFormaPagamento forma, double valor) {
    // The new payment is returned so that a test can add fields such as indPag or the card data,
    // which stay unset here.
    TpagCollectionItem* p = nfe.pag.New();
    p->tPag = forma;
    p->vPag = Currency(valor);
    return p;
  }
};

TEST_F(NFeWTotais, PagamentoPorLeiaute) {
  pagamento(fpDinheiro, 10);
  EXPECT_EQ(entre(fechamento(4.0), QStringLiteral("pag")),
            QStringLiteral("<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>"));
  // The same payment loses its detPag wrapper in 3.10, where the fields sit directly in pag and
  // the group exists for model 65 but not for 55.
  nfe.Ide.modelo = 65;
  EXPECT_EQ(entre(fechamento(3.1), QStringLiteral("pag")),
            QStringLiteral("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"));
  nfe.Ide.modelo = 55;
  EXPECT_FALSE(fechamento(3.1).contains(QStringLiteral("<pag>")));  // an NF-e of 3.10 has no payment group

  // Two payments of 3.10 are two pag groups; under 4.00 one group with the change.
  pagamento(fpCheque, 5)->indPag = ipPrazo;
  nfe.pag.vTroco = Currency(2);
  nfe.Ide.modelo = 65;
  EXPECT_EQ(fechamento(3.1).count(QStringLiteral("<pag>")), 2);
  EXPECT_EQ(entre(fechamento(4.0), QStringLiteral("pag")),
            QStringLiteral("<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag><indPag>1</indPag>"
                           "<tPag>02</tPag><vPag>5.00</vPag></detPag><vTroco>2.00</vTroco></pag>"));
}

TEST_F(NFeWTotais, PagamentoSemItensECartao) {
  // Layout 4.00 writes the group even without payments. The pattern accepts both ways of writing
  // an empty element.
  EXPECT_TRUE(fechamento().contains(QRegularExpression(QStringLiteral("<pag(/>|></pag>)"))));
  // The change belongs to the group and not to a payment, so it is written with no detPag at all.
  nfe.pag.vTroco = Currency(3);
  EXPECT_TRUE(fechamento().contains(QStringLiteral("<pag><vTroco>3.00</vTroco></pag>")));
  nfe.pag.vTroco = Currency();

  TpagCollectionItem* c = pagamento(fpCartaoCredito, 50);
  // The card form of payment does not open the card group; some card data has to be present.
  EXPECT_FALSE(fechamento().contains(QStringLiteral("<card>")));
  // With the CNPJ filled in, the group is written even though the integration type is missing.
  // tpIntegra then goes out empty and is reported once.
  c->CNPJ = QStringLiteral("11222333000181");
  c->tBand = bcMasterCard;
  c->cAut = QStringLiteral("A1");
  const QString xml = fechamento();
  EXPECT_TRUE(xml.contains(QRegularExpression(
      QStringLiteral("<card><tpIntegra(/>|></tpIntegra>)<CNPJ>11222333000181</CNPJ><tBand>02</tBand>"
                     "<cAut>A1</cAut></card>"))))
      << xml.toStdString();
  EXPECT_EQ(alertasCom(QStringLiteral(
                "ID:YA04a/tpIntegra(Tipo de Integração para pagamento) - Nenhum valor informado")),
            1);
  // tBand and cAut keep their values, but with the CNPJ gone and the integration type set to not
  // integrated, tpIntegra is the one element left in the group.
  c->CNPJ.clear();
  c->tPag = fpCartaoDebito;
  c->tpIntegra = tiPagNaoIntegrado;
  EXPECT_TRUE(fechamento().contains(QStringLiteral("<card><tpIntegra>2</tpIntegra></card>")));
}

TEST_F(NFeWTotais, MaisDeCemPagamentosUmAlerta) {
  // 101 is one above the limit. Every payment is still written, and the excess gives a single
  // alert for the list and not one per payment.
  for (int i = 0; i < 101; ++i) pagamento(fpDinheiro, 1);
  const QString xml = fechamento();
  EXPECT_EQ(xml.count(QStringLiteral("<detPag>")), 101);
  EXPECT_EQ(alertasCom(QStringLiteral(
                "ID:YA01/pag() - Número de ocorrências maior que o máximo permitido - Máximo 100")),
            1);
}

TEST_F(NFeWTotais, TotaisDoICMSPorLeiaute) {
  TICMSTot& t = nfe.Total.ICMSTot;
  t.vProd = Currency(25);
  t.vNF = Currency(25);
  const QString v200 = entre(fechamento(2.0), QStringLiteral("ICMSTot"));
  // The whole group is compared, so a field of a later layout leaking into 2.00 would break this
  // test. The zeros are written, not skipped.
  EXPECT_EQ(v200,
            QStringLiteral("<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>"
                           "<vProd>25.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc>"
                           "<vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                           "<vOutro>0.00</vOutro><vNF>25.00</vNF></ICMSTot>"));
  const QString v310 = entre(fechamento(3.1), QStringLiteral("ICMSTot"));
  // 3.10 adds vICMSDeson even at zero, whereas vICMSUFDest stays out until it has a value.
  EXPECT_TRUE(v310.contains(QStringLiteral("<vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vBCST>")));
  t.vICMSUFDest = Currency(4);
  t.vTotTrib = Currency(7);
  EXPECT_TRUE(fechamento(3.1).contains(
      QStringLiteral("<vICMSDeson>0.00</vICMSDeson><vICMSUFDest>4.00</vICMSUFDest><vBCST>")));
  const QString v400 = entre(fechamento(4.0), QStringLiteral("ICMSTot"));
  // 4.00 adds the vFCP fields and vIPIDevol at fixed places. They are written as zeros, so their
  // order can be checked without filling them in.
  EXPECT_TRUE(
      v400.contains(QStringLiteral("<vICMSUFDest>4.00</vICMSUFDest><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                                   "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>")));
  EXPECT_TRUE(v400.contains(QStringLiteral("<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>")));
  EXPECT_TRUE(v400.contains(QStringLiteral("<vNF>25.00</vNF><vTotTrib>7.00</vTotTrib></ICMSTot>")));
}

TEST_F(NFeWTotais, TotaisDeServicoERetencoes) {
  TISSQNtot& s = nfe.Total.ISSQNtot;
  // A date and a deduction do not open the group by themselves; the service value set further down
  // does.
  s.dCompet = TDateTime::EncodeDate(2024, 3, 15);
  s.vDeducao = Currency(5);
  EXPECT_FALSE(fechamento().contains(QStringLiteral("<ISSQNtot>")));
  s.vServ = Currency(100);
  // RTISSNenhum stands for no regime and leaves cRegTrib out, while the cooperative regime below
  // is written as 4.
  s.cRegTrib = RTISSNenhum;
  EXPECT_TRUE(fechamento(3.1).contains(QStringLiteral(
      "<ISSQNtot><vServ>100.00</vServ><dCompet>2024-03-15</dCompet><vDeducao>5.00</vDeducao></ISSQNtot>")));
  s.cRegTrib = RTISSCooperativa;
  EXPECT_TRUE(
      fechamento(4.0).contains(QStringLiteral("<vDeducao>5.00</vDeducao><cRegTrib>4</cRegTrib></ISSQNtot>")));
  // The date, the deduction and the regime are still in the model, but layout 2.00 writes the
  // service value alone.
  EXPECT_TRUE(fechamento(2.0).contains(QStringLiteral("<ISSQNtot><vServ>100.00</vServ></ISSQNtot>")));

  EXPECT_FALSE(fechamento().contains(QStringLiteral("<retTrib>")));
  // One withheld amount opens retTrib, and the amounts left at zero are omitted, unlike those of
  // ICMSTot.
  nfe.Total.retTrib.vRetCSLL = Currency(1);
  EXPECT_TRUE(fechamento().contains(QStringLiteral("<retTrib><vRetCSLL>1.00</vRetCSLL></retTrib></total>")));
}

TEST_F(NFeWTotais, FaturaComCamposObrigatorios) {
  // In 4.00 a net value is enough to write the bill, and vOrig and vDesc are added as zeros.
  nfe.Cobr.Fat.vLiq = Currency(50);
  QString cobr = entre(fechamento(4.0), QStringLiteral("cobr"));
  // Without a number the bill has no nFat at all (the schema's minimum length is 1), and no alert.
  EXPECT_EQ(cobr, QStringLiteral(
                      "<cobr><fat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>50.00</vLiq></fat></cobr>"));
  EXPECT_EQ(alertasCom(QStringLiteral("nFat")), 0);
  nfe.Cobr.Fat.nFat = QStringLiteral("001");
  EXPECT_TRUE(entre(fechamento(4.0), QStringLiteral("cobr"))
                  .startsWith(QStringLiteral("<cobr><fat><nFat>001</nFat>")));
  // The number is removed again so that the next two results differ from the first one by the
  // layout and by the option alone.
  nfe.Cobr.Fat.nFat.clear();
  EXPECT_EQ(entre(fechamento(3.1), QStringLiteral("cobr")),
            QStringLiteral("<cobr><fat><vLiq>50.00</vLiq></fat></cobr>"));
  // With the option off, 4.00 gives the same short bill as 3.10. The option stays off for the rest
  // of the test.
  w.Opcoes.CamposFatObrigatorios = false;
  EXPECT_EQ(entre(fechamento(4.0), QStringLiteral("cobr")),
            QStringLiteral("<cobr><fat><vLiq>50.00</vLiq></fat></cobr>"));

  // An empty bill writes no cobr group, and the number made of blanks below counts as empty too.
  nfe.Cobr.Fat = TFat();
  EXPECT_FALSE(fechamento().contains(QStringLiteral("<cobr>")));
  nfe.Cobr.Fat.nFat = QStringLiteral("   ");
  EXPECT_FALSE(fechamento().contains(QStringLiteral("<cobr>")));
}

TEST_F(NFeWTotais, DuplicatasSemFaturaELimite) {
  // An instalment opens cobr without any bill. Its missing number and due date are left out of the
  // 3.10 result.
  TDupCollectionItem* d = nfe.Cobr.Dup.New();
  d->vDup = Currency(10);
  EXPECT_EQ(entre(fechamento(3.1), QStringLiteral("cobr")),
            QStringLiteral("<cobr><dup><vDup>10.00</vDup></dup></cobr>"));
  d->nDup = QStringLiteral("001");
  d->dVenc = TDateTime::EncodeDate(2024, 4, 15);
  EXPECT_EQ(
      entre(fechamento(4.0), QStringLiteral("cobr")),
      QStringLiteral("<cobr><dup><nDup>001</nDup><dVenc>2024-04-15</dVenc><vDup>10.00</vDup></dup></cobr>"));

  // Together with the first instalment these 120 make 121, one above the limit.
  for (int i = 2; i <= 121; ++i) {
    TDupCollectionItem* n = nfe.Cobr.Dup.New();
    n->nDup = QString::number(i);
    n->dVenc = TDateTime::EncodeDate(2024, 4, 15);
    n->vDup = Currency(1);
  }
  const QString xml = fechamento();
  EXPECT_EQ(xml.count(QStringLiteral("<dup>")), 121);
  EXPECT_TRUE(xml.contains(QStringLiteral("<nDup>121</nDup>")));
  EXPECT_EQ(
      w.Gerador.ListaDeAlertas,
      QStringList{QStringLiteral("TAG:<cobr> ID:Y07/dup(Numero do item) - Número de ocorrências maior que o "
                                 "máximo permitido - Máximo 120.")});
}

}  // namespace
