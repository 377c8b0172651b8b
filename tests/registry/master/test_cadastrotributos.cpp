// The output tax codes' logic: a rate above 0, unique indexes and rates (to two decimals, the
// row itself left out, on edits too), and one default after any save.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/master/cadastrotributos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

class CadastroTributos : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from tributos"));
    Executa(QStringLiteral(
        "insert into tributos (codtributo, indice, tipo, valor, padrao) values (1, 1, 'ICMS', 17, 1)"));
    Executa(QStringLiteral(
        "insert into tributos (codtributo, indice, tipo, valor, padrao) values (2, 2, 'ICMS', 12, 0)"));
    Executa(QStringLiteral(
        "insert into tributos (codtributo, indice, tipo, valor, padrao) values (3, 3, 'ISS', 5, 1)"));
  }
  // Saves a new code (or the current one with `editar`); the refusal's text, empty when saved.
  static QString grava(TCadastroTributos& t, const QVariant& valor, const QVariant& indice, int padrao = 0) {
    TLXQuery* d = t.TBTributos;
    try {
      if (!t.Editando()) t.NovoOuGravar();
      d->FieldByName(QStringLiteral("VALOR")).SetValue(valor);
      if (indice.isValid()) d->FieldByName(QStringLiteral("INDICE")).SetValue(indice);
      d->FieldByName(QStringLiteral("PADRAO")).SetAsInteger(padrao);
      t.NovoOuGravar();
    } catch (const ERecusa& r) {
      t.ExcluirOuCancelar();
      return r.Message();
    }
    return {};
  }
};

TEST_F(CadastroTributos, ValorIndiceEDuplicados) {
  TCadastroTributos t(Dados());
  t.Abrir();
  const struct {
    QVariant valor, indice;
    const char* recusa;
  } casos[] = {
      {0, 9, "O tributo é inválido."},
      {QVariant(), 9, "O tributo é inválido."},
      {-4, 9, "O tributo é inválido."},
      {17, 9, "Já existe um tributo com o valor \"17,00%\" cadastrado"},
      {17.004, 9, "Já existe um tributo com o valor \"17,00%\" cadastrado"},
      {18, QVariant(), "Já existe um índice \"1\" cadastrado"},  // a new code starts at index 1
      {18, 2, "Já existe um índice \"2\" cadastrado"},
      {17.01, 9, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(grava(t, c.valor, c.indice), QString::fromUtf8(c.recusa)) << c.valor.toString().toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tributos")).toInt(), 4);
}

TEST_F(CadastroTributos, EdicaoNaoTomaOValorDeOutro) {
  TCadastroTributos t(Dados());
  t.Abrir();
  ASSERT_TRUE(t.TBTributos->Locate(QStringLiteral("CODTRIBUTO"), 2));
  t.TBTributos->Edit();
  EXPECT_EQ(grava(t, 17, 2), QStringLiteral("Já existe um tributo com o valor \"17,00%\" cadastrado"));
  ASSERT_TRUE(t.TBTributos->Locate(QStringLiteral("CODTRIBUTO"), 2));
  t.TBTributos->Edit();
  EXPECT_EQ(grava(t, 12, 2), QString());  // its own rate and index are no duplicates
  EXPECT_EQ(Valor(QStringLiteral("select valor from tributos where codtributo = 2")).toDouble(), 12.0);
}

TEST_F(CadastroTributos, UmPadraoSo) {
  // Two defaults of the same rate, as an old database may hold.
  Executa(QStringLiteral("update tributos set valor = 17 where codtributo = 3"));
  TCadastroTributos t(Dados());
  t.Abrir();
  ASSERT_TRUE(t.TBTributos->Locate(QStringLiteral("CODTRIBUTO"), 2));
  t.TBTributos->Edit();
  EXPECT_EQ(grava(t, 12, 2, 1), QString());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tributos where padrao = 1")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select codtributo from tributos where padrao = 1")).toInt(), 2);
  // A refused save leaves the defaults alone; a new default takes over.
  EXPECT_EQ(grava(t, 0, 7, 1), QStringLiteral("O tributo é inválido."));
  EXPECT_EQ(Valor(QStringLiteral("select codtributo from tributos where padrao = 1")).toInt(), 2);
  EXPECT_EQ(grava(t, 25, 7, 1), QString());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tributos where padrao = 1")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select indice from tributos where padrao = 1")).toInt(), 7);
  // The list is read again in index order after a save.
  QStringList indices;
  for (t.TBTributos->First(); !t.TBTributos->Eof(); t.TBTributos->Next())
    indices << t.TBTributos->FieldByName(QStringLiteral("INDICE")).AsString();
  EXPECT_EQ(indices, (QStringList{"1", "2", "3", "7"}));
}

}  // namespace
