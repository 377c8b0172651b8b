// The data layer's Firebird driver on a real embedded database: values of every column type both
// ways, the transaction a statement runs in, row counts, errors, the catalog and a connection
// closed under a live query.
#include <gtest/gtest.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/data/dbconnection.h"
#include "platform/data/driverfirebird.h"
#include "tests/support/firebirddb.h"
#include "tests/support/qt_gtest_print.h"

using namespace zun::data;

namespace {
// Each test opens its own connection to a database that is created once for the suite, and the
// fixture empties TIPOS and CHAVE2 first, so the tests share the schema but not those rows. RASTRO
// and the sequence keep what earlier tests left, so tests on them compare with a value read
// beforehand. Statements run through QSqlQuery on the fixture's connection. Where it matters what
// was committed, contaFora() counts on a second connection, which cannot see the first one's open
// work.
const char* kTabelas = R"(
CREATE TABLE TIPOS (
  ID INTEGER NOT NULL PRIMARY KEY,
  PEQ SMALLINT, INTEIRO INTEGER, GRANDE BIGINT, VALOR NUMERIC(15,4), PRECO NUMERIC(9,2), QTD NUMERIC(4,1),
  DUPLO DOUBLE PRECISION, FLUTUA FLOAT, LETRAS CHAR(5), NOME VARCHAR(20), DIA DATE, HORA TIME,
  MOMENTO TIMESTAMP, MEMO BLOB SUB_TYPE TEXT, BINARIO BLOB SUB_TYPE 0, ATIVO BOOLEAN,
  LATINO VARCHAR(10) CHARACTER SET WIN1252
);
CREATE TABLE CHAVE2 (A INTEGER NOT NULL, B VARCHAR(10) NOT NULL, C VARCHAR(5), PRIMARY KEY (A, B));
CREATE VIEW VISTA AS SELECT ID FROM TIPOS;
CREATE TABLE RASTRO (X INTEGER);
CREATE SEQUENCE SEQ_TESTE;
SET TERM ^ ;
CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; END^
CREATE PROCEDURE LISTA (N INTEGER) RETURNS (I INTEGER) AS BEGIN I = 1; WHILE (I <= N) DO BEGIN SUSPEND; I = I + 1; END END^
CREATE TRIGGER CHAVE2_RASTRO FOR CHAVE2 AFTER INSERT AS BEGIN INSERT INTO RASTRO VALUES (NEW.A); UPDATE RASTRO SET X = X; END^
CREATE PROCEDURE GRAVA_E_LISTA RETURNS (N INTEGER) AS BEGIN INSERT INTO RASTRO VALUES (7);
  SELECT COUNT(*) FROM RASTRO WHERE X = 7 INTO :N; SUSPEND; END^
SET TERM ; ^
)";

// The connection is a plain member, so GoogleTest's new fixture object for each test brings a new
// connection, while the static path is shared by the whole suite.
class DriverFirebird : public ::testing::Test {
 public:
  // Runs once before the suite's first test; SetUp and contaFora both need the path it stores.
  static void SetUpTestSuite() { caminho = zuntest::criaBancoTeste(QString::fromUtf8(kTabelas), false); }

 protected:
  // The deletes run with no transaction open, so each is committed at once. Otherwise the counts
  // that contaFora() takes from outside would still include an earlier test's rows.
  void SetUp() override {
    zuntest::ConfiguraEmbutido(con, caminho);
    con.Open();
    exec("DELETE FROM TIPOS");
    exec("DELETE FROM CHAVE2");
  }
  QSqlDatabase db() { return con.Database(); }
  // Values are bound by position, valores[0] to the first question mark. The ASSERT macros need a
  // void function and leave only this helper: after a failure here the calling test goes on, with
  // the failure recorded.
  void exec(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(db());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().databaseText().toStdString();
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().databaseText().toStdString();
  }
  // A count read through a connection of its own: what is committed.
  int contaFora(const QString& sql) {
    // A connection opened for this one count and destroyed on return starts with no transaction of
    // its own. The result is -1 when no row comes, which COUNT(*) can't return, so a failed read
    // is not mistaken for an empty table.
    TDBConnection outra;
    zuntest::ConfiguraEmbutido(outra, caminho);
    outra.Open();
    QSqlQuery q(outra.Database());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().databaseText().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }
  static inline QString caminho;
  TDBConnection con;
};
}  // namespace

