// The data module's start-up on a new database: workstation settings, schema upgrade,
// reference rows and default records, the second start, keys and generators, the store choice.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <set>
#include <thread>

#include "core/frmov_selecionar_empresa.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"
#include "platform/registroestacao.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/firebirddb.h"
#include "tests/support/ui/roteiroui.h"

using zun::platform::TRegistroEstacao;

namespace {

const QString kConfig = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config");

// Returns the first column of the first row as an integer. Besides counts it serves for single
// values such as a minimum or a key, so the query must yield a row.
qint64 conta(TRQDados& dm, const QString& sql) {
  TLXQuery q(&dm, dm.ZConnection1);
  q.SetSQL(sql);
  q.Open();
  const qint64 v = q.Fields(0).AsLargeInt();
  q.Close();
  return v;
}

// All tests share one folder and so one database, while the dialog script is new for each. What a
// test leaves in the database is met by those after it, so tests that change shared rows or
// columns put them back where later ones depend on them.
class RQDadosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zuntest::qtApp();
    pasta() = zuntest::makeTempDir(QStringLiteral("rqdados"));
    // The workstation settings go to a file in the test folder, set before the first data module
    // reads them.
    TRegistroEstacao::DefinirArquivo(pasta() + QStringLiteral("/registro.ini"));
  }
  static void TearDownTestSuite() {
    TRegistroEstacao::DefinirArquivo(QString());
    QDir(pasta()).removeRecursively();
  }
  // A static inside a function is built on first use, and returning a reference lets
  // SetUpTestSuite assign it.
  static QString& pasta() {
    static QString p;
    return p;
  }
  // Dialogs of the kind shown so far.
  int vistos(const char* classe) const {
    int n = 0;
    // Each comparison adds 1 or 0 to the count.
    for (const auto& v : ui.Vistos()) n += v.classe == QLatin1String(classe);
    return n;
  }
  zuntest::TRoteiroUI ui;
};

}  // namespace

// Has to run first, since it expects a database that no start has touched yet. GoogleTest keeps
// the order of definition within a suite unless told to shuffle.
TEST_F(RQDadosTest, FirstStartUpgradesTheNewDatabaseAndWritesTheDefaults) {
  TRQDados dm(nullptr, pasta());
  // The global pointer refers to the instance just constructed.
  EXPECT_EQ(RQDados, &dm);
  EXPECT_EQ(dm.varcasasdecimais, 2);
  EXPECT_EQ(dm.varcasasdecimaisquantidade, 3);
  EXPECT_EQ(dm.codigo_pdv_local, -1);
  // The fallback "x" would come back if nothing had been stored, so "-1" shows that the start
  // wrote the value.
  EXPECT_EQ(TRegistroEstacao::LerValor(kConfig, QStringLiteral("cod_pdv_local"), QStringLiteral("x")),
            QStringLiteral("-1"));
  EXPECT_EQ(dm.campotabeladepreco, QStringLiteral("precovenda"));
  EXPECT_TRUE(dm.Campos_Notas.startsWith("select sequenciacompra, confirmada"));
  EXPECT_TRUE(dm.Campos_Produtos.endsWith("where P.CODLOJA=0 "));
  EXPECT_TRUE(dm.Timer1->isActive());
  EXPECT_EQ(dm.Timer1->interval(), 8000);

  // Columns and tables of the upgrade.
  for (const char* c : {"VENDA.CONSUFINAL", "PRODUTOS.CEST", "CONFSISTEMA.EMAIL_HOST", "CONTASPR.CODPEDIDO",
                        "ESTADOS.ALIM", "VENDA.MAQUINAORIGEM", "PRODIMPXML.VOUTRO"}) {
    // "VENDA.CONSUFINAL" is cut at the dot into table VENDA and column CONSUFINAL. Both are in
    // upper case because Firebird stores unquoted names that way and the system tables are
    // compared literally.
    const QStringList p = QString::fromLatin1(c).split(QLatin1Char('.'));
    EXPECT_EQ(
        conta(dm, QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name='%1' and "
                                 "rdb$field_name='%2'")
                      .arg(p[0], p[1])),
        1)
        << c;
  }
  for (const char* t :
       {"TAB_CEST", "ALIQ_INTERESTADUAL", "COLETAS", "ITENSCOLETA", "SUPERVISORACOES", "LOTEPRODUTOS"})
    EXPECT_EQ(
        conta(dm, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name='%1'").arg(t)),
        1)
        << t;
  EXPECT_EQ(
      conta(dm, QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name='COLETAS_BI'")), 1);

  // Reference rows and default records.
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from cstpis")), 33);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from cstcofins")), 33);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from csticmssaida")), 11);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from csticmsentrada")), 11);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from formaspagam")), 7);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from planocontas")), 21);
  // The top level of the chart of accounts: 6 of the 21 rows have no parent, written either as
  // null or as an empty text.
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from planocontas where codplancorigem is null or "
                                     "codplancorigem = ''")),
            6);
  TLXQuery cli(&dm, dm.ZConnection1);
  cli.SetSQL(QStringLiteral("select nome_razaosocial from clientes where cod_cli=0"));
  cli.Open();
  EXPECT_EQ(cli.Fields(0).AsString(), QStringLiteral("CLIENTE NÃO CADASTRADO"));
  cli.Close();
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from contacorren where descricao='CONTA INTERNA'")), 1);
  // The structure log must not exist after a clean upgrade. The streamed text is evaluated only on
  // failure, when it shows the beginning of the log.
  EXPECT_FALSE(QFile::exists(dm.ArquivoLogEstrutura()))
      << zuntest::readFile(dm.ArquivoLogEstrutura()).left(2000).constData();
}

