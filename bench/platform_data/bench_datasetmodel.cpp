// Opening a grid over a 100,000-row table: the dataset and its table model against the floor
// of the same work done with Qt Sql alone (execute and read the first screenful), and reading
// every row against a plain forward-only loop. All on one embedded Firebird database.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/data/criabanco.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dbquery.h"

using namespace zun::data;

namespace {
constexpr int kLinhas = 100000;
const char* kSelect = "SELECT ID, NOME, PRECO, DATA FROM GRANDE ORDER BY ID";

struct Banco {
  QTemporaryDir dir;
  TDBConnection con;
  Banco() {
    const QString caminho = dir.path() + "/grade.fdb";
    CriaBancoFirebird(caminho,
                      QStringLiteral("CREATE TABLE GRANDE (ID INTEGER NOT NULL PRIMARY KEY, NOME "
                                     "VARCHAR(60), PRECO NUMERIC(15,4), DATA DATE);\n"
                                     "SET TERM ^ ;\n"
                                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                     "INSERT INTO GRANDE VALUES (:I, 'Produto número ' || :I, :I * 1.25, "
                                     "DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01')); "
                                     "I = I + 1; END END^\n"
                                     "SET TERM ; ^\n")
                          .arg(kLinhas));
    con.Params = QStringList{"Database=" + caminho, "User_Name=SYSDBA", "Server=", "DriverID=FB"};
    con.ForceEmbedded = true;
    con.Open();
  }
};

Banco& banco() {
  static Banco b;
  return b;
}

// Floor: Qt Sql alone executes the query and reads the rows a grid shows first.
void BM_FloorQtSqlPrimeiraTela(benchmark::State& st) {
  for (auto _ : st) {
    QSqlQuery q(banco().con.Database());
    q.setForwardOnly(true);
    q.exec(kSelect);
    for (int i = 0; i < 64 && q.next(); ++i) benchmark::DoNotOptimize(q.value(1));
  }
}
BENCHMARK(BM_FloorQtSqlPrimeiraTela)->Unit(benchmark::kMillisecond);

// The dataset opened and shown through its table model (rows fetched as the grid asks).
void BM_GradeAbre(benchmark::State& st) {
  for (auto _ : st) {
    TQuery q(nullptr, &banco().con);
    q.SetSQL(kSelect);
    q.Open();
    TDataSetModel m(&q);
    if (m.canFetchMore({})) m.fetchMore({});
    benchmark::DoNotOptimize(m.data(m.index(m.rowCount() - 1, 1)));
  }
}
BENCHMARK(BM_GradeAbre)->Unit(benchmark::kMillisecond);

// Floor: a forward-only loop over every row.
void BM_FloorQtSqlTodas(benchmark::State& st) {
  for (auto _ : st) {
    QSqlQuery q(banco().con.Database());
    q.setForwardOnly(true);
    q.exec(kSelect);
    int n = 0;
    while (q.next()) {
      benchmark::DoNotOptimize(q.value(1));
      ++n;
    }
    if (n != kLinhas) st.SkipWithError("linhas faltando");
  }
}
BENCHMARK(BM_FloorQtSqlTodas)->Unit(benchmark::kMillisecond);

// Every row read into the dataset (RecordCount), as a grid scrolled to its end does.
void BM_DatasetTodas(benchmark::State& st) {
  for (auto _ : st) {
    TQuery q(nullptr, &banco().con);
    q.SetSQL(kSelect);
    q.Open();
    if (q.RecordCount() != kLinhas) st.SkipWithError("linhas faltando");
  }
}
BENCHMARK(BM_DatasetTodas)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  banco();
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
