// The stock movement of one item and the per-item stock step: the product by quantity × F with
// its digest, the product it is cut from, the grade cells (the item's spread, or the product's
// own cell), the cut products by their own kilograms with their new sale prices, the flag, the
// skip of a moved item, a refused statement, and the reversal.
#include <gtest/gtest.h>

#include "core/rqdados.h"
#include "documents/estoqueitem.h"
#include "documents/prodvenda.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class EstoqueItem : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"prodvenda", "produtos", "gradeprod", "gradenota", "proddesossa"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // 1 the item's product (cut from 9, grade cell 50); 2 and 3 cut products; 9 the carcass.
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, idprodutodesossa, idgrade, "
                       "precovenda) values (1, '1', 'CAIXA', 10, 9, 50, 4)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, precovenda) values "
                       "(2, '2', 'PICANHA', 0, 50)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, precovenda) values "
                       "(3, '3', 'OSSO', 0, 2)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque) values (9, '9', 'BOI', 0)"));
    for (int id : {50, 51, 52})
      Executa(QStringLiteral("insert into gradeprod (id, codproduto, quantidade) values (%1, 1, 0)").arg(id));
    Executa(QStringLiteral(
        "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
        "quantidade, itembalagen) values (7, -1, 1, 1, -1, '2026-12-17', 2, 12)"));
  }

  static double estoque(int p) {
    return Valor(QStringLiteral("select estoque from produtos where codproduto = %1").arg(p)).toDouble();
  }
  static double celula(int id) {
    return Valor(QStringLiteral("select quantidade from gradeprod where id = %1").arg(id)).toDouble();
  }
  static QString md5(int p) {
    return Valor(QStringLiteral("select md5 from produtos where codproduto = %1").arg(p)).toString();
  }
  static int flag() {
    return Valor(QStringLiteral("select baixouestoque from prodvenda where codvenda = 7")).toInt();
  }
  static TProdVenda item() {
    TProdVenda i;
    i.Definir(QStringLiteral("CODVENDA"), 7);
    i.Definir(QStringLiteral("INDICEVENDA"), 1);
    i.Definir(QStringLiteral("CODPRODUTO"), 1);
    i.Definir(QStringLiteral("QUANTIDADE"), 2);
    i.Definir(QStringLiteral("ITEMBALAGEN"), 12);
    return i;
  }
  static void cortes() {
    Executa(QStringLiteral(
        "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendanovo) "
        "values (7, 1, 2, 3.5, 61.23456)"));
    Executa(QStringLiteral(
        "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendanovo) "
        "values (7, 1, 3, 1.25, 0)"));
  }
};

TEST_F(EstoqueItem, ProdutoOrigemECelulaDoProdutoPorQuantidadeVezesFator) {
  struct Caso {
    double fator, esperado;
  };
  for (const Caso& c : {Caso{12, 24}, Caso{0, 2}}) {
    SCOPED_TRACE(c.fator);
    SetUp();
    const QString antes = md5(1);
    MovimentaItemEstoque(Dados(), QLatin1Char('+'), 1, 1, 7, 2, c.fator);
    EXPECT_DOUBLE_EQ(estoque(1), 10 + c.esperado);
    EXPECT_DOUBLE_EQ(estoque(9), c.esperado);  // the product it is cut from
    EXPECT_DOUBLE_EQ(celula(50), c.esperado);  // no spread: the product's own cell
    EXPECT_DOUBLE_EQ(celula(51), 0);
    EXPECT_NE(md5(1), antes);
    EXPECT_FALSE(md5(9).isEmpty());
  }
}

TEST_F(EstoqueItem, GradeDoItemMoveCadaCelulaPelaSuaQuantidadeVezesFator) {
  Executa(QStringLiteral(
      "insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values (7, 1, 1, 51, 1.5)"));
  Executa(QStringLiteral(
      "insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values (7, 1, 1, 52, 0.5)"));
  MovimentaItemEstoque(Dados(), QLatin1Char('+'), 1, 1, 7, 2, 12);
  EXPECT_DOUBLE_EQ(celula(50), 0);
  EXPECT_DOUBLE_EQ(celula(51), 18);
  EXPECT_DOUBLE_EQ(celula(52), 6);
  EXPECT_DOUBLE_EQ(estoque(1), 34);
}

TEST_F(EstoqueItem, CortesPorSeusQuilosEPrecoNovoQuandoPositivo) {
  cortes();
  Dados().codigousuarioatual = 5;
  MovimentaItemEstoque(Dados(), QLatin1Char('+'), 1, 1, 7, 2, 12);
  EXPECT_DOUBLE_EQ(estoque(2), 3.5);
  EXPECT_DOUBLE_EQ(estoque(3), 1.25);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovenda from produtos where codproduto = 2")).toDouble(),
                   61.235);
  EXPECT_EQ(Valor(QStringLiteral("select respalt from produtos where codproduto = 2")).toInt(), 5);
  EXPECT_EQ(Valor(QStringLiteral("select modificado from produtos where codproduto = 2")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select datamodificacao from produtos where codproduto = 2")).toDate(),
            QDate::currentDate());
  // A new price of 0 changes nothing of the product but its stock.
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovenda from produtos where codproduto = 3")).toDouble(),
                   2);
  EXPECT_TRUE(Valor(QStringLiteral("select modificado from produtos where codproduto = 3")).isNull());
  Dados().codigousuarioatual = 0;
}

// The step moves and flags an item once; a reversal undoes it exactly and clears the flag; an
// item whose flag already says so is skipped.
TEST_F(EstoqueItem, PassoPorItemMoveUmaVezEEstornaExatamente) {
  cortes();
  Executa(QStringLiteral(
      "insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values (7, 1, 1, 51, 2)"));
  EXPECT_TRUE(MovimentaEstoqueItem(Dados(), QLatin1Char('+'), item()));
  EXPECT_EQ(flag(), 1);
  EXPECT_FALSE(MovimentaEstoqueItem(Dados(), QLatin1Char('+'), item()));
  EXPECT_DOUBLE_EQ(estoque(1), 34);
  EXPECT_DOUBLE_EQ(celula(51), 24);

  EXPECT_TRUE(MovimentaEstoqueItem(Dados(), QLatin1Char('-'), item()));
  EXPECT_EQ(flag(), 0);
  EXPECT_FALSE(MovimentaEstoqueItem(Dados(), QLatin1Char('-'), item()));
  EXPECT_DOUBLE_EQ(estoque(1), 10);
  EXPECT_DOUBLE_EQ(estoque(9), 0);
  EXPECT_DOUBLE_EQ(estoque(2), 0);
  EXPECT_DOUBLE_EQ(estoque(3), 0);
  EXPECT_DOUBLE_EQ(celula(51), 0);
}

// A statement refused in the middle of an item (a cut product's stock past the largest number
// the column holds) leaves that item's stock and flag as they were.
TEST_F(EstoqueItem, RecusaNoMeioDoItemNaoMoveNemMarca) {
  Executa(QStringLiteral("update produtos set estoque = 922337203685477 where codproduto = 2"));
  Executa(QStringLiteral(
      "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendanovo) "
      "values (7, 1, 2, 5, 0)"));
  EXPECT_ANY_THROW(MovimentaEstoqueItem(Dados(), QLatin1Char('+'), item()));
  EXPECT_DOUBLE_EQ(estoque(1), 10);
  EXPECT_DOUBLE_EQ(estoque(9), 0);
  EXPECT_DOUBLE_EQ(celula(50), 0);
  EXPECT_EQ(flag(), 0);
}

}  // namespace