TEST_F(RQDadosTest, SecondStartChangesNothing) {
  qint64 formatos = 0, linhas = 0;
  {
    TRQDados dm(nullptr, pasta());
    // Firebird adds a row to rdb$formats when a table's structure is altered, so an equal count
    // after the next start means no table was changed.
    formatos = conta(dm, QStringLiteral("select count(*) from rdb$formats"));
    linhas = conta(dm, QStringLiteral("select count(*) from planocontas")) +
             conta(dm, QStringLiteral("select count(*) from formaspagam"));
  }
  // The first data module was destroyed at the end of its block, so this is a separate start on
  // the database it left.
  TRQDados dm(nullptr, pasta());
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from rdb$formats")), formatos);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from planocontas")) +
                conta(dm, QStringLiteral("select count(*) from formaspagam")),
            linhas);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from cstpis")), 33);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  EXPECT_FALSE(QFile::exists(dm.ArquivoLogEstrutura()));
}

// Declared here because tests above their definitions already use them.
void executa(TRQDados& dm, const QString& sql);
qint64 proximaTransacao(TRQDados& dm);

// Receivables and payables without the creditor's name take it at the start from the registry of
// their type (customer, supplier, user, carrier); a name already there and other types stay.
TEST_F(RQDadosTest, StartFillsTheCreditorsNameFromTheRegistryOfItsType) {
  {
    // This start comes before the rows exist. It only provides the connection to insert them, and
    // the filling is left to the start after the block.
    TRQDados dm(nullptr, pasta());
    for (const char* sql :
         {"insert into clientes (cod_cli, nome_razaosocial) values (70, 'CLIENTE SETENTA')",
          "insert into fornecedores (cod_forn, nome_razaosocial) values (70, 'FORNECEDOR SETENTA')",
          "insert into usuarios (codusuario, nome) values (70, 'USUARIO SETENTA')",
          "insert into transportadora (cod_forn, nome_razaosocial) values (70, 'TRANSPORTADORA SETENTA')",
          "insert into contaspr (codconta, cod_forn, tipocliforn) values (901, 70, 1)",
          "insert into contaspr (codconta, cod_forn, tipocliforn) values (902, 70, 2)",
          "insert into contaspr (codconta, cod_forn, tipocliforn) values (903, 70, 3)",
          "insert into contaspr (codconta, cod_forn, tipocliforn) values (904, 70, 4)",
          "insert into contaspr (codconta, cod_forn, tipocliforn) values (905, 70, 5)",
          "insert into contaspr (codconta, cod_forn, tipocliforn) values (906, 71, 2)",
          "insert into contaspr (codconta, cod_forn, tipocliforn, nomecredor) values (907, 70, 1, 'OUTRO')"})
      executa(dm, QString::fromLatin1(sql));
  }
  // The start under test. The four registries share code 70 with different names, so a lookup in
  // the wrong one would show in the result.
  TRQDados dm(nullptr, pasta());
  TLXQuery q(&dm, dm.ZConnection1);
  q.SetSQL(
      QStringLiteral("select codconta, nomecredor from contaspr where codconta > 900 order by codconta"));
  q.Open();
  QStringList nomes;
  for (; !q.Eof(); q.Next())
    nomes << q.Fields(0).AsString() + QLatin1Char('=') +
                 (q.Fields(1).IsNull() ? QStringLiteral("<nulo>") : q.Fields(1).AsString());
  // Types 1 to 4 each take the name from their own table. 905 has a type with no registry, 906
  // points to supplier 71, which does not exist, and 907 keeps the name it had.
  EXPECT_EQ(nomes, (QStringList{"901=CLIENTE SETENTA", "902=FORNECEDOR SETENTA", "903=USUARIO SETENTA",
                                "904=TRANSPORTADORA SETENTA", "905=<nulo>", "906=<nulo>", "907=OUTRO"}));
}