// The name is checked from both ends: what the open connection reports, and what the mapping from
// the type "FB" yields.
TEST_F(DriverFirebird, ConnectionIsOnTheDataLayersDriver) {
  EXPECT_EQ(db().driverName(), TDriverFirebird::Nome());
  EXPECT_TRUE(EhFirebird(db().driver()));
  EXPECT_EQ(TDBConnection::QtDriverFor("FB"), TDriverFirebird::Nome());
}

// Row 1 fills every column and row 2 only its key. The same list of expected types then judges
// both, so a null must report the type a value would.
TEST_F(DriverFirebird, EveryColumnTypeRoundTripsWithItsQtType) {
  // The length is passed because the data starts with a zero byte, where a length taken from the
  // string would stop. Three escaped bytes and the six of " bytes" make 9.
  const QByteArray binario("\x00\xff\x10 bytes", 9);
  const QDateTime momento(QDate(2024, 2, 29), QTime(13, 14, 15, 123));
  // GRANDE gets 2^53 + 1, the first whole number a double can't hold: a detour through double
  // would bring back 9007199254740992 and fail the comparison.
  exec(
      "INSERT INTO TIPOS (ID, PEQ, INTEIRO, GRANDE, VALOR, PRECO, QTD, DUPLO, FLUTUA, LETRAS, NOME, DIA, "
      "HORA, "
      "MOMENTO, MEMO, BINARIO, ATIVO, LATINO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {1, -7, 2000000000, Q_INT64_C(9007199254740993), 12.3456, 1.5, 3.2, 1.25, 2.5, "ab", "ação",
       QDate(2024, 2, 29), QTime(13, 14, 15, 123), momento, "texto longo ç", binario, true, "é"});
  exec("INSERT INTO TIPOS (ID) VALUES (2)");
  QSqlQuery q(db());
  q.setForwardOnly(true);
  ASSERT_TRUE(
      q.exec("SELECT PEQ, INTEIRO, GRANDE, VALOR, PRECO, QTD, DUPLO, FLUTUA, LETRAS, NOME, DIA, HORA, "
             "MOMENTO, MEMO, BINARIO, ATIVO, LATINO, ID FROM TIPOS ORDER BY ID"));
  EXPECT_TRUE(q.isSelect());
  // What one selected column must deliver. The type is compared with both the record's field and
  // the fetched value.
  struct Coluna {
    QMetaType::Type tipo;
    QVariant valor;
    // Digits after the decimal point as declared, so 4 for NUMERIC(15,4). The floating columns
    // DUPLO and FLUTUA expect 0, like those that aren't numeric.
    int precisao;
  };
  // Entries stand in the order of the SELECT list, since one index serves both. LETRAS is CHAR(5)
  // but is expected 20 characters long, five characters at four bytes each: "ab" and 18 spaces.
  // MEMO is expected as UTF-8 bytes, not as a QString.
  const std::vector<Coluna> esperado = {
      {QMetaType::Int, -7, 0},
      {QMetaType::Int, 2000000000, 0},
      {QMetaType::LongLong, Q_INT64_C(9007199254740993), 0},
      {QMetaType::Double, 12.3456, 4},
      {QMetaType::Double, 1.5, 2},
      {QMetaType::Double, 3.2, 1},
      {QMetaType::Double, 1.25, 0},
      {QMetaType::Double, 2.5, 0},
      {QMetaType::QString, QString("ab") + QString(18, ' '), 0},
      {QMetaType::QString, "ação", 0},
      {QMetaType::QDate, QDate(2024, 2, 29), 0},
      {QMetaType::QTime, QTime(13, 14, 15, 123), 0},
      {QMetaType::QDateTime, momento, 0},
      {QMetaType::QByteArray, QByteArray("texto longo ç"), 0},
      {QMetaType::QByteArray, binario, 0},
      {QMetaType::Bool, true, 0},
      {QMetaType::QString, "é", 0},
  };
  const QSqlRecord rec = q.record();
  // The extra column is ID, selected last and left out of the list: 17 entries and 18 fields,
  // which puts ID at index 17.
  ASSERT_EQ(rec.count(), int(esperado.size()) + 1);
  EXPECT_EQ(rec.field(9).length(), 80);  // UTF-8: four bytes a character
  EXPECT_EQ(rec.field(17).requiredStatus(), QSqlField::Required);
  EXPECT_EQ(rec.field(0).requiredStatus(), QSqlField::Optional);
  EXPECT_EQ(rec.field(0).tableName(), "TIPOS");
  ASSERT_TRUE(q.next());
  // The type is compared apart from the value because QVariant treats equal numbers of different
  // types as equal, so an int 4 would pass for a double 4.0.
  for (size_t i = 0; i < esperado.size(); ++i) {
    SCOPED_TRACE(rec.fieldName(int(i)).toStdString());
    EXPECT_EQ(rec.field(int(i)).metaType().id(), esperado[i].tipo);
    EXPECT_EQ(rec.field(int(i)).precision(), esperado[i].precisao);
    EXPECT_EQ(q.value(int(i)).typeId(), esperado[i].tipo);
    EXPECT_EQ(q.value(int(i)), esperado[i].valor);
  }
  // A null keeps its column's type.
  ASSERT_TRUE(q.next());
  // ID is outside this loop, being the one column of row 2 that holds a value.
  for (size_t i = 0; i < esperado.size(); ++i) {
    SCOPED_TRACE(rec.fieldName(int(i)).toStdString());
    EXPECT_TRUE(q.isNull(int(i)));
    EXPECT_TRUE(q.value(int(i)).isNull());
    EXPECT_EQ(q.value(int(i)).typeId(), esperado[i].tipo);
  }
  EXPECT_FALSE(q.next());
}

