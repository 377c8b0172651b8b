// The NF-e XML reader on small hand-made notes: versions, defaults, items, taxes, parties.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "base/excecoes.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// A small note of the given version around the given inner text (after ide's closing).
QString notaPequena(const QString& versao, const QString& ide, const QString& resto) {
  // The 44-digit key ends in the code 12345670 and the check digit 6, which the cNF test relies
  // on. versao goes in double quotes, and one test swaps them for apostrophes.
  return QStringLiteral("<NFe><infNFe Id=\"NFe35240311222333000181550010000012341123456706\" versao=\"") +
         versao + QStringLiteral("\"><ide>") + ide + QStringLiteral("</ide>") + resto +
         QStringLiteral("</infNFe></NFe>");
}

// The reader fills the note through the pointer it was given, so the note must outlive LerXml;
// exceptions from reading pass on to the test.
TNFe ler(const QString& xml) {
  TNFe nfe;
  TNFeR r(&nfe);
  r.Leitor.Arquivo = xml;
  r.LerXml();
  return nfe;
}

// Where payments sit depends on the version. In 4.00 one pag holds a detPag for each payment plus
// vTroco; in 3.10 each pag is itself a payment, and its vTroco of 9 is ignored; in 2.00 the same
// pag text as for 4.00 yields none.
TEST(NFeR, PagamentosPorVersao) {
  const QString pag400 = QStringLiteral(
      "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag><tPag>03</tPag><vPag>5.00</vPag>"
      "<card><tpIntegra>2</tpIntegra><tBand>01</tBand></card></detPag><vTroco>1.50</vTroco></pag>");
  TNFe n4 = ler(notaPequena(QStringLiteral("4.00"), {}, QStringLiteral("<total/>") + pag400));
  ASSERT_EQ(n4.pag.Count(), 2);
  EXPECT_EQ(n4.pag.vTroco, Currency(1.5));
  EXPECT_EQ(n4.pag[1]->tPag, fpCartaoCredito);
  EXPECT_EQ(n4.pag[1]->vPag, Currency(5.0));

  TNFe n3 = ler(notaPequena(QStringLiteral("3.10"), {},
                            QStringLiteral("<pag><tPag>01</tPag><vPag>1.00</vPag></pag>"
                                           "<pag><tPag>02</tPag><vPag>2.00</vPag><vTroco>9</vTroco></pag>")));
  ASSERT_EQ(n3.pag.Count(), 2);
  EXPECT_EQ(n3.pag.vTroco, Currency(0));

  TNFe n2 = ler(notaPequena(QStringLiteral("2.00"), {}, pag400));
  EXPECT_EQ(n2.pag.Count(), 0);
}

// Version 2.00 keeps the exit time apart from the dates, so 08:30 is stored as the day fraction
// 8.5/24. In 3.10 date and time arrive together and go into the same date fields, with the -02:00
// offset not applied: 10:00 stays 10/24.
TEST(NFeR, DatasPorVersao) {
  TNFe n2 = ler(notaPequena(
      QStringLiteral("2.00"),
      QStringLiteral("<dEmi>2011-05-20</dEmi><dSaiEnt>2011-05-21</dSaiEnt><hSaiEnt>08:30:00</hSaiEnt>"), {}));
  EXPECT_EQ(n2.Ide.dEmi.value(), TDateTime::EncodeDate(2011, 5, 20).value());
  EXPECT_EQ(n2.Ide.dSaiEnt.value(), TDateTime::EncodeDate(2011, 5, 21).value());
  EXPECT_NEAR(n2.Ide.hSaiEnt.value(), 8.5 / 24, 1e-9);
  TNFe n3 = ler(notaPequena(
      QStringLiteral("3.10"),
      QStringLiteral(
          "<dhEmi>2015-01-02T10:00:00-02:00</dhEmi><dhSaiEnt>2015-01-03T12:00:00-02:00</dhSaiEnt>"),
      {}));
  EXPECT_NEAR(n3.Ide.dEmi.value(), TDateTime::EncodeDate(2015, 1, 2).value() + 10.0 / 24, 1e-9);
  EXPECT_NEAR(n3.Ide.dSaiEnt.value(), TDateTime::EncodeDate(2015, 1, 3).value() + 0.5, 1e-9);
  // The letter in the month must surface as an error and not as an empty date.
  EXPECT_THROW(
      ler(notaPequena(QStringLiteral("4.00"), QStringLiteral("<dhEmi>2015-0X-02T10:00:00</dhEmi>"), {})),
      EConvertError);
}

