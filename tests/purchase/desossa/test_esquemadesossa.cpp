// The cut tables on a database made from the earlier base, whose placeholder tables had other
// columns: the upgrade brings the layout, cut and cut-line columns, keeps the placeholders'
// own columns as they were, and a second run finds nothing left to do.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/atualizacaoestrutura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "purchase/desossa/gradedesossas.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class EsquemaDesossa : public zuntest::DadosSuite {
 protected:
  // Puts back the placeholder tables of the earlier base and takes away the new columns.
  static void BaseAnterior() {
    for (const char* sql : {
             "drop table PRODDESOSSA",
             "drop table CONFDESOSSA",
             "drop table CONFDESOSSAITENS",
             "create table PRODDESOSSA (ID INTEGER NOT NULL PRIMARY KEY, IDCONFDESOSSA INTEGER, "
             "CODPRODUTO INTEGER, PERCENTUAL NUMERIC(12,4))",
             "create table CONFDESOSSA (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60), "
             "CODPRODUTO INTEGER)",
             "create table CONFDESOSSAITENS (ID INTEGER NOT NULL PRIMARY KEY, IDCONFDESOSSA INTEGER, "
             "CODPRODUTO INTEGER, PERCENTUAL NUMERIC(12,4))",
             "alter table PRODUTOS drop IDPRODUTODESOSSA",
             "alter table CEFOP drop FORMTOTALNOTAENTR",
         })
      Executa(QString::fromLatin1(sql));
  }
  static TCatalogoBanco Catalogo() {
    TCatalogoBanco c;
    EXPECT_TRUE(c.Carregar(*Dados().ZConnection1));
    return c;
  }
};

bool DoCorte(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("DESOSSA|FORMTOTALNOTAENTR"));
  return re.match(sql).hasMatch();
}

}  // namespace

TEST_F(EsquemaDesossa, EarlierBaseIsUpgradedOnceKeepingItsColumns) {
  BaseAnterior();
  {
    const TCatalogoBanco antes = Catalogo();
    EXPECT_FALSE(antes.DadosColuna(QStringLiteral("CONFDESOSSAITENS"), QStringLiteral("ID_DESOSSA")));
    EXPECT_FALSE(antes.DadosColuna(QStringLiteral("PRODUTOS"), QStringLiteral("IDPRODUTODESOSSA")));
  }
  Dados().ExecutaAtualizacaoEstrutura();

  const TCatalogoBanco depois = Catalogo();
  int passos = 0;
  for (const char* passo : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(passo);
    if (!DoCorte(sql)) continue;
    ++passos;
    EXPECT_FALSE(depois.PrecisaExecutar(sql)) << passo;
  }
  EXPECT_GE(passos, 35);
  struct {
    const char *tabela, *coluna, *tipo;
  } colunas[] = {
      {"CONFDESOSSA", "NOME", "VARCHAR(40)"},
      {"CONFDESOSSA", "PESOBASE", "NUMERIC(12,3)"},
      {"CONFDESOSSAITENS", "NOMESUGERIDO", "VARCHAR(30)"},
      {"CONFDESOSSAITENS", "PESO", "NUMERIC(15,3)"},
      {"PRODDESOSSA", "QUANTIDADE", "NUMERIC(18,4)"},
      {"PRODDESOSSA", "LUCROPERCENTUAL", "NUMERIC(18,3)"},
      // The placeholder's four decimals are not cut to the three of a new base.
      {"PRODDESOSSA", "PERCENTUAL", "NUMERIC(12,4)"},
      {"PRODDESOSSA", "CODPRODUTO", "INTEGER"},
      {"PRODUTOS", "IDPRODUTODESOSSA", "INTEGER"},
      {"CEFOP", "FORMTOTALNOTAENTR", "VARCHAR(255)"},
  };
  for (const auto& c : colunas) {
    const auto col = depois.DadosColuna(QLatin1String(c.tabela), QLatin1String(c.coluna));
    ASSERT_TRUE(col) << c.tabela << "." << c.coluna;
    EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*col, QLatin1String(c.tipo))) << c.tabela << "." << c.coluna;
  }
  // The trigger of the cut lines fills an empty key on the upgraded table.
  Executa(
      QStringLiteral("insert into PRODDESOSSA (IDVENDA, INDICE, IDPRODUTODESOSSA, QUANTIDADE) "
                     "values (1, 1, 7, 4.3875)"));
  EXPECT_GT(Valor(QStringLiteral("select ID from PRODDESOSSA where IDVENDA = 1")).toInt(), 0);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select QUANTIDADE from PRODDESOSSA")).toDouble(), 4.3875);

  // The layouts work on the upgraded tables.
  Executa(QStringLiteral(
      "insert into PRODUTOS (CODPRODUTO, CODIGO, NOME, CODLOJA) values (900, '900', 'PORCO', 0)"));
  TGradeDesossas grade(Dados());
  grade.Abrir();
  grade.NovaDesossa(QStringLiteral("PORCO INTEIRO"), 900, 6);
  EXPECT_EQ(grade.TBItensDesossa->RecordCount(), 6);
  grade.PesoTotal = 80;
  grade.TBItensDesossa->Edit();
  grade.TBItensDesossa->FieldByName(QStringLiteral("PERCENTUAL")).SetAsFloat(25);
  grade.TBItensDesossa->Post();
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select max(PESO) from CONFDESOSSAITENS")).toDouble(), 20);
}