// Row 3 is written with values whose types differ from their columns', and row 4 with nulls. Both
// are read back to see what the server stored.
TEST_F(DriverFirebird, ParametersConvertToTheirColumnsAndNullsTravel) {
  // Values of other types than the column's, as callers bind them.
  exec(
      "INSERT INTO TIPOS (ID, PEQ, VALOR, GRANDE, DUPLO, NOME, DIA, MOMENTO, ATIVO) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {QString("3"), 4.0, 7, QString("12"), 2, 42, QDateTime(QDate(2024, 5, 1), QTime(10, 0)),
       QDate(2024, 5, 2), 1});
  // Two kinds of null are bound: a QVariant that has a type but no value, and one without a type.
  // Both must arrive as NULL.
  exec("INSERT INTO TIPOS (ID, NOME, MEMO, DIA) VALUES (?, ?, ?, ?)",
       {4, QVariant(QMetaType(QMetaType::QString)), QVariant(), QVariant(QMetaType(QMetaType::QDate))});
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("SELECT PEQ, VALOR, GRANDE, DUPLO, NOME, DIA, MOMENTO, ATIVO FROM TIPOS WHERE ID = 3"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 4);
  EXPECT_EQ(q.value(1), 7.0);
  EXPECT_EQ(q.value(2), 12LL);
  EXPECT_EQ(q.value(3), 2.0);
  EXPECT_EQ(q.value(4), "42");
  // Bound as 2024-05-01 10:00 to a DATE column, which keeps the day and drops the hour.
  EXPECT_EQ(q.value(5), QDate(2024, 5, 1));
  // The reverse case: a plain date bound to a TIMESTAMP column becomes midnight of that day.
  EXPECT_EQ(q.value(6), QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
  EXPECT_EQ(q.value(7), true);
  ASSERT_TRUE(
      q.exec("SELECT COUNT(*) FROM TIPOS WHERE ID = 4 AND NOME IS NULL AND MEMO IS NULL AND DIA IS NULL"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 1);
  // A parameter whose type the server leaves open.
  QSqlQuery p(db());
  // The first marker is compared with no column, so nothing in the statement gives it a type; the
  // second takes its type from ID.
  ASSERT_TRUE(p.prepare("SELECT COUNT(*) FROM TIPOS WHERE (? IS NULL OR ID = ?)"));
  p.bindValue(0, QVariant());
  p.bindValue(1, 3);
  ASSERT_TRUE(p.exec()) << p.lastError().databaseText().toStdString();
  ASSERT_TRUE(p.next());
  // With the first parameter null the condition holds for every row, so rows 3 and 4 both count.
  // Had the null been lost, only ID = 3 would match and the count would be 1.
  EXPECT_EQ(p.value(0), 2);
}

TEST_F(DriverFirebird, BlobsBeyondSegmentsAndTextsBeyondTheColumn) {
  QByteArray grande;
  // A blob segment's length is a 16-bit number, so 200000 bytes need at least four segments. A
  // period of 251 doesn't line up with block sizes that are powers of two, so a lost or swapped
  // block changes the content.
  for (int i = 0; i < 200000; ++i) grande.append(char(i % 251));
  QString texto;
  while (texto.size() < 70000) texto += QStringLiteral("linha com acentuação ");
  exec("INSERT INTO TIPOS (ID, MEMO, BINARIO) VALUES (?, ?, ?)", {5, texto, grande});
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("SELECT MEMO, BINARIO FROM TIPOS WHERE ID = 5"));
  ASSERT_TRUE(q.next());
  // The accented letters take two bytes in UTF-8, so a piece boundary may fall inside one.
  // Decoding the joined bytes shows that none was broken.
  EXPECT_EQ(QString::fromUtf8(q.value(0).toByteArray()), texto);
  EXPECT_EQ(q.value(1).toByteArray(), grande);

  // A text longer than its column is refused, never cut, also where it is compared.
  QSqlQuery ins(db());
  // LETRAS holds five characters, for which UTF-8 reserves 20 bytes. The eight letters bound below
  // would fit those bytes, so a check of the byte size alone would let them through.
  ASSERT_TRUE(ins.prepare("INSERT INTO TIPOS (ID, LETRAS) VALUES (?, ?)"));
  ins.bindValue(0, 6);
  ins.bindValue(1, "abcdefgh");
  EXPECT_FALSE(ins.exec());
  EXPECT_FALSE(ins.lastError().databaseText().isEmpty());
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS WHERE ID = 6"), 0);
  exec("INSERT INTO TIPOS (ID, LETRAS) VALUES (7, 'abcde')");
  QSqlQuery busca(db());
  ASSERT_TRUE(busca.prepare("SELECT COUNT(*) FROM TIPOS WHERE LETRAS = ?"));
  // Cut to five letters, this value would equal the row just stored and the query would find it.
  // It has to fail instead.
  busca.bindValue(0, "abcdefgh");
  EXPECT_FALSE(busca.exec());
  // The same prepared query is bound again, so a refused value must not spoil the statement.
  busca.bindValue(0, "abcde");
  ASSERT_TRUE(busca.exec());
  ASSERT_TRUE(busca.next());
  EXPECT_EQ(busca.value(0), 1);
}