TEST_F(RQDadosTest, UpkeepLeftForLaterRunsInConcluiPartida) {
  // Reads the name through whichever data module is passed in. Row 911 must exist, as there is no
  // check for an empty result.
  const auto nome = [](TRQDados& dm) {
    TLXQuery q(&dm, dm.ZConnection1);
    q.SetSQL(QStringLiteral("select nomecredor from contaspr where codconta = 911"));
    q.Open();
    return q.Fields(0).IsNull() ? QStringLiteral("<nulo>") : q.Fields(0).AsString();
  };
  {
    // A complete start, so the schema is current and its version recorded; the row inserted
    // afterwards is still without its name when the next data module is created.
    TRQDados dm(nullptr, pasta());
    executa(dm, QStringLiteral(
                    "insert into clientes (cod_cli, nome_razaosocial) values (80, 'CLIENTE OITENTA')"));
    executa(dm, QStringLiteral("insert into contaspr (codconta, cod_forn, tipocliforn) values (911, 80, 1)"));
  }
  {
    TRQDados dm(nullptr, pasta(), true, TRQDados::TManutencao::Adiada);
    // The creation routine read nothing: the connect it began was not even waited for.
    EXPECT_TRUE(dm.ZConnection1->Opening());
    EXPECT_EQ(dm.ComandosDaEstrutura(), 0);
    EXPECT_TRUE(dm.ManutencaoPendente());
    // The tables stay closed until ConcluiPartida, so code that runs between creation and that
    // call cannot count on them.
    EXPECT_FALSE(dm.TBConfig->Active());
    EXPECT_FALSE(dm.TBLojas->Active());
    EXPECT_FALSE(dm.TBUsuarios->Active());
    EXPECT_TRUE(dm.Timer1->isActive());
    EXPECT_EQ(dm.codigo_pdv_local, -1);
    EXPECT_EQ(dm.varcasasdecimais, 2);
    // The query needs the connection, so the pending connect is completed here. The name is still
    // null, which shows that connecting alone does not run the upkeep.
    EXPECT_EQ(nome(dm), QStringLiteral("<nulo>"));
    // The version check and the upkeep in one transaction besides the reading one above (each of
    // its statements on its own would be seven); under load the engine may number one of its own
    // meanwhile.
    qint64 antes = proximaTransacao(dm);
    dm.ConcluiPartida();
    // The number is a running counter of the database, so the difference tells how many
    // transactions were begun in between, including one for the reading itself.
    const qint64 transacoes = proximaTransacao(dm) - antes;
    EXPECT_GE(transacoes, 2);
    EXPECT_LE(transacoes, 3);
    // With the current version recorded, the structure work is the single version check.
    EXPECT_EQ(dm.ComandosDaEstrutura(), 1);
    EXPECT_FALSE(dm.ManutencaoPendente());
    EXPECT_TRUE(dm.TBConfig->Active());
    EXPECT_TRUE(dm.TBLojas->Active());
    EXPECT_TRUE(dm.TBUsuarios->Active());
    EXPECT_EQ(nome(dm), QStringLiteral("CLIENTE OITENTA"));
    // Once is all.
    antes = proximaTransacao(dm);
    dm.ConcluiPartida();
    // A second call does no more work: the reading accounts for one transaction and the other is
    // room for the engine.
    EXPECT_LE(proximaTransacao(dm) - antes, 2);
    EXPECT_EQ(dm.ComandosDaEstrutura(), 1);
  }
  // An outdated database: ConcluiPartida runs the upgrade and the rest, as the creation routine
  // does with NaCriacao.
  {
    // Prepares the outdated case: the name is emptied again so that filling it can be observed,
    // and without a version record the next start has to treat the structure as old.
    TRQDados dm(nullptr, pasta());
    executa(dm, QStringLiteral("update contaspr set nomecredor = null where codconta = 911"));
    executa(dm, QStringLiteral("delete from versaoestrutura"));
  }
  TRQDados dm(nullptr, pasta(), true, TRQDados::TManutencao::Adiada);
  EXPECT_TRUE(dm.ManutencaoPendente());
  EXPECT_EQ(dm.ComandosDaEstrutura(), 0);
  dm.ConcluiPartida();
  EXPECT_FALSE(dm.ManutencaoPendente());
  // More than the single version check, so the upgrade list was run.
  EXPECT_GT(dm.ComandosDaEstrutura(), 1);
  EXPECT_TRUE(dm.TBUsuarios->Active());
  EXPECT_EQ(nome(dm), QStringLiteral("CLIENTE OITENTA"));
  // The upgrade has to write its version back, or the next start would go through the whole list
  // again.
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from versaoestrutura where versao='%1'")
                          .arg(TRQDados::VersaoEstrutura())),
            1);
}

// Firebird's number of the next transaction, read through the data module's own connection.
qint64 proximaTransacao(TRQDados& dm) {
  // A reading takes a transaction of its own, so two readings in a row already differ. A
  // difference of 2 therefore means one other transaction between them.
  return conta(dm, QStringLiteral("select mon$next_transaction from mon$database"));
}

// Used outside a transaction scope. The effect is visible to data modules opened afterwards, which
// the tests rely on when they prepare a database for the next start.
void executa(TRQDados& dm, const QString& sql) {
  TLXCommand c(&dm, dm.ZConnection1);
  c.SetCommandText(sql);
  c.Execute();
}

// Gives 1 if the table has the column and 0 if not. Both names must be passed in upper case, as
// the system tables hold them.
qint64 colunas(TRQDados& dm, const char* tabela, const char* coluna) {
  return conta(dm, QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name='%1' and "
                                  "rdb$field_name='%2'")
                       .arg(QLatin1String(tabela), QLatin1String(coluna)));
}

