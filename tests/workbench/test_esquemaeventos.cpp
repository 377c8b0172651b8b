// The event tables on a database of the earlier base: the placeholder CARTACORRECAO gets the
// letter's columns and its unique number per document, the cancellation's protocol held as a
// number becomes text holding all 15 digits, DFEPENDENTES and its generator appear, and a second
// run finds nothing left to do.
#include <gtest/gtest.h>

#include "core/atualizacaoestrutura.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class EsquemaEventos : public zuntest::DadosSuite {};

TEST_F(EsquemaEventos, EarlierBaseIsUpgradedOnce) {
  for (const char* sql : {
           "drop table CARTACORRECAO",
           "create table CARTACORRECAO (ID INTEGER NOT NULL PRIMARY KEY, CODVENDA INTEGER, SEQUENCIA "
           "INTEGER, "
           "CORRECAO VARCHAR(1000), DATA TIMESTAMP, PROTOCOLO VARCHAR(20))",
           "insert into CARTACORRECAO (ID, CODVENDA, SEQUENCIA, CORRECAO) values (1, 7, 1, 'ANTIGA')",
           "drop table DFEPENDENTES",
           "drop generator GEN_DFEPENDENTES",
           "alter table VENDA drop PROTOCOLOCANCELAMENTO",
           "alter table VENDA add PROTOCOLOCANCELAMENTO INTEGER",
       })
    Executa(QString::fromLatin1(sql));
  Dados().ExecutaAtualizacaoEstrutura();

  TCatalogoBanco depois;
  ASSERT_TRUE(depois.Carregar(*Dados().ZConnection1));
  for (const char* passo : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(passo);
    if (sql.contains(QLatin1String("CARTACORRECAO")) || sql.contains(QLatin1String("DFEPENDENTES")) ||
        sql.contains(QLatin1String("PROTOCOLOCANCELAMENTO")))
      EXPECT_FALSE(depois.PrecisaExecutar(sql)) << passo;
  }
  const struct {
    const char *tabela, *coluna, *tipo;
  } colunas[] = {
      {"CARTACORRECAO", "IDNOTA", "INTEGER"},
      {"CARTACORRECAO", "IDSTATUS", "INTEGER"},
      {"CARTACORRECAO", "STATUS", "VARCHAR(100)"},
      {"CARTACORRECAO", "CORRECAO", "VARCHAR(1000)"},
      {"VENDA", "PROTOCOLOCANCELAMENTO", "VARCHAR(20)"},
      {"DFEPENDENTES", "CHAVE", "VARCHAR(44)"},
      {"DFEPENDENTES", "NSEQEVENTO", "INTEGER"},
  };
  for (const auto& c : colunas) {
    const auto col = depois.DadosColuna(QLatin1String(c.tabela), QLatin1String(c.coluna));
    ASSERT_TRUE(col) << c.tabela << "." << c.coluna;
    EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*col, QLatin1String(c.tipo))) << c.tabela << "." << c.coluna;
  }
  EXPECT_TRUE(depois.TemGerador(QStringLiteral("GEN_DFEPENDENTES")));
  EXPECT_TRUE(depois.TemIndice(QStringLiteral("CARTACORRECAO_IDX1")));

  // A document's letter number is unique; the protocol keeps all its digits.
  Executa("insert into CARTACORRECAO (ID, IDNOTA, SEQUENCIA, CARTA) values (2, 7, 1, 'NOVA')");
  EXPECT_ANY_THROW(Executa("insert into CARTACORRECAO (ID, IDNOTA, SEQUENCIA) values (3, 7, 1)"));
  Executa("insert into VENDA (CODVENDA, PROTOCOLOCANCELAMENTO) values (901, '135260000000123')");
  EXPECT_EQ(Valor("select PROTOCOLOCANCELAMENTO from VENDA where CODVENDA = 901").toString(),
            QStringLiteral("135260000000123"));
  EXPECT_EQ(Valor("select CORRECAO from CARTACORRECAO where ID = 1").toString(), QStringLiteral("ANTIGA"));
}

}  // namespace
