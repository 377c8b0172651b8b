// Writing a note whose 510 items carry every ICMS variant and the other item taxes, with all
// the closing groups, against the floor of libxml2 parsing the same text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/nfe/notafixture_impostos.h"

namespace {

void prepararNota(TNFe& nfe) {
  zuntest::preencherNotaFixture(nfe, 0);
  for (int i = 0; i < 30; ++i) zuntest::acrescentarItensRegimeNormal(nfe);
  zuntest::acrescentarGruposDeFechamento(nfe);
}

void BM_EscreverNotaTributada510Itens(benchmark::State& state) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  prepararNota(nfe);
  TNFeW w(&nfe);
  qint64 bytes = 0;
  for (auto _ : state) {
    w.GerarXml();
    bytes += w.Gerador.ArquivoFormatoXML.size();
    benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.constData());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EscreverNotaTributada510Itens)->Unit(benchmark::kMillisecond);

// Floor: libxml2 builds the tree of the same document.
void BM_Piso_LibXml2LeNotaTributada(benchmark::State& state) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  prepararNota(nfe);
  TNFeW w(&nfe);
  w.GerarXml();
  const QByteArray xml = w.Gerador.ArquivoFormatoXML.toUtf8();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}
BENCHMARK(BM_Piso_LibXml2LeNotaTributada)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
