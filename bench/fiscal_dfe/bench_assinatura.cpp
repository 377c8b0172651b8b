// Signs and validates 50 notes per iteration, beside the floor of the same machine in the same
// run: the RSA-2048 signing rate of `openssl speed rsa2048`. Each note costs one RSA signature,
// so the ratio notes/s ÷ RSA signatures/s tells how much the XML work adds on top of it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "fiscal/dfe/security/seguranca.h"

namespace {

// Times signing plus schema validation, signing alone and validation alone on one sample note, 50
// per iteration, through a TDFeSSL set to OpenSSL and libxml2. Each benchmark sets the libraries,
// the PFX path and the password before its first Assinar or Validar. Pfx() and PisoRsa2048() run
// the openssl program on first use and keep the result in function statics, so the benchmarks
// share one certificate and one reference rate.
const QString kFixtures = QStringLiteral(ZUN_FIXTURES_DIR);

QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Runs openssl with dir as the working directory, so args can name files such as k.pem without a
// path. It waits up to 120 seconds and hands back standard output only, when saida is given.
bool Openssl(const QStringList& args, const QString& dir, QByteArray* saida = nullptr) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(QStringLiteral("openssl"), args);
  p.waitForFinished(120000);
  if (saida) *saida = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A self-signed certificate with the store's subject, made once.
const QString& Pfx() {
  // Static, so b.pfx stays on disk until the process ends, when QTemporaryDir removes the folder.
  static QTemporaryDir dir;
  static const QString pfx = [] {
    const QString d = dir.path();
    // -nodes leaves k.pem unencrypted, so the export below reads it without asking for a
    // passphrase.
    Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "k.pem", "-out", "c.pem", "-days",
             "30", "-subj", "/CN=EMPRESA TESTE LTDA:12345678000195"},
            d);
    // Needs k.pem and c.pem from the command above; the export password must equal the one the
    // benchmarks give to SetSenha.
    Openssl(
        {"pkcs12", "-export", "-inkey", "k.pem", "-in", "c.pem", "-out", "b.pfx", "-passout", "pass:senha"},
        d);
    return d + "/b.pfx";
  }();
  return pfx;
}

// Signatures per second of `openssl speed rsa2048`, measured once per run.
double PisoRsa2048() {
  static const double piso = [] {
    QByteArray saida;
    Openssl({"speed", "-seconds", "2", "rsa2048"}, QDir::tempPath(), &saida);
    // "rsa 2048 bits 0.000684s 0.000020s   1462.0  49806.1"
    const auto m = QRegularExpression(QStringLiteral("rsa\\s+2048 bits\\s+\\S+s\\s+\\S+s\\s+([\\d.]+)"))
                       .match(QString::fromLatin1(saida));
    // The pattern skips the two times per operation and captures the signing rate: 1462.0 in the
    // sample line. Output that doesn't match gives 0.
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
  }();
  return piso;
}

void BM_AssinarEValidar50Notas(benchmark::State& state) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX(Pfx());
  ssl.SetSenha("senha");
  const QByteArray nota = Ler(kFixtures + "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml");
  const QString schema = kFixtures + "/schemas/PL_009_V4/nfe_v4.00.xsd";
  QString msg;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      const QByteArray assinada = ssl.Assinar(nota, QStringLiteral("NFe"), QStringLiteral("infNFe"));
      if (!ssl.Validar(assinada, schema, msg)) state.SkipWithError(msg.toUtf8().constData());
      benchmark::DoNotOptimize(assinada.size());
    }
  }
  // The library divides this total by the measured time: 10 iterations make 500 notes, which over
  // 2 seconds read as 250 per second.
  const double notas = static_cast<double>(state.iterations()) * 50;
  state.counters["notas_por_s"] = benchmark::Counter(notas, benchmark::Counter::kIsRate);
  // Already a rate, so a plain counter. The call sits after the timed loop, which keeps the
  // openssl run out of the measurement.
  state.counters["piso_rsa2048_assin_por_s"] = PisoRsa2048();
}
BENCHMARK(BM_AssinarEValidar50Notas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SomenteAssinar50Notas(benchmark::State& state) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX(Pfx());
  ssl.SetSenha("senha");
  const QByteArray nota = Ler(kFixtures + "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml");
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(ssl.Assinar(nota, "NFe", "infNFe").size());
  const double notas = static_cast<double>(state.iterations()) * 50;
  state.counters["notas_por_s"] = benchmark::Counter(notas, benchmark::Counter::kIsRate);
  state.counters["piso_rsa2048_assin_por_s"] = PisoRsa2048();
}
BENCHMARK(BM_SomenteAssinar50Notas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SomenteValidar50Notas(benchmark::State& state) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX(Pfx());
  ssl.SetSenha("senha");
  // Signed once before the loop, so the timing holds validation only.
  const QByteArray assinada =
      ssl.Assinar(Ler(kFixtures + "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml"), "NFe", "infNFe");
  const QString schema = kFixtures + "/schemas/PL_009_V4/nfe_v4.00.xsd";
  QString msg;
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(ssl.Validar(assinada, schema, msg));
  state.counters["notas_por_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 50, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SomenteValidar50Notas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
