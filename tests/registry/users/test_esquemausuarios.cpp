// The users' columns on a database of the earlier base: the upgrade adds the name column the
// lists read (filled from NOME once) and the password hash, and a second run changes nothing.
#include <gtest/gtest.h>

#include "core/atualizacaoestrutura.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class EsquemaUsuarios : public zuntest::DadosSuite {};

TEST_F(EsquemaUsuarios, BaseAnteriorGanhaNomeEHashUmaVez) {
  Executa(QStringLiteral("alter table USUARIOS drop NOME_RAZAOSOCIAL"));
  Executa(QStringLiteral("alter table USUARIOS drop SENHAHASH"));
  Executa(QStringLiteral(
      "insert into USUARIOS (CODUSUARIO, NOME, SENHA, TIPO) values (901, 'MARIA', 4321, 'U')"));
  Executa(QStringLiteral("insert into USUARIOS (CODUSUARIO, NOME, TIPO) values (902, null, 'U')"));
  Dados().ExecutaAtualizacaoEstrutura();
  EXPECT_EQ(Valor(QStringLiteral("select NOME_RAZAOSOCIAL from USUARIOS where CODUSUARIO = 901")).toString(),
            QStringLiteral("MARIA"));
  EXPECT_TRUE(Valor(QStringLiteral("select SENHAHASH from USUARIOS where CODUSUARIO = 901")).isNull());
  EXPECT_EQ(Valor(QStringLiteral("select SENHA from USUARIOS where CODUSUARIO = 901")).toInt(), 4321);

  TCatalogoBanco c;
  ASSERT_TRUE(c.Carregar(*Dados().ZConnection1));
  const auto hash = c.DadosColuna(QStringLiteral("USUARIOS"), QStringLiteral("SENHAHASH"));
  ASSERT_TRUE(hash);
  EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*hash, QStringLiteral("VARCHAR(128)")));
  ASSERT_TRUE(c.DadosColuna(QStringLiteral("USUARIOS"), QStringLiteral("NOME_RAZAOSOCIAL")));
  int passos = 0;
  for (const char* passo : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(passo);
    if (!sql.contains(QLatin1String("USUARIOS")) ||
        (!sql.contains(QLatin1String("SENHAHASH")) && !sql.contains(QLatin1String("NOME_RAZAOSOCIAL"))))
      continue;
    // The fill runs at every start and finds nothing left to fill (below).
    if (sql.startsWith(QLatin1String("UPDATE"))) continue;
    ++passos;
    EXPECT_FALSE(c.PrecisaExecutar(sql)) << passo;
  }
  EXPECT_EQ(passos, 2);
  // A second start: a row renamed since keeps its name column as the registry wrote it.
  Executa(
      QStringLiteral("update USUARIOS set NOME = 'MARIA SILVA', NOME_RAZAOSOCIAL = 'MARIA SILVA' where "
                     "CODUSUARIO = 901"));
  Dados().ExecutaAtualizacaoEstrutura();
  EXPECT_EQ(Valor(QStringLiteral("select NOME_RAZAOSOCIAL from USUARIOS where CODUSUARIO = 901")).toString(),
            QStringLiteral("MARIA SILVA"));
  EXPECT_TRUE(Valor(QStringLiteral("select NOME_RAZAOSOCIAL from USUARIOS where CODUSUARIO = 902")).isNull());
}

TEST_F(EsquemaUsuarios, VendaGanhaCanceladaUmaVez) {
  Executa(QStringLiteral("alter table VENDA drop CANCELADA"));
  Dados().ExecutaAtualizacaoEstrutura();
  TCatalogoBanco c;
  ASSERT_TRUE(c.Carregar(*Dados().ZConnection1));
  const auto coluna = c.DadosColuna(QStringLiteral("VENDA"), QStringLiteral("CANCELADA"));
  ASSERT_TRUE(coluna);
  EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*coluna, QStringLiteral("SMALLINT")));
  EXPECT_FALSE(c.PrecisaExecutar(QStringLiteral("ALTER TABLE VENDA ADD CANCELADA SMALLINT")));
  Executa(QStringLiteral("insert into VENDA (CODVENDA, CANCELADA) values (990, 1)"));
  Dados().ExecutaAtualizacaoEstrutura();
  EXPECT_EQ(Valor(QStringLiteral("select CANCELADA from VENDA where CODVENDA = 990")).toInt(), 1);
}

}  // namespace
