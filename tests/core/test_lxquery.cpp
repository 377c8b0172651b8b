// TLXQuery and TLXCommand on the data module's connection, with the embedded engine and
// through a Firebird server started on loopback; the grid and the bound widgets on top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include "connector/conexaoini.h"
#include "core/lxquery.h"
#include "core/rqdadosconexao.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dberro.h"
#include "platform/data/transacao.h"
#include "tests/support/firebirddb.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/qtapp.h"

using namespace zun::data;

namespace {

// Writes rows through TLXQuery and TLXCommand and counts them from a second connection, which
// shows what has been committed and what is still pending. The whole suite runs once for each
// engine of this enum, whose order also picks the database file. SetUp writes a connection file
// into a fresh folder, opens the data module from it and empties the table. The queries and
// commands are created without naming a connection, so the data module must exist before them, and
// they share its single transaction.
enum class Modo { Embutido, Servidor };

class LXQueryTest : public ::testing::TestWithParam<Modo> {
 public:
  // Runs once for the suite, so rows written by one test are still in the file when the next
  // begins; SetUp deletes them.
  static void SetUpTestSuite() {
    // One file per engine: the embedded engine and the server never share a file.
    for (QString& b : bancos)
      b = zuntest::criaBancoTeste(QStringLiteral(
          "CREATE TABLE NOTA (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(60), VALOR NUMERIC(15,2));"));
  }
  // Drops the server at the end of the suite and not during the destruction of statics.
  static void TearDownTestSuite() { servidor.reset(); }

 protected:
  void SetUp() override {
    // The server is started by the first test that needs it and then kept for the others. A skip
    // or failure returns from SetUp at once, with the folder name still empty and no data module.
    if (GetParam() == Modo::Servidor) {
      if (!zuntest::FirebirdServer::available())
        GTEST_SKIP() << "servidor Firebird não disponível nesta máquina";
      if (!servidor) {
        servidor = std::make_unique<zuntest::FirebirdServer>();
        if (!servidor->start()) GTEST_FAIL() << servidor->error().toStdString();
      }
    }
    pasta = zuntest::makeTempDir(QStringLiteral("zunlx"));
    dados = std::make_unique<TRQDadosConexao>(nullptr, pasta);
    // The workstation's connection file points at the test database.
    dados->GravaIni("CONEXAO.INI", "CONEXAO", bancos[int(GetParam())], "BANCO", true);
    dados->GravaIni("CONEXAO.INI", "CONEXAO",
                    GetParam() == Modo::Servidor ? servidor->server() : QString("localhost/1"), "SERVIDOR",
                    true);
    dados->GravaIni("CONEXAO.INI", "CONEXAO",
                    GetParam() == Modo::Servidor ? servidor->password() : QString("x"), "SENHA", true);
    dados->ZConnection1->Open();
    // Makes sure the engine meant was really used; otherwise a server run could pass on the
    // embedded engine without being noticed.
    ASSERT_EQ(dados->ZConnection1->Embedded(), GetParam() == Modo::Embutido);
    TLXCommand limpa;
    limpa.SetCommandText("DELETE FROM NOTA");
    // Execute commits by itself, so the other session sees the empty table too.
    limpa.Execute();
  }
  void TearDown() override {
    // The data module goes before the folder that holds its connection file.
    dados.reset();
    // After a skipped SetUp the name is empty, and an empty QDir is the current directory, which
    // would be removed with everything in it.
    if (!pasta.isEmpty()) QDir(pasta).removeRecursively();
  }

  // A second session on the same database, as another workstation would have.
  int contaNaOutraSessao(const QString& where = "1=1") {
    // A new connection for every count, so no earlier snapshot is reused and uncommitted rows of
    // the tested connection do not show. The condition goes into the SQL as it is; the default 1=1
    // counts the whole table.
    TDBConnection outra;
    outra.Params = dados->ZConnection1->Params;
    outra.Open();
    TQuery q(nullptr, &outra);
    q.SetSQL("SELECT COUNT(*) FROM NOTA WHERE " + where);
    q.Open();
    return q.Fields(0).AsInteger();
  }

  // Goes through the dataset's own Post, so whether the row is committed depends on the query's
  // SalvaAutomatico and on an open scope. The query stays on the new row.
  void insere(TLXQuery& q, int id, const QString& texto) {
    q.Append();
    q.FieldByName("ID").SetAsInteger(id);
    q.FieldByName("TEXTO").SetAsString(texto);
    q.Post();
  }

  static inline QString bancos[2];
  static inline std::unique_ptr<zuntest::FirebirdServer> servidor;
  QString pasta;
  std::unique_ptr<TRQDadosConexao> dados;
};

}  // namespace

TEST_P(LXQueryTest, PostCommitsAtOnce) {
  TLXQuery q;
  EXPECT_TRUE(q.SalvaAutomatico());
  EXPECT_TRUE(q.property("SalvaAutomatico").toBool());
  q.SetSQL("SELECT * FROM NOTA");
  q.Open();
  insere(q, 1, QStringLiteral("Emissão de nota com acentuação"));
  EXPECT_FALSE(dados->ZConnection1->InTransaction());
  // The accents are compared by the database in another session, so they must survive both the
  // write and the SQL text.
  EXPECT_EQ(contaNaOutraSessao("TEXTO = 'Emissão de nota com acentuação'"), 1);
  q.Edit();
  q.FieldByName("VALOR").SetAsFloat(10.5);
  q.Post();
  EXPECT_EQ(contaNaOutraSessao("VALOR = 10.5"), 1);
  q.Delete();  // a delete is not a post: it waits for the next commit
  EXPECT_TRUE(dados->ZConnection1->InTransaction());
  dados->ZConnection1->Commit();
  EXPECT_EQ(contaNaOutraSessao(), 0);
}

