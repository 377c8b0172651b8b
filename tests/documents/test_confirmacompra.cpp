// The purchase confirmation on stored documents of kind 12: the purchase prices (the later item
// wins, a cost of 0 changes nothing, the earlier value kept once), the two boxes, an output
// document, MODULODEORIGEM 1, the finance answer, a second confirmation, and a failure or a
// cancel that leave everything as it was.
#include <gtest/gtest.h>

#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/confirmacompra.h"
#include "documents/parcelasnota.h"
#include "documents/precosanteriores.h"
#include "tests/support/dados/dadossuite.h"

namespace {

constexpr int kDoc = 70;

class ConfirmaCompraTeste : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t :
         {"prodvenda", "produtos", "gradeprod", "gradenota", "proddesossa", "venda", "parcelnte", "contaspr"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // 1 the item's product (moves with 9, grade cell 50); 2 and 3 cut products; 4 a product
    // bought at cost 0.
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, estoque, idprodutodesossa, idgrade, precocompra, "
        "precovenda) values (1, '1', 'CAIXA', 10, 9, 50, 8, 20)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, precovenda) values (2, '2', "
                       "'PICANHA', 0, 50)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, precovenda) values (3, '3', "
                       "'OSSO', 0, 2)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, precocompra) values (4, "
                       "'4', 'SACO', 5, 3)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque) values (9, '9', 'BOI', 0)"));
    Executa(QStringLiteral("insert into gradeprod (id, codproduto, quantidade) values (50, 1, 0)"));
    documento(0, 0);
    // Two items of product 1 at 10.00 then 12.00 (2 boxes of 12, then 1 unit), one of product 4
    // at cost 0; the first item has two cut lines.
    item(1, 1, 2, 12, 10);
    item(2, 1, 1, 1, 12);
    item(3, 4, 3, 0, 0);
    Executa(QStringLiteral(
        "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendanovo) "
        "values (70, 1, 2, 3.5, 61.23456)"));
    Executa(QStringLiteral(
        "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendanovo) "
        "values (70, 1, 3, 1.25, 0)"));
  }

  static void documento(int saida, int modulo) {
    Executa(QStringLiteral("delete from venda"));
    Executa(QStringLiteral("insert into venda (codvenda, saidaentrada, tiporegistro, modulodeorigem, "
                           "tipopagamento, valortotalnota, tipocliforn, cod_cli) values (70, %1, 12, %2, 0, "
                           "150, %1, 44)")
                .arg(saida)
                .arg(modulo));
  }
  static void item(int indice, int produto, double q, double fator, double custo) {
    Executa(QStringLiteral("insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, "
                           "datavenda, quantidade, itembalagen, precocusto) values (70, -1, %1, %2, -1, "
                           "'2026-12-17', %3, %4, %5)")
                .arg(produto)
                .arg(indice)
                .arg(q)
                .arg(fator)
                .arg(custo));
  }
  static void parcela() {
    TLinhaParcela l;
    l.PARCELA = 1;
    l.DATA = QDate(2026, 12, 18);
    l.VALOR = 150;
    l.CODFINALIZADORA = 1;
    TRepositorioParcelas(Dados()).Insere(kDoc, l);
  }
  static double produto(int p, const char* coluna) {
    return Valor(QStringLiteral("select %1 from produtos where codproduto = %2")
                     .arg(QLatin1String(coluna))
                     .arg(p))
        .toDouble();
  }
  static QVariant produtoV(int p, const char* coluna) {
    return Valor(
        QStringLiteral("select %1 from produtos where codproduto = %2").arg(QLatin1String(coluna)).arg(p));
  }
  static int flags() {
    return Valor(QStringLiteral("select sum(baixouestoque) from prodvenda where codvenda = 70")).toInt();
  }
  static int tipo() {
    return Valor(QStringLiteral("select tiporegistro from venda where codvenda = 70")).toInt();
  }
  static int contas() {
    return Valor(
               QStringLiteral("select count(*) from contaspr where numerodoc = '70' and origemdocumento = 8"))
        .toInt();
  }
  static int parcelas() {
    return Valor(QStringLiteral("select count(*) from parcelnte where cod_nota = 70")).toInt();
  }
  // What a confirmation that wrote nothing leaves.
  static void nadaMudou() {
    EXPECT_DOUBLE_EQ(produto(1, "estoque"), 10);
    EXPECT_DOUBLE_EQ(produto(9, "estoque"), 0);
    EXPECT_DOUBLE_EQ(produto(2, "estoque"), 0);
    EXPECT_DOUBLE_EQ(produto(1, "precocompra"), 8);
    EXPECT_TRUE(produtoV(1, "precocustoanterior").isNull());
    EXPECT_DOUBLE_EQ(produto(2, "precovenda"), 50);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(tipo(), 12);
    EXPECT_EQ(contas(), 0);
  }
};