// A database that records the upgrade list's version starts with one transaction and one
// structure query; one whose record is older, or missing, runs the whole upgrade (which puts a
// dropped column back) and records the version again.
TEST_F(RQDadosTest, VersaoGravadaDaEstrutura) {
  // Stays connected through the whole test. It takes the transaction numbers from outside the
  // starts being measured and changes the database between them.
  TRQDados atual(nullptr, pasta());
  ASSERT_EQ(conta(atual, QStringLiteral("select count(*) from versaoestrutura where versao='%1'")
                             .arg(TRQDados::VersaoEstrutura())),
            1);
  {
    // Read before the data module is constructed, so that everything the constructor does falls
    // between the two readings.
    const qint64 antes = proximaTransacao(atual);
    TRQDados dm(nullptr, pasta());
    // The reading transaction above and the start-up's one.
    EXPECT_EQ(proximaTransacao(atual) - antes, 2);
    EXPECT_EQ(dm.ComandosDaEstrutura(), 1);
    EXPECT_TRUE(dm.TBConfig->Active());
    EXPECT_TRUE(dm.Timer1->isActive());
  }
  // With the version recorded, a missing column is left missing: nothing is checked.
  executa(atual, QStringLiteral("alter table venda drop maquinaorigem"));
  {
    TRQDados dm(nullptr, pasta());
    EXPECT_EQ(dm.ComandosDaEstrutura(), 1);
    // The start trusted the recorded version and did not look for the dropped column.
    EXPECT_EQ(colunas(dm, "VENDA", "MAQUINAORIGEM"), 0);
  }
  // Two ways of being out of date, a different version and no record at all, must both lead to the
  // full upgrade.
  for (const char* registro : {"update versaoestrutura set versao='0'", "delete from versaoestrutura"}) {
    SCOPED_TRACE(registro);
    executa(atual, QString::fromLatin1(registro));
    const qint64 antes = proximaTransacao(atual);
    TRQDados dm(nullptr, pasta());
    // A loose lower bound, so the upgrade list can grow without touching the test, yet well above
    // the single check of a current database.
    EXPECT_GT(dm.ComandosDaEstrutura(), 8);
    EXPECT_GT(proximaTransacao(atual) - antes, 3);
    EXPECT_EQ(colunas(dm, "VENDA", "MAQUINAORIGEM"), 1);
    EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from versaoestrutura where versao='%1'")
                            .arg(TRQDados::VersaoEstrutura())),
              1);
    // Dropped again so that the next pass also starts without the column and can see it return.
    executa(atual, QStringLiteral("alter table venda drop maquinaorigem"));
  }
  // The last pass recorded the current version and then dropped the column, so no later start
  // would restore it. It is put back by hand for the tests that follow.
  executa(atual, QStringLiteral("alter table venda add maquinaorigem varchar(50)"));
  EXPECT_FALSE(QFile::exists(atual.ArquivoLogEstrutura()));
}

// A new key must be above both the generator and the table's highest key, whether the generator
// lags, leads or does not exist.
TEST_F(RQDadosTest, GeneratorCases) {
  // The false argument keeps the constructor from running the start, so the test opens the
  // connection itself and nothing else has been read.
  TRQDados dm(nullptr, pasta(), false);
  dm.ZConnection1->Open();
  auto sql = [&](const QString& s) { dm.scripts_atualizacao_dados(s.toLatin1()); };
  sql(QStringLiteral("create table tchave (id integer not null primary key)"));
  // One row describes the state before the call, the key expected from it and where the generator
  // must stand afterwards.
  struct Caso {
    int maximo;   // 0 = empty table
    int gerador;  // -1 = generator missing
    int esperado;
    int geradorDepois;
  } casos[] = {{0, 0, 1, 1}, {57, 10, 58, 58}, {57, 100, 101, 101}, {57, -1, 58, 58}, {0, -1, 1, 1}};
  int n = 0;
  for (const Caso& c : casos) {
    // A fresh generator for each case, so that none inherits the value of the one before. The
    // table is shared and emptied instead.
    const QString g = QStringLiteral("gen_caso%1").arg(++n);
    sql(QStringLiteral("delete from tchave"));
    if (c.maximo > 0) sql(QStringLiteral("insert into tchave values (%1)").arg(c.maximo));
    if (c.gerador >= 0) {
      sql(QStringLiteral("create generator %1").arg(g));
      sql(QStringLiteral("set generator %1 to %2").arg(g).arg(c.gerador));
    }
    // With maximum 57 and generator 10 the key is 58. With generator 100 it is 101, because a
    // generator ahead of the table is not pulled back. If it does not exist it is made and gives
    // 58, or 1 on an empty table.
    EXPECT_EQ(dm.GravaCampoMestre_2(g, QStringLiteral("tchave"), QStringLiteral("id")), c.esperado) << n;
    // This read does not advance the generator. The name is put in upper case because Firebird
    // stored it so when it was created without quotes.
    EXPECT_EQ(dm.GeradorBancoSemSomar(g.toUpper()), c.geradorDepois) << n;
  }
  // A lower-case name reaches the upper-case generator; the plain reads use the name as given.
  EXPECT_EQ(dm.GeradorBanco(QStringLiteral("GEN_CASO2")), 59);
  // No row matches, and the null that max() yields arrives as 0.
  EXPECT_EQ(dm.Maximo(QStringLiteral("id"), QStringLiteral("tchave"), QStringLiteral("where id < 0")), 0);
  // A dataset that is not inserting keeps its key and sends nothing.
  TLXQuery t(&dm, dm.ZConnection1);
  t.SetSQL(QStringLiteral("select id from tchave"));
  // Opened for browsing, not inserting. The last case left the table empty, so the key compared
  // below is what the dataset gives without a row.
  t.Open();
  EXPECT_EQ(
      dm.GravaCampoMestre(QStringLiteral("gen_caso1"), QStringLiteral("tchave"), QStringLiteral("id"), &t),
      t.FieldByName(QStringLiteral("id")).AsInteger());
  t.Close();
  // The same reason in different case must lead to the same code rather than to a second one.
  EXPECT_EQ(dm.MotivoSaida(QStringLiteral("Perda")), dm.MotivoSaida(QStringLiteral("PERDA")));
}

