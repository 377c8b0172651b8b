// Reading a 500-item processed note (nfeProc) into the model, against the floor of libxml2
// building the tree of the same text; reading notes of 1,000 and 4,000 payment groups, whose
// time per group ("s_por_grupo") must not grow with the count; and notes of 1,000, 4,000 and
// 16,000 items, whose time per item ("s_por_item") must not grow either, the largest beside
// libxml2 building its tree.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <map>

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

// A floor: libxml2 builds the tree of the document in every iteration.
void pisoLibXml2(benchmark::State& state, const QByteArray& xml) {
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}

// Floor: libxml2 builds the tree of the same document.
void BM_Piso_LibXml2LeMesmaNotaProcessada(benchmark::State& state) {
  pisoLibXml2(state, notaProcessada500Itens().toUtf8());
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

// Reads the note of n repeated groups in every iteration; contar tells how many the model got.
// The counter (seconds per group) must not grow with n.
void lerGruposRepetidos(benchmark::State& state, const QByteArray& xml, int n, int (*contar)(const TNFe&),
                        const char* contador) {
  for (auto _ : state) {
    TNFe nfe;
    TNFeR r(&nfe);
    r.LerXmlDeBytes(xml);
    if (contar(nfe) != n) state.SkipWithError("a nota lida não tem todos os grupos");
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
  state.counters[contador] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}

void BM_LerNotaComPagamentos(benchmark::State& state) {
  const int n = int(state.range(0));
  lerGruposRepetidos(
      state, notaComPagamentos(n), n, [](const TNFe& nfe) { return nfe.pag.Count(); }, "s_por_grupo");
}
BENCHMARK(BM_LerNotaComPagamentos)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A note of n items, each with the product's sub-groups of the fixture (more sub-groups than a
// reader could keep cursors for in a fixed table), as the writer writes it.
QByteArray notaComItens(int n) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, n);
  zuntest::acrescentarGruposDeProduto(nfe);
  TNFeW w(&nfe);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML.toUtf8();
}

const QByteArray& notaDeItens(int n) {
  static std::map<int, QByteArray> notas;
  QByteArray& xml = notas[n];
  if (xml.isEmpty()) xml = notaComItens(n);
  return xml;
}

// Reading a note of 1,000, 4,000 and 16,000 items: the time per item ("s_por_item") does not
// grow with the count.
void BM_LerNotaComItens(benchmark::State& state) {
  const int n = int(state.range(0));
  lerGruposRepetidos(
      state, notaDeItens(n), n, [](const TNFe& nfe) { return nfe.Det.Count(); }, "s_por_item");
}
BENCHMARK(BM_LerNotaComItens)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Floor: libxml2 builds the tree of the 16,000-item note.
void BM_Piso_LibXml2LeNota16000Itens(benchmark::State& state) { pisoLibXml2(state, notaDeItens(16000)); }
BENCHMARK(BM_Piso_LibXml2LeNota16000Itens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
