// Options of the NF-e and NFC-e DANFE and the texts printed under an item and in the
// additional information.
#include <gtest/gtest.h>

#include "base/tdatetime.h"
#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Pins down the option rules of the DANFE classes and the exact texts they build from a note. Most
// tests fill a TNFe in memory, call one Manter method and compare the whole string, separators and
// trailing blanks included, so a change of wording or spacing shows up here. The details of an
// item are tested one by one and then as joined by ManterinfAdProd. Many expected texts rely on
// QuebraLinhaEmDetalhamentos being off, which makes this separator stand between the parts.
const QString kSep = QStringLiteral(" - ");

// Appends an item to the note and returns it by reference. The first one added is the item that
// the tests address as index 0.
TDetCollectionItem& novoItem(TNFe& n) { return *n.Det.New(); }

TEST(DANFEOpcoes, PadroesERegrasDosSetters) {
  TOvNFeDANFEClass d;
  EXPECT_EQ(d.ImprimeValor, iuComercial);
  EXPECT_TRUE(d.ImprimeDetalhamentoEspecifico);
  EXPECT_TRUE(d.ExibeCampoFatura);
  EXPECT_TRUE(d.DetVeiculos.Contem(dv_chassi));
  EXPECT_FALSE(d.DetVeiculos.Contem(dv_tpOp));
  EXPECT_TRUE(d.DetCombustiveis.Contem(dc_vCIDE));
  EXPECT_EQ(d.TributosPercentual(), ptValorProdutos);

  d.SetTributosPercentual(ptValorNF);
  // The custom percentage is accepted only while the base is ptPersonalizado, so this 10 is
  // ignored and the value stays 0.
  d.SetTributosPercentualPersonalizado(10);
  EXPECT_EQ(d.TributosPercentualPersonalizado(), 0.0);
  d.SetTributosPercentual(ptPersonalizado);
  d.SetTributosPercentualPersonalizado(10);
  EXPECT_EQ(d.TributosPercentualPersonalizado(), 10.0);
  // Leaving ptPersonalizado also discards the stored percentage, here from 10 back to 0.
  d.SetTributosPercentual(ptValorProdutos);
  EXPECT_EQ(d.TributosPercentualPersonalizado(), 0.0);

  TOvNFeDANFCEClass c;
  EXPECT_EQ(c.LarguraBobina, 302);
  EXPECT_EQ(c.EspacoFinal, 38);
  EXPECT_TRUE(c.ImprimeItens);
  // The one-line and two-line layouts exclude each other: switching one on switches the other off.
  // Switching one off does not bring the other back, so both may end up off.
  c.SetImprimeEmUmaLinha(true);
  c.SetImprimeEmDuasLinhas(true);
  EXPECT_FALSE(c.ImprimeEmUmaLinha());
  EXPECT_TRUE(c.ImprimeEmDuasLinhas());
  c.SetImprimeEmUmaLinha(true);
  EXPECT_FALSE(c.ImprimeEmDuasLinhas());
  c.SetImprimeEmUmaLinha(false);
  EXPECT_FALSE(c.ImprimeEmUmaLinha());
  EXPECT_FALSE(c.ImprimeEmDuasLinhas());
}

// One line of the approximate tax table: the chosen base, the amounts put into the item and the
// full text expected, which is empty when nothing should print.
struct CasoValAprox {
  TfisPercentualTributos base;
  double vProd, vTotTrib, vFrete, vIPI;
  const char* esperado;
};