TEST_F(RQDadosTest, KeyDrawnInsideAScopeLeavesNoHalfState) {
  TRQDados dm(nullptr, pasta(), false);
  dm.ZConnection1->Open();
  dm.scripts_atualizacao_dados("create table tescopo (id integer not null primary key, nome varchar(10))");
  TLXCommand ins(&dm, dm.ZConnection1);
  ins.SetCommandText(QStringLiteral("insert into tescopo (id, nome) values (:id, :nome)"));
  // One command is reused with new parameter values for each row. It runs on the data module's
  // connection and so inside whatever scope is open there.
  auto grava = [&](int id, const char* nome) {
    ins.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    ins.ParamByName(QStringLiteral("nome")).SetAsString(QString::fromLatin1(nome));
    ins.Execute();
  };
  // The generator is missing: the key routine makes it while the operation is open.
  {
    zun::data::TTransacaoEscopo escopo(*dm.ZConnection1);
    // Row 1000 is not committed when the key is drawn; it is the half of the operation that could
    // be left behind.
    grava(1000, "antes");
    grava(
        dm.GravaCampoMestre_2(QStringLiteral("gen_escopo"), QStringLiteral("tescopo"), QStringLiteral("id")),
        "chave");
    // Making the generator must not end the caller's transaction, or the rollback that follows
    // could no longer undo row 1000.
    EXPECT_TRUE(dm.ZConnection1->InTransaction());
    escopo.Rollback();
  }
  // Both rows are gone, the one written before the key was drawn and the one written after.
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from tescopo")), 0);
  // The generator outlives the rollback, so it was created and committed apart from the caller's
  // operation.
  EXPECT_EQ(conta(dm, QStringLiteral(
                          "select count(*) from rdb$generators where rdb$generator_name = 'GEN_ESCOPO'")),
            1);
  // The same inside an operation that commits keeps both rows, with a key past the one drawn before.
  {
    // Uses another generator name, so that here too it does not exist when the key is asked for.
    zun::data::TTransacaoEscopo escopo(*dm.ZConnection1);
    grava(1000, "antes");
    grava(
        dm.GravaCampoMestre_2(QStringLiteral("gen_escopo2"), QStringLiteral("tescopo"), QStringLiteral("id")),
        "chave");
    escopo.Commit();
  }
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from tescopo")), 2);
  // The first scope left the table empty, so 1001 can only follow from row 1000, which was still
  // uncommitted: the maximum is read inside the caller's own transaction.
  EXPECT_EQ(conta(dm, QStringLiteral("select id from tescopo where nome = 'chave'")), 1001);
}

