// The items of a document: the unit factor and the entry-unit price, the repository's rows and
// numbering, deleting an item with its grade rows and cut lines, the item view with its tax
// burden, and the document-wide tax columns.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/prodvenda.h"
#include "documents/repositorioprodvenda.h"
#include "tests/support/dados/dadossuite.h"

// DefinePrecoUnitario keeps the factor and the price divided by it, and PrecoUnitario multiplies
// the two back: 120 with factor 12 is stored as 10 and read as 120.
TEST(ProdVenda, FatorEPrecoDaUnidadeDeEntrada) {
  struct Caso {
    // A QVariant, so that an empty factor can be tried beside the numeric ones.
    QVariant fator;
    double unitario, fatorGravado, precocusto;
  };
  const Caso casos[] = {
      {12.0, 120.0, 12, 10.0},    // a box of 12
      {0.0, 120.0, 1, 120.0},     // factor 0 reads as 1
      {-3.0, 7.5, 1, 7.5},        // negative too
      {QVariant(), 7.5, 1, 7.5},  // empty too
      {3.0, 10.0, 3, 3.3333},     // PRECOCUSTO keeps its 4 decimals
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fator.toString().toStdString());
    TProdVenda item;
    item.DefinePrecoUnitario(c.unitario, FatorUnidade(c.fator));
    EXPECT_EQ(item.Fator(), c.fatorGravado);
    EXPECT_DOUBLE_EQ(item.Valor(QStringLiteral("PRECOCUSTO")).toDouble(), c.precocusto);
    // Rounding to 4 decimals is not fully reversible: 10 / 3 is kept as 3.3333 and comes back as
    // 9.9999, which the tolerance allows.
    EXPECT_NEAR(item.PrecoUnitario(), c.unitario, 0.0005);
  }
  // 10 × 12 × 2 = 240, less the discount of 5 is 235, and 10 % of that is 23.5. With factor 0 read
  // as 1 the base is 20 - 5 = 15, which gives 1.5.
  EXPECT_DOUBLE_EQ(TotalTributoItem(10, 12, 2, 5, 10), 23.5);
  EXPECT_DOUBLE_EQ(TotalTributoItem(10, 0, 2, 5, 10), 1.5);
}

namespace {

// Two documents are kept side by side so that the tests can check that a change to 10 leaves 11
// alone.
class ItensNota : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"prodvenda", "venda", "produtos", "unidades", "tipi", "gradenota", "proddesossa"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The issue date matters: an inserted item takes its DATAVENDA from it.
    Executa(QStringLiteral("insert into venda (codvenda, nota_emissao_data) values (10, '2026-12-01')"));
    Executa(QStringLiteral("insert into venda (codvenda, nota_emissao_data) values (11, '2026-12-02')"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'CX', 12, 0)"));
    Executa(QStringLiteral(
        "insert into tipi (ncm, descricao, aliquotanacional) values ('22030000', 'CERVEJA', 10)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, codigoeannfe, codigoncm) values "
                       "(1, '100', 'CERVEJA', '7891234567895', '22030000')"));
    // Without EAN and NCM, this product exercises the fallbacks of the item view.
    Executa(QStringLiteral("insert into produtos (codproduto, codigo, nome) values (2, '200', 'COPO')"));
  }

  // Leaves out the item number, the date and the two PDV codes, which Inserir has to supply. A
  // factor above 1 selects unit 2, the box of 12; the taxable unit is always 1.
  static TProdVenda item(int codvenda, int codproduto, double quantidade, double unitario, double fator) {
    TProdVenda i;
    i.Definir(QStringLiteral("CODVENDA"), codvenda);
    i.Definir(QStringLiteral("CODPRODUTO"), codproduto);
    i.Definir(QStringLiteral("QUANTIDADE"), quantidade);
    i.Definir(QStringLiteral("CODUNIDADE"), fator > 1 ? 2 : 1);
    i.Definir(QStringLiteral("IDUNIDADETRIBUTAVEL"), 1);
    i.DefinePrecoUnitario(unitario, fator);
    i.Definir(QStringLiteral("TOTAL"), quantidade * unitario);
    return i;
  }
};