TEST(DANFETextos, ValorAproximadoDosTributos) {
  // The percentage is the tax over the chosen base. For ptValorNF the base is 80 + 10 + 10 = 100,
  // so a tax of 10 gives 10,00%. A product value of 0 drops the percentage and keeps the amount, a
  // tax of 0 drops the whole text, and a result above 100 is not capped: 1234.5 over 1000 gives
  // 123,45%.
  const CasoValAprox casos[] = {
      {ptValorProdutos, 100, 12.34, 0, 0, " - Val Aprox Tributos: 12,34 (12,34%)"},
      {ptPersonalizado, 100, 12.34, 0, 0, " - Val Aprox Tributos: 12,34 (12,34%)"},
      {ptValorProdutos, 0, 5, 0, 0, " - Val Aprox Tributos: 5,00"},
      {ptValorNF, 80, 10, 10, 10, " - Val Aprox Tributos: 10,00 (10,00%)"},
      {ptValorProdutos, 100, 0, 0, 0, ""},
      {ptValorProdutos, 1000, 1234.5, 0, 0, " - Val Aprox Tributos: 1.234,50 (123,45%)"},
  };
  for (const auto& c : casos) {
    TOvNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    d.ExibeTotalTributosItem = true;
    d.SetTributosPercentual(c.base);
    // This is stored only for the ptPersonalizado row, and the text there still shows 12,34%, so
    // ManterValAprox works from the product value and not from the custom figure.
    d.SetTributosPercentualPersonalizado(50);
    TNFe n;
    auto& it = novoItem(n);
    it.Prod.vProd = Currency::fromDouble(c.vProd);
    it.Prod.vFrete = Currency::fromDouble(c.vFrete);
    it.Imposto.IPI.vIPI = Currency::fromDouble(c.vIPI);
    it.Imposto.vTotTrib = Currency::fromDouble(c.vTotTrib);
    EXPECT_EQ(d.ManterValAprox(n, 0), QString::fromUtf8(c.esperado)) << c.vProd << " " << c.vTotTrib;
    // The whole item text carries it too; a bad index gives nothing.
    EXPECT_EQ(d.ManterinfAdProd(n, 0), QString::fromUtf8(c.esperado));
    // The note has a single item, so index 1 is past the end and must return an empty text.
    EXPECT_EQ(d.ManterValAprox(n, 1), QString());
  }
  // Off unless the owner shows the item taxes; the custom percentage only in ManterVTribPerc.
  TOvNFeDANFEClass d;
  TNFe n;
  novoItem(n).Imposto.vTotTrib = Currency::fromDouble(3);
  EXPECT_EQ(d.ManterValAprox(n, 0), QString());
  d.SetTributosPercentual(ptPersonalizado);
  d.SetTributosPercentualPersonalizado(17.5);
  // With ptPersonalizado the stored percentage comes back as it is, whatever the amounts.
  EXPECT_EQ(d.ManterVTribPerc(200, 100, 10), 17.5);
  d.SetTributosPercentual(ptValorNF);
  // The base is now the first argument: 10 of 200 is 5%. With 0 there, as in the next check, the
  // result is 0 and there is no division.
  EXPECT_EQ(d.ManterVTribPerc(200, 100, 10), 5.0);
  EXPECT_EQ(d.ManterVTribPerc(0, 100, 10), 0.0);
  d.SetTributosPercentual(ptValorProdutos);
  // Here the second argument is the base, and 10 of 100 is 10%.
  EXPECT_EQ(d.ManterVTribPerc(200, 100, 10), 10.0);
}

TEST(DANFETextos, VeiculoSoComChassiENaOrdemDasOpcoes) {
  TOvNFeDANFEClass d;
  d.QuebraLinhaEmDetalhamentos = false;
  TNFe n;
  // A reference into the item, so what is assigned later in the test is seen by the next Manter
  // call.
  auto& v = novoItem(n).Prod.veicProd;
  v.xCor = QStringLiteral("PRATA");
  v.nMotor = QStringLiteral("M123");
  v.anoMod = 2024;
  d.DetVeiculos.Incluir(dv_tpOp);
  EXPECT_EQ(d.ManterVeiculos(n, 0), QString());  // no chassi: nothing, whatever the options
  EXPECT_EQ(d.ManterinfAdProd(n, 0), QString());

  v.chassi = QStringLiteral("9BWZZZ377VT004251");
  v.tpOP = toVendaDireta;
  // The set is listed in a different order from the expected text on purpose: the output follows
  // the method's own order of operation type, chassis, colour and model year. The engine number is
  // filled in but not selected, so it is missing from the text.
  d.DetVeiculos = TDetVeiculos{dv_anoMod, dv_chassi, dv_xCor, dv_tpOp};
  EXPECT_EQ(d.ManterVeiculos(n, 0),
            kSep + QStringLiteral("TIPO DA OPERAÇÃO: ") + TipoOperacaoParaDescricao(toVendaDireta) + kSep +
                QStringLiteral("CHASSI: 9BWZZZ377VT004251 - NOME DA COR: PRATA - ANO DO MODELO: 2024 - "));
  // This switch acts on the joined item text, so ManterinfAdProd comes out empty even though the
  // vehicle data is complete.
  d.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(d.ManterinfAdProd(n, 0), QString());
}