TEST(NFeR, ItensRenumeradosELinhasJuntas) {
  // arg replaces both %1 markers, so nItem and cProd start out equal and show later which of them
  // was renumbered.
  const QString item =
      QStringLiteral("<det nItem=\"%1\"><prod><cProd>%1</cProd><xProd>CANETA\r\nAZUL</xProd></prod></det>");
  TNFe n = ler(notaPequena(QStringLiteral("4.00"), {},
                           item.arg(5) + item.arg(7) + item.arg(9) + QStringLiteral("<total/>")));
  ASSERT_EQ(n.Det.Count(), 3);
  // Items are numbered by position, 1 to 3, and not by the nItem values 5, 7 and 9.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(n.Det[k]->Prod.nItem, k + 1);
  EXPECT_EQ(n.Det[2]->Prod.cProd, QStringLiteral("9"));
  // The line break is dropped with no blank in its place.
  EXPECT_EQ(n.Det[0]->Prod.xProd, QStringLiteral("CANETAAZUL"));

  // Without <total no item is read; a versao in apostrophes leaves the double-quoted
  // item number unreadable.
  EXPECT_EQ(ler(notaPequena(QStringLiteral("4.00"), {}, item.arg(1))).Det.Count(), 0);
  QString apostrofos = notaPequena(QStringLiteral("4.00"), {}, item.arg(1) + QStringLiteral("<total/>"));
  apostrofos.replace(QStringLiteral("versao=\"4.00\""), QStringLiteral("versao='4.00'"));
  EXPECT_THROW(ler(apostrofos), EConvertError);
}

TEST(NFeR, ValoresPadraoEAtributosQueFaltam) {
  // A cNF of 0 counts as not given, enderEmit lacks its country and dest is missing altogether, so
  // the values below come from the reader's fallbacks.
  TNFe n = ler(notaPequena(QStringLiteral("4.00"), QStringLiteral("<cNF>0</cNF>"),
                           QStringLiteral("<emit><enderEmit><xLgr>R</xLgr></enderEmit></emit><total/>")));
  EXPECT_EQ(n.Ide.cNF, 12345670);  // the code of the key
  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(n.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
  EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);

  // This Id is too short to hold a code, so cNF cannot be taken from it and reads as -2.
  TNFe semChave =
      ler(QStringLiteral("<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><nNF>1</nNF></ide></infNFe></NFe>"));
  EXPECT_EQ(semChave.Ide.cNF, -2);

  // A value that cannot be used is reported like a missing attribute: an Id with nothing after
  // NFe, or a versao that is not a number.
  const struct {
    const char* xml;
    const char* mensagem;
  } falhas[] = {
      {"<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"<NFe><infNFe Id=\"NFe\" versao=\"4.00\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"<NFe><infNFe Id=\"NFe1\"><ide/></infNFe></NFe>", "Não encontrei o atributo: versao"},
      {"<NFe><infNFe Id=\"NFe1\" versao=\"x\"><ide/></infNFe></NFe>", "Não encontrei o atributo: versao"},
  };
  for (const auto& f : falhas) {
    try {
      ler(QString::fromUtf8(f.xml));
      // Without this, a note read without complaint would pass unnoticed.
      ADD_FAILURE() << f.xml;
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(f.mensagem));
    }
  }
}

