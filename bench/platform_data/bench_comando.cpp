// One INSERT executed 10,000 times in one transaction (a point-of-sale load executes one
// statement per row): through TCommand, which prepares once and rebinds, against the floor of
// Firebird's client library doing the same (isc_dsql_prepare once, isc_dsql_execute with new
// values each time) on the same embedded database, in the same run. The ratio is printed at
// the end; the aim is at most 1.5. Qt Sql alone with one prepared statement runs beside them:
// its Firebird driver closes a cursor the statement never opened on every execution and then
// turns the error into a message (reading the engine's message file), which is most of the gap.
#include <benchmark/benchmark.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/criabanco.h"
#include "platform/data/dbquery.h"

using namespace zun::data;

namespace {
constexpr int kExecucoes = 10000;
const char* kInsertNomeado = "INSERT INTO CARGA (ID, NOME, PRECO) VALUES (:ID, :NOME, :PRECO)";
const char* kInsert = "INSERT INTO CARGA (ID, NOME, PRECO) VALUES (?, ?, ?)";

struct Banco {
  QTemporaryDir dir;
  QString caminho;
  Banco() : caminho(dir.path() + "/carga.fdb") {
    CriaBancoFirebird(caminho, QStringLiteral("CREATE TABLE CARGA (ID INTEGER NOT NULL, NOME VARCHAR(60), "
                                              "PRECO NUMERIC(15,4));"));
  }
};

Banco& banco() {
  static Banco b;
  return b;
}

// The data layer's connection to the benchmark's database, on the embedded engine.
void abre(TDBConnection& con) {
  con.Params = QStringList{"Database=" + banco().caminho, "User_Name=SYSDBA", "Server=", "DriverID=FB"};
  con.ForceEmbedded = true;
  con.Open();
}

void verifica(const ISC_STATUS* status, const char* onde) {
  if (status[0] == 1 && status[1]) {
    char buf[512];
    const ISC_STATUS* p = status;
    std::string m = onde;
    while (fb_interpret(buf, sizeof buf, &p)) m += std::string(" ") + buf;
    throw std::runtime_error(m);
  }
}

std::string nome(int i) { return "Produto de carga número " + std::to_string(i); }

// Floor: the client library alone, one prepared statement, values rebound on every execution.
void BM_FloorFbclientPreparadoUmaVez(benchmark::State& st) {
  const QByteArray caminho = banco().caminho.toUtf8();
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
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_attach_database(status, short(caminho.size()), caminho.constData(), &db, short(sizeof dpb), dpb);
  verifica(status, "attach");
  for (auto _ : st) {
    isc_tr_handle tr = 0;
    isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
    verifica(status, "start");
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status, &db, &stmt);
    isc_dsql_prepare(status, &tr, &stmt, 0, kInsert, SQL_DIALECT_V6, nullptr);
    verifica(status, "prepare");
    std::vector<char> buffer(XSQLDA_LENGTH(3));
    auto* in = reinterpret_cast<XSQLDA*>(buffer.data());
    in->version = SQLDA_VERSION1;
    in->sqln = 3;
    isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, in);
    verifica(status, "describe");
    ISC_LONG id = 0;
    ISC_INT64 preco = 0;
    struct {
      short tamanho;
      char texto[240];
    } varchar{};
    short semNulo = 0;
    in->sqlvar[0].sqltype = SQL_LONG + 1;
    in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    in->sqlvar[1].sqltype = SQL_VARYING + 1;
    in->sqlvar[1].sqllen = short(sizeof varchar.texto);
    in->sqlvar[1].sqldata = reinterpret_cast<char*>(&varchar);
    in->sqlvar[2].sqltype = SQL_INT64 + 1;
    in->sqlvar[2].sqlscale = -4;
    in->sqlvar[2].sqldata = reinterpret_cast<char*>(&preco);
    for (int v = 0; v < 3; ++v) in->sqlvar[v].sqlind = &semNulo;
    for (int i = 0; i < kExecucoes; ++i) {
      id = i;
      const std::string n = nome(i);
      varchar.tamanho = short(n.size());
      std::memcpy(varchar.texto, n.data(), n.size());
      preco = ISC_INT64(i) * 12500;  // i * 1.25
      isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, in);
      verifica(status, "execute");
    }
    st.PauseTiming();
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_rollback_transaction(status, &tr);
    verifica(status, "rollback");
    st.ResumeTiming();
  }
  isc_detach_database(status, &db);
  st.SetItemsProcessed(st.iterations() * kExecucoes);
}
BENCHMARK(BM_FloorFbclientPreparadoUmaVez)->Unit(benchmark::kMillisecond);

