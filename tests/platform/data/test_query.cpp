// Datasets over a real Firebird database (embedded): reading, posting, keys, transactions.
#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "platform/data/dberro.h"
#include "platform/data/dbquery.h"
#include "platform/data/transacao.h"
#include "tests/support/firebirddb.h"
#include "tests/support/qt_gtest_print.h"

using namespace zun::data;

namespace {
// TQuery and TCommand work on a database that is created once for the suite, with ITEM and
// ITEMLINHA emptied before each test. A command's write opens a transaction on the fixture's
// connection that stays open until Commit(), so tests commit before conta() counts through a
// second connection. A plain QSqlQuery run with no transaction open commits by itself, which is
// how many tests lay down their starting rows. SEMCHAVE is not emptied, and one test alone uses
// it.
const char* kTabelas = R"(
CREATE TABLE ITEM (
  ID INTEGER NOT NULL PRIMARY KEY,
  NOME VARCHAR(40),
  PRECO NUMERIC(18,4),
  PESO DOUBLE PRECISION,
  QTD NUMERIC(15,3),
  DATA DATE,
  MOMENTO TIMESTAMP,
  HORA TIME,
  ATIVO CHAR(1),
  OBS BLOB SUB_TYPE TEXT
);
CREATE TABLE SEMCHAVE (A INTEGER, B VARCHAR(10));
CREATE TABLE ITEMLINHA (IDITEM INTEGER NOT NULL, LINHA INTEGER NOT NULL, TEXTO VARCHAR(20),
  PRIMARY KEY (IDITEM, LINHA));
)";

// A new fixture object serves each test, so the connection is new every time while the database
// path stays the same for the suite.
class QuerySuite : public ::testing::Test {
 public:
  static void SetUpTestSuite() { caminho = zuntest::criaBancoTeste(QString::fromUtf8(kTabelas)); }

 protected:
  // Runs before any transaction is opened, so both deletes are committed at once and conta()
  // doesn't count rows of an earlier test.
  void SetUp() override {
    zuntest::ConfiguraEmbutido(con, caminho);
    con.Open();
    QSqlQuery(con.Database()).exec("DELETE FROM ITEMLINHA");
    QSqlQuery(con.Database()).exec("DELETE FROM ITEM");
  }
  // Gives the first column of the first row as another connection sees it, so uncommitted work of
  // the test doesn't count. Opening the query connects outra, and the query is declared after the
  // connection so that it is destroyed first.
  int conta(const QString& sql) {
    TDBConnection outra;
    zuntest::ConfiguraEmbutido(outra, caminho);
    TQuery q(nullptr, &outra);
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  static inline QString caminho;
  TDBConnection con;
};
}  // namespace

TEST_F(QuerySuite, PostsInsertUpdateDeleteThroughGeneratedStatements) {
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT * FROM ITEM ORDER BY ID");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  q.Append();
  // The field is found although its name is in lower case here and in upper case in the table.
  q.FieldByName("id").SetAsInteger(1);
  q.FieldByName("NOME").SetAsString(QStringLiteral("Feijão com açúcar"));
  // The raw value counts ten-thousandths, so 123456 is 12.3456, the figure the count below looks
  // for.
  q.FieldByName("PRECO").SetAsCurrency(Currency::fromRaw(123456));
  q.FieldByName("DATA").SetAsDateTime(TDateTime::EncodeDate(2024, 2, 29));
  q.Post();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE NOME = 'Feijão com açúcar' AND PRECO = 12.3456"), 1);

  // The dataset stays open after the commit and still stands on the row it inserted, so the edit
  // needs no new search.
  q.Edit();
  q.FieldByName("PESO").SetAsFloat(2.5);
  q.Post();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE PESO = 2.5 AND NOME = 'Feijão com açúcar'"), 1);

  // Changing the key updates the row found by its old key.
  q.Edit();
  q.FieldByName("ID").SetAsInteger(7);
  q.Post();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE ID = 7"), 1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE ID = 1"), 0);

  // The row's key in the table is 7 by now. The DELETE finds it only if the dataset took over the
  // new key when the change was posted.
  q.Delete();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM"), 0);
  EXPECT_TRUE(q.IsEmpty());
}

