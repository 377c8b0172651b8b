// The finance columns on a database of the earlier base: the upgrade adds the payment methods'
// columns, the payment groups, the store's default plans and the entries' invoice marks, and a
// second start changes nothing.
#include <gtest/gtest.h>

#include "core/atualizacaoestrutura.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class EsquemaFinancas : public zuntest::DadosSuite {};

bool PassoDasFinancas(const QString& sql) {
  for (const char* t : {"FORMASPAGAM", "FORMAPAGCENTRO", "CONFSISTEMA ADD PC_", "CONTASPR ADD FATURA",
                        "CONTASPR ADD EXTRAFATURADO"})
    if (sql.contains(QLatin1String(t))) return true;
  return false;
}

TEST_F(EsquemaFinancas, BaseAnteriorGanhaAsColunasUmaVez) {
  for (const char* sql :
       {"drop table FORMAPAGCENTRO", "alter table FORMASPAGAM drop TROCOMAXIMO",
        "alter table FORMASPAGAM drop TIPOPARCELAMENTO", "alter table FORMASPAGAM drop FIN_TIPOTERCEIRO",
        "alter table CONFSISTEMA drop PC_R_TRANSF", "alter table CONTASPR drop FATURA"})
    Executa(QString::fromLatin1(sql));
  Executa(QStringLiteral("insert into FORMASPAGAM (CODFMPAG, FORMA) values (901, 'DINHEIRO')"));
  const int metodos = Valor(QStringLiteral("select count(*) from FORMASPAGAM")).toInt();
  Dados().ExecutaAtualizacaoEstrutura();

  TCatalogoBanco c;
  ASSERT_TRUE(c.Carregar(*Dados().ZConnection1));
  const struct {
    const char *tabela, *coluna, *tipo;
  } colunas[] = {{"FORMASPAGAM", "FORMA", "VARCHAR(50)"},
                 {"FORMASPAGAM", "TROCOMAXIMO", "NUMERIC(15,2)"},
                 {"FORMASPAGAM", "FIN_VALORPERTERCEIRO", "NUMERIC(12,2)"},
                 {"FORMASPAGAM", "FIN_TIPOTERCEIRO", "INTEGER"},
                 {"FORMAPAGCENTRO", "NOME", "VARCHAR(50)"},
                 {"CONFSISTEMA", "PC_R_TRANSF", "VARCHAR(12)"},
                 {"CONTASPR", "FATURA", "INTEGER"}};
  for (const auto& k : colunas) {
    const auto col = c.DadosColuna(QString::fromLatin1(k.tabela), QString::fromLatin1(k.coluna));
    ASSERT_TRUE(col) << k.coluna;
    EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*col, QString::fromLatin1(k.tipo))) << k.coluna;
  }
  // An existing method gets the instalment kind 0 the column requires.
  EXPECT_EQ(Valor(QStringLiteral("select TIPOPARCELAMENTO from FORMASPAGAM where CODFMPAG = 901")).toInt(),
            0);
  // Every step of the finance columns is done: on the base schema as on the upgraded one.
  int passos = 0;
  for (const char* passo : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(passo);
    if (!PassoDasFinancas(sql)) continue;
    ++passos;
    EXPECT_FALSE(c.PrecisaExecutar(sql)) << passo;
  }
  EXPECT_GT(passos, 50);
  Dados().ExecutaAtualizacaoEstrutura();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from FORMASPAGAM")).toInt(), metodos);
}

}  // namespace