TEST(DANFETextos, MedicamentosRastrosArmasECombustivel) {
  TOvNFeDANFEClass d;
  d.QuebraLinhaEmDetalhamentos = false;
  TNFe n;
  auto& p = novoItem(n).Prod;
  auto* med = p.med.New();
  med->cProdANVISA = QStringLiteral("1234567890123");
  med->nLote = QStringLiteral("L1");
  med->qLote = Currency::fromDouble(1234.5);
  med->dFab = TDateTime::EncodeDate(2024, 1, 2);
  med->dVal = TDateTime::EncodeDate(2026, 1, 2);
  med->vPMC = Currency::fromDouble(10.5);
  // The layout version decides which medicine fields print. The same data gives the ANVISA code
  // and price under 4.0, but lot, quantity, dates and price under 3.10.
  n.infNFe.setVersao(4.0);
  EXPECT_EQ(d.ManterMedicamentos(n, 0), QStringLiteral(" - C.P. ANVISA 1234567890123 - PMC: R$10,50 - "));
  n.infNFe.setVersao(3.10);
  EXPECT_EQ(
      d.ManterMedicamentos(n, 0),
      QStringLiteral(" - LOTE: L1 - QTD: 1.234,500 - FAB: 02/01/2024 - VAL: 02/01/2026 - PMC: R$10,50 - "));
  // Removing an option takes out its label and value together with the separator, leaving no gap
  // between lot and manufacturing date.
  d.DetMedicamentos.Excluir(dm_vPMC);
  d.DetMedicamentos.Excluir(dm_qLote);
  EXPECT_EQ(d.ManterMedicamentos(n, 0), QStringLiteral(" - LOTE: L1 - FAB: 02/01/2024 - VAL: 02/01/2026 - "));

  auto* r = p.rastro.New();
  // Quantities are formatted differently by each block: 2 prints here as 2,00, while the
  // medicine's 1234.5 prints as 1.234,500.
  r->nLote = QStringLiteral("R9");
  r->qLote = Currency::fromDouble(2);
  r->dFab = TDateTime::EncodeDate(2024, 5, 6);
  r->dVal = TDateTime::EncodeDate(2025, 5, 6);
  r->cAgreg = QStringLiteral("AG");
  EXPECT_EQ(
      d.ManterRastro(n, 0),
      QStringLiteral(" - LOTE: R9 - QTD: 2,00 - FAB: 06/05/2024 - VAL: 06/05/2025 - C.AGREGAÇÃO: AG - "));
  // With no option selected the result is an empty string and not a lone separator.
  d.DetRastros = TDetRastros{};
  EXPECT_EQ(d.ManterRastro(n, 0), QString());

  auto* a = p.arma.New();
  // The weapon type is printed by its description, which the expected text takes from
  // TipoArmaParaDescricao so that the wording is kept in one place.
  a->tpArma = taUsoRestrito;
  a->nSerie = QStringLiteral("S1");
  a->nCano = QStringLiteral("C1");
  a->descr = QStringLiteral("PISTOLA");
  EXPECT_EQ(d.ManterArma(n, 0),
            kSep + QStringLiteral("TIPO DE ARMA: ") + TipoArmaParaDescricao(taUsoRestrito) +
                QStringLiteral(" - No. SÉRIE ARMA: S1 - No. SÉRIE CANO: C1 - DESCRIÇÃO ARMA: PISTOLA - "));

  // Fuel: the meter block prints even with no fuel option selected.
  p.comb.cProdANP = 320102001;
  p.comb.UFcons = QStringLiteral("SP");
  p.comb.qTemp = Currency::fromDouble(1.5);
  // The meter readings use three decimals, 1.040,250, while the fuel quantity at ambient
  // temperature uses four, 1,5000.
  p.comb.encerrante.nBico = 3;
  p.comb.encerrante.nTanque = 1;
  p.comb.encerrante.vEncIni = Currency::fromDouble(1000);
  p.comb.encerrante.vEncFin = Currency::fromDouble(1040.25);
  const QString encerrante =
      QStringLiteral("ENCERRANTE - BICO: 3 - TANQUE: 1 - NO INÍCIO: 1.000,000 - NO FINAL: 1.040,250 - ");
  EXPECT_EQ(
      d.ManterCombustivel(n, 0),
      QStringLiteral(
          " - CÓD. PRODUTO ANP: 320102001 - QTD. FATURADA TEMP. AMBIENTE: 1,5000 - UF DE CONSUMO: SP - ") +
          encerrante);
  d.DetCombustiveis = TDetCombustiveis{};
  EXPECT_EQ(d.ManterCombustivel(n, 0), kSep + encerrante);
  // The ANP code decides whether there is a fuel text at all: at 0 even the meter block, which
  // ignores the options, is left out.
  p.comb.cProdANP = 0;
  EXPECT_EQ(d.ManterCombustivel(n, 0), QString());

  // The item text joins medicine, traceability, weapon, fuel in that order.
  p.comb.cProdANP = 1;
  // Selecting the lot again gives the traceability part some text, so its place in the joined
  // string is tested. The expected value is built from the single calls and therefore follows the
  // options set above.
  d.DetRastros = TDetRastros{dr_nLote};
  EXPECT_EQ(d.ManterinfAdProd(n, 0), d.ManterMedicamentos(n, 0) + d.ManterRastro(n, 0) + d.ManterArma(n, 0) +
                                         d.ManterCombustivel(n, 0));
}

