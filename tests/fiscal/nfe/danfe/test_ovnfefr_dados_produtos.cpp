// The item and tax datasets of the DANFE: item columns under the owner's options, units and
// quantities, tax totals, change and paid value, the service-tax totals, and the items of the
// sample notes (none lost or repeated).
#include <gtest/gtest.h>

#include <QDir>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "tests/support/danfedados_nfe.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Text of one cell as the report would print it; the row defaults to the first, which is enough
// for the single-item notes.
QString txt(const TOvTabelaMemoria& t, const char* campo, int linha = 0) {
  return t.Texto(linha, QString::fromLatin1(campo));
}

// One item whose two measures agree: 12 UN at 2.50 and 1 CX at 30.00 both make 30.00. The discount
// of 3.00 is 10% of that and the tax of 4.20 is 14%, so a wrong base shows up at once in the
// expected texts.
TNFe notaComItem() {
  TNFe n;
  n.infNFe.ID = QStringLiteral("NFe35240312345678000195550010000000011000000010");
  n.Emit.CRT = crtRegimeNormal;
  auto* d = n.Det.New();
  TProd& p = d->Prod;
  // The spaces around the code check that it is trimmed.
  p.cProd = QStringLiteral(" P001 ");
  p.cEAN = QStringLiteral("SEM GTIN");
  // The semicolon marks a line break: XProd turns it into CR, while DescricaoProduto keeps it as
  // written.
  p.xProd = QStringLiteral("PARAFUSO;INOX");
  p.NCM = QStringLiteral("73181500");
  p.CFOP = QStringLiteral("5102");
  p.uCom = QStringLiteral("UN");
  p.qCom = Currency::fromDouble(12);
  p.vUnCom = 2.5;
  p.uTrib = QStringLiteral("CX");
  p.qTrib = Currency::fromDouble(1);
  p.vUnTrib = 30;
  p.vProd = Currency::fromDouble(30);
  p.vDesc = Currency::fromDouble(3);
  p.vOutro = Currency::fromDouble(1234.5);
  d->Imposto.ICMS.orig = oeEstrangeiraImportacaoDireta;
  d->Imposto.ICMS.CST = cst10;
  // CST and CSOSN are both filled, so changing the CRT alone decides which of them is printed.
  d->Imposto.ICMS.CSOSN = csosn102;
  d->Imposto.ICMS.vBC = Currency::fromDouble(27);
  d->Imposto.ICMS.pICMS = Currency::fromDouble(18);
  d->Imposto.ICMS.vICMSST = Currency::fromDouble(1.5);
  d->Imposto.vTotTrib = Currency::fromDouble(4.2);
  d->infAdProd = QStringLiteral("Lote 5");
  return n;
}

// Fills the same note twice under different options. The first pass covers the net value and the
// tax text, the second the percent discount, the gross value and the Simples Nacional code.
TEST(DadosProdutos, ColunasDoItem) {
  TOvNFeDANFEClass danfe;
  danfe.ImprimeCodigoEan = true;
  danfe.ExibeTotalTributosItem = true;
  // With line breaks off, the additional information is joined to the description by " - ".
  danfe.QuebraLinhaEmDetalhamentos = false;
  TOvNFeFRDados dados(&danfe);
  TNFe n = notaComItem();
  dados.SetNFe(&n);
  dados.CarregaDadosProdutos();
  const TOvTabelaMemoria& t = dados.cdsDadosProdutos();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(txt(t, "CProd"), QStringLiteral("P001"));  // "SEM GTIN": the product code
  EXPECT_EQ(txt(t, "XProd"), QStringLiteral("PARAFUSO\rINOX"));
  EXPECT_EQ(txt(t, "VProd"), QStringLiteral("27,00"));  // net of the discount
  EXPECT_EQ(txt(t, "VTotTrib"), QStringLiteral("4,20"));
  // The percentage is taken on the gross value: 4.20 / 30.00 is 14%, whereas the net 27.00 would
  // give 15.56%.
  EXPECT_EQ(txt(t, "infAdProd"), QStringLiteral(" - Lote 5 - Val Aprox Tributos: 4,20 (14,00%)"));
  EXPECT_EQ(txt(t, "DescricaoProduto"),
            QStringLiteral("PARAFUSO;INOX - Lote 5 - Val Aprox Tributos: 4,20 (14,00%)"));
  EXPECT_EQ(txt(t, "genero"), QString());
  EXPECT_EQ(txt(t, "Unidade"), QStringLiteral("UN"));
  EXPECT_EQ(txt(t, "Quantidade"), QStringLiteral("12,00"));
  EXPECT_EQ(txt(t, "ValorUnitario"), QStringLiteral("2,50"));
  EXPECT_EQ(txt(t, "vOutro"), QStringLiteral("1.234,50"));
  EXPECT_EQ(txt(t, "vDesc"), QStringLiteral("3,00"));
  EXPECT_EQ(txt(t, "ORIGEM"), QStringLiteral("1"));
  EXPECT_EQ(txt(t, "CST"), QStringLiteral("10"));
  EXPECT_EQ(txt(t, "pICMS"), QStringLiteral("18,00"));
  EXPECT_EQ(txt(t, "vICMSST"), QStringLiteral("1,50"));
  EXPECT_EQ(txt(t, "vIPI"), QStringLiteral("0,00"));
  EXPECT_EQ(txt(t, "Valorliquido"), QStringLiteral("27,00"));
  // Starts from the gross product value and ignores the discount: 30.00 + 1234.50 = 1264.50.
  EXPECT_EQ(txt(t, "ValorAcrescimos"), QStringLiteral("1.264,50"));
  EXPECT_EQ(txt(t, "ChaveNFe"), n.infNFe.ID);
  // Quantity and unit price also exist as numeric fields, next to the formatted texts.
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("QCom")), 12.0);
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("vUnTrib")), 30.0);

  // Percent discount, gross value, Simples Nacional CSOSN, EAN kept when it is a real one.
  danfe.ImprimeDescPorPercentual = true;
  danfe.ImprimeTotalLiquido = false;
  danfe.ExibeTotalTributosItem = false;
  n.Emit.CRT = crtSimplesNacional;
  // Changed after SetNFe; the next fill sees it because dados reads the caller's note and not a
  // copy.
  n.Det[0]->Prod.cEAN = QStringLiteral("7891234567895");
  dados.CarregaDadosProdutos();
  // 3.00 of 30.00, printed as a percentage without the sign.
  EXPECT_EQ(txt(t, "vDesc"), QStringLiteral("10,00"));
  EXPECT_EQ(txt(t, "VProd"), QStringLiteral("30,00"));
  EXPECT_EQ(txt(t, "CST"), QStringLiteral("102"));
  EXPECT_EQ(txt(t, "CProd"), QStringLiteral("7891234567895"));
  // The note still has 4.20, but the switched-off option prints zero.
  EXPECT_EQ(txt(t, "VTotTrib"), QStringLiteral("0,00"));
}