TEST_F(RQDadosTest, TwoWorkstationsInsertingAtOnceGetNoDuplicateKey) {
  {
    // Destroyed at the end of the block, so the workstations start with the table and its row 57
    // already committed.
    TRQDados dm(nullptr, pasta(), false);
    dm.ZConnection1->Open();
    dm.scripts_atualizacao_dados("create table tcorrida (id integer not null primary key, origem integer)");
    dm.scripts_atualizacao_dados("insert into tcorrida values (57, 0)");  // the generator lags behind
  }
  // Atomic because both threads may count a failure.
  std::atomic<int> falhas{0};
  // Each thread builds its own data module, since a Qt database connection may only be used in the
  // thread that created it.
  auto estacao = [&](int origem) {
    // An exception that left the thread function would end the whole program, so it is turned into
    // a test failure here.
    try {
      TRQDados dm(nullptr, pasta(), false);
      dm.ZConnection1->Open();
      TLXCommand ins(&dm, dm.ZConnection1);
      ins.SetCommandText(QStringLiteral("insert into tcorrida (id, origem) values (:id, :origem)"));
      // In operations of 100 rows each, the first of which finds the generator missing.
      for (int lote = 0; lote < 10; ++lote) {
        // The scope keeps 100 rows uncommitted while the other workstation is drawing keys.
        // Uniqueness therefore has to come from the generator, not from reading the other's rows.
        zun::data::TTransacaoEscopo escopo(*dm.ZConnection1);
        for (int i = 0; i < 100; ++i) {
          ins.ParamByName(QStringLiteral("id"))
              .SetAsInteger(dm.GravaCampoMestre_2(QStringLiteral("gen_corrida"), QStringLiteral("tcorrida"),
                                                  QStringLiteral("id")));
          ins.ParamByName(QStringLiteral("origem")).SetAsInteger(origem);
          ins.Execute();
        }
        escopo.Commit();
      }
    } catch (const std::exception& e) {
      ++falhas;
      ADD_FAILURE() << e.what();
    }
  };
  std::thread a(estacao, 1), b(estacao, 2);
  a.join();
  b.join();
  EXPECT_EQ(falhas.load(), 0);
  TRQDados dm(nullptr, pasta(), false);
  dm.ZConnection1->Open();
  // The initial row plus 2 workstations times 10 batches of 100 rows. A duplicate would have
  // broken the primary key and counted as a failure.
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from tcorrida")), 2001);
  // Both workstations may find the generator behind at the same moment and both raise it by the
  // difference to the table's maximum (57): the keys stay unique, the first one may skip ahead.
  const qint64 primeira = conta(dm, QStringLiteral("select min(id) from tcorrida where origem > 0"));
  EXPECT_GE(primeira, 58);
  // The worst case: from 0 both add 57 before either draws, which puts the generator at 114 and
  // makes the first key 115.
  EXPECT_LE(primeira, 58 + 57);
}

TEST_F(RQDadosTest, LengthStepsOfTheUpgradeTouchOnlyTheColumnsTheyName) {
  // A database whose unrelated column owns the generated domain name RDB$3710, the name the
  // maker's reference database gave to the product name.
  const QString banco = zuntest::criaBancoTeste();
  {
    // A plain connection without the data module, so that no upgrade runs before the domain name
    // has been taken. It ends with the block, before the data module opens the same file.
    zun::data::TDBConnection c;
    zuntest::ConfiguraEmbutido(c, banco);
    c.Open();
    c.StartTransaction();
    QSqlQuery q(c.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("select gen_id(rdb$field_name, 0) from rdb$database")) && q.next());
    // Firebird numbers the domains it generates with the system generator RDB$FIELD_NAME, and an
    // increment of 0 reads it without advancing. From a value of 9, for instance, 3700 columns
    // would be needed to reach 3709.
    int faltam = 3709 - q.value(0).toInt();
    // If the counter were already past this point, the wanted name could no longer be produced.
    ASSERT_GT(faltam, 0);
    for (int tabela = 0; faltam > 0; ++tabela) {
      QStringList colunas;
      // Each column declared with a plain type uses up one generated domain. They are spread over
      // tables of at most 250 columns: 3700 would make 14 full tables and one of 200.
      for (; faltam > 0 && colunas.size() < 250; --faltam)
        colunas << QStringLiteral("C%1 SMALLINT").arg(colunas.size());
      ASSERT_TRUE(q.exec(QStringLiteral("create table ENCHE%1 (%2)").arg(tabela).arg(colunas.join(u','))))
          << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(q.exec(QStringLiteral("create table VITIMA (TEXTO VARCHAR(20))")));
    ASSERT_TRUE(q.exec(QStringLiteral("select rdb$field_source from rdb$relation_fields where "
                                      "rdb$relation_name = 'VITIMA'")) &&
                q.next());
    // Confirms the setup before the real check, since the test would prove nothing with another
    // domain. System names come padded with blanks, hence the trim.
    ASSERT_EQ(q.value(0).toString().trimmed(), QStringLiteral("RDB$3710"));
    // Releases the open cursor before the transaction is committed.
    q.finish();
    c.Commit();
  }
  TRQDados dm(nullptr, pasta(), false);
  dm.ZConnection1->BeforeConnect = nullptr;  // the test's own database, not the settings' one
  // Must come after the connect hook is cleared and before Open, so that the connection goes to
  // the prepared database.
  zuntest::ConfiguraEmbutido(*dm.ZConnection1, banco);
  dm.ZConnection1->Open();
  // Called directly because the start was skipped, so just the structure upgrade is exercised.
  dm.ExecutaAtualizacaoEstrutura();
  // Follows the column to its domain and takes the length in characters, falling back to the byte
  // length where the former is null, as it is for types that are not text.
  auto tamanho = [&](const char* tabela, const char* coluna) {
    return conta(dm,
                 QStringLiteral("select coalesce(f.rdb$character_length, f.rdb$field_length) from "
                                "rdb$relation_fields rf join rdb$fields f "
                                "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = '%1' "
                                "and rf.rdb$field_name = '%2'")
                     .arg(QLatin1String(tabela), QLatin1String(coluna)));
  };
  // The unrelated column keeps its 20 characters although its domain bears the critical number,
  // while the columns below, which the upgrade names, get their new lengths.
  EXPECT_EQ(tamanho("VITIMA", "TEXTO"), 20);
  EXPECT_EQ(tamanho("PRODUTOS", "NOME"), 120);
  EXPECT_EQ(tamanho("PRODUTOS", "CODIGO"), 60);
  EXPECT_EQ(tamanho("TIPI", "DESCRICAO"), 1100);
}

