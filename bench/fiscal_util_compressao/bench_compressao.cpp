// gzip helpers beside plain zlib on the same data (the floor): a batch of real notes of about 1 MB.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDirIterator>
#include <QFile>

#include "fiscal/util/ovcompressao.h"

namespace {

const QByteArray& lote() {
  // Read and assembled once, on the first call, so file access stays outside the timed loops.
  static const QByteArray dados = [] {
    QByteArray notas;
    QDirIterator it(QStringLiteral(ZUN_FIXTURES_DIR "/nfe-samples/nfe"), {QStringLiteral("*.xml")},
                    QDir::Files);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) notas += f.readAll();
    }
    // With no readable sample the loop below would append nothing and never end, so a minimal
    // element takes its place.
    if (notas.isEmpty()) notas = "<NFe/>";
    QByteArray b;
    while (b.size() < 1 << 20) b += notas;
    // Cuts to exactly 1,048,576 bytes, so the last note may end in the middle. That is harmless,
    // as the data is only compressed and never parsed.
    b.truncate(1 << 20);
    return b;
  }();
  return dados;
}

void BM_ZlibDeflateFloor(benchmark::State& st) {
  const QByteArray& d = lote();
  // compressBound is zlib's worst case, so the output fits whatever the data.
  QByteArray out(int(compressBound(uLong(d.size()))), Qt::Uninitialized);
  for (auto _ : st) {
    // compress2 takes the capacity in n and returns the compressed size in it, so n must be set
    // again before each call.
    uLongf n = uLongf(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(d.constData()),
              uLong(d.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(n);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * d.size());
}

void BM_ComprimirTextoGZip(benchmark::State& st) {
  const QByteArray& d = lote();
  for (auto _ : st) benchmark::DoNotOptimize(ComprimirTextoGZip(d));
  st.SetBytesProcessed(int64_t(st.iterations()) * d.size());
}

void BM_ZlibInflateFloor(benchmark::State& st) {
  const QByteArray& d = lote();
  uLongf n = compressBound(uLong(d.size()));
  QByteArray z(int(n), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(d.constData()),
            uLong(d.size()), Z_DEFAULT_COMPRESSION);
  // Drops the unused tail, so that z.size() is the real length of the compressed stream.
  z.truncate(int(n));
  QByteArray out(d.size(), Qt::Uninitialized);
  for (auto _ : st) {
    // The same in-and-out length: capacity before the call, bytes written after it.
    uLongf m = uLongf(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &m, reinterpret_cast<const Bytef*>(z.constData()),
               uLong(z.size()));
    benchmark::DoNotOptimize(m);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * d.size());
}

void BM_DescomprimirTexto(benchmark::State& st) {
  const QByteArray& d = lote();
  const QByteArray gz = ComprimirTextoGZip(d);
  for (auto _ : st) benchmark::DoNotOptimize(DescomprimirTexto(gz));
  // Counted on the uncompressed size, as in the floor, so the two rates compare directly.
  st.SetBytesProcessed(int64_t(st.iterations()) * d.size());
}

}  // namespace

BENCHMARK(BM_ZlibDeflateFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComprimirTextoGZip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescomprimirTexto)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