TEST_F(ConfirmaCompraTeste, PrecosDeCompraEEstoqueComAsDuasCaixas) {
  parcela();
  EXPECT_EQ(ConfirmaCompra(Dados(), kDoc, {}), 2);
  // The later item's cost wins; the earlier value is the one before the confirmation.
  EXPECT_DOUBLE_EQ(produto(1, "precocompra"), 12);
  EXPECT_DOUBLE_EQ(produto(1, "precocustoanterior"), 8);
  EXPECT_FALSE(produtoV(1, "dataaltprecocusto").isNull());
  // A cost of 0 changes nothing.
  EXPECT_DOUBLE_EQ(produto(4, "precocompra"), 3);
  EXPECT_TRUE(produtoV(4, "precocustoanterior").isNull());
  EXPECT_TRUE(produtoV(4, "dataaltprecocusto").isNull());
  // Stock by quantity × factor, the linked product and the grade cell with it.
  EXPECT_DOUBLE_EQ(produto(1, "estoque"), 10 + 24 + 1);
  EXPECT_DOUBLE_EQ(produto(9, "estoque"), 25);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select quantidade from gradeprod where id = 50")).toDouble(), 25);
  EXPECT_DOUBLE_EQ(produto(4, "estoque"), 8);
  EXPECT_EQ(flags(), 3);
  // Cut products by their kilograms, the new sale price when above 0, its earlier value kept.
  EXPECT_DOUBLE_EQ(produto(2, "estoque"), 3.5);
  EXPECT_DOUBLE_EQ(produto(3, "estoque"), 1.25);
  EXPECT_DOUBLE_EQ(produto(2, "precovenda"), 61.235);
  EXPECT_DOUBLE_EQ(produto(2, "precovendaanterior"), 50);
  EXPECT_FALSE(produtoV(2, "dataaltprecovenda").isNull());
  EXPECT_DOUBLE_EQ(produto(3, "precovenda"), 2);
  EXPECT_TRUE(produtoV(3, "precovendaanterior").isNull());
  EXPECT_EQ(tipo(), 2);
  EXPECT_EQ(contas(), 1);

  // A second confirmation moves nothing, writes no second payable and keeps the earlier values.
  EXPECT_EQ(ConfirmaCompra(Dados(), kDoc, {}), 2);
  EXPECT_DOUBLE_EQ(produto(1, "estoque"), 35);
  EXPECT_DOUBLE_EQ(produto(2, "estoque"), 3.5);
  EXPECT_DOUBLE_EQ(produto(1, "precocustoanterior"), 8);
  EXPECT_DOUBLE_EQ(produto(2, "precovendaanterior"), 50);
  EXPECT_EQ(contas(), 1);
}

TEST_F(ConfirmaCompraTeste, CaixasDoDialogo) {
  struct Caso {
    bool estoque, precos;
    double estoque1, estoqueCorte, precocompra, precoCorte;
    int flags;
  };
  for (const Caso& c : {Caso{true, true, 35, 3.5, 12, 61.235, 3}, Caso{false, true, 10, 0, 12, 61.235, 0},
                        Caso{true, false, 35, 3.5, 8, 61.235, 3}, Caso{false, false, 10, 0, 8, 50, 0}}) {
    SCOPED_TRACE(testing::Message() << "estoque " << c.estoque << " precos " << c.precos);
    SetUp();
    TOpcoesConfirmacao o;
    o.estoque = c.estoque;
    o.precos = c.precos;
    o.financeiro = false;
    ConfirmaCompra(Dados(), kDoc, o);
    EXPECT_DOUBLE_EQ(produto(1, "estoque"), c.estoque1);
    EXPECT_DOUBLE_EQ(produto(2, "estoque"), c.estoqueCorte);
    EXPECT_DOUBLE_EQ(produto(1, "precocompra"), c.precocompra);
    EXPECT_DOUBLE_EQ(produto(2, "precovenda"), c.precoCorte);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(tipo(), 2);
  }
}

TEST_F(ConfirmaCompraTeste, SaidaBaixaEstoqueSemTocarPrecoDeCompra) {
  documento(1, 0);
  TOpcoesConfirmacao o;
  o.financeiro = false;
  ConfirmaCompra(Dados(), kDoc, o);
  EXPECT_DOUBLE_EQ(produto(1, "estoque"), 10 - 25);
  EXPECT_DOUBLE_EQ(produto(4, "estoque"), 2);
  EXPECT_DOUBLE_EQ(produto(2, "estoque"), -3.5);
  EXPECT_DOUBLE_EQ(produto(1, "precocompra"), 8);
  EXPECT_EQ(flags(), 3);
}

