// The start-up to the main window on an up-to-date database (the data module's creation routine,
// then the NF-e workbench shown), beside its floor measured in the same iterations: a bare main
// window shown and one connect to the same database. The two alternate, so a busy machine slows
// both alike; the ratio is the counter "razao".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <chrono>

#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ui/interfacedfe.h"
#include "platform/data/dbconnection.h"
#include "platform/registroestacao.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

namespace {

void BM_PartidaAteAJanelaPrincipal(benchmark::State& st) {
  QTemporaryDir pasta;
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta.path() + QStringLiteral("/registro.ini"));
  RegistrarInterfaceDFe();
  RegistrarFormulariosCore();
  RegistrarFormulariosWorkbench();
  QStringList parametros;
  bool embutido = false;
  {
    // The first start creates the database and brings it up to date.
    TRQDados primeira(nullptr, pasta.path());
    parametros = primeira.ZConnection1->Params;
    embutido = primeira.ZConnection1->Embedded();
  }
  using Relogio = std::chrono::steady_clock;
  double nossos = 0, doPiso = 0, soDados = 0;
  for (auto _ : st) {
    const auto t0 = Relogio::now();
    {
      auto* dados = new TRQDados(nullptr, pasta.path());
      soDados += std::chrono::duration<double>(Relogio::now() - t0).count();
      auto* principal = new TfrmRQ_Entr_Nota_Fiscal(nullptr);
      principal->show();
      QApplication::processEvents();
      nossos += std::chrono::duration<double>(Relogio::now() - t0).count();
      delete principal;
      delete dados;
    }
    const auto t1 = Relogio::now();
    {
      zun::data::TDBConnection conexao;
      conexao.Params = parametros;
      conexao.ForceEmbedded = embutido;
      conexao.Open();
      QMainWindow janela;
      janela.show();
      QApplication::processEvents();
      doPiso += std::chrono::duration<double>(Relogio::now() - t1).count();
    }
  }
  const double n = double(st.iterations());
  st.counters["ms"] = nossos * 1000 / n;
  st.counters["piso_ms"] = doPiso * 1000 / n;
  // Of ours: the data module's creation routine alone (the rest is the workbench's window).
  st.counters["dados_ms"] = soDados * 1000 / n;
  st.counters["razao"] = doPiso > 0 ? nossos / doPiso : 0;
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
}
BENCHMARK(BM_PartidaAteAJanelaPrincipal)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
