// The main routine the benchmark programs share: the application object (a QApplication, for the
// programs that make widgets, runs on the offscreen platform unless the environment names one),
// the benchmarks named on the command line, then what the program closes while the application
// object still stands (its database, say).
#pragma once

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <functional>

namespace zunbench {

template <class TAplicacao>
int Executa(int argc, char** argv, const std::function<void()>& antesDeSair = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TAplicacao app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (antesDeSair) antesDeSair();
  return 0;
}

}  // namespace zunbench
