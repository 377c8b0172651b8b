// Writing notes against the floor of libxml2 parsing the same text (a tree builder reading
// what the writer produces: both pass over every character once): a 500-item note with the
// product groups, and a note whose 510 items carry every ICMS variant and the other item
// taxes, with all the closing groups.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/nfe/notafixture_impostos.h"

namespace {

using Preparo = void (*)(TNFe&);

void nota500Itens(TNFe& nfe) {
  zuntest::preencherNotaFixture(nfe, 500);
  zuntest::acrescentarGruposDeProduto(nfe);
}

void notaTributada510Itens(TNFe& nfe) {
  zuntest::preencherNotaFixture(nfe, 0);
  for (int i = 0; i < 30; ++i) zuntest::acrescentarItensRegimeNormal(nfe);
  zuntest::acrescentarGruposDeFechamento(nfe);
}

void escrever(benchmark::State& state, Preparo preparar) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  preparar(nfe);
  TNFeW w(&nfe);
  qint64 bytes = 0;
  for (auto _ : state) {
    w.GerarXml();
    bytes += w.Gerador.ArquivoFormatoXML.size();
    benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.constData());
  }
  state.SetBytesProcessed(bytes);
}

// Floor: libxml2 builds the tree of the same document.
void pisoLibXml2(benchmark::State& state, Preparo preparar) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  preparar(nfe);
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

void BM_EscreverNota500Itens(benchmark::State& s) { escrever(s, nota500Itens); }
void BM_Piso_LibXml2LeMesmaNota(benchmark::State& s) { pisoLibXml2(s, nota500Itens); }
void BM_EscreverNotaTributada510Itens(benchmark::State& s) { escrever(s, notaTributada510Itens); }
void BM_Piso_LibXml2LeNotaTributada(benchmark::State& s) { pisoLibXml2(s, notaTributada510Itens); }
BENCHMARK(BM_EscreverNota500Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piso_LibXml2LeMesmaNota)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscreverNotaTributada510Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piso_LibXml2LeNotaTributada)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
