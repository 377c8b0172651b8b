// The stock movement of a note: the sign of each kind of document, items already moved skipped,
// the flag, a document with a fiscal coupon left alone, and the reversal.
#include <gtest/gtest.h>

#include "core/rqdados.h"
#include "documents/estoquenota.h"
#include "documents/venda.h"
#include "tests/support/dados/dadossuite.h"

namespace {

// Both cases run on document 7, with two products at stock 100: item 1 is still to be moved and
// item 2 already carries its flag.
class EstoqueNota : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"prodvenda", "produtos", "gradeprod", "gradenota", "proddesossa"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque) values (1, '1', 'A', 100)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque) values (2, '2', 'B', 100)"));
    item(1, 1, 2, 12, 0);
    // The stock stays at 100 although the flag is set, so a movement that ignored the flag would
    // show up as product 2 leaving 100.
    item(2, 2, 3, 1, 1);  // already moved
  }
  static void item(int indice, int produto, double q, double f, int baixou) {
    Executa(QStringLiteral("insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, "
                           "datavenda, quantidade, itembalagen, baixouestoque) values (7, -1, %1, %2, -1, "
                           "'2026-12-17', %3, %4, %5)")
                .arg(produto)
                .arg(indice)
                .arg(q)
                .arg(f)
                .arg(baixou));
  }
  static double estoque(int p) {
    return Valor(QStringLiteral("select estoque from produtos where codproduto = %1").arg(p)).toDouble();
  }
  static int flag(int indice) {
    return Valor(QStringLiteral("select baixouestoque from prodvenda where codvenda = 7 and indicevenda = %1")
                     .arg(indice))
        .toInt();
  }
  // Lives only in memory: no row of venda is inserted, and CODVENDA 7 is what ties it to the rows
  // written by item().
  static TVenda venda(int saida, int finalidade, const QString& cupom = {}) {
    TVenda v;
    v.Definir(QStringLiteral("CODVENDA"), 7);
    v.Definir(QStringLiteral("SAIDAENTRADA"), saida);
    v.Definir(QStringLiteral("FINALIDADEDAEMISSAO"), finalidade);
    v.Definir(QStringLiteral("NUMEROCUPOMFISCAL"), cupom);
    return v;
  }
};

TEST_F(EstoqueNota, SinalDeCadaDocumentoEItemJaMovidoPulado) {
  struct Caso {
    const char* nome;
    int saida, finalidade;
    double esperado;
  };
  // Item 1 moves 2 × 12 = 24, so an entry gives 124 and an output 76; finalidade 3 turns the
  // output round and gives 124 again.
  for (const Caso& c :
       {Caso{"entrada", 0, 1, 124}, Caso{"saída", 1, 1, 76}, Caso{"devolução de saída", 1, 3, 124}}) {
    SCOPED_TRACE(c.nome);
    // All cases share one test, so the stock and flags left by the previous one have to be rebuilt
    // here.
    SetUp();
    const TVenda v = venda(c.saida, c.finalidade);
    EXPECT_EQ(BaixaEstoqueNota(Dados(), v), 1);
    EXPECT_DOUBLE_EQ(estoque(1), c.esperado);  // 2 × F 12
    EXPECT_DOUBLE_EQ(estoque(2), 100);         // moved before
    EXPECT_EQ(flag(1), 1);
    EXPECT_EQ(BaixaEstoqueNota(Dados(), v), 0);  // a second completion moves nothing
    EXPECT_DOUBLE_EQ(estoque(1), c.esperado);

    // Both items are flagged by now, so the reversal takes back two where the completion moved
    // one.
    EXPECT_EQ(EstornaEstoqueNota(Dados(), v), 2);
    EXPECT_DOUBLE_EQ(estoque(1), 100);
    // Dividing item 1's signed 24 by 8 gives item 2's signed 3: 100 - 3 = 97 after reversing an
    // entry, 100 + 3 = 103 after reversing an output.
    EXPECT_DOUBLE_EQ(estoque(2), 100 - (c.esperado - 100) / 8);  // 3 × F 1, the other way
    EXPECT_EQ(flag(1), 0);
    EXPECT_EQ(flag(2), 0);
  }
}

TEST_F(EstoqueNota, NotaComCupomNaoMove) {
  // The blanks check that a padded coupon number still holds the note back.
  const TVenda v = venda(1, 1, QStringLiteral(" 123 "));
  EXPECT_EQ(BaixaEstoqueNota(Dados(), v), 0);
  EXPECT_DOUBLE_EQ(estoque(1), 100);
  EXPECT_EQ(flag(1), 0);
}

}  // namespace
