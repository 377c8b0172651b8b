// Writing a 500-item note, against the floor of libxml2 parsing the same text (a tree
// builder reading what the writer produces: both pass over every character once).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

void prepararNota(TNFe& nfe) {
  zuntest::preencherNotaFixture(nfe, 500);
  zuntest::acrescentarGruposDeProduto(nfe);
}

void BM_EscreverNota500Itens(benchmark::State& state) {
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
BENCHMARK(BM_EscreverNota500Itens)->Unit(benchmark::kMillisecond);

// Floor: libxml2 builds the tree of the same 500-item document.
void BM_Piso_LibXml2LeMesmaNota(benchmark::State& state) {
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
BENCHMARK(BM_Piso_LibXml2LeMesmaNota)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