TEST_F(ConfirmaCompraTeste, ModuloDeOrigemUmSoFinanceiroETipo) {
  documento(0, 1);
  parcela();
  EXPECT_TRUE(ConfirmacaoSemDialogo(Dados(), kDoc));
  ConfirmaCompra(Dados(), kDoc, {});
  EXPECT_DOUBLE_EQ(produto(1, "estoque"), 10);
  EXPECT_DOUBLE_EQ(produto(1, "precocompra"), 8);
  EXPECT_DOUBLE_EQ(produto(2, "precovenda"), 50);
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(contas(), 1);
  EXPECT_EQ(tipo(), 2);
}

TEST_F(ConfirmaCompraTeste, SemFinanceiroApagaAsParcelasENaoLancaContas) {
  parcela();
  TOpcoesConfirmacao o;
  o.financeiro = false;
  ConfirmaCompra(Dados(), kDoc, o);
  EXPECT_EQ(parcelas(), 0);
  EXPECT_EQ(contas(), 0);
  EXPECT_EQ(tipo(), 2);
  EXPECT_FALSE(ConfirmacaoSemDialogo(Dados(), kDoc));
}

// A failure in the finance step, a cancel at the second item and a missing document leave
// stock, prices, flags, instalments and kind as they were.
TEST_F(ConfirmaCompraTeste, FalhaOuCancelamentoNaoDeixamNada) {
  parcela();
  Executa(QStringLiteral(
      "create trigger contaspr_falha_teste for contaspr before insert as begin new.valor = 1 / 0; end"));
  EXPECT_ANY_THROW(ConfirmaCompra(Dados(), kDoc, {}));
  Executa(QStringLiteral("drop trigger contaspr_falha_teste"));
  nadaMudou();
  EXPECT_EQ(parcelas(), 1);

  TOpcoesConfirmacao o;
  o.financeiro = false;
  int chamadas = 0;
  o.progresso = [&chamadas](int atual, int total) {
    ++chamadas;
    EXPECT_EQ(total, 3);
    return atual < 2;
  };
  try {
    ConfirmaCompra(Dados(), kDoc, o);
    ADD_FAILURE() << "a confirmação devia ser cancelada";
  } catch (const EConfirmacaoCancelada& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("Confirmação cancelada; nada foi alterado."));
  }
  EXPECT_EQ(chamadas, 2);
  nadaMudou();
  EXPECT_EQ(parcelas(), 1);

  EXPECT_THROW(ConfirmaCompra(Dados(), 71, {}), ERecusa);
}

// Within one operation only the first change keeps the earlier value; the same value changes
// nothing; the next operation keeps again.
TEST_F(ConfirmaCompraTeste, PrecoAnteriorUmaVezPorOperacao) {
  const QDateTime primeira(QDate(2026, 12, 1), QTime(10, 0, 0, 125));
  const QDateTime segunda(QDate(2026, 12, 2), QTime(9, 0));
  const auto grava = [](double custo, double venda, const QDateTime& operacao) {
    GuardaPrecosAnteriores(Dados(), 1, {custo, venda}, operacao);
    Executa(QStringLiteral("update produtos set precocompra = %1, precovenda = %2 where codproduto = 1")
                .arg(custo)
                .arg(venda));
  };
  grava(8, 25, primeira);  // the cost stays 8: only the sale price is kept
  EXPECT_TRUE(produtoV(1, "precocustoanterior").isNull());
  EXPECT_TRUE(produtoV(1, "dataaltprecocusto").isNull());
  EXPECT_DOUBLE_EQ(produto(1, "precovendaanterior"), 20);
  EXPECT_EQ(produtoV(1, "dataaltprecovenda").toDateTime(), primeira);
  grava(9, 30, primeira);
  EXPECT_DOUBLE_EQ(produto(1, "precocustoanterior"), 8);
  EXPECT_DOUBLE_EQ(produto(1, "precovendaanterior"), 20);
  grava(10, 30, segunda);
  EXPECT_DOUBLE_EQ(produto(1, "precocustoanterior"), 9);
  EXPECT_EQ(produtoV(1, "dataaltprecocusto").toDateTime(), segunda);
  EXPECT_DOUBLE_EQ(produto(1, "precovendaanterior"), 20);
  EXPECT_EQ(produtoV(1, "dataaltprecovenda").toDateTime(), primeira);
}

}  // namespace
