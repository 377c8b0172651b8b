// The matching of imported items: the computed fields on the exact decimals (the cost example,
// factors, zero quantities, ties to the even neighbour, the link's whole factor), the note total of
// real items, and relating a product, a new price and a new factor written into every item of the
// same supplier code and into the one supplier link (another supplier's unit factor untouched).
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "importacaoteste.h"
#include "purchase/importaxml/calculoitem.h"
#include "purchase/importaxml/frmimportaxml.h"
#include "purchase/importaxml/itensimportados.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace imp = zun::importacao;
using zuntest::TRoteiroUI;

namespace {

Currency c(const char* t) {
  return Currency::fromRaw(qint64(QString::fromLatin1(t).toDouble() * 10000 + 0.5));
}

class ItensImportados : public zuntest::ImportacaoSuite {
 protected:
  // Records the sample (the questions answered "Sim") and opens its items.
  static std::unique_ptr<TfrmImportaXML> Grava(const QString& arquivo, TRoteiroUI& ui) {
    ui.ResponderSempre(mrYes);
    auto f = std::make_unique<TfrmImportaXML>(nullptr, &Dados());
    EXPECT_TRUE(f->Abre_XML(arquivo));
    return f;
  }
  static double Campo(TLXQuery* q, const char* n) { return q->FieldByName(QLatin1String(n)).AsFloat(); }
  // Stands the item view on the item of that number.
  static void Item(TItensImportados& i, int sequencia) {
    ASSERT_TRUE(i.TBItensXML->Locate(QStringLiteral("SEQUENCIACOMPRA"), QVariant(sequencia)));
  }
};

}  // namespace

TEST(CalculoItem, CustosFatoresEArredondamento) {
  // The cost example: 10.00 × 3 less 1.00, other expenses 0.50, IPI 2.00, ST 1.50.
  const Currency total = imp::TotalItem(QVariant(), 10.0, c("3"), c("1"));
  EXPECT_EQ(total, c("29"));
  EXPECT_EQ(imp::TotalItem(QVariant(30.0), 10.0, c("3"), c("1")), c("29"));
  const Currency custo = imp::CustoTotalItem(total, c("0.5"), c("2"), c("1.5"));
  EXPECT_EQ(custo, c("33"));
  EXPECT_EQ(imp::CustoUnitarioItem(custo, c("3"), c("12")), c("0.9167"));
  struct Fator {
    QVariant fator;
    const char* f;
    const char* quantidade;  // of 3 in the product's unit
  } fatores[] = {{12.0, "12", "36"}, {QVariant(), "1", "3"}, {0.0, "1", "3"}, {0.125, "0.125", "0.375"}};
  for (const Fator& k : fatores) {
    SCOPED_TRACE(k.f);
    EXPECT_EQ(imp::FatorCalculado(k.fator), c(k.f));
    EXPECT_EQ(imp::QuantidadeEstoque(c("3"), imp::FatorCalculado(k.fator)), c(k.quantidade));
  }
  // No quantity: no unit cost, and no division.
  EXPECT_EQ(imp::CustoUnitarioItem(c("33"), c("0"), c("1")), Currency());
  // Ties on the exact value go to the even neighbour.
  EXPECT_EQ(imp::CustoUnitarioItem(c("0.0003"), c("2"), c("1")), c("0.0002"));
  EXPECT_EQ(imp::CustoUnitarioItem(c("0.0001"), c("2"), c("1")), c("0"));
  for (auto [fator, vinculo] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}, std::pair{"0", 1},
                                std::pair{"0.4", 1}, std::pair{"12", 12}})
    EXPECT_EQ(imp::FatorVinculo(c(fator)), vinculo) << fator;
}

TEST_F(ItensImportados, TotalDaNotaPeloValorDoItem) {
  TRoteiroUI ui;
  auto f =
      Grava(Amostra(QStringLiteral("nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml")), ui);
  TItensImportados& i = f->Itens();
  // 7.1550000 × 6 is 42.93 as the note says, not 42.96.
  ASSERT_TRUE(i.TBItensXML->Locate(QStringLiteral("CODFORNECEDOR"), QVariant(QStringLiteral("1208"))));
  EXPECT_EQ(Campo(i.TBItensXML, "PRECOVENDAATUAL"), 7.155);
  EXPECT_DOUBLE_EQ(Campo(i.TBItensXML, "FORN_TOTAL"), 42.93);
  // 10 × 8.61 with vProd 86.13 less the item's discount.
  SetUp();
  f = Grava(Amostra(QStringLiteral("nfe/uninfe_DEVOLUCAO_VENDA_REGIME_SIMPES_COM_ICMS_ST-nfe.xml")), ui);
  TItensImportados& d = f->Itens();
  ASSERT_TRUE(d.TBItensXML->Locate(QStringLiteral("FORN_QUANTIDADE"), QVariant(10.0)));
  EXPECT_DOUBLE_EQ(Campo(d.TBItensXML, "FORN_TOTAL"), 86.13 - Campo(d.TBItensXML, "FORN_VALORDESCONTO"));
  EXPECT_NE(Campo(d.TBItensXML, "FORN_TOTAL"), 86.1 - Campo(d.TBItensXML, "FORN_VALORDESCONTO"));
}