TEST(DANFETextos, DescontoPercentualEColuna) {
  TOvNFeDANFEClass d;
  // Without ImprimeDescPorPercentual the discount amount is returned unchanged, whatever the
  // quantity and price.
  EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 50, Currency::fromDouble(5)), 5.0);
  d.ImprimeDescPorPercentual = true;
  EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 50, Currency::fromDouble(5)), 5.0);  // 5 of 100: 5 %
  // Quantity times price is the base: 4 * 50 = 200, and 5 of 200 is 2.5%.
  EXPECT_DOUBLE_EQ(d.ManterVDesc(4, 50, Currency::fromDouble(5)), 2.5);
  // A price of 0 makes the base 0, and the result is 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 0, Currency::fromDouble(5)), 0.0);
  EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 50, Currency()), 0.0);

  // By default the discount column is present even for 0. idaiNunca hides it even for 5, and
  // idaiComValor shows it once there is an amount, as small as 0.01.
  EXPECT_TRUE(d.ManterColunaDesconto(0));
  d.ImprimeDescAcrescItem = idaiNunca;
  EXPECT_FALSE(d.ManterColunaDesconto(5));
  d.ImprimeDescAcrescItem = idaiComValor;
  EXPECT_FALSE(d.ManterColunaDesconto(0));
  EXPECT_TRUE(d.ManterColunaDesconto(0.01));
}

TEST(DANFETextos, DocumentosReferenciados) {
  TOvNFeDANFEClass d;
  d.QuebraLinhaEmDetalhamentos = false;
  TNFe n;
  // Digits 21 and 22 of an access key hold the document model: 55 in k1 and k3, 65 in k2 and 57 in
  // cte. The keys differ there so that the label chosen for each reference can be checked.
  const QString k1 = QStringLiteral("35240312345678000195550010000000011000000010");
  const QString k2 = QStringLiteral("35240312345678000195650010000000021000000020");
  const QString k3 = QStringLiteral("35240312345678000195550010000000031000000030");
  const QString cte = QStringLiteral("35240312345678000195570010000000041000000040");
  // Neighbouring references of the same kind share one label, so k1 and k3 come under a single
  // "NFe Ref.:" and the CT-e then opens its own. The separator closes the whole list once.
  n.Ide.NFref.New()->refNFe = k1;
  n.Ide.NFref.New()->refNFe = k3;
  n.Ide.NFref.New()->refCTe = cte;
  EXPECT_EQ(d.ManterDocreferenciados(n),
            QStringLiteral("NFe Ref.:(") + ChaveEmGrupos(k1) + QStringLiteral("), (") + ChaveEmGrupos(k3) +
                QStringLiteral("), CTe Ref.:(") + ChaveEmGrupos(cte) + QStringLiteral(")") + kSep);

  TNFe m;
  // Although stored in refNFe like the others, this key must be labelled NFCe because of the model
  // inside it.
  m.Ide.NFref.New()->refNFe = k2;  // model 65
  auto* nf = m.Ide.NFref.New();
  // The remaining kinds each have their own fields. Raw values are formatted on output: 14 digits
  // are punctuated as a CNPJ, 11 digits as a CPF, and state code 35 is printed as SP.
  nf->RefNF.CNPJ = QStringLiteral("12345678000195");
  nf->RefNF.serie = 1;
  nf->RefNF.nNF = 77;
  nf->RefNF.modelo = 1;
  auto* ecf = m.Ide.NFref.New();
  ecf->RefECF.modelo = ECFModRef2D;
  ecf->RefECF.nECF = QStringLiteral("001");
  ecf->RefECF.nCOO = QStringLiteral("000123");
  auto* nfp = m.Ide.NFref.New();
  nfp->RefNFP.nNF = 9;
  nfp->RefNFP.serie = 2;
  nfp->RefNFP.modelo = QStringLiteral("04");
  nfp->RefNFP.CNPJCPF = QStringLiteral("12345678909");
  nfp->RefNFP.IE = QStringLiteral("ISENTO");
  nfp->RefNFP.cUF = 35;
  EXPECT_EQ(d.ManterDocreferenciados(m),
            QStringLiteral("NFCe Ref.:(") + ChaveEmGrupos(k2) +
                QStringLiteral(
                    "), NF Ref.:(série: 1 número: 77 emit: 12.345.678/0001-95 modelo: 1)"
                    ", ECF Ref.:(modelo: 2D ECF: 001 COO: 000123)"
                    ", NFP Ref.:(série: 2 número: 9 modelo: 04 emit: 123.456.789-09 IE: ISENTO UF: SP)") +
                kSep);
  d.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(d.ManterDocreferenciados(m), QString());
  EXPECT_EQ(d.ManterDocreferenciados(TNFe()), QString());
}

