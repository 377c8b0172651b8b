// One INSERT executed 10,000 times in one transaction (a point-of-sale load executes one
// statement per row), three ways in every iteration, one after the other on the same embedded
// database: Firebird's client library alone (isc_dsql_prepare once, isc_dsql_execute with new
// values each time), the floor; TCommand, which prepares once and rebinds, on the data layer's
// driver; and Qt's own Firebird driver with one prepared statement, for comparison. Each side's
// rollback is outside its clock. The medians and the ratio TCommand / fbclient (counter
// "razao", the aim is at most 1.5) are printed at the end.
#include <benchmark/benchmark.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/criabanco.h"
#include "platform/data/dbquery.h"

using namespace zun::data;

namespace {
constexpr int kExecucoes = 10000;
// TCommand takes named parameters; the other two sides use the positional form below. Both texts
// must keep the same columns in the same order.
const char* kInsertNomeado = "INSERT INTO CARGA (ID, NOME, PRECO) VALUES (:ID, :NOME, :PRECO)";
const char* kInsert = "INSERT INTO CARGA (ID, NOME, PRECO) VALUES (?, ?, ?)";
using Relogio = std::chrono::steady_clock;

// dir must stay declared before caminho, because members are initialised in that order and the
// path is built from the folder. The folder is deleted with this object.
struct Banco {
  QTemporaryDir dir;
  QString caminho;
  Banco() : caminho(dir.path() + "/carga.fdb") {
    CriaBancoFirebird(caminho, QStringLiteral("CREATE TABLE CARGA (ID INTEGER NOT NULL, NOME VARCHAR(60), "
                                              "PRECO NUMERIC(15,4));"));
  }
};

Banco& banco() {
  // Created on the first call and kept until the program ends, so the three sides attach to the
  // same file.
  static Banco b;
  return b;
}

void verifica(const ISC_STATUS* status, const char* onde) {
  // A status vector reports an error when its first element is 1 and the second is not zero. A
  // zero second element means success, perhaps with warnings, and does not throw.
  if (status[0] == 1 && status[1]) {
    char buf[512];
    // fb_interpret advances the pointer through the vector, one message per call, so it works on a
    // copy.
    const ISC_STATUS* p = status;
    std::string m = onde;
    while (fb_interpret(buf, sizeof buf, &p)) m += std::string(" ") + buf;
    throw std::runtime_error(m);
  }
}

std::string nome(int i) { return "Produto de carga número " + std::to_string(i); }

double ms(Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The floor: the client library alone, one prepared statement, values rebound on every execution.
class Piso {
 public:
  Piso() {
    const QByteArray caminho = banco().caminho.toUtf8();
    // Each parameter after the version byte is a tag, a length and that many bytes: 6 for the user
    // name, 4 for the character set. Changing a text means changing its length too.
    const char dpb[] = {isc_dpb_version1,
                        isc_dpb_user_name,
                        6,
                        'S',
                        'Y',
                        'S',
                        'D',
                        'B',
                        'A',
                        isc_dpb_lc_ctype,
                        4,
                        'U',
                        'T',
                        'F',
                        '8'};
    // The handle must be zero on entry. If the attach fails, verifica throws from the constructor,
    // so the destructor does not run and nothing is detached.
    isc_attach_database(status_, short(caminho.size()), caminho.constData(), &db_, short(sizeof dpb), dpb);
    verifica(status_, "attach");
  }
  ~Piso() { isc_detach_database(status_, &db_); }
  double Carga() {
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    // The clock covers the transaction start and the prepare as well as the executions, as on the
    // Qt side.
    const auto inicio = Relogio::now();
    isc_start_transaction(status_, &tr, 1, &db_, 0, nullptr);
    verifica(status_, "start");
    isc_dsql_allocate_statement(status_, &db_, &stmt);
    isc_dsql_prepare(status_, &tr, &stmt, 0, kInsert, SQL_DIALECT_V6, nullptr);
    verifica(status_, "prepare");
    // An XSQLDA ends in an array of variables, so its size depends on their number and it is laid
    // over a raw buffer.
    std::vector<char> buffer(XSQLDA_LENGTH(3));
    auto* in = reinterpret_cast<XSQLDA*>(buffer.data());
    in->version = SQLDA_VERSION1;
    in->sqln = 3;
    isc_dsql_describe_bind(status_, &stmt, SQL_DIALECT_V6, in);
    verifica(status_, "describe");
    ISC_LONG id = 0;
    ISC_INT64 preco = 0;
    // The layout SQL_VARYING expects: a short with the length in bytes, then the text. 60
    // characters of up to 4 bytes in UTF-8 make 240.
    struct {
      short tamanho;
      char texto[240];
    } varchar{};
    short semNulo = 0;
    // Adding 1 to a type says that the variable has a null indicator. The three share semNulo,
    // which stays 0, meaning not null.
    in->sqlvar[0].sqltype = SQL_LONG + 1;
    in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    in->sqlvar[1].sqltype = SQL_VARYING + 1;
    in->sqlvar[1].sqllen = short(sizeof varchar.texto);
    in->sqlvar[1].sqldata = reinterpret_cast<char*>(&varchar);
    in->sqlvar[2].sqltype = SQL_INT64 + 1;
    // The integer counts ten-thousandths, matching NUMERIC(15,4).
    in->sqlvar[2].sqlscale = -4;
    in->sqlvar[2].sqldata = reinterpret_cast<char*>(&preco);
    for (int v = 0; v < 3; ++v) in->sqlvar[v].sqlind = &semNulo;
    // The descriptor holds pointers to id, varchar and preco, so writing new values into them is
    // all the rebinding needed.
    for (int i = 0; i < kExecucoes; ++i) {
      id = i;
      const std::string n = nome(i);
      varchar.tamanho = short(n.size());
      std::memcpy(varchar.texto, n.data(), n.size());
      // For i = 3 this is 37,500, which at scale -4 is 3.75.
      preco = ISC_INT64(i) * 12500;  // i * 1.25
      isc_dsql_execute(status_, &tr, &stmt, SQL_DIALECT_V6, in);
      verifica(status_, "execute");
    }
    // Read before the statement is dropped and the transaction rolled back, which leaves both out
    // of the time.
    const double t = ms(Relogio::now() - inicio);
    isc_dsql_free_statement(status_, &stmt, DSQL_drop);
    isc_rollback_transaction(status_, &tr);
    verifica(status_, "rollback");
    return t;
  }

 private:
  ISC_STATUS_ARRAY status_{};
  isc_db_handle db_ = 0;
};

// TCommand on the data layer's connection: prepared at the first execution, rebound at every later one.
class Comando {
 public:
  Comando() {
    con_.Params = QStringList{"Database=" + banco().caminho, "User_Name=SYSDBA", "Server=", "DriverID=FB"};
    con_.ForceEmbedded = true;
    con_.Open();
  }
  double Carga() {
    // Creating the command and parsing its text are timed too, as the counterpart of the prepare
    // on the other sides.
    const auto inicio = Relogio::now();
    TCommand c(nullptr, &con_);
    c.SetCommandText(kInsertNomeado);
    // Looked up by name once, so the row loop pays only for setting values.
    TParam& id = c.ParamByName("ID");
    TParam& n = c.ParamByName("NOME");
    TParam& preco = c.ParamByName("PRECO");
    for (int i = 0; i < kExecucoes; ++i) {
      id.SetAsInteger(i);
      n.SetAsString(QString::fromStdString(nome(i)));
      // Passes the same scaled integer as the floor, with no floating point in between.
      preco.SetAsCurrency(Currency::fromRaw(qint64(i) * 12500));
      c.Execute();
    }
    const double t = ms(Relogio::now() - inicio);
    // Undoes the rows, so the next load does not find a table that has grown.
    con_.Rollback();
    return t;
  }

 private:
  TDBConnection con_;
};

// Qt's own Firebird driver, one prepared statement.
class QtIbase {
 public:
  QtIbase() {
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "bench_qibase");
    db.setDatabaseName(banco().caminho);
    db.setUserName("SYSDBA");
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
  }
  ~QtIbase() {
    // The temporary QSqlDatabase dies at the end of this statement. removeDatabase needs that,
    // since no copy of the connection may still be in use. The false avoids opening it again.
    QSqlDatabase::database("bench_qibase", false).close();
    QSqlDatabase::removeDatabase("bench_qibase");
  }
  double Carga() {
    QSqlDatabase db = QSqlDatabase::database("bench_qibase", false);
    const auto inicio = Relogio::now();
    db.transaction();
    {
      // The inner block destroys the query before the rollback, so no statement is still active
      // when the transaction ends.
      QSqlQuery q(db);
      q.prepare(kInsert);
      for (int i = 0; i < kExecucoes; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QString::fromStdString(nome(i)));
        // Multiples of 1.25 in this range are exact in a double, so the stored prices equal those
        // of the other sides.
        q.bindValue(2, double(i) * 1.25);
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
      }
    }
    const double t = ms(Relogio::now() - inicio);
    db.rollback();
    return t;
  }
};

