// QR-code text and endpoint lookups of the NF-e component, each beside its floor: the bare
// SHA-1 of the same input (OpenSSL) and a single read of an INI key.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <QCoreApplication>

#include "fiscal/dfe/ovnfe.h"

namespace {

// Measures QR-code URL building and a redirected endpoint lookup on one shared TOvNFe, each
// followed by its floor. Componente() configures that object on its first call, made from a
// running benchmark and so after main has created the QCoreApplication. Settings changed by one
// benchmark stay in place for those that run later.
const QString kChave = QStringLiteral("35261212345678000195650010000001231234567890");

TOvNFe& Componente() {
  static TOvNFe nfe;
  static bool pronto = false;
  if (!pronto) {
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().VersaoQRCode = veqr200;
    c.Geral().SetIdCSC(QStringLiteral("1"));
    c.Geral().SetCSC(QStringLiteral("ABCDEF123456"));
    c.Arquivos().SetPathSchemas(QStringLiteral(ZUN_FIXTURES_DIR "/schemas/PL_009_V4"));
    pronto = true;
  }
  return nfe;
}

void BM_QRCodeV2(benchmark::State& st) {
  TOvNFe& nfe = Componente();
  const TDateTime emissao = TDateTime::EncodeDateTime(2026, 12, 7, 10, 20, 30);
  for (auto _ : st)
    benchmark::DoNotOptimize(nfe.GetURLQRCode(35, taHomologacao, kChave, {}, emissao, Currency(10),
                                              Currency(0), QStringLiteral("Zm9v"), 4.0));
}
BENCHMARK(BM_QRCodeV2);

void BM_PisoSHA1(benchmark::State& st) {
  // The key's 44 digits plus an 18-character tail give 62 bytes, which SHA-1 padding extends to
  // two 64-byte blocks. The tail ends with the IdCSC and CSC set in Componente(), so a change
  // there must be repeated here.
  const QByteArray entrada = (kChave + QStringLiteral("|2|2|1ABCDEF123456")).toUtf8();
  unsigned char saida[SHA_DIGEST_LENGTH];
  for (auto _ : st) {
    SHA1(reinterpret_cast<const unsigned char*>(entrada.constData()), static_cast<size_t>(entrada.size()),
         saida);
    benchmark::DoNotOptimize(saida);
  }
}
BENCHMARK(BM_PisoSHA1);

// A state served through "Usar" (PB to SVRS), with the schema version check.
void BM_EnderecoRedirecionado(benchmark::State& st) {
  TOvNFe& nfe = Componente();
  for (auto _ : st) {
    // Declared inside the loop so that each lookup starts from 4.0 and an empty URL, whatever the
    // previous call left in them.
    double v = 4.0;
    QString url;
    nfe.LerServicoDeParams(QStringLiteral("NFe"), QStringLiteral("PB"), taProducao,
                           QStringLiteral("NfeAutorizacao"), v, url);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_EnderecoRedirecionado);

void BM_PisoLeituraIni(benchmark::State& st) {
  TOvNFe& nfe = Componente();
  // Loaded before the loop, so the timing covers only the key read.
  nfe.CarregarParamsServicos(true);
  for (auto _ : st)
    benchmark::DoNotOptimize(
        nfe.ParamsServicos().ReadString(QStringLiteral("NFe_SVRS_P"), QStringLiteral("NFeAutorizacao_4.00")));
}
BENCHMARK(BM_PisoLeituraIni);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Takes the benchmark flags out of argc and argv before the run.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
