// Reading a distribution answer of 50 processed notes (each docZip decoded, inflated and read)
// beside the floor measured in the same run: Base64 decoding and zlib inflation of the same
// documents, with nothing read.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDirIterator>
#include <QFile>

#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/util/ovcompressao.h"

namespace {

// Builds one distribution answer of 50 compressed notes and times two ways of going through it:
// bare Base64 decoding with zlib inflation, and the full read by TRetDistDFeInt. The lote()
// function assembles the batch once and keeps it, holding the same Base64 texts both as a list for
// the floor and inside the answer's docZip elements. Both benchmarks fetch it before their loops,
// so file reading and compression stay untimed.
struct Lote {
  QString resposta;
  QList<QByteArray> base64;
};

const Lote& lote() {
  static const Lote l = [] {
    QList<QByteArray> notas;
    QDirIterator it(QStringLiteral(ZUN_FIXTURES_DIR "/nfe-samples"), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray b = f.readAll();
        // Drops whatever precedes the root element, such as an XML declaration; files without
        // nfeProc are left out.
        if (b.contains("<nfeProc")) notas << b.mid(b.indexOf("<nfeProc"));
      }
    }
    // Keeps the list non-empty, since the loop below takes a remainder by its size.
    if (notas.isEmpty()) notas << "<nfeProc><NFe><infNFe Id=\"NFe1\"></infNFe></NFe></nfeProc>";
    Lote r;
    QString docs;
    for (int i = 0; i < 50; ++i) {
      // Notes repeat in turn when there are fewer than 50: with 3, index 4 takes note 1.
      const QByteArray b64 = ComprimirTextoGZip(notas.at(i % notas.size())).toBase64();
      r.base64 << b64;
      // NSU is padded to 15 digits, from 000000000000001 up to 000000000000050, the value given as
      // ultNSU and maxNSU below.
      docs += QStringLiteral("<docZip NSU=\"%1\" schema=\"procNFe_v4.00.xsd\">")
                  .arg(i + 1, 15, 10, QLatin1Char('0')) +
              QString::fromLatin1(b64) + QStringLiteral("</docZip>");
    }
    r.resposta = QStringLiteral(
                     "<retDistDFeInt versao=\"1.01\"><tpAmb>2</tpAmb><cStat>138</cStat><xMotivo>ok</xMotivo>"
                     "<ultNSU>000000000000050</ultNSU><maxNSU>000000000000050</maxNSU><loteDistDFeInt>") +
                 docs + QStringLiteral("</loteDistDFeInt></retDistDFeInt>");
    return r;
  }();
  return l;
}

void BM_Base64InflateFloor(benchmark::State& st) {
  const Lote& l = lote();
  // 4 MiB, reused for every document. Each must inflate to no more than this, because inflate is
  // called once with no refill.
  QByteArray saida(4 << 20, Qt::Uninitialized);
  for (auto _ : st) {
    for (const QByteArray& b : l.base64) {
      const QByteArray z = QByteArray::fromBase64(b);
      z_stream s{};
      // 15 selects the largest window and adding 32 makes zlib detect a gzip or zlib header by
      // itself.
      inflateInit2(&s, 15 + 32);
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
      s.avail_in = uInt(z.size());
      s.next_out = reinterpret_cast<Bytef*>(saida.data());
      s.avail_out = uInt(saida.size());
      inflate(&s, Z_FINISH);
      benchmark::DoNotOptimize(s.total_out);
      inflateEnd(&s);
    }
  }
}

void BM_LerRetDistDFeInt(benchmark::State& st) {
  const Lote& l = lote();
  for (auto _ : st) {
    TRetDistDFeInt r;
    r.Leitor.Arquivo = l.resposta;
    benchmark::DoNotOptimize(r.LerXml());
  }
}

}  // namespace

BENCHMARK(BM_Base64InflateFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerRetDistDFeInt)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