TEST_F(RQDadosTest, StoreChoice) {
  TRQDados dm(nullptr, pasta());
  // One store: no picker.
  dm.scripts_atualizacao_dados(
      "update or insert into confsistema (codloja, razaosocial) values (0, 'LOJA 0') matching (codloja)");
  EXPECT_EQ(dm.selecionarempresa(), 0);
  EXPECT_EQ(vistos("tfrmov_selecionar_empresa"), 0);
  // Two stores: the picker appears and Escape keeps the lowest code.
  dm.scripts_atualizacao_dados(
      "insert into confsistema (codloja, razaosocial, nomefantasia) values (7, 'LOJA 7', 'SETE')");
  // sendEvent delivers the key at once, so the dialog has already handled Escape when its result
  // is returned.
  ui.Responder([](QDialog& d) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &esc);
    return d.result();
  });
  EXPECT_EQ(dm.selecionarempresa(), 0);
  // The script is new for this test, so one picker in total means that the first choice, with a
  // single store, showed none.
  EXPECT_EQ(vistos("tfrmov_selecionar_empresa"), 1);
  dm.scripts_atualizacao_dados("delete from confsistema where codloja=7");
  // validaconfig keeps a valid percentage and replaces an invalid one.
  dm.scripts_atualizacao_dados(
      "update confsistema set perabc_b = -5, perabc_c = 0.5, formtotalnota = ' ' where codloja=0");
  // Closed so that the check does not work on a row fetched before the update.
  dm.TBConfig->Close();
  dm.validaconfig();
  // The negative value is replaced by 30, while 0.5 is valid and stays as it is.
  EXPECT_EQ(dm.CampoConfigReal(QStringLiteral("perabc_b")), 30.0);
  EXPECT_EQ(dm.CampoConfigReal(QStringLiteral("perabc_c")), 0.5);
  // A setting that holds just a blank counts as unset and receives the default field list.
  EXPECT_TRUE(
      dm.campoconfigstring(QStringLiteral("formtotalnota")).startsWith(QStringLiteral("Total_Produtos")));
  // A column the store row lacks is added by the integer reader.
  EXPECT_EQ(dm.CampoConfigInteger(QStringLiteral("coluna_nova_teste")), 0);
  // Unlike the integer reader, the text reader does not create a column it cannot find.
  EXPECT_THROW(dm.campoconfigstring(QStringLiteral("coluna_que_nao_existe")), std::exception);
}

TEST_F(RQDadosTest, NoStoreEndsTheProgramAfterMakingOne) {
  TRQDados dm(nullptr, pasta(), false);
  dm.ZConnection1->Open();
  dm.scripts_atualizacao_dados("create table confsistema_salva (codloja integer)");
  TLXQuery q(&dm, dm.ZConnection1);
  // A store table with no row: only its codloja, CNPJ and RAZAOSOCIAL get written.
  dm.scripts_atualizacao_dados("insert into confsistema_salva select codloja from confsistema");
  // With the store table emptied, the choice below has no store to offer.
  dm.scripts_atualizacao_dados("delete from confsistema");
  // The answer for the message box must be queued before the call that shows it.
  ui.Responder(mrOk);
  // The call returns normally after the notice, so the outcome can still be examined here.
  EXPECT_EQ(dm.selecionarempresa(), 0);
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("O aplicativo será finalizado, por favor, execute-o novamente")});
  EXPECT_EQ(ui.Vistos()[0].tipo, mtInformation);
  EXPECT_EQ(conta(dm, QStringLiteral("select count(*) from confsistema")), 1);
}

TEST_F(RQDadosTest, ScriptKeepsStringLiteralsAndExceptionsShowAsTheyShould) {
  TRQDados dm(nullptr, pasta(), false);
  dm.ZConnection1->Open();
  // The semicolon between the commands separates them, but the one inside the quotes belongs to
  // the value and must not split the insert.
  dm.Script("CREATE TABLE TSCRIPT (NOME VARCHAR(20)); INSERT INTO TSCRIPT VALUES ('Maria; Souza')");
  TLXQuery q(&dm, dm.ZConnection1);
  q.SetSQL(QStringLiteral("select nome from tscript"));
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Maria; Souza"));
  q.Close();

  // The silenced message is matched exactly: other letter case or a final full stop is enough for
  // it to be shown. Text made of blanks shows no box.
  struct {
    const char* msg;
    int caixas;
  } casos[] = {{"SQL Error: MySQL server has gone away", 0},
               {"  ", 0},
               {"sql error: mysql server has gone away", 1},
               {"SQL Error: MySQL server has gone away.", 1}};
  for (const auto& c : casos) {
    // Clears what earlier cases recorded, so that the count belongs to the current message alone.
    ui.Limpar();
    // An answer is prepared only where a box is expected, so none is left over for the next case.
    if (c.caixas) ui.Responder(mrOk);
    dm.applicationevents1exception(nullptr, EOvException(QString::fromUtf8(c.msg)));
    EXPECT_EQ(ui.Mensagens().size(), c.caixas) << c.msg;
  }
}