TEST_F(QuerySuite, ReadsTypedValuesBackExactly) {
  // The values are written as SQL literals, so this test depends on the reading side alone.
  QSqlQuery ins(con.Database());
  ASSERT_TRUE(
      ins.exec("INSERT INTO ITEM (ID, NOME, PRECO, PESO, QTD, DATA, MOMENTO, HORA, ATIVO, OBS) VALUES "
               "(1, 'Pão de queijo', 1234567.8912, 0.1, 2.125, '2023-12-31', '2023-12-31 23:59:58', "
               "'10:30:15', 'S', 'linha 1\nlinha 2 ção')"));
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT * FROM ITEM");
  q.Open();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), QStringLiteral("Pão de queijo"));
  // The size is in characters as declared, not in the bytes that UTF-8 reserves.
  EXPECT_EQ(q.FieldByName("NOME").Size(), 40);
  // The amount times 10000, with no digit lost: 1234567.8912 becomes 12345678912. As text it has a
  // decimal comma and no thousands separator.
  EXPECT_EQ(q.FieldByName("PRECO").AsCurrency().raw(), 12345678912LL);
  EXPECT_EQ(q.FieldByName("PRECO").AsString(), QStringLiteral("1234567,8912"));
  EXPECT_DOUBLE_EQ(q.FieldByName("QTD").AsFloat(), 2.125);
  EXPECT_EQ(q.FieldByName("DATA").AsString(), QStringLiteral("31/12/2023"));
  EXPECT_EQ(q.FieldByName("MOMENTO").AsDateTime(), TDateTime::EncodeDateTime(2023, 12, 31, 23, 59, 58));
  EXPECT_EQ(q.FieldByName("HORA").AsDateTime().toQTime(), QTime(10, 30, 15));
  EXPECT_EQ(q.FieldByName("ATIVO").AsString(), QStringLiteral("S"));
  EXPECT_EQ(q.FieldByName("OBS").AsString(), QStringLiteral("linha 1\nlinha 2 ção"));
  // Compared with == and no tolerance: the column holds a double, so 0.1 must come back as the
  // very same double.
  EXPECT_TRUE(q.FieldByName("PESO").AsFloat() == 0.1);
}

TEST_F(QuerySuite, ParametersAreBoundNotSpliced) {
  TCommand ins(nullptr, &con);
  ins.SetCommandText("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
  ins.ParamByName("ID").SetAsInteger(1);
  // Pasted into the SELECT further down, this text would turn the condition into one that is true
  // for every row and return both. Bound as a value it matches only the row that holds it.
  ins.ParamByName("NOME").SetAsString("x' OR '1'='1");
  ins.Execute();
  ins.ParamByName("ID").SetAsInteger(2);
  ins.ParamByName("NOME").SetAsString(QStringLiteral("Ótimo"));
  ins.Execute();
  con.Commit();

  TQuery q(nullptr, &con);
  // With ID = 0 the second half looks for ID 100, which doesn't exist, so the one row found comes
  // from the name. The parameter stands inside an expression, not just after an equals sign.
  q.SetSQL("SELECT ID FROM ITEM WHERE NOME = :NOME OR ID = :ID + 100 ORDER BY ID");
  q.ParamByName("NOME").SetAsString("x' OR '1'='1");
  q.ParamByName("ID").SetAsInteger(0);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  EXPECT_THROW(q.ParamByName("NADA"), EDatabaseError);
}

TEST_F(QuerySuite, ReadsLazilyAndSurvivesTheCommitOfItsTransaction) {
  TCommand ins(nullptr, &con);
  ins.SetCommandText("INSERT INTO ITEM (ID) VALUES (:ID)");
  for (int i = 1; i <= 1000; ++i) {
    ins.ParamByName("ID").SetAsInteger(i);
    ins.Execute();
  }
  // The transaction is still open: a cursor opened now lives in it.
  ASSERT_TRUE(con.InTransaction());
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT ID FROM ITEM ORDER BY ID");
  q.Open();
  // Opening reads only a first part of the thousand rows, so the rest still depends on the cursor
  // and its transaction.
  EXPECT_LT(q.FetchedRows(), 1000);
  con.Commit();
  // The commit ends the transaction in which the cursor lives. The dataset therefore has to hold
  // the remaining rows by then, or they could no longer be read.
  EXPECT_EQ(q.FetchedRows(), 1000);
  q.Last();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1000);

  // Outside a transaction the cursor keeps reading on demand.
  TQuery lazy(nullptr, &con);
  lazy.SetSQL("SELECT ID FROM ITEM ORDER BY ID");
  lazy.Open();
  EXPECT_LT(lazy.FetchedRows(), 1000);
  int n = 0;
  // Next() fetches further rows as it goes. The loop ends after 1000 steps only if none is skipped
  // or repeated where one fetch meets the next.
  for (; !lazy.Eof(); lazy.Next()) ++n;
  EXPECT_EQ(n, 1000);
  EXPECT_TRUE(lazy.Locate("ID", 500));
  // Row numbers start at 0, so ID 500 is row 499. The search also has to look behind the current
  // position, since the loop left the dataset at its end.
  EXPECT_EQ(lazy.RecNo(), 499);
}

