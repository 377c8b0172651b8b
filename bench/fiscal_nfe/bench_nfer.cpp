// Reading a 500-item processed note (nfeProc) into the model, against the floor of libxml2
// building the tree of the same text; and reading notes of 1,000 and 4,000 payment groups,
// whose time per group ("s_por_grupo") must not grow with the count.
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

// A one-item note with n detPag groups.
QByteArray notaComPagamentos(int n) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.pag.Clear();
  for (int k = 0; k < n; ++k) {
    TpagCollectionItem& p = *nfe.pag.New();
    p.tPag = fpDinheiro;
    p.vPag = Currency(k + 1);
  }
  TNFeW w(&nfe);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML.toUtf8();
}

void BM_LerNotaComPagamentos(benchmark::State& state) {
  const int n = int(state.range(0));
  const QByteArray xml = notaComPagamentos(n);
  for (auto _ : state) {
    TNFe nfe;
    TNFeR r(&nfe);
    r.LerXmlDeBytes(xml);
    if (nfe.pag.Count() != n) state.SkipWithError("a nota lida não tem todos os pagamentos");
    benchmark::DoNotOptimize(nfe.pag.Count());
  }
  state.counters["s_por_grupo"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LerNotaComPagamentos)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