TEST_F(ItensImportados, RelacionarPrecoEFatorNoCodigoENoVinculo) {
  TRoteiroUI ui;
  // Two items share the code AB'12%.
  const QString arquivo = Arquivo(
      QStringLiteral("codigos.xml"),
      AmostraTrocada(QStringLiteral("nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml"),
                     {{"<cProd>1208<", "<cProd>AB'12%<"}, {"<cProd>1210<", "<cProd>AB'12%<"}}));
  Unidade(5, QStringLiteral("CX"), 0);
  Produto(20, QStringLiteral("P20"), QStringLiteral("PRODUTO VINTE"), 5, 12.5);
  auto f = Grava(arquivo, ui);
  TItensImportados& i = f->Itens();
  const int s = i.TBItensXML->FieldByName(QStringLiteral("IDFORNECEDOR")).AsInteger();
  Executa(QStringLiteral("update prodimpxml set forn_unidade = 5"));
  i.Atualiza();
  Executa(QStringLiteral("insert into unidadeforn (id, unidade, idfornecedor, fator) values (5, 'CX', %1, 1)")
              .arg(s));
  Executa(
      QStringLiteral("insert into unidadeforn (id, unidade, idfornecedor, fator) values (5, 'CX', 999, 1)"));
  ASSERT_TRUE(i.TBItensXML->Locate(QStringLiteral("CODFORNECEDOR"), QVariant(QStringLiteral("AB'12%"))));
  i.RelacionaProduto(20);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from prodimpxml where codproduto = 20 and codunidadedestino = 5 "
                           "and precovendanovo = 12.5"))
          .toInt(),
      2);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where codproduto = 20")).toInt(), 2);
  const auto vinculos = [&] {
    return Valor(QStringLiteral("select count(*) from fornprod where cod_forn = %1 and codigofornecedor = "
                                "'AB''12%' and cod_prod = 20")
                     .arg(s))
        .toInt();
  };
  EXPECT_EQ(vinculos(), 1);
  // The factor: the item keeps 2.5, the link its whole number, only this supplier's unit changes.
  ASSERT_TRUE(i.TBItensXML->Locate(QStringLiteral("CODFORNECEDOR"), QVariant(QStringLiteral("AB'12%"))));
  i.AlteraFatorItem(2.5);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where fator = 2.5")).toInt(), 2);
  EXPECT_EQ(
      Valor(QStringLiteral("select fatorunidade from fornprod where codigofornecedor = 'AB''12%'")).toInt(),
      2);
  EXPECT_EQ(Valor(QStringLiteral("select fator from unidadeforn where idfornecedor = %1").arg(s)).toDouble(),
            2.5);
  EXPECT_EQ(Valor(QStringLiteral("select fator from unidadeforn where idfornecedor = 999")).toDouble(), 1);
  EXPECT_EQ(Campo(i.TBItensXML, "QUANTIDADEESTOQUECALC"), Campo(i.TBItensXML, "FORN_QUANTIDADE") * 2.5);
  // 0 becomes 1 in the item and in the link; a new price keeps the link's factor.
  i.AlteraFatorItem(3.5);
  EXPECT_EQ(
      Valor(QStringLiteral("select fatorunidade from fornprod where codigofornecedor = 'AB''12%'")).toInt(),
      4);
  i.AlteraPrecoVendaNovo(15.9);
  EXPECT_EQ(
      Valor(QStringLiteral("select fatorunidade from fornprod where codigofornecedor = 'AB''12%'")).toInt(),
      4);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where precovendanovo = 15.9")).toInt(), 2);
  i.AlteraFatorItem(0);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from prodimpxml where codfornecedor = 'AB''12%' and fator = 1"))
          .toInt(),
      2);
  EXPECT_EQ(
      Valor(QStringLiteral("select fatorunidade from fornprod where codigofornecedor = 'AB''12%'")).toInt(),
      1);
  EXPECT_EQ(vinculos(), 1);
  // No product: no link and no key written.
  ASSERT_TRUE(i.TBItensXML->Locate(QStringLiteral("CODFORNECEDOR"), QVariant(QStringLiteral("1211"))));
  i.AtualizaVinculoFornecedor(QStringLiteral("1211"), s, 5, -1, 2);
  i.RelacionaProduto(0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod where cod_prod <= 0")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where codproduto <= 0")).toInt(), 0);
  // The next note of the supplier is recognised by the link.
  f = Grava(arquivo, ui);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from prodimpxml where codproduto = 20 and fator = 1")).toInt(),
      2);
}
