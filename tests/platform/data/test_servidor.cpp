// A connection through a Firebird server on loopback: a server that goes away is found out by
// the next statement, and the statement after that connects again through BeforeConnect; scopes
// work through the server as on the embedded engine.
#include <gtest/gtest.h>

#include "platform/data/dberro.h"
#include "platform/data/dbquery.h"
#include "platform/data/transacao.h"
#include "tests/support/firebirddb.h"
#include "tests/support/firebirdserver.h"

using namespace zun::data;

namespace {
// The parameter lines of a connection to the database file through the server.
QStringList parametros(const QString& banco, const zuntest::FirebirdServer& servidor) {
  return {"Database=" + banco, "User_Name=SYSDBA", "Password=" + servidor.password(),
          "Server=" + servidor.server(), "DriverID=FB"};
}
}  // namespace

TEST(ConexaoServidor, LostConnectionConnectsAgainWithFreshParameters) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "servidor Firebird não disponível nesta máquina";
  const QString banco = zuntest::criaBancoTeste("CREATE TABLE T (X INTEGER);", false);
  auto servidor = std::make_unique<zuntest::FirebirdServer>();
  ASSERT_TRUE(servidor->start()) << servidor->error().toStdString();
  TDBConnection c;
  int conexoes = 0;
  c.BeforeConnect = [&](TDBConnection& con) {
    ++conexoes;
    con.Params = parametros(banco, *servidor);
  };
  TCommand cmd(nullptr, &c);
  cmd.SetCommandText("INSERT INTO T VALUES (1)");
  cmd.Execute();
  c.Commit();
  EXPECT_FALSE(c.Embedded());
  EXPECT_EQ(conexoes, 1);

  servidor->stop();
  EXPECT_THROW(cmd.Execute(), EDatabaseError);
  EXPECT_TRUE(c.Perdida());
  EXPECT_FALSE(c.Connected());

  servidor = std::make_unique<zuntest::FirebirdServer>();  // back, on another port
  ASSERT_TRUE(servidor->start()) << servidor->error().toStdString();
  TQuery q(nullptr, &c);
  q.SetSQL("SELECT COUNT(*) FROM T");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 1);
  EXPECT_EQ(conexoes, 2);
}

// Scopes through the server: savepoints travel as statements of the remote protocol, and a
// server that goes away in the middle of a scope loses the scope's work, which its Commit says.
TEST(ConexaoServidor, ScopesThroughTheServer) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "servidor Firebird não disponível nesta máquina";
  const QString banco = zuntest::criaBancoTeste("CREATE TABLE T (X INTEGER NOT NULL PRIMARY KEY);", false);
  auto servidor = std::make_unique<zuntest::FirebirdServer>();
  ASSERT_TRUE(servidor->start()) << servidor->error().toStdString();
  TDBConnection c;
  c.BeforeConnect = [&](TDBConnection& con) { con.Params = parametros(banco, *servidor); };
  auto conta = [&] {
    TDBConnection outra;
    outra.Params = parametros(banco, *servidor);
    TQuery q(nullptr, &outra);
    q.SetSQL("SELECT COUNT(*) || ':' || COALESCE(LIST(X, ','), '') FROM (SELECT X FROM T ORDER BY X)");
    q.Open();
    return q.Fields(0).AsString();
  };
  TCommand ins(nullptr, &c);
  ins.SetCommandText("INSERT INTO T VALUES (:X)");
  auto insere = [&](int x) {
    ins.ParamByName("X").SetAsInteger(x);
    ins.Execute();
  };
  {
    // An inner scope left by an exception makes the outer Commit raise: nothing is written.
    TTransacaoEscopo externo(c);
    insere(1);
    {
      TTransacaoEscopo interno(c);
      insere(2);
      interno.Rollback();
    }
    try {
      TTransacaoEscopo interno(c);
      insere(3);
      insere(1);  // duplicate key
      interno.Commit();
    } catch (const EDatabaseError&) {
    }
    insere(4);
    EXPECT_THROW(externo.Commit(), EDatabaseError);
  }
  EXPECT_EQ(conta(), "0:");
  {
    // An inner rollback undoes only its own rows; the outer work is committed.
    TTransacaoEscopo externo(c);
    insere(1);
    {
      TTransacaoEscopo interno(c);
      insere(2);
      interno.Rollback();
    }
    insere(4);
    externo.Commit();
  }
  EXPECT_EQ(conta(), "2:1,4");
  EXPECT_FALSE(c.Embedded());

  // The server goes away inside a scope: the statement fails, Commit says the work was lost,
  // and the statement runs again on the next connection (prepared anew there).
  {
    TTransacaoEscopo escopo(c);
    insere(5);
    servidor->stop();
    EXPECT_THROW(insere(6), EDatabaseError);
    try {
      escopo.Commit();
      ADD_FAILURE() << "commit after a lost connection";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("A conexão com o banco de dados foi perdida: a operação não foi gravada"));
    }
  }
  servidor = std::make_unique<zuntest::FirebirdServer>();
  ASSERT_TRUE(servidor->start()) << servidor->error().toStdString();
  EXPECT_EQ(conta(), "2:1,4");
  insere(7);
  c.Commit();
  EXPECT_EQ(conta(), "3:1,4,7");
}
