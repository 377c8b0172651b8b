// The start of dfe-cli for a command that draws nothing (validate, on a one-element document and
// schema), beside its floor in the same run: the start of xmlsec1 (--version). The two are
// started alternately, so a busy machine slows both alike; the ratio is the counter "razao".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

extern char** environ;

namespace {

// Wall time of one run of the program, its output thrown away; negative when it failed.
double Executar(const std::vector<QByteArray>& comando) {
  std::vector<char*> argv;
  for (const QByteArray& a : comando) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int estado = -1;
  if (posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0) waitpid(pid, &estado, 0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&acoes);
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0 ? s : -1;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PartidaDoValidate(benchmark::State& st) {
  QTemporaryDir dir;
  const QString xml = dir.filePath(QStringLiteral("doc.xml")), xsd = dir.filePath(QStringLiteral("doc.xsd"));
  {
    QFile f(xml);
    f.open(QIODevice::WriteOnly);
    f.write("<doc>abc</doc>");
    QFile s(xsd);
    s.open(QIODevice::WriteOnly);
    s.write(
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"doc\" "
        "type=\"xs:string\"/></xs:schema>");
  }
  const std::vector<QByteArray> nosso{ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli", "validate",
                                      QFile::encodeName(xml), QFile::encodeName(xsd)};
  const std::vector<QByteArray> piso{"xmlsec1", "--version"};
  std::vector<double> nossos, doPiso;
  for (auto _ : st) {
    const double a = Executar(nosso), b = Executar(piso);
    if (a < 0 || b < 0) st.SkipWithError("um dos programas falhou");
    nossos.push_back(a);
    doPiso.push_back(b);
  }
  st.counters["ms_mediana"] = Mediana(nossos) * 1000;
  st.counters["piso_xmlsec1_ms_mediana"] = Mediana(doPiso) * 1000;
  st.counters["razao"] = Mediana(doPiso) > 0 ? Mediana(nossos) / Mediana(doPiso) : 0;
}
BENCHMARK(BM_PartidaDoValidate)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