// TCommand: the statement is prepared at the first execution and rebound at every later one.
void BM_TCommandPreparadoUmaVez(benchmark::State& st) {
  TDBConnection con;
  abre(con);
  for (auto _ : st) {
    TCommand c(nullptr, &con);
    c.SetCommandText(kInsertNomeado);
    TParam& id = c.ParamByName("ID");
    TParam& n = c.ParamByName("NOME");
    TParam& preco = c.ParamByName("PRECO");
    for (int i = 0; i < kExecucoes; ++i) {
      id.SetAsInteger(i);
      n.SetAsString(QString::fromStdString(nome(i)));
      preco.SetAsCurrency(Currency::fromRaw(qint64(i) * 12500));
      c.Execute();
    }
    st.PauseTiming();
    con.Rollback();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kExecucoes);
}
BENCHMARK(BM_TCommandPreparadoUmaVez)->Unit(benchmark::kMillisecond);

// One execution of the prepared Qt query with the values of row i.
void executaQt(QSqlQuery& q, int i) {
  q.bindValue(0, i);
  q.bindValue(1, QString::fromStdString(nome(i)));
  q.bindValue(2, double(i) * 1.25);
  if (!q.exec()) throw std::runtime_error("exec");
}

// For comparison: Qt Sql alone with one prepared statement (the driver TCommand stands on).
void BM_QtSqlPreparadoUmaVez(benchmark::State& st) {
  TDBConnection con;
  abre(con);
  for (auto _ : st) {
    con.StartTransaction();
    {
      QSqlQuery q(con.Database());
      q.prepare(kInsert);
      for (int i = 0; i < kExecucoes; ++i) executaQt(q, i);
    }
    st.PauseTiming();
    con.Rollback();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kExecucoes);
}
BENCHMARK(BM_QtSqlPreparadoUmaVez)->Unit(benchmark::kMillisecond);

// For comparison: Qt Sql preparing the statement again on every execution.
void BM_QtSqlPreparadoACadaVez(benchmark::State& st) {
  TDBConnection con;
  abre(con);
  for (auto _ : st) {
    con.StartTransaction();
    for (int i = 0; i < kExecucoes; ++i) {
      QSqlQuery q(con.Database());
      q.prepare(kInsert);
      executaQt(q, i);
    }
    st.PauseTiming();
    con.Rollback();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kExecucoes);
}
BENCHMARK(BM_QtSqlPreparadoACadaVez)->Unit(benchmark::kMillisecond);

// Keeps the real time of each run by name, to print the ratio after the usual report.
class Relatorio : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> tempos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) tempos[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Relatorio relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  const double piso = relatorio.tempos["BM_FloorFbclientPreparadoUmaVez"];
  const double comando = relatorio.tempos["BM_TCommandPreparadoUmaVez"];
  const double qt = relatorio.tempos["BM_QtSqlPreparadoUmaVez"];
  if (piso > 0 && comando > 0)
    std::printf("TCommand / fbclient (%d INSERTs numa transação): %.2fx (meta: no máximo 1.5x)\n", kExecucoes,
                comando / piso);
  // What Qt's Firebird driver alone costs over the client library: the part of the ratio that
  // TCommand cannot remove while it executes through Qt Sql.
  if (piso > 0 && qt > 0) std::printf("Qt Sql, um comando preparado / fbclient: %.2fx\n", qt / piso);
  benchmark::Shutdown();
  return 0;
}