TEST_F(ItensNota, GravaRelePorDocumentoEIndice) {
  TRepositorioProdVenda repo(Dados());
  TProdVenda a = item(10, 1, 2, 120, 12);
  a.Definir(QStringLiteral("DESCONTOVALOR"), 5);
  repo.Inserir(a);
  // Inserir writes the number it assigned back into the caller's object.
  EXPECT_EQ(a.INDICEVENDA(), 1);
  const std::optional<TProdVenda> lido = repo.Carregar(10, 1);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->Valor(QStringLiteral("CODPDV")).toInt(), -1);
  EXPECT_EQ(lido->Valor(QStringLiteral("CODMOVPDV")).toInt(), -1);
  EXPECT_EQ(lido->Valor(QStringLiteral("DATAVENDA")).toDate(), QDate(2026, 12, 1));
  EXPECT_DOUBLE_EQ(lido->Valor(QStringLiteral("PRECOCUSTO")).toDouble(), 10);
  EXPECT_DOUBLE_EQ(lido->Fator(), 12);
  EXPECT_DOUBLE_EQ(lido->PrecoUnitario(), 120);
  // 2 boxes × 12 = 24 base units.
  EXPECT_DOUBLE_EQ(lido->QuantidadeBase(), 24);

  // Rewriting an item changes only its own row.
  TProdVenda outro = item(11, 2, 1, 3, 1);
  // This item also gets number 1, in document 11, so an update that matched on the item number
  // alone would change it as well.
  repo.Inserir(outro);
  TProdVenda b = *lido;
  b.Definir(QStringLiteral("QUANTIDADE"), 3);
  repo.Atualizar(b);
  EXPECT_DOUBLE_EQ(repo.Carregar(10, 1)->QUANTIDADE(), 3);
  EXPECT_DOUBLE_EQ(repo.Carregar(11, 1)->QUANTIDADE(), 1);
  TProdVenda inexistente = b;
  inexistente.Definir(QStringLiteral("INDICEVENDA"), 9);
  // Updating an item that does not exist has to fail loudly instead of changing no row in silence.
  EXPECT_ANY_THROW(repo.Atualizar(inexistente));
}

// Item numbers are the largest plus 1, with gaps; a deleted item takes its grade rows and cut
// lines with it, so the next item with the same number inherits nothing.
TEST_F(ItensNota, ApagarLevaGradeECortesENumeracaoSegue) {
  TRepositorioProdVenda repo(Dados());
  for (int i = 0; i < 3; ++i) {
    TProdVenda n = item(10, 1, 1, 5, 1);
    repo.Inserir(n);
    EXPECT_EQ(n.INDICEVENDA(), i + 1);
    // The item's grade rows are tied to it by document, product and number, the cut lines by
    // document and number only. Left behind, they would attach themselves to the next item given
    // the same number.
    Executa(
        QStringLiteral(
            "insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values (10, 1, %1, 7, 1)")
            .arg(i + 1));
    Executa(
        QStringLiteral(
            "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade) values (10, %1, 2, 1)")
            .arg(i + 1));
  }
  repo.Apagar(10, 1, 3);
  // The largest number left is 2, so 3 is free to be given again; this is the case in which
  // leftover rows would be inherited.
  EXPECT_EQ(repo.ProximoIndiceItem(10), 3);
  TProdVenda novo = item(10, 1, 1, 5, 1);
  repo.Inserir(novo);
  EXPECT_EQ(novo.INDICEVENDA(), 3);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 3")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where indice = 3")).toInt(), 0);

  repo.Apagar(10, 1, 2);
  // Deleting from the middle leaves a gap: items 1 and 3 remain, the largest is 3, and the next is
  // 4, not 2.
  EXPECT_EQ(repo.ProximoIndiceItem(10), 4);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 2")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where indice = 2")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 1")).toInt(), 1);
  // A document without items starts at 1.
  EXPECT_EQ(repo.ProximoIndiceItem(11), 1);
}