// One prepared INSERT is executed inside a transaction, after it and in another one. The
// transaction is therefore settled at each exec() and not at prepare().
TEST_F(DriverFirebird, StatementsRunInTheConnectionsTransactionWhenOneIsOpen) {
  // Prepared outside a transaction, executed inside one: the rollback undoes it.
  QSqlQuery ins(db());
  ASSERT_TRUE(ins.prepare("INSERT INTO TIPOS (ID) VALUES (?)"));
  con.StartTransaction();
  ins.bindValue(0, 10);
  ASSERT_TRUE(ins.exec());
  // Counted while the transaction is still open: a zero here shows that the insert did not commit
  // by itself, which the count after the rollback alone could not tell.
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS"), 0);
  con.Rollback();
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS"), 0);
  // The same statement after the transaction: committed on its own at once.
  ins.bindValue(0, 11);
  ASSERT_TRUE(ins.exec());
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS WHERE ID = 11"), 1);
  // A failed statement inside a transaction leaves the transaction and its work.
  con.StartTransaction();
  ins.bindValue(0, 12);
  ASSERT_TRUE(ins.exec());
  // The key 12 is already in the table, so the second insert breaks the primary key. The first one
  // must still be there to commit.
  ins.bindValue(0, 12);
  EXPECT_FALSE(ins.exec());
  con.Commit();
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS WHERE ID = 12"), 1);
}