// The statements prepared on the test's connection with a text, as the database lists them:
// one id per prepared statement, so the same id after several executions means one preparation.
QList<qint64> QuerySuiteStatements(const QString& caminho, const QString& inicio) {
  // Firebird's monitoring tables keep one snapshot for a whole transaction. A new connection at
  // each call gets a new one and so sees the statements as they are now.
  TDBConnection monitor;
  zuntest::ConfiguraEmbutido(monitor, caminho);
  TQuery m(nullptr, &monitor);
  // The condition on the attachment leaves out this helper's own query. The text is matched by its
  // beginning only.
  m.SetSQL(
      "SELECT MON$STATEMENT_ID FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
      "AND MON$SQL_TEXT STARTING WITH :INICIO ORDER BY 1");
  m.ParamByName("INICIO").SetAsString(inicio);
  m.Open();
  QList<qint64> ids;
  for (; !m.Eof(); m.Next()) ids << m.Fields(0).AsLargeInt();
  return ids;
}

TEST_F(QuerySuite, StatementsArePreparedOnceAndRebound) {
  // The prefix ends before the values, so the match doesn't depend on how the parameters are
  // written in the text the server receives.
  const QString insert = "INSERT INTO ITEM (ID, NOME) VALUES (";
  TCommand c(nullptr, &con);
  c.SetCommandText("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT NOME FROM ITEM WHERE ID = :ID");
  QList<qint64> visto;
  {
    // One scope holds the three loops together, so all their executions fall into the same
    // transaction.
    TTransacaoEscopo escopo(con);
    for (int i = 1; i <= 3; ++i) {
      c.ParamByName("ID").SetAsInteger(i);
      c.ParamByName("NOME").SetAsString(QStringLiteral("Item %1").arg(i));
      c.Execute();
      const QList<qint64> agora = QuerySuiteStatements(caminho, insert);
      ASSERT_EQ(agora.size(), 1);
      // The first round has nothing to compare with and only records the id. Rounds two and three
      // must find the same one.
      EXPECT_TRUE(visto.isEmpty() || agora == visto) << "prepared again on execution " << i;
      visto = agora;
    }
    // A query reopened with new values keeps its statement as well.
    QList<qint64> consulta;
    for (int i = 1; i <= 3; ++i) {
      q.ParamByName("ID").SetAsInteger(i);
      q.Open();
      EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Item %1").arg(i));
      // Closed before the statements are listed, so finding the id again shows that Close() ends
      // the reading but keeps the statement prepared.
      q.Close();
      const QList<qint64> agora = QuerySuiteStatements(caminho, "SELECT NOME FROM ITEM WHERE ID");
      ASSERT_EQ(agora.size(), 1);
      EXPECT_TRUE(consulta.isEmpty() || agora == consulta);
      consulta = agora;
    }
    // Rows posted one after the other go through one INSERT statement.
    TQuery linhas(nullptr, &con);
    linhas.SetSQL("SELECT * FROM ITEMLINHA");
    linhas.Open();
    QList<qint64> gravacao;
    for (int i = 1; i <= 3; ++i) {
      linhas.Append();
      linhas.FieldByName("IDITEM").SetAsInteger(1);
      linhas.FieldByName("LINHA").SetAsInteger(i);
      linhas.Post();
      // The dataset writes this INSERT itself and puts the table name in quotes, so the prefix
      // needs them as well.
      const QList<qint64> agora = QuerySuiteStatements(caminho, "INSERT INTO \"ITEMLINHA\"");
      ASSERT_EQ(agora.size(), 1);
      EXPECT_TRUE(gravacao.isEmpty() || agora == gravacao);
      gravacao = agora;
    }
    escopo.Commit();
  }
  // The next transaction needs a statement of its own; the old one is not used after its end.
  c.ParamByName("ID").SetAsInteger(4);
  c.Execute();
  con.Commit();
  // Three rows from the loop and the one just added, which went in through the same command after
  // its first transaction had ended.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM"), 4);
  // A changed text is a new statement.
  c.SetCommandText("INSERT INTO ITEM (ID) VALUES (:ID)");
  c.ParamByName("ID").SetAsInteger(5);
  c.Execute();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE ID = 5 AND NOME IS NULL"), 1);

  // Outside a transaction a reopened query sees what others committed meanwhile.
  TQuery contagem(nullptr, &con);
  contagem.SetSQL("SELECT COUNT(*) FROM ITEM");
  contagem.Open();
  EXPECT_EQ(contagem.Fields(0).AsInteger(), 5);
  contagem.Close();
  {
    TDBConnection outra;
    zuntest::ConfiguraEmbutido(outra, caminho);
    TCommand d(nullptr, &outra);
    // The table holds IDs 1 to 5, so 4 and 5 go and the reopened count falls from 5 to 3.
    d.SetCommandText("DELETE FROM ITEM WHERE ID > 3");
    d.Execute();
    outra.Commit();
  }
  contagem.Open();
  EXPECT_EQ(contagem.Fields(0).AsInteger(), 3);
  // A closed connection takes its statements with it; the next use prepares on the new one.
  con.Close();
  c.ParamByName("ID").SetAsInteger(6);
  c.Execute();
  con.Commit();
  // The three rows left and the new ID 6. Execute() connected again by itself after the close.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM"), 4);
}