TEST_F(RQDadosTest, WheelMovesTheFocusedListOnlyOverTheList) {
  // A list widget by itself only scrolls on the wheel. Moving the current row is the data module's
  // doing, so it has to exist before the events are sent.
  TRQDados dm(nullptr, pasta(), false);
  QWidget janela;
  auto* lista = new QListWidget(&janela);
  lista->addItems({"a", "b", "c"});
  auto* spin = new QSpinBox(&janela);
  spin->setValue(5);
  janela.show();
  lista->setCurrentRow(1);
  lista->setFocus();
  QApplication::setActiveWindow(&janela);
  // One notch of a wheel is 120 units, and a negative value turns it towards the user, which moves
  // down the list. sendEvent handles the event before it returns.
  auto roda = [](QWidget* alvo, int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(alvo, &e);
  };
  // Whether the focus is really granted depends on the platform the test runs on. Without it the
  // checks would say nothing, so the test is skipped.
  if (QApplication::focusWidget() != lista) GTEST_SKIP() << "sem foco na plataforma de teste";
  // Wheel events over a scrolling view arrive at its viewport, not at the list widget itself.
  roda(lista->viewport(), -120);
  EXPECT_EQ(lista->currentRow(), 2);
  roda(lista->viewport(), 120);
  EXPECT_EQ(lista->currentRow(), 1);
  spin->setFocus();
  // Focus and pointer are both on the spin box now, so the list must stay on row 1.
  roda(spin, 120);
  EXPECT_EQ(lista->currentRow(), 1);
}

TEST_F(RQDadosTest, UnreachableDatabaseOffersTheConnectionForm) {
  // The creation routine connects, or (the program's start) only begins the connect, whose
  // failure ConcluiPartida meets.
  for (const auto manutencao : {TRQDados::TManutencao::NaCriacao, TRQDados::TManutencao::Adiada}) {
    const bool adiada = manutencao == TRQDados::TManutencao::Adiada;
    SCOPED_TRACE(adiada ? "Adiada" : "NaCriacao");
    // Repeats the program's start in either mode. In the deferred one the failed connect surfaces
    // in the second call.
    const auto inicia = [&](TRQDados& dm) {
      dm.datamodulecreate(&dm);
      if (adiada) dm.ConcluiPartida();
    };
    // The script keeps its records through both passes of the loop, so forms are counted relative
    // to this value.
    const int antes = vistos("TfrmOVConecta");
    // The operator cancels: start-up ends at once.
    {
      // Constructed without starting, so that the wrong path can be stored before the first
      // attempt to connect.
      TRQDados dm(nullptr, pasta(), false, manutencao);
      dm.GravaIni(QStringLiteral("CONEXAO.INI"), QStringLiteral("CONEXAO"),
                  pasta() + QStringLiteral("/nao/existe.fdb"), QStringLiteral("BANCO"), true);
      ui.Responder(QDialog::Rejected);
      // In the deferred mode creation neither throws nor shows the form. The queued refusal stays
      // unused until the start is run in full below.
      if (adiada) {
        EXPECT_NO_THROW(dm.datamodulecreate(&dm));
        EXPECT_EQ(vistos("TfrmOVConecta"), antes);
      }
      // Refusing the form leaves the program without a database, which is reported as a request to
      // end it.
      EXPECT_THROW(inicia(dm), EEncerrarPrograma);
      EXPECT_EQ(vistos("TfrmOVConecta"), antes + 1);
    }
    // The operator saves the right database: start-up goes on with it.
    {
      // The wrong path is still stored from the block above, so this start fails to connect at
      // first as well.
      TRQDados dm(nullptr, pasta(), false, manutencao);
      ui.Responder([](QDialog& f) {
        // Fills in the form through its widgets' object names, as the operator would. Renaming
        // either widget would break this lookup.
        f.findChild<QLineEdit*>(QStringLiteral("edBancoDados"))
            ->setText(pasta() + QStringLiteral("/dados/comercial.fdb"));
        f.findChild<QPushButton*>(QStringLiteral("bsSkinButton1"))->click();
        return f.result();
      });
      EXPECT_NO_THROW(inicia(dm));
      // One form for the cancelled start and one for this one. A third would mean that the
      // corrected path was not used.
      EXPECT_EQ(vistos("TfrmOVConecta"), antes + 2);
      EXPECT_TRUE(dm.ZConnection1->Connected());
      EXPECT_TRUE(dm.TBConfig->Active());
      // After the correction the start runs to its end in both modes, with the connection and
      // tables open and no upkeep outstanding.
      EXPECT_FALSE(dm.ManutencaoPendente());
    }
  }
}