// The commercial unit is UN, 12 at 2.50, and the cases vary the taxable one. In the combined mode
// the second line is dropped when both units are equal, and a zero taxable quantity removes the
// second line of Quantidade only.
TEST(DadosProdutos, UnidadeQuantidadeEValorUnitario) {
  struct Caso {
    TImprimirUnidQtdeValor modo;
    const char* uTrib;
    double qTrib;
    const char* unidade;
    const char* quantidade;
    const char* valor;
  } casos[] = {
      {iuComercial, "CX", 1, "UN", "12,00", "2,50"},
      {iuTributavel, "CX", 1, "CX", "1,00", "30,00"},
      {iuComercialETributavel, "CX", 1, "UN\r\nCX", "12,00\r\n1,00", "2,50\r\n30,00"},
      {iuComercialETributavel, "UN", 1, "UN", "12,00", "2,50"},
      {iuComercialETributavel, "CX", 0, "UN\r\nCX", "12,00", "2,50\r\n30,00"},
  };
  for (const auto& c : casos) {
    TOvNFeDANFEClass danfe;
    danfe.ImprimeValor = c.modo;
    TOvNFeFRDados dados(&danfe);
    TNFe n = notaComItem();
    n.Det[0]->Prod.uTrib = QString::fromLatin1(c.uTrib);
    n.Det[0]->Prod.qTrib = Currency::fromDouble(c.qTrib);
    dados.SetNFe(&n);
    dados.CarregaDadosProdutos();
    const TOvTabelaMemoria& t = dados.cdsDadosProdutos();
    // Three cases share one mode, so the trace narrows a failure down without naming the exact
    // row.
    SCOPED_TRACE(int(c.modo));
    EXPECT_EQ(txt(t, "Unidade"), QString::fromLatin1(c.unidade));
    EXPECT_EQ(txt(t, "Quantidade"), QString::fromLatin1(c.quantidade));
    EXPECT_EQ(txt(t, "ValorUnitario"), QString::fromLatin1(c.valor));
  }
  // Any other owner prints the commercial columns.
  TOvNFeDANFCEClass danfce;
  TOvNFeFRDados dados(&danfce);
  TNFe n = notaComItem();
  dados.SetNFe(&n);
  dados.CarregaDadosProdutos();
  EXPECT_EQ(txt(dados.cdsDadosProdutos(), "Unidade"), QStringLiteral("UN"));
  EXPECT_EQ(txt(dados.cdsDadosProdutos(), "vDesc"), QStringLiteral("3,00"));
  danfce.ImprimeItens = false;
  dados.CarregaDadosProdutos();
  // The earlier row must go as well: switching the items off gives an empty table, not the
  // previous content.
  EXPECT_TRUE(dados.cdsDadosProdutos().IsEmpty());
}