TEST_F(ItensNota, VisaoDosItensComCodigoUnidadesETributo) {
  TRepositorioProdVenda repo(Dados());
  TProdVenda a = item(10, 1, 2, 120, 12);
  a.Definir(QStringLiteral("DESCONTOVALOR"), 5);
  repo.Inserir(a);
  TProdVenda b = item(10, 2, 4, 2.5, 1);
  repo.Inserir(b);
  TLXQuery v(nullptr, Dados().ZConnection1);
  // Supplies the query text, so it has to come before the parameter is set and the query opened.
  // The parameter CODIGO is the document, while the column CODIGO read below is the product's
  // code.
  PreparaItensNota(v);
  v.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(10);
  v.Open();
  ASSERT_EQ(v.RecordCount(), 2);
  v.First();
  // The EAN is shown when the product has one; the second item, which has none, falls back to the
  // product's own code.
  EXPECT_EQ(v.FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("7891234567895"));
  EXPECT_EQ(v.FieldByName(QStringLiteral("UNIDADE")).AsString(), QStringLiteral("CX"));
  EXPECT_EQ(v.FieldByName(QStringLiteral("UNIDADETRIBUTADA")).AsString(), QStringLiteral("UN"));
  EXPECT_DOUBLE_EQ(v.FieldByName(QStringLiteral("TOTALTRIBUTO")).AsFloat(), 23.5);  // (240 − 5) × 10 %
  v.Next();
  EXPECT_EQ(v.FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("200"));
  EXPECT_DOUBLE_EQ(v.FieldByName(QStringLiteral("TOTALTRIBUTO")).AsFloat(), 0);  // no NCM rate
}

TEST_F(ItensNota, ColunasFiscaisDoDocumentoInteiro) {
  TRepositorioProdVenda repo(Dados());
  for (int p : {1, 2}) {
    TProdVenda n = item(10, p, 1, 5, 1);
    repo.Inserir(n);
  }
  TProdVenda outro = item(11, 2, 1, 5, 1);
  // The item of document 11 is given known values to compare with afterwards: '000' and 102 joined
  // read '000102'.
  outro.Definir(QStringLiteral("SITUACAOTRIBUTARIA"), QStringLiteral("000"));
  outro.Definir(QStringLiteral("CSOSN_I"), 102);
  repo.Inserir(outro);

  repo.MudaSituacaoTributaria(10, QStringLiteral("060"));
  repo.MudaCSOSN(10, 0);
  EXPECT_EQ(Valor(QStringLiteral(
                      "select count(*) from prodvenda where codvenda = 10 and situacaotributaria = '060' "
                      "and csosn_i = 0"))
                .toInt(),
            2);
  EXPECT_EQ(Valor(QStringLiteral("select situacaotributaria || csosn_i from prodvenda where codvenda = 11"))
                .toString(),
            QStringLiteral("000102"));

  // Product 3 is in no item, so it shows whether the change spreads beyond the products of the
  // document.
  Executa(QStringLiteral("insert into produtos (codproduto, codigo, nome) values (3, '300', 'FORA')"));
  repo.MudaCST(10, QStringLiteral("020"));
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from prodvenda where codvenda = 10 and cst = '020'")).toInt(), 2);
  // MudaCST reaches past the items: the products that appear in the document get the code in their
  // own register too.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from produtos where situacaotributaria = '020'")).toInt(),
            2);
  EXPECT_TRUE(Valor(QStringLiteral("select situacaotributaria from produtos where codproduto = 3")).isNull());
}

}  // namespace