// A single prepared COUNT is executed three times while other connections add rows in between. It
// would repeat its first answer if its read transaction outlived the result set.
TEST_F(DriverFirebird, ASelectOutsideATransactionReadsWhatWasCommittedSince) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  ASSERT_TRUE(q.prepare("SELECT COUNT(*) FROM TIPOS"));
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 0);
  EXPECT_FALSE(q.next());
  {
    // The block closes the other connection before the count is repeated. Its insert runs with no
    // transaction open and so is committed at once.
    TDBConnection outra;
    zuntest::ConfiguraEmbutido(outra, caminho);
    outra.Open();
    QSqlQuery(outra.Database()).exec("INSERT INTO TIPOS (ID) VALUES (20)");
  }
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 1);
  // A cursor left open by finish() ends its transaction too: the next one sees new rows.
  QSqlQuery lista(db());
  ASSERT_TRUE(lista.exec("SELECT ID FROM TIPOS"));
  ASSERT_TRUE(lista.next());
  // The rows were not read to their end, so it is finish() that has to end the read.
  lista.finish();
  {
    TDBConnection outra;
    zuntest::ConfiguraEmbutido(outra, caminho);
    outra.Open();
    QSqlQuery(outra.Database()).exec("INSERT INTO TIPOS (ID) VALUES (21)");
  }
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 2);
}

TEST_F(DriverFirebird, ReadsOutsideATransactionDrawKeysAndRunProceduresThatWrite) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  ASSERT_TRUE(q.prepare("SELECT GEN_ID(SEQ_TESTE, 1) FROM RDB$DATABASE"));
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  // The sequence keeps its value between tests, so only the step from this first number is
  // checked.
  const qlonglong primeira = q.value(0).toLongLong();
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), primeira + 1);
  // A selectable procedure that writes: its rows come, and what it wrote is kept.
  const int antes = contaFora("SELECT COUNT(*) FROM RASTRO WHERE X = 7");
  // The procedure counts its own new row, so the first round gives antes + 1. The second gives
  // antes + 2 only if the first round's insert was kept.
  for (int vez = 1; vez <= 2; ++vez) {
    ASSERT_TRUE(q.exec("SELECT N FROM GRAVA_E_LISTA"));
    ASSERT_TRUE(q.next()) << q.lastError().databaseText().toStdString();
    EXPECT_EQ(q.value(0), antes + vez);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(contaFora("SELECT COUNT(*) FROM RASTRO WHERE X = 7"), antes + vez);
  }
}

