// A connection through a Firebird server on loopback: a server that goes away is found out by
// the next statement, and the statement after that connects again through BeforeConnect.
#include <gtest/gtest.h>

#include "platform/data/dberro.h"
#include "platform/data/dbquery.h"
#include "tests/support/firebirddb.h"
#include "tests/support/firebirdserver.h"

using namespace zun::data;

TEST(ConexaoServidor, LostConnectionConnectsAgainWithFreshParameters) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "servidor Firebird não disponível nesta máquina";
  const QString banco = zuntest::criaBancoTeste("CREATE TABLE T (X INTEGER);", false);
  auto servidor = std::make_unique<zuntest::FirebirdServer>();
  ASSERT_TRUE(servidor->start()) << servidor->error().toStdString();
  TDBConnection c;
  int conexoes = 0;
  c.BeforeConnect = [&](TDBConnection& con) {
    ++conexoes;
    con.Params = QStringList{"Database=" + banco, "User_Name=SYSDBA", "Password=" + servidor->password(),
                             "Server=" + servidor->server(), "DriverID=FB"};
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
