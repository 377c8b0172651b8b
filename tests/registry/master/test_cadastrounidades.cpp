// The units registry's logic: the repairs at opening, the factor rules, the current store's
// list with its prefix locate, and a unit that a product uses.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/master/cadastrounidades.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Exercises the units registry on a database seeded anew before each test, and checks the result
// both in the open dataset and with separate SQL. A test builds the registry on the suite's
// connection and calls Abrir first, since that is where bad rows are repaired and the list is
// filled. NovoOuGravar then starts a row when none is being edited and saves it when one is, and
// ExcluirOuCancelar deletes or cancels by the same state. A refusal arrives as an ERecusa and
// leaves the row in edit, so a test must cancel before it starts another.
class CadastroUnidades : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from unidades"));
    Executa(QStringLiteral("delete from produtos"));
    // Row 2 has a null description and factor 0, row 3 an empty description and a null factor, and
    // row 4 is sound but belongs to store 9, so it must stay out of the list.
    const char* linhas[] = {"(1, 'UN', 'UNIDADE', 1, 0)", "(2, 'CX', null, 0, 0)", "(3, 'kg', '', null, 0)",
                            "(4, 'PC', 'PECA', 2, 9)"};
    for (const char* l : linhas)
      Executa(QStringLiteral(
                  "insert into unidades (codunidade, unidade, descricaosped, fator, codloja) values %1")
                  .arg(QLatin1String(l)));
  }
  // Walks the dataset in its own order, so the joined text checks sorting as well as content. It
  // leaves the cursor past the last row.
  static QString lista(TLXQuery* t) {
    QStringList r;
    for (t->First(); !t->Eof(); t->Next())
      r << t->FieldByName(QStringLiteral("UNIDADE")).AsString() + QLatin1Char('/') +
               t->FieldByName(QStringLiteral("DESCRICAOSPED")).AsString() + QLatin1Char('/') +
               t->FieldByName(QStringLiteral("FATOR")).AsString();
    return r.join(QLatin1Char(' '));
  }
};

TEST_F(CadastroUnidades, AberturaCorrigeFatorEDescricaoEListaALoja) {
  TCadastroUnidades u(Dados());
  u.Abrir();
  // Row 2 went in as CX, null, 0 and comes out as CX/CX/1: a missing description takes the unit's
  // name and a missing or zero factor becomes 1.
  EXPECT_EQ(lista(u.TBUnidades), QStringLiteral("CX/CX/1 UN/UNIDADE/1 kg/kg/1"));
  // The repairs reach every store's units.
  EXPECT_EQ(Valor(QStringLiteral("select fator from unidades where codunidade = 4")).toDouble(), 2.0);
  // The prefix is matched without regard to case, as "K" finds "kg" and "u" finds "UN". "ZZ"
  // matches nothing and leaves the cursor where it was, on unit 1.
  u.LocalizaPrefixo(QStringLiteral("K"));
  EXPECT_EQ(u.TBUnidades->FieldByName(QStringLiteral("CODUNIDADE")).AsInteger(), 3);
  u.LocalizaPrefixo(QStringLiteral("u"));
  EXPECT_EQ(u.TBUnidades->FieldByName(QStringLiteral("CODUNIDADE")).AsInteger(), 1);
  u.LocalizaPrefixo(QStringLiteral("ZZ"));
  EXPECT_EQ(u.TBUnidades->FieldByName(QStringLiteral("CODUNIDADE")).AsInteger(), 1);
}

TEST_F(CadastroUnidades, FatorZeroOuNegativoRecusadoEVazioViraUm) {
  TCadastroUnidades u(Dados());
  u.Abrir();
  // For a refused factor nothing is stored, so its gravado is not compared.
  const struct {
    QVariant fator;
    bool aceito;
    double gravado;
  } casos[] = {{0, false, 0}, {-1, false, 0}, {-0.5, false, 0}, {QVariant(), true, 1}, {2.5, true, 2.5}};
  int n = 0;
  for (const auto& c : casos) {
    // Starts a row only because the case before it ended in a save or a cancel.
    u.NovoOuGravar();
    EXPECT_EQ(u.TBUnidades->FieldByName(QStringLiteral("FATOR")).AsFloat(), 1.0);  // a new unit starts at 1
    EXPECT_EQ(u.TBUnidades->FieldByName(QStringLiteral("CODLOJA")).AsInteger(), 0);
    const QString nome = QStringLiteral("T%1").arg(++n);
    u.TBUnidades->FieldByName(QStringLiteral("UNIDADE")).SetAsString(nome);
    // The null case wipes the starting 1, so the 1 found in the table afterwards was put back by
    // the save.
    u.TBUnidades->FieldByName(QStringLiteral("FATOR")).SetValue(c.fator);
    try {
      u.NovoOuGravar();
      EXPECT_TRUE(c.aceito) << c.fator.toString().toStdString();
      EXPECT_EQ(Valor(QStringLiteral("select fator from unidades where unidade = '%1'").arg(nome)).toDouble(),
                c.gravado);
    } catch (const ERecusa& r) {
      EXPECT_FALSE(c.aceito) << c.fator.toString().toStdString();
      EXPECT_EQ(r.Message(), QStringLiteral("O valor do fator é inválido"));
      EXPECT_EQ(r.Controle(), QStringLiteral("edFator"));
      u.ExcluirOuCancelar();
    }
  }
  u.NovoOuGravar();
  u.TBUnidades->FieldByName(QStringLiteral("UNIDADE")).SetAsString(QStringLiteral("  "));
  try {
    u.NovoOuGravar();
    // Fails the test if the save of a blank name goes through.
    FAIL();
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("A unidade é inválida."));
  }
}

TEST_F(CadastroUnidades, UnidadeDeUmProdutoNaoSeExclui) {
  Executa(QStringLiteral("insert into produtos (codproduto, nome, codunidade) values (1, 'ARROZ', 2)"));
  TCadastroUnidades u(Dados());
  u.Abrir();
  // Unit 2 is the one the product refers to, and unit 1 below is free, so only the use can explain
  // the refusal.
  ASSERT_TRUE(u.TBUnidades->Locate(QStringLiteral("CODUNIDADE"), 2));
  try {
    u.ExcluirOuCancelar();
    FAIL();
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("Este registro está sendo usado e não pode ser excluído."));
  }
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from unidades where codunidade = 2")).toInt(), 1);
  ASSERT_TRUE(u.TBUnidades->Locate(QStringLiteral("CODUNIDADE"), 1));
  u.ExcluirOuCancelar();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from unidades where codunidade = 1")).toInt(), 0);
}

}  // namespace
