// Reading a 500-item processed note (nfeProc) into the model, against the floor of libxml2
// building the tree of the same text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

// The 500-item note of the fixture, with its protocol, as the writer writes it.
QString notaProcessada500Itens() {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 500);
  zuntest::acrescentarGruposDeProduto(nfe);
  nfe.procNFe.tpAmb = taProducao;
  nfe.procNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
  nfe.procNFe.dhRecbto = zuntest::momentoFixture();
  nfe.procNFe.nProt = QStringLiteral("135240000123456");
  nfe.procNFe.digVal = QStringLiteral("ZGlnZXN0");
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  TNFeW w(&nfe);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

void BM_LerNotaProcessada500Itens(benchmark::State& state) {
  const QByteArray xml = notaProcessada500Itens().toUtf8();
  for (auto _ : state) {
    TNFe nfe;
    TNFeR r(&nfe);
    r.LerXmlDeBytes(xml);
    if (nfe.Det.Count() != 500) state.SkipWithError("a nota lida não tem 500 itens");
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
  state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}
BENCHMARK(BM_LerNotaProcessada500Itens)->Unit(benchmark::kMillisecond);

// Floor: libxml2 builds the tree of the same document.
void BM_Piso_LibXml2LeMesmaNotaProcessada(benchmark::State& state) {
  const QByteArray xml = notaProcessada500Itens().toUtf8();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}
BENCHMARK(BM_Piso_LibXml2LeMesmaNotaProcessada)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
