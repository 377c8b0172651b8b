// A connect begun in the background (TDBConnection::BeginOpen): Firebird's attach runs on a thread
// of its own and the first use of the connection takes it over: a statement waits for it and works
// on that very attach, a failed attach raises at the first use what Open raises, parameters changed
// meanwhile connect anew, and a connection gone while attaching leaves no attachment behind.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <set>

#include "platform/data/dberro.h"
#include "platform/data/dbquery.h"
#include "platform/data/driverfirebird.h"
#include "platform/data/transacao.h"
#include "tests/support/firebirddb.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/qt_gtest_print.h"

using namespace zun::data;

namespace {

class ConexaoSegundoPlano : public zuntest::FirebirdSuite {
 protected:
  // The user attachments of the database, seen from a connection of the test's own.
  std::set<qint64> anexos(const QString& banco = {}) {
    TDBConnection c;
    zuntest::ConfiguraEmbutido(c, banco.isEmpty() ? dbPath() : banco);
    c.Open();
    QSqlQuery q(c.Database());
    EXPECT_TRUE(
        q.exec("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
               "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
        << q.lastError().databaseText().toStdString();
    std::set<qint64> ids;
    while (q.next()) ids.insert(q.value(0).toLongLong());
    return ids;
  }
  // Waits until the background attach shows among the attachments; its id.
  qint64 anexoFeito() {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const std::set<qint64> ids = anexos();
      if (ids.size() == 1) return *ids.begin();
      if (std::chrono::steady_clock::now() > limite) return -1;
      QThread::msleep(2);
    }
  }
  static qint64 daConexao(TDBConnection& c) {
    TQuery q(nullptr, &c);
    q.SetSQL("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    q.Open();
    return q.Fields(0).AsLargeInt();
  }
};

// The message Open raises for these parameters.
QString mensagemDoOpen(const QStringList& params) {
  TDBConnection c;
  c.Params = params;
  try {
    c.Open();
  } catch (const EDatabaseError& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

}  // namespace

// Whatever comes first waits for the attach and works on it: no second attach is made.
TEST_F(ConexaoSegundoPlano, FirstUseWaitsAndWorksOnTheAttachMadeAhead) {
  struct Caso {
    const char* uso;
    std::function<void(TDBConnection&)> usa;
  };
  const Caso casos[] = {
      {"query", [](TDBConnection& c) { EXPECT_EQ(daConexao(c), daConexao(c)); }},
      {"command",
       [](TDBConnection& c) {
         TCommand cmd(nullptr, &c);
         cmd.SetCommandText("UPDATE CONFSISTEMA SET CODLOJA = CODLOJA WHERE CODLOJA < 0");
         cmd.Execute();
         c.Commit();
       }},
      {"scope",
       [](TDBConnection& c) {
         TTransacaoEscopo escopo(c);
         EXPECT_TRUE(c.InTransaction());
         escopo.Commit();
       }},
      {"connected", [](TDBConnection& c) { EXPECT_TRUE(c.Connected()); }},
      {"database",
       [](TDBConnection& c) { EXPECT_TRUE(QSqlQuery(c.Database()).exec("SELECT 1 FROM RDB$DATABASE")); }},
      {"embedded", [](TDBConnection& c) { EXPECT_TRUE(c.Embedded()); }},
      {"open", [](TDBConnection& c) { c.Open(); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.uso);
    int antes = 0;
    TDBConnection c;
    c.BeforeConnect = [&](TDBConnection& con) {
      ++antes;
      zuntest::ConfiguraEmbutido(con, dbPath());
    };
    c.BeginOpen();
    EXPECT_TRUE(c.Opening());
    EXPECT_FALSE(c.InTransaction());
    caso.usa(c);
    EXPECT_FALSE(c.Opening());
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(antes, 1);
  }
  // The statement runs on the attach made on the thread, not on one of its own.
  TDBConnection c;
  zuntest::ConfiguraEmbutido(c, dbPath());
  c.BeginOpen();
  const qint64 feito = anexoFeito();
  ASSERT_GT(feito, 0);
  EXPECT_TRUE(c.Opening());
  EXPECT_EQ(daConexao(c), feito);
  EXPECT_EQ(anexos(), std::set<qint64>{feito});
}

// A failed attach raises at the first use what a synchronous Open raises, once: the next use
// connects again (with BeforeConnect again).
TEST_F(ConexaoSegundoPlano, FailedAttachRaisesAtTheFirstUseWhatOpenRaises) {
  std::unique_ptr<zuntest::FirebirdServer> servidor;
  QString banco;
  struct Caso {
    const char* nome;
    QStringList params;
  };
  std::vector<Caso> casos{{"caminho",
                           {"Database=" + dbPath() + ".nao-existe", "User_Name=SYSDBA", "Password=masterkey",
                            "Server=", "DriverID=FB"}}};
  if (zuntest::FirebirdServer::available()) {
    servidor = std::make_unique<zuntest::FirebirdServer>();
    ASSERT_TRUE(servidor->start()) << servidor->error().toStdString();
    banco = zuntest::criaBancoTeste("CREATE TABLE T (X INTEGER);", false);
    casos.push_back({"senha",
                     {"Database=" + banco, "User_Name=SYSDBA", "Password=errada",
                      "Server=" + servidor->server(), "DriverID=FB"}});
  }
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString esperada = mensagemDoOpen(caso.params);
    ASSERT_FALSE(esperada.isEmpty());
    for (const char* primeiro : {"open", "query", "connected"}) {
      SCOPED_TRACE(primeiro);
      int antes = 0;
      TDBConnection c;
      c.BeforeConnect = [&](TDBConnection& con) {
        ++antes;
        con.Params = caso.params;
      };
      EXPECT_NO_THROW(c.BeginOpen());
      QString vista;
      try {
        if (QByteArray(primeiro) == "connected") {
          EXPECT_FALSE(c.Connected());
          c.EnsureConnected();
        } else if (QByteArray(primeiro) == "query") {
          TQuery q(nullptr, &c);
          q.SetSQL("SELECT 1 FROM RDB$DATABASE");
          q.Open();
        } else {
          c.Open();
        }
      } catch (const EDatabaseError& e) {
        vista = QString::fromUtf8(e.what());
      }
      EXPECT_EQ(vista, esperada);
      EXPECT_EQ(antes, 1);
      EXPECT_THROW(c.Open(), EDatabaseError);
      EXPECT_EQ(antes, 2);
    }
  }
  if (!servidor) GTEST_SKIP() << "sem servidor Firebird: só o caminho errado, no motor embutido";
}

// Through a server on this machine the probe runs on the thread too and finds it.
TEST_F(ConexaoSegundoPlano, LocalServerFoundFromTheThread) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "servidor Firebird não disponível nesta máquina";
  zuntest::FirebirdServer servidor;
  ASSERT_TRUE(servidor.start()) << servidor.error().toStdString();
  const QString banco = zuntest::criaBancoTeste("CREATE TABLE T (X INTEGER);", false);
  TDBConnection c;
  c.Params = {"Database=" + banco, "User_Name=SYSDBA", "Password=" + servidor.password(),
              "Server=" + servidor.server(), "DriverID=FB"};
  c.BeginOpen();
  TCommand cmd(nullptr, &c);
  cmd.SetCommandText("INSERT INTO T VALUES (1)");
  cmd.Execute();
  c.Commit();
  EXPECT_FALSE(c.Embedded());
  EXPECT_TRUE(TDBConnection::ServidorLocalResponde(servidor.port()));
  servidor.stop();
  EXPECT_FALSE(TDBConnection::ServidorLocalResponde(servidor.port()));
}

// Parameters changed before the first use: that use connects with them, and the attach begun goes.
TEST_F(ConexaoSegundoPlano, ParametersChangedMeanwhileConnectAnew) {
  const QString outro = zuntest::criaBancoTeste("CREATE TABLE OUTRO (X INTEGER);", false);
  TDBConnection c;
  zuntest::ConfiguraEmbutido(c, dbPath());
  c.BeginOpen();
  ASSERT_GT(anexoFeito(), 0);
  c.SetParam("Database", outro);
  TQuery q(nullptr, &c);
  q.SetSQL("SELECT COUNT(*) FROM OUTRO");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  EXPECT_TRUE(anexos().empty());
  EXPECT_EQ(anexos(outro).size(), 1u);
}

// The driver takes an attach made ahead only for the values it was made with.
TEST_F(ConexaoSegundoPlano, DriverTakesTheAttachOnlyForItsOwnValues) {
  TDriverFirebird::Registra();
  for (const char* usuario : {"SYSDBA", "OUTRO"}) {
    SCOPED_TRACE(usuario);
    const QString nome = QStringLiteral("anexo_") + QLatin1String(usuario);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(TDriverFirebird::Nome(), nome);
      auto anexo =
          std::make_unique<TAnexoFirebird>(dbPath(), "SYSDBA", "masterkey", QString(), -1, QString());
      ASSERT_TRUE(anexo->Anexa());
      const std::set<qint64> feitos = anexos();
      ASSERT_EQ(feitos.size(), 1u);
      qobject_cast<TDriverFirebird*>(db.driver())->Adota(std::move(anexo));
      db.setDatabaseName(dbPath());
      db.setUserName(QLatin1String(usuario));
      db.setPassword("masterkey");
      ASSERT_TRUE(db.open()) << db.lastError().databaseText().toStdString();
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("SELECT CURRENT_CONNECTION, CURRENT_USER FROM RDB$DATABASE") && q.next());
      EXPECT_EQ(q.value(1).toString().trimmed(), QLatin1String(usuario));
      // Another user: the one made ahead is detached and the driver attached on its own.
      EXPECT_EQ(q.value(0).toLongLong() == *feitos.begin(), QByteArray(usuario) == "SYSDBA");
      q.finish();
      EXPECT_EQ(anexos().size(), 1u);
      db.close();
    }
    QSqlDatabase::removeDatabase(nome);
  }
  EXPECT_TRUE(anexos().empty());
}

// A connection closed or destroyed while its attach runs waits for it and detaches it.
TEST_F(ConexaoSegundoPlano, GoneWhileAttachingLeavesNoAttachment) {
  for (int i = 0; i < 8; ++i) {
    auto c = std::make_unique<TDBConnection>();
    zuntest::ConfiguraEmbutido(*c, dbPath());
    c->BeginOpen();
    if (i % 2) {
      c->Close();
      EXPECT_FALSE(c->Opening());
      EXPECT_FALSE(c->Connected());
    }
  }
  EXPECT_TRUE(anexos().empty());
  // Closed while attaching, then opened: it connects again as always.
  TDBConnection c;
  zuntest::ConfiguraEmbutido(c, dbPath());
  c.BeginOpen();
  c.Close();
  c.Open();
  EXPECT_EQ(anexos().size(), 1u);
}