TEST_F(QuerySuite, CompositeKeysAndTablesWithoutKeys) {
  TQuery q(nullptr, &con);
  // The columns come through the alias L, and the dataset still has to find ITEMLINHA as the table
  // to write to.
  q.SetSQL("SELECT L.* FROM ITEMLINHA L WHERE L.IDITEM = :ID");
  q.ParamByName("ID").SetAsInteger(5);
  q.Open();
  for (int linha = 1; linha <= 3; ++linha) {
    q.Append();
    q.FieldByName("IDITEM").SetAsInteger(5);
    q.FieldByName("LINHA").SetAsInteger(linha);
    q.FieldByName("TEXTO").SetAsString(QString::number(linha));
    q.Post();
  }
  // The three rows share IDITEM 5 and differ in LINHA. An update that used only the first key
  // column would change them all, which the second count below would show.
  q.Locate("LINHA", 2);
  q.Edit();
  q.FieldByName("TEXTO").SetAsString("dois");
  q.Post();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEMLINHA WHERE TEXTO = 'dois' AND LINHA = 2"), 1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEMLINHA WHERE TEXTO IN ('1','3')"), 2);

  TQuery s(nullptr, &con);
  s.SetSQL("SELECT * FROM SEMCHAVE");
  s.Open();
  s.Append();
  s.FieldByName("A").SetAsInteger(1);
  s.Post();  // an insert needs no key
  s.Edit();
  s.FieldByName("B").SetAsString("x");
  EXPECT_THROW(s.Post(), EDatabaseError);
  EXPECT_EQ(s.State(), TDataSetState::dsEdit);  // the edit stays pending after a failed post
  s.Cancel();
  // With no primary key in the table, naming the column here tells the dataset how to find its
  // row, and the edit refused before now goes through.
  s.KeyFields = "A";
  s.Edit();
  s.FieldByName("B").SetAsString("x");
  s.Post();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM SEMCHAVE WHERE B = 'x'"), 1);
}

