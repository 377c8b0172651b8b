// The schema upgrade on an up-to-date database, against one round trip to the same database.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QUuid>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"

namespace {

TRQDados& dados() {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  static TRQDados* dm = [] {
    const QString pasta = QDir::tempPath() + QStringLiteral("/bench-estrutura-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(pasta);
    zun::platform::TRegistroEstacao::DefinirArquivo(pasta + QStringLiteral("/registro.ini"));
    return new TRQDados(nullptr, pasta);  // the first start brings the new database up to date
  }();
  return *dm;
}

void BM_AtualizacaoEmBancoAtualizado(benchmark::State& st) {
  TRQDados& dm = dados();
  for (auto _ : st) dm.ExecutaAtualizacaoEstrutura();
}
BENCHMARK(BM_AtualizacaoEmBancoAtualizado)->Unit(benchmark::kMillisecond);

// Floor: one query sent to the same database.
void BM_UmaConsulta(benchmark::State& st) {
  TRQDados& dm = dados();
  for (auto _ : st) {
    TLXQuery q(&dm, dm.ZConnection1);
    q.SetSQL(QStringLiteral("select 1 from rdb$database"));
    q.Open();
    benchmark::DoNotOptimize(q.Fields(0).AsInteger());
    q.Close();
  }
}
BENCHMARK(BM_UmaConsulta)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
