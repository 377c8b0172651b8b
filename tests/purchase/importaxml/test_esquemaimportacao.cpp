// The import tables on a database made from the earlier base, whose placeholder tables had other
// columns: the upgrade brings the header, item and supplier-link columns, keeps the placeholders'
// own columns, gives the items a key generator, and a second run finds nothing left to do.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/atualizacaoestrutura.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class EsquemaImportacao : public zuntest::DadosSuite {
 protected:
  static void BaseAnterior() {
    for (const char* sql : {
             "drop trigger PRODIMPXML_BI",
             "drop generator GEN_PRODIMPXML",
             "drop table PRODIMPXML",
             "drop table IMPORTAXML",
             "create table PRODIMPXML (ID INTEGER NOT NULL PRIMARY KEY, IDIMPORTACAO INTEGER, "
             "CODIGO VARCHAR(60), NOME VARCHAR(120), QUANTIDADE NUMERIC(15,4), PRECO NUMERIC(15,4))",
             "create table IMPORTAXML (ID INTEGER NOT NULL PRIMARY KEY, CHAVE VARCHAR(44), DATA DATE, "
             "XML BLOB SUB_TYPE TEXT)",
             "alter table FORNPROD drop DATAULTIMACOMPRA",
             "alter table FORNPROD drop CODIGOFORNECEDOR",
             "alter table FORNPROD add CODIGOFORNECEDOR VARCHAR(20)",
         })
      Executa(QString::fromLatin1(sql));
  }
  static TCatalogoBanco Catalogo() {
    TCatalogoBanco c;
    EXPECT_TRUE(c.Carregar(*Dados().ZConnection1));
    return c;
  }
};

bool DaImportacao(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("IMPORTAXML|PRODIMPXML|TABLE FORNPROD"));
  return re.match(sql).hasMatch();
}

}  // namespace

TEST_F(EsquemaImportacao, EarlierBaseIsUpgradedOnceKeepingItsColumns) {
  BaseAnterior();
  EXPECT_FALSE(Catalogo().DadosColuna(QStringLiteral("PRODIMPXML"), QStringLiteral("IDNOTA")));
  Dados().ExecutaAtualizacaoEstrutura();

  const TCatalogoBanco depois = Catalogo();
  int passos = 0;
  for (const auto* lista : {&ScriptsAtualizacaoEstrutura(), &ScriptsAposAtualizacao()})
    for (const char* passo : *lista) {
      const QString sql = QString::fromUtf8(passo);
      if (!DaImportacao(sql)) continue;
      ++passos;
      EXPECT_FALSE(depois.PrecisaExecutar(sql)) << passo;
    }
  EXPECT_GE(passos, 100);
  struct {
    const char *tabela, *coluna, *tipo;
  } colunas[] = {
      {"IMPORTAXML", "IDNOTA", "VARCHAR(20)"},
      {"IMPORTAXML", "DH_RECEBIMENTO", "TIMESTAMP"},
      {"IMPORTAXML", "HRSAIDAENTRADA", "TIME"},
      {"IMPORTAXML", "CHAVE", "VARCHAR(44)"},
      {"PRODIMPXML", "PRECOVENDAATUAL", "NUMERIC(18,10)"},
      {"PRODIMPXML", "FORN_QUANTIDADE", "NUMERIC(18,4)"},
      {"PRODIMPXML", "CODFORNECEDOR", "VARCHAR(60)"},
      {"PRODIMPXML", "PRECO", "NUMERIC(15,4)"},
      {"FORNPROD", "CODIGOFORNECEDOR", "VARCHAR(60)"},
      {"FORNPROD", "DATAULTIMACOMPRA", "DATE"},
  };
  for (const auto& c : colunas) {
    const auto col = depois.DadosColuna(QLatin1String(c.tabela), QLatin1String(c.coluna));
    ASSERT_TRUE(col) << c.tabela << "." << c.coluna;
    // The catalogue's codes of the clock types: DATE 12, TIME 13, TIMESTAMP 35.
    const QString tipo = QLatin1String(c.tipo);
    const int relogio = tipo == QLatin1String("DATE")        ? 12
                        : tipo == QLatin1String("TIME")      ? 13
                        : tipo == QLatin1String("TIMESTAMP") ? 35
                                                             : 0;
    EXPECT_TRUE(relogio ? col->tipo == relogio : TCatalogoBanco::MesmoTipo(*col, tipo))
        << c.tabela << "." << c.coluna;
  }
  // An item written without a key gets one from the new generator.
  Executa(QStringLiteral(
      "insert into PRODIMPXML (IDNOTA, IDFORNECEDOR, IDMASTER, SEQUENCIACOMPRA, CODFORNECEDOR) "
      "values ('77', 5, 1, 1, 'AB-1')"));
  EXPECT_GT(Valor(QStringLiteral("select ID from PRODIMPXML where IDNOTA = '77'")).toInt(), 0);
}