// The dataset still holds the row that another command on the same connection deletes. The UPDATE
// then finds nothing, and the post must raise instead of passing as done.
TEST_F(QuerySuite, UpdateOfARowGoneRaises) {
  QSqlQuery(con.Database()).exec("INSERT INTO ITEM (ID, NOME) VALUES (1, 'a')");
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT * FROM ITEM");
  q.Open();
  TCommand del(nullptr, &con);
  del.SetCommandText("DELETE FROM ITEM");
  del.Execute();
  q.Edit();
  q.FieldByName("NOME").SetAsString("b");
  EXPECT_THROW(q.Post(), EDatabaseError);
}

TEST_F(QuerySuite, DatabaseErrorsCarryTheDriversMessage) {
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT * FROM TABELA_QUE_NAO_EXISTE");
  // Caught by hand rather than with EXPECT_THROW, because the message itself is examined; FAIL()
  // covers the case where nothing is thrown.
  try {
    q.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("TABELA_QUE_NAO_EXISTE")) << e.Message().toStdString();
  }
  EXPECT_FALSE(q.Active());
  q.SetSQL("SELECT * FROM ITEM");
  q.Open();
  q.Append();
  q.FieldByName("ID").SetAsInteger(1);
  q.FieldByName("NOME").SetAsString(QString(41, 'x'));  // longer than the column
  EXPECT_THROW(q.Post(), EDatabaseError);
  // The refused row remains in insert state, so the caller can correct it or drop it with
  // Cancel(), after which the dataset is empty again.
  EXPECT_EQ(q.State(), TDataSetState::dsInsert);
  q.Cancel();
  EXPECT_TRUE(q.IsEmpty());
}

TEST_F(QuerySuite, TransactionScopeCommitsOrRollsBack) {
  {
    TTransacaoEscopo t(con);
    TCommand c(nullptr, &con);
    c.SetCommandText("INSERT INTO ITEM (ID) VALUES (1)");
    c.Execute();
    t.Commit();
  }
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM"), 1);
  try {
    // Declared inside the try block, so the scope is destroyed before the handler runs. It has not
    // been committed by then and rolls back, taking row 2 with it; only row 1 from the first block
    // remains.
    TTransacaoEscopo t(con);
    TCommand c(nullptr, &con);
    c.SetCommandText("INSERT INTO ITEM (ID) VALUES (2)");
    c.Execute();
    c.SetCommandText("INSERT INTO ITEM (ID) VALUES (1)");  // duplicate key
    c.Execute();
    t.Commit();
  } catch (const EDatabaseError&) {
  }
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM"), 1);
}