TEST_P(LXQueryTest, WithoutSalvaAutomaticoTheRowWaitsForTheNextCommit) {
  TLXQuery q;
  q.SetSalvaAutomatico(false);
  q.SetSQL("SELECT * FROM NOTA");
  q.Open();
  insere(q, 1, "pendente");
  EXPECT_TRUE(dados->ZConnection1->InTransaction());
  EXPECT_EQ(contaNaOutraSessao(), 0);

  // Any command on the shared connection commits the one transaction.
  TLXCommand c;
  c.SetCommandText("UPDATE NOTA SET VALOR = :V WHERE ID = :ID");
  c.ParamByName("V").SetAsFloat(3);
  // No row has ID 99, so the update changes nothing. The count going from 0 to 1 comes from the
  // commit alone, which takes the pending row with it.
  c.ParamByName("ID").SetAsInteger(99);
  c.Execute();
  EXPECT_FALSE(dados->ZConnection1->InTransaction());
  EXPECT_EQ(contaNaOutraSessao(), 1);

  insere(q, 2, "outra");
  // This query has no SQL and was not opened; it serves just to name the connection whose
  // transaction is committed.
  TLXQuery salva;
  dados->Salva(&salva);  // another query of the same connection commits it as well
  EXPECT_EQ(contaNaOutraSessao(), 2);
}

TEST_P(LXQueryTest, CommandWithNoTransactionOpenRaisesNothing) {
  ASSERT_FALSE(dados->ZConnection1->InTransaction());
  TLXCommand c;
  c.SetCommandText("INSERT INTO NOTA (ID, TEXTO) VALUES (5, 'direto')");
  EXPECT_NO_THROW(c.Execute());
  EXPECT_FALSE(dados->ZConnection1->InTransaction());
  EXPECT_EQ(contaNaOutraSessao("ID = 5"), 1);
  TLXQuery q;
  EXPECT_NO_THROW(dados->Salva(&q));  // nothing open: nothing to do

  // A failed statement never reaches the commit and leaves nothing behind.
  c.SetCommandText("INSERT INTO NOTA (ID) VALUES (5)");
  EXPECT_THROW(c.Execute(), EDatabaseError);
  // Ends what the failed statement may have left open. The one row counted is the first insert,
  // committed earlier.
  dados->ZConnection1->Rollback();
  EXPECT_EQ(contaNaOutraSessao(), 1);
}

TEST_P(LXQueryTest, ScopeHoldsTheCommitsOfADocumentUntilItEnds) {
  TLXQuery q;
  q.SetSQL("SELECT * FROM NOTA");
  q.Open();
  try {
    // While the scope is alive, the commit that follows a Post is held back, even though q saves
    // automatically. The exception leaves the block before Commit, so both rows are undone
    // together.
    TTransacaoEscopo t(*dados->ZConnection1);
    insere(q, 1, "cabeçalho");
    insere(q, 2, "item");
    EXPECT_EQ(contaNaOutraSessao(), 0);
    throw EOvException("falha no meio do documento");
  } catch (const EOvException&) {
  }
  EXPECT_EQ(contaNaOutraSessao(), 0);
  {
    TTransacaoEscopo t(*dados->ZConnection1);
    TLXCommand c;
    c.SetCommandText("INSERT INTO NOTA (ID) VALUES (10)");
    c.Execute();
    c.SetCommandText("INSERT INTO NOTA (ID) VALUES (11)");
    c.Execute();
    // The two commands would each commit outside a scope; here their rows appear together, after
    // Commit.
    EXPECT_EQ(contaNaOutraSessao(), 0);
    t.Commit();
  }
  EXPECT_EQ(contaNaOutraSessao(), 2);
}

TEST_P(LXQueryTest, EditThroughBoundWidgetAndGridPostsAndCommits) {
  TLXCommand c;
  c.SetCommandText("INSERT INTO NOTA (ID, TEXTO) VALUES (1, 'antes')");
  c.Execute();
  TLXQuery q;
  q.SetSQL("SELECT * FROM NOTA ORDER BY ID");
  q.Open();
  QLineEdit edTexto;
  TDataBinder binder(&q);
  binder.Bind(&edTexto, "TEXTO");
  EXPECT_EQ(edTexto.text(), "antes");
  edTexto.selectAll();
  // The letters are sent as text with key code 0, straight to the edit, so neither focus nor a
  // keyboard layout matters. The first one replaces the selected text and puts the dataset in edit
  // state.
  for (QChar ch : QStringLiteral("ação")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&edTexto, &press);
  }
  EXPECT_EQ(q.State(), TDataSetState::dsEdit);
  binder.Post();
  EXPECT_EQ(contaNaOutraSessao("TEXTO = 'ação'"), 1);

  TDataSetModel model(&q);
  QTableView grade;
  grade.setModel(&model);
  // Column 1 is TEXTO, after ID at 0. Setting the cell posts the row at once, and the bound edit
  // follows because it shares the dataset with the grid.
  ASSERT_TRUE(model.setData(model.index(0, 1), "pela grade"));
  EXPECT_EQ(contaNaOutraSessao("TEXTO = 'pela grade'"), 1);
  EXPECT_EQ(edTexto.text(), "pela grade");
}

INSTANTIATE_TEST_SUITE_P(Conexao, LXQueryTest, ::testing::Values(Modo::Embutido, Modo::Servidor),
                         [](const auto& info) {
                           // Gives the runs readable names, ending in /Embutido and /Servidor
                           // instead of /0 and /1.
                           return info.param == Modo::Embutido ? "Embutido" : "Servidor";
                         });

int main(int argc, char** argv) {
  // The application object has to exist before a test creates a widget.
  zuntest::qtApp();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