TEST_F(DriverFirebird, RowCountsReturningAndProcedures) {
  QSqlQuery q(db());
  struct Caso {
    const char* sql;
    int linhas;
  };
  // The order matters, as each statement works on the rows left by those before it. Row 1 is
  // copied to row 2, so the UPDATE touches 2; rows 3 and 4 are then added, so the DELETE removes
  // 2. Statements that define tables have no count and expect -1.
  const Caso casos[] = {
      {"INSERT INTO TIPOS (ID, NOME) VALUES (1, 'a')", 1},
      {"INSERT INTO TIPOS (ID, NOME) SELECT ID + 1, NOME FROM TIPOS", 1},
      {"UPDATE TIPOS SET NOME = 'b'", 2},
      {"UPDATE TIPOS SET NOME = 'c' WHERE ID = 99", 0},
      {"UPDATE OR INSERT INTO TIPOS (ID, NOME) VALUES (3, 'c') MATCHING (ID)", 1},
      {"UPDATE OR INSERT INTO TIPOS (ID, NOME) VALUES (3, 'd') MATCHING (ID)", 1},
      {"MERGE INTO TIPOS T USING (SELECT 4 AS ID FROM RDB$DATABASE) N ON T.ID = N.ID "
       "WHEN NOT MATCHED THEN INSERT (ID) VALUES (N.ID)",
       1},
      {"DELETE FROM TIPOS WHERE ID >= 3", 2},
      // What a trigger writes is not the statement's.
      {"INSERT INTO CHAVE2 (A, B) VALUES (1, 'x')", 1},
      {"CREATE TABLE EFEMERA (X INTEGER)", -1},
      {"DROP TABLE EFEMERA", -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    ASSERT_TRUE(q.exec(c.sql)) << q.lastError().databaseText().toStdString();
    EXPECT_FALSE(q.isSelect());
    EXPECT_EQ(q.numRowsAffected(), c.linhas);
  }
  con.StartTransaction();
  // RETURNING makes the insert a statement with a result: it counts as a select and yields one
  // row, and still reports one row affected, here before that row is read.
  ASSERT_TRUE(q.prepare("INSERT INTO TIPOS (ID, NOME) VALUES (?, ?) RETURNING ID, NOME"));
  q.bindValue(0, 30);
  q.bindValue(1, "novo");
  ASSERT_TRUE(q.exec());
  EXPECT_TRUE(q.isSelect());
  EXPECT_EQ(q.numRowsAffected(), 1);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 30);
  EXPECT_EQ(q.value(1), "novo");
  EXPECT_FALSE(q.next());
  con.Commit();
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS WHERE ID = 30"), 1);
  // EXECUTE PROCEDURE hands its output back as a single row, while the selectable LISTA(3) below
  // gives the rows 1, 2 and 3, which add up to 6.
  ASSERT_TRUE(q.exec("EXECUTE PROCEDURE DOBRO(21)"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 42);
  ASSERT_TRUE(q.exec("SELECT I FROM LISTA(3)"));
  int soma = 0;
  while (q.next()) soma += q.value(0).toInt();
  EXPECT_EQ(soma, 6);
}

TEST_F(DriverFirebird, ErrorsCarryTheServersMessagesAndCode) {
  exec("INSERT INTO CHAVE2 (A, B) VALUES (1, 'x')");
  QSqlQuery q(db());
  EXPECT_FALSE(q.exec("INSERT INTO CHAVE2 (A, B) VALUES (1, 'x')"));
  EXPECT_EQ(q.lastError().nativeErrorCode(), "-803");
  EXPECT_TRUE(q.lastError().databaseText().contains("violation of PRIMARY or UNIQUE KEY constraint"))
      << q.lastError().databaseText().toStdString();
  EXPECT_TRUE(q.lastError().databaseText().contains(" - ")) << q.lastError().databaseText().toStdString();
  // The server looks up names when a statement is prepared, so an unknown table already fails
  // here. The exec() that follows has no statement to run and must fail too.
  EXPECT_FALSE(q.prepare("SELECT NADA FROM LUGAR_NENHUM"));
  EXPECT_EQ(q.lastError().nativeErrorCode(), "-204");
  EXPECT_FALSE(q.exec());
  // The connection stays usable.
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM CHAVE2"), 1);
  ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM CHAVE2"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0), 1);
}

TEST_F(DriverFirebird, CatalogReadsTablesKeysAndColumns) {
  const QStringList tabelas = db().tables(QSql::Tables);
  EXPECT_TRUE(tabelas.contains("TIPOS"));
  EXPECT_TRUE(tabelas.contains("CHAVE2"));
  EXPECT_FALSE(tabelas.contains("VISTA"));
  EXPECT_TRUE(db().tables(QSql::Views).contains("VISTA"));
  EXPECT_TRUE(db().tables(QSql::SystemTables).contains("RDB$RELATIONS"));
  // An unquoted name is folded to upper case, so "chave2" finds CHAVE2. In quotes the case counts,
  // and the same letters find no table further down.
  const QSqlIndex pk = db().primaryIndex("chave2");
  ASSERT_EQ(pk.count(), 2);
  EXPECT_EQ(pk.fieldName(0), "A");
  EXPECT_EQ(pk.fieldName(1), "B");
  EXPECT_EQ(db().primaryIndex("\"chave2\"").count(), 0);
  const QSqlRecord rec = db().record("CHAVE2");
  ASSERT_EQ(rec.count(), 3);
  EXPECT_EQ(rec.fieldName(2), "C");
  EXPECT_EQ(rec.field(0).metaType().id(), QMetaType::Int);
  EXPECT_EQ(rec.field(1).requiredStatus(), QSqlField::Required);
  EXPECT_EQ(rec.field(2).requiredStatus(), QSqlField::Optional);
  const QSqlRecord tipos = db().record("TIPOS");
  EXPECT_EQ(tipos.field("VALOR").metaType().id(), QMetaType::Double);
  EXPECT_EQ(tipos.field("VALOR").precision(), 4);
  // Escaping adds quotes without changing the case, and a name already in quotes is not quoted
  // twice.
  EXPECT_EQ(db().driver()->escapeIdentifier("nome", QSqlDriver::FieldName), "\"nome\"");
  EXPECT_EQ(db().driver()->escapeIdentifier("\"X\"", QSqlDriver::FieldName), "\"X\"");
}

// A query is scrollable unless it is set forward only. Positions count from 0, so seek(2) lands on
// ID 3, previous() on ID 2, and seek(9) lies beyond the five rows.
TEST_F(DriverFirebird, ScrollableQueryMovesBothWays) {
  for (int i = 1; i <= 5; ++i) exec("INSERT INTO TIPOS (ID) VALUES (?)", {i});
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("SELECT ID FROM TIPOS ORDER BY ID"));
  ASSERT_TRUE(q.last());
  EXPECT_EQ(q.value(0), 5);
  ASSERT_TRUE(q.first());
  EXPECT_EQ(q.value(0), 1);
  ASSERT_TRUE(q.seek(2));
  EXPECT_EQ(q.value(0), 3);
  ASSERT_TRUE(q.previous());
  EXPECT_EQ(q.value(0), 2);
  EXPECT_FALSE(q.seek(9));
}

TEST_F(DriverFirebird, ClosingTheConnectionReleasesLiveQueries) {
  for (int i = 1; i <= 3; ++i) exec("INSERT INTO TIPOS (ID) VALUES (?)", {i});
  // Three rows exist and one is read before the close, so the later next() fails because the
  // connection is gone and not because the rows ran out.
  QSqlQuery aberta(db());
  aberta.setForwardOnly(true);
  ASSERT_TRUE(aberta.exec("SELECT ID FROM TIPOS"));
  ASSERT_TRUE(aberta.next());
  QSqlQuery preparada(db());
  ASSERT_TRUE(preparada.prepare("INSERT INTO TIPOS (ID) VALUES (?)"));
  con.StartTransaction();
  exec("INSERT INTO TIPOS (ID) VALUES (50)");
  // Closed with two live queries and an uncommitted insert. The query objects outlive the
  // connection's session, so they must answer with false afterwards.
  con.Close();
  EXPECT_FALSE(aberta.next());
  preparada.bindValue(0, 51);
  EXPECT_FALSE(preparada.exec());
  // What the open transaction held was not kept.
  EXPECT_EQ(contaFora("SELECT COUNT(*) FROM TIPOS WHERE ID >= 50"), 0);
}