TEST(DANFETextos, ContingenciaProtocoloSuframaEDadosAdicionais) {
  TOvNFeDANFEClass d;
  TNFe n;
  EXPECT_EQ(d.ManterContingencia(n), QString());
  // These seven emission types share one general contingency text, while the note with its
  // emission type untouched gave none.
  for (TfisTipoEmissao te : {teContingencia, teSCAN, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine}) {
    n.Ide.tpEmis = te;
    EXPECT_EQ(d.ManterContingencia(n),
              QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;"));
  }
  // DPEC has its own text with start and reason. While these are not filled in, a blank takes the
  // place of each value, hence the two spaces before the semicolons.
  n.Ide.tpEmis = teDPEC;
  EXPECT_EQ(d.ManterContingencia(n),
            QStringLiteral(
                "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
                "DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;"));
  n.Ide.dhCont = TDateTime::EncodeDateTime(2024, 3, 15, 9, 5, 0);
  n.Ide.xJust = QStringLiteral("Falha na internet");
  EXPECT_EQ(d.ManterContingencia(n),
            QStringLiteral(
                "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
                "DATA/HORA INÍCIO: 15/03/2024 09:05:00;MOTIVO CONTINGÊNCIA: Falha na internet;"));

  TNFe f;
  // The emission type decides whether this text exists. The protocol prints for FS-DA, and the
  // same note set to teNormal gives nothing although its protocol data is unchanged.
  f.Ide.tpEmis = teFSDA;
  f.procNFe.cStat = 100;
  f.procNFe.nProt = QStringLiteral("135240000000001");
  f.procNFe.dhRecbto = TDateTime::EncodeDateTime(2024, 3, 15, 10, 0, 1);
  EXPECT_EQ(d.ManterProtocolo(f),
            QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135240000000001 15/03/2024 10:00:01"));
  f.Ide.tpEmis = teNormal;
  EXPECT_EQ(d.ManterProtocolo(f), QString());
  f.Dest.ISUF = QStringLiteral("123456789");
  EXPECT_EQ(d.ManterSuframa(f), QStringLiteral("INSCRIÇÃO SUFRAMA: 123456789"));
  f.InfAdic.infAdFisco = QStringLiteral("Fisco");
  f.InfAdic.infCpl = QStringLiteral("A;B");
  // The parts are joined in a fixed order: SUFRAMA, then the tax authority's text with nothing
  // between them, then a line break, a blank and the complementary text. The semicolon in "A;B"
  // becomes a line break.
  EXPECT_EQ(d.ManterInformacoesDadosAdicionais(f),
            QStringLiteral("INSCRIÇÃO SUFRAMA: 123456789Fisco\r\n A\r\nB"));
}

TEST(DANFCETextos, DescricaoDosPagamentos) {
  TOvNFeDANFCEClass c;
  TpagCollectionItem p;
  p.tPag = fpCartaoCredito;
  p.tBand = bcVisa;
  p.cAut = QStringLiteral("A1B2");
  const QString tipo = FormaPagamentoParaDescricao(fpCartaoCredito);
  const QString band = BandeiraCartaoParaDescricao(bcVisa);
  EXPECT_EQ(c.ManterDescricaoPagamentos(p), tipo + QStringLiteral("  "));  // not integrated: no card text
  // Card details depend on integrated payment. Once it is set, the brand appears, but the
  // authorization code stays out until icaAutorizacao is selected below.
  p.tpIntegra = tiPagIntegrado;
  EXPECT_EQ(c.ManterDescricaoPagamentos(p), tipo + u' ' + band + u' ');
  c.DescricaoPagamentos = TDescricaoPagamentos{icaTipo, icaBandeira, icaAutorizacao};
  EXPECT_EQ(c.ManterDescricaoPagamentos(p), tipo + u' ' + band + QStringLiteral(" - Aut: A1B2"));
  // The brand and authorization code remain filled in, yet a cash payment must not print them;
  // just the two blanks that follow the type are left.
  p.tPag = fpDinheiro;
  EXPECT_EQ(c.ManterDescricaoPagamentos(p), FormaPagamentoParaDescricao(fpDinheiro) + QStringLiteral("  "));
}

}  // namespace