// Takes the vector by value because it sorts it. An even count averages the two middle values: 4,
// 1, 3, 2 gives 2.5. An empty vector gives 0.
double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Carries the results from the benchmark to main, which prints them after the run. They stay 0 if
// the benchmark did not run.
struct Medianas {
  double piso = 0, comando = 0, qt = 0;
} medianas;

void BM_InsertsAlternados(benchmark::State& st) {
  Piso piso;
  Comando comando;
  QtIbase qt;
  std::vector<double> tPiso, tComando, tQt;
  for (auto _ : st) {
    // Running the three sides within each iteration spreads any slowdown of the machine over all
    // of them, which keeps the ratio meaningful.
    tPiso.push_back(piso.Carga());
    tComando.push_back(comando.Carga());
    tQt.push_back(qt.Carga());
  }
  medianas = {mediana(tPiso), mediana(tComando), mediana(tQt)};
  st.counters["fbclient_ms"] = medianas.piso;
  st.counters["TCommand_ms"] = medianas.comando;
  st.counters["QIBASE_ms"] = medianas.qt;
  st.counters["razao"] = medianas.piso > 0 ? medianas.comando / medianas.piso : 0;
}
// With 15 samples per side the median is the eighth smallest, so a few slow loads do not move it
// much.
BENCHMARK(BM_InsertsAlternados)->Unit(benchmark::kMillisecond)->Iterations(15);
}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before it loads SQL driver plugins, so it comes before the
  // benchmarks open a connection.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // A filter on the command line can leave the benchmark out. The test then skips the summary and
  // its divisions by zero.
  if (medianas.piso > 0) {
    std::printf(
        "medianas de %d INSERTs numa transação: fbclient %.1f ms, TCommand %.1f ms, QIBASE do Qt %.1f ms\n",
        kExecucoes, medianas.piso, medianas.comando, medianas.qt);
    std::printf("TCommand / fbclient: %.2fx (meta: no máximo 1.5x); QIBASE do Qt / fbclient: %.2fx\n",
                medianas.comando / medianas.piso, medianas.qt / medianas.piso);
  }
  benchmark::Shutdown();
  return 0;
}