TEST(NFeR, ICMSIPIEReferencias) {
  // The enclosing group decides what a CST becomes: 10 in ICMSPart gives cstPart10 and 60 in
  // ICMSST gives cstRep60. The second IPI has no inner group with a CST, and then ipi03 is
  // expected.
  const QString det = QStringLiteral(
      "<det nItem=\"1\"><prod/><imposto><ICMS><ICMSPart><orig>0</orig><CST>10</CST></ICMSPart></ICMS>"
      "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI></imposto></det>"
      "<det nItem=\"2\"><prod/><imposto><ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST></ICMS>"
      "<IPI><cEnq>999</cEnq></IPI></imposto></det>");
  const QString ref = QStringLiteral(
      "<NFref><refNFP><cUF>35</cUF><AAMM>1801</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod>"
      "<serie>0</serie><nNF>12</nNF></refNFP></NFref>");
  TNFe n = ler(notaPequena(QStringLiteral("4.00"), QStringLiteral("<tpNF>1</tpNF>") + ref,
                           det + QStringLiteral("<total/>")));
  ASSERT_EQ(n.Det.Count(), 2);
  EXPECT_EQ(n.Det[0]->Imposto.ICMS.CST, cstPart10);
  EXPECT_EQ(n.Det[1]->Imposto.ICMS.CST, cstRep60);
  EXPECT_EQ(n.Det[0]->Imposto.IPI.CST, ipi52);
  EXPECT_EQ(n.Det[1]->Imposto.IPI.CST, ipi03);
  ASSERT_EQ(n.Ide.NFref.Count(), 1);
  // The leading zero of mod is lost: 04 becomes 4.
  EXPECT_EQ(n.Ide.NFref[0]->RefNFP.modelo, QStringLiteral("4"));
  EXPECT_EQ(n.Ide.NFref[0]->RefNFP.CNPJCPF, QStringLiteral("12345678909"));
}

TEST(NFeR, DestinatarioETransporte) {
  TNFe n = ler(notaPequena(
      QStringLiteral("4.00"), {},
      QStringLiteral("<dest><CPF>12345678909</CPF><enderDest><xLgr>R</xLgr></enderDest></dest><total/>"
                     "<transp><modFrete>9</modFrete><vol><qVol>2</qVol><lacres><nLacre>A</nLacre></lacres>"
                     "<lacres><nLacre>B</nLacre></lacres></vol></transp>")));
  EXPECT_EQ(n.Dest.CNPJCPF, QStringLiteral("12345678909"));
  EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(n.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
  ASSERT_EQ(n.Transp.Vol.Count(), 1);
  EXPECT_EQ(n.Transp.Vol[0]->qVol, 2);
  // lacres repeats once per seal, so two siblings must give two items.
  ASSERT_EQ(n.Transp.Vol[0]->Lacres.Count(), 2);
  EXPECT_EQ(n.Transp.Vol[0]->Lacres[1]->nLacre, QStringLiteral("B"));
  // A retTransp holding nothing but vServ is refused with a conversion error.
  EXPECT_THROW(
      ler(notaPequena(QStringLiteral("4.00"), {},
                      QStringLiteral("<total/><transp><retTransp><vServ>1</vServ></retTransp></transp>"))),
      EConvertError);
}

TEST(NFeR, TextoComNamespaceEEntidades) {
  const QString xml = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<infNFe Id=\"NFe35240311222333000181550010000012341123456706\" versao=\"4.00\"><ide>"
      "<natOp>Venda de mercadoria &amp; serviço</natOp></ide></infNFe></NFe>");
  TNFe nfe;
  TNFeR r(&nfe);
  // Takes the whole text at once; the declaration and the default namespace on NFe must not keep
  // the groups from being found.
  ASSERT_TRUE(r.LerXmlDeTexto(xml));
  EXPECT_EQ(nfe.Ide.natOp, QStringLiteral("Venda de mercadoria & serviço"));
}

}  // namespace