TEST_F(QuerySuite, NestedScopesAreSavepointsOfTheOuterTransaction) {
  // Uses a new command each time on the shared connection, so the row belongs to whichever scope
  // is innermost at that moment.
  auto insere = [this](int id) {
    TCommand c(nullptr, &con);
    c.SetCommandText("INSERT INTO ITEM (ID) VALUES (:ID)");
    c.ParamByName("ID").SetAsInteger(id);
    c.Execute();
  };
  struct Caso {
    const char* nome;
    std::function<void()> corpo;  // runs inside the outer scope, after the outer row 1
    QList<int> gravados;          // rows committed in the end
    bool commitFalha;             // the outer Commit raises
  } casos[] = {
      {"inner rollback keeps the outer work only",
       [&] {
         // The outer scope is already open here, so this one only marks a point inside its
         // transaction.
         TTransacaoEscopo interno(con);
         insere(2);
         interno.Rollback();
         // The inner scope has been rolled back but its object still exists. The row belongs to
         // the outer work and is kept, which gives 1 and 3.
         insere(3);
       },
       {1, 3},
       false},
      {"inner commit joins the outer work",
       [&] {
         TTransacaoEscopo interno(con);
         insere(2);
         interno.Commit();
       },
       {1, 2},
       false},
      {"three levels: the innermost rollback undoes only its row",
       [&] {
         TTransacaoEscopo meio(con);
         insere(2);
         {
           // Rolled back on its own, the third level loses row 3. Row 2, written before it, and
           // row 4, written after it, go with the middle scope's commit.
           TTransacaoEscopo fundo(con);
           insere(3);
           fundo.Rollback();
         }
         insere(4);
         meio.Commit();
       },
       {1, 2, 4},
       false},
      {"an inner failure that escaped its scope makes the outer commit raise",
       [&] {
         try {
           TTransacaoEscopo interno(con);
           insere(2);
           // Row 1 exists from the outer scope, so this raises and the inner scope is destroyed
           // without reaching its Commit().
           insere(1);  // duplicate key
           interno.Commit();
         } catch (const EDatabaseError&) {
         }
         // This insert itself works, but the swallowed failure has already doomed the outer scope:
         // its Commit() raises and no row is kept, not even this one.
         insere(3);
       },
       {},
       true},
      {"the connection's own commit and rollback are refused inside a scope",
       [&] {
         EXPECT_THROW(con.Commit(), EDatabaseError);
         EXPECT_THROW(con.Rollback(), EDatabaseError);
         // The refusal must not end the transaction, since the outer scope still has to commit row
         // 1.
         EXPECT_TRUE(con.InTransaction());
       },
       {1},
       false},
  };
  // Each case starts with an empty table and one outer scope. The flag records whether an error
  // left that scope, and the rows are then read through another connection, so only committed ones
  // are compared.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QSqlQuery(con.Database()).exec("DELETE FROM ITEM");
    con.Commit();
    bool falhou = false;
    try {
      TTransacaoEscopo externo(con);
      insere(1);
      c.corpo();
      externo.Commit();
    } catch (const EDatabaseError&) {
      falhou = true;
    }
    EXPECT_EQ(falhou, c.commitFalha);
    // Both must be false however the case ended: a transaction or scope left open would carry over
    // into the next case.
    EXPECT_FALSE(con.InTransaction());
    EXPECT_FALSE(con.EmEscopo());
    QList<int> ids;
    TDBConnection outra;
    zuntest::ConfiguraEmbutido(outra, caminho);
    TQuery q(nullptr, &outra);
    q.SetSQL("SELECT ID FROM ITEM ORDER BY ID");
    for (q.Open(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
    EXPECT_EQ(ids, c.gravados);
  }
}

namespace {
// Held outside any object because Qt takes a plain function as its message handler, which can't
// carry a list of its own.
QStringList avisos;
void guardaAviso(QtMsgType, const QMessageLogContext&, const QString& m) { avisos << m; }
}  // namespace

TEST_F(QuerySuite, RowCountsWithoutDriverNoticesOnTheConsole) {
  avisos.clear();
  // The handler serves the whole process, so the earlier one is put back before the expectations
  // run and later messages go their usual way.
  const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
  TCommand c(nullptr, &con);
  c.SetCommandText("CREATE GENERATOR GEN_AVISO");
  c.Execute();
  // Copied at once, as the same command is given other texts below and its count changes with
  // them.
  const int ddl = c.RowsAffected();
  con.Commit();
  c.SetCommandText("INSERT INTO ITEM (ID) VALUES (1)");
  c.Execute();
  c.SetCommandText("INSERT INTO ITEM (ID) VALUES (2)");
  c.Execute();
  // Comments of both kinds stand before the UPDATE. The count must still be the two rows changed,
  // so the statement can't be judged by its first characters.
  c.SetCommandText("-- every row\n/* of the table */ UPDATE ITEM SET NOME = 'x'");
  c.Execute();
  const int dml = c.RowsAffected();
  con.Commit();
  qInstallMessageHandler(anterior);
  EXPECT_EQ(ddl, -1);
  EXPECT_EQ(dml, 2);
  EXPECT_EQ(avisos, QStringList());
}

TEST_F(QuerySuite, DetailFollowsMaster) {
  QSqlQuery x(con.Database());
  x.exec("INSERT INTO ITEM (ID) VALUES (1)");
  x.exec("INSERT INTO ITEM (ID) VALUES (2)");
  x.exec("INSERT INTO ITEMLINHA (IDITEM, LINHA) VALUES (1, 1)");
  x.exec("INSERT INTO ITEMLINHA (IDITEM, LINHA) VALUES (2, 1)");
  x.exec("INSERT INTO ITEMLINHA (IDITEM, LINHA) VALUES (2, 2)");
  TQuery mestre(nullptr, &con), detalhe(nullptr, &con);
  mestre.SetSQL("SELECT ID FROM ITEM ORDER BY ID");
  detalhe.SetSQL("SELECT * FROM ITEMLINHA WHERE IDITEM = :ID");
  // The detail's :ID parameter takes its value from the master's ID field. The detail is never
  // opened by hand here: opening the master does it, moving the master reads it again, and closing
  // the master closes it.
  detalhe.SetMasterSource(&mestre, "ID");
  mestre.Open();
  EXPECT_EQ(detalhe.RecordCount(), 1);
  mestre.Next();
  EXPECT_EQ(detalhe.RecordCount(), 2);
  mestre.Close();
  EXPECT_FALSE(detalhe.Active());
}

TEST_F(QuerySuite, RefreshKeepsTheCurrentRow) {
  QSqlQuery x(con.Database());
  for (int i = 1; i <= 5; ++i) x.exec(QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (%1, 'n')").arg(i));
  TQuery q(nullptr, &con);
  // In descending order ID 3 is neither the first nor the last row, so a refresh that lost its
  // place and went to either end would be noticed.
  q.SetSQL("SELECT * FROM ITEM ORDER BY ID DESC");
  q.Open();
  q.Locate("ID", 3);
  // Changed behind the dataset's back: it goes on holding the old name until Refresh() reads the
  // rows again.
  x.exec("UPDATE ITEM SET NOME = 'novo' WHERE ID = 3");
  q.Refresh();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "novo");
}

TEST_F(QuerySuite, TextsOfAnyAlphabetRoundTrip) {
  // The column's limit counts characters, not bytes: the first text has 31 characters, of which 24
  // take two bytes in UTF-8, so 55 bytes go into a VARCHAR(40).
  const QStringList textos{QStringLiteral("ÁÉÍÓÚ áéíóú ÂÊÔ âêô ÃÕ ãõ Çç Üü"),
                           QStringLiteral("preço € 10 – “aspas”"), QStringLiteral("º ª § ¹²³ ½")};
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT ID, NOME FROM ITEM ORDER BY ID");
  q.Open();
  for (int i = 0; i < textos.size(); ++i) {
    q.Append();
    q.FieldByName("ID").SetAsInteger(i + 1);
    q.FieldByName("NOME").SetAsString(textos[i]);
    q.Post();
  }
  con.Commit();
  TQuery r(nullptr, &con);
  // Each text is also sent as a search value. It finds its row only if parameters and stored
  // columns use the same encoding.
  r.SetSQL("SELECT NOME FROM ITEM WHERE NOME = :N");
  for (const QString& t : textos) {
    r.ParamByName("N").SetAsString(t);
    r.Open();
    EXPECT_EQ(r.RecordCount(), 1) << t.toStdString();
    EXPECT_EQ(r.Fields(0).AsString(), t);
    r.Close();
  }
}

TEST_F(QuerySuite, WhatCannotBeWrittenBackIsRefused) {
  QSqlQuery(con.Database()).exec("INSERT INTO ITEM (ID, NOME) VALUES (1, 'a')");
  QSqlQuery(con.Database()).exec("INSERT INTO ITEMLINHA (IDITEM, LINHA) VALUES (1, 1)");
  struct Caso {
    const char* sql;
    bool somenteLeitura;
  };
  // Two joins, one with JOIN and one with a comma, leave open which table a change belongs to. The
  // third reads a single table but has its updates switched off.
  const Caso casos[] = {{"SELECT I.ID, L.LINHA FROM ITEM I JOIN ITEMLINHA L ON L.IDITEM = I.ID", false},
                        {"SELECT I.ID, I.NOME FROM ITEM I, ITEMLINHA L WHERE L.IDITEM = I.ID", false},
                        {"SELECT * FROM ITEM", true}};
  for (const Caso& c : casos) {
    TQuery q(nullptr, &con);
    q.SetSQL(c.sql);
    q.UpdatesEnabled = !c.somenteLeitura;
    q.Open();
    q.Edit();
    q.FieldByName("ID").SetAsInteger(2);
    // Editing is allowed in all three cases. It is the post that raises, so the edit has to be
    // cancelled afterwards.
    EXPECT_THROW(q.Post(), EDatabaseError) << c.sql;
    q.Cancel();
  }
  // A joined query can still post when it names its table.
  TQuery j(nullptr, &con);
  j.SetSQL("SELECT I.ID, I.NOME FROM ITEM I JOIN ITEMLINHA L ON L.IDITEM = I.ID");
  j.UpdateTableName = "ITEM";
  j.Open();
  j.Edit();
  j.FieldByName("NOME").SetAsString("b");
  j.Post();
  EXPECT_EQ(j.RowsAffected(), 1);

  // A sub-select in the column list does not hide the statement's own table.
  TQuery sub(nullptr, &con);
  // The first FROM in the text belongs to the sub-select and names ITEMLINHA. The change must go
  // to ITEM, the table of the outer FROM.
  sub.SetSQL(
      "SELECT I.ID, I.NOME, (SELECT FIRST 1 L.LINHA FROM ITEMLINHA L WHERE L.IDITEM = I.ID) AS LINHA "
      "FROM ITEM I WHERE I.ID = 1");
  sub.Open();
  sub.Edit();
  sub.FieldByName("NOME").SetAsString("sub");
  sub.Post();
  EXPECT_EQ(sub.RowsAffected(), 1);
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE NOME = 'sub'"), 1);

  // A renamed column is written to its origin; a field marked not to be written stays out.
  TQuery ren(nullptr, &con);
  ren.SetSQL("SELECT ID, NOME AS TITULO, PESO FROM ITEM");
  ren.Open();
  // The result calls the column TITULO, a name that ITEM doesn't have, so the UPDATE needs the
  // real one from here.
  ren.FieldByName("TITULO").Origin = "NOME";
  ren.FieldByName("PESO").Gravar = false;
  ren.Edit();
  ren.FieldByName("TITULO").SetAsString("renomeado");
  // Set in the dataset but kept out of the UPDATE, so PESO is still null in the table when the row
  // is counted.
  ren.FieldByName("PESO").SetAsFloat(9);
  ren.Post();
  con.Commit();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ITEM WHERE NOME = 'renomeado' AND PESO IS NULL"), 1);

  TQuery x(nullptr, &con);
  x.SetSQL("UPDATE ITEM SET NOME = :N WHERE ID > :ID");
  x.ParamByName("N").SetAsString("c");
  x.ParamByName("ID").SetAsInteger(0);
  EXPECT_EQ(x.ExecSQL(), 1);
}

TEST_F(QuerySuite, ClosingTheConnectionClosesItsDatasets) {
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT * FROM ITEM");
  q.Open();
  con.Close();
  EXPECT_FALSE(q.Active());
  // The query kept its text and its connection when it was closed from outside, so opening it
  // again is enough.
  q.Open();  // connects again
  EXPECT_TRUE(con.Connected());
}

TEST_F(QuerySuite, FilterJudgesEachFetchedRowByItsOwnValues) {
  TCommand ins(nullptr, &con);
  ins.SetCommandText("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
  for (int i = 1; i <= 600; ++i) {
    // Odd numbers get "impar" and even ones "par", so 300 of the 600 rows pass the filter.
    ins.ParamByName("ID").SetAsInteger(i);
    ins.ParamByName("NOME").SetAsString(i % 2 ? "impar" : "par");
    ins.Execute();
  }
  con.Commit();
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT ID, NOME FROM ITEM ORDER BY ID");
  // The filter gets the dataset itself, so while a row is judged the fields must give that row's
  // values and not those of the current one.
  q.OnFilterRecord = [](TDataSet& d) { return d.FieldByName("NOME").AsString() == "par"; };
  q.SetFiltered(true);
  q.Open();
  q.Edit();
  q.FieldByName("NOME").SetAsString("par");  // the row being edited must not leak into the filter
  // Asks for more rows than there are, so the rest are judged while an edit is pending. If the
  // edited "par" were read for them, odd rows would pass too and the count would exceed 300.
  q.FetchMore(1000);
  q.Cancel();
  EXPECT_EQ(q.RecordCount(), 300);
}