// Change and paid value are written only when there is change, and the source of the tax figure
// only when the owner names one. The note has no key or items, and the totals are filled all the
// same.
TEST(DadosProdutos, TotaisTrocoEFonte) {
  TOvNFeDANFEClass danfe;
  // Chooses the note total as the base: 8 / 80 is 10%, while the products total of 90 would give
  // 8.89%.
  danfe.SetTributosPercentual(ptValorNF);
  TOvNFeFRDados dados(&danfe);
  TNFe n;
  auto& tot = n.Total.ICMSTot;
  tot.vProd = Currency::fromDouble(90);
  tot.vNF = Currency::fromDouble(80);
  tot.vTotTrib = Currency::fromDouble(8);
  tot.vFCPST = Currency::fromDouble(0.7);
  tot.vIPIDevol = Currency::fromDouble(1.1);
  dados.SetNFe(&n);
  dados.CarregaDadosCalculoImposto();
  const TOvTabelaMemoria& t = dados.cdsCalculoImposto();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("VTribPerc")), 10.0);
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("ValorApagar")), 80.0);
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("VFCPST")), 0.7);
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("VIPIDevol")), 1.1);
  // Zero change leaves both fields null instead of printing zeros.
  EXPECT_FALSE(t.Valor(0, QStringLiteral("vTroco")).isValid());
  EXPECT_FALSE(t.Valor(0, QStringLiteral("vTotPago")).isValid());
  EXPECT_FALSE(t.Valor(0, QStringLiteral("VTribFonte")).isValid());

  n.pag.vTroco = Currency::fromDouble(10);
  danfe.FonteTributos = QStringLiteral("IBPT");
  dados.CarregaDadosCalculoImposto();
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("vTroco")), 10.0);
  // Products total plus change, 90 + 10; the note total of 80 does not take part.
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("vTotPago")), 100.0);
  EXPECT_EQ(txt(t, "VTribFonte"), QStringLiteral("(Fonte: IBPT)"));

  // The NFC-e DANFE gives its change when the note has none; no tax percentage there.
  TOvNFeDANFCEClass danfce;
  // Currency keeps four decimals, so 0.33333 becomes 0.3333 and the paid value 90.3333.
  danfce.vTroco = Currency::fromDouble(0.33333);
  TOvNFeFRDados nfce(&danfce);
  // The note's change is cleared so that the owner's value is the one used.
  n.pag.vTroco = Currency();
  nfce.SetNFe(&n);
  nfce.CarregaDadosCalculoImposto();
  EXPECT_DOUBLE_EQ(nfce.cdsCalculoImposto().Real(0, QStringLiteral("vTotPago")), 90.3333);
  EXPECT_FALSE(nfce.cdsCalculoImposto().Valor(0, QStringLiteral("VTribPerc")).isValid());

  n.Total.ISSQNtot.vServ = Currency::fromDouble(50);
  n.Total.ISSQNtot.vISSRet = Currency::fromDouble(2.5);
  // Filled by its own call from the service totals of the note, which dados and nfce share.
  dados.CarregaDadosISSQN();
  EXPECT_DOUBLE_EQ(dados.cdsISSQN().Real(0, QStringLiteral("vSERV")), 50.0);
  EXPECT_DOUBLE_EQ(dados.cdsISSQN().Real(0, QStringLiteral("vISSRet")), 2.5);
}

// Every item of every sample note is one row, in order, with its code and description.
TEST(DadosProdutos, ItensDasAmostras) {
  const QString base = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/");
  int notas = 0;
  for (const QString& pasta : {QStringLiteral("nfe"), QStringLiteral("nfce")}) {
    // Sorted by name, so the order of the samples does not depend on the file system.
    for (const QString& arquivo :
         QDir(base + pasta).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
      TNFe n;
      bool lida = false;
      try {
        // A sample that cannot be read is skipped, whether the reader returns false or throws; the
        // minimum count at the end keeps this from hiding a general failure.
        lida = zuntest::lerAmostraNFe(pasta + u'/' + arquivo, n);
      } catch (const std::exception&) {
        lida = false;
      }
      if (!lida || n.Det.Count() == 0) continue;
      SCOPED_TRACE(arquivo.toStdString());
      // Samples may use any emission type, and contingency data needs the component.
      zuntest::NFeParaDANFE componente;
      TOvNFeDANFEClass danfe;
      danfe.SetOvNFe(&componente);
      TOvNFeFRDados dados(&danfe);
      dados.SetNFe(&n);
      dados.CarregaDadosNFe();
      const TOvTabelaMemoria& t = dados.cdsDadosProdutos();
      // Has to stop the test on a mismatch, because the loop below reads the table by item index.
      ASSERT_EQ(t.RecordCount(), n.Det.Count());
      for (int i = 0; i < n.Det.Count(); ++i) {
        // The expected code goes through the owner's own choice between EAN and product code, then
        // through the cut to 60 characters.
        EXPECT_EQ(txt(t, "CProd", i), danfe.ManterCodigo(n.Det[i]->Prod.cEAN, n.Det[i]->Prod.cProd).left(60));
        // Compared as a prefix, since additional information may follow the product description.
        EXPECT_TRUE(txt(t, "DescricaoProduto", i).startsWith(n.Det[i]->Prod.xProd.left(100)));
      }
      ++notas;
    }
  }
  // Without a lower bound the test would pass with a missing folder or with no readable note.
  EXPECT_GE(notas, 15);
}

}  // namespace
