// Filling the sixteen DANFE note datasets of a 200-item note, against the floor of libxml2
// building the tree of the same note's XML.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

TNFe nota200Itens() {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 200);
  zuntest::acrescentarGruposDeProduto(nfe);
  nfe.procNFe.nProt = QStringLiteral("135240000123456");
  nfe.procNFe.cStat = 100;
  nfe.procNFe.dhRecbto = zuntest::momentoFixture();
  TNFeW w(&nfe);
  w.GerarXml();  // computes the key into infNFe.ID
  return nfe;
}

void BM_CarregaDadosNFe200Itens(benchmark::State& state) {
  TNFe nfe = nota200Itens();
  TOvNFeDANFEClass danfe;
  danfe.ExibeTotalTributosItem = true;
  TOvNFeFRDados dados(&danfe);
  dados.SetNFe(&nfe);
  for (auto _ : state) {
    dados.CarregaDadosNFe();
    if (dados.cdsDadosProdutos().RecordCount() != 200) state.SkipWithError("os itens não são 200");
    benchmark::DoNotOptimize(dados.cdsDadosProdutos().RecordCount());
  }
  state.SetItemsProcessed(qint64(state.iterations()) * 200);
}
BENCHMARK(BM_CarregaDadosNFe200Itens)->Unit(benchmark::kMillisecond);

// Floor: libxml2 builds the tree of the same note.
void BM_Piso_LibXml2LeMesmaNota(benchmark::State& state) {
  TNFe nfe = nota200Itens();
  TNFeW w(&nfe);
  w.GerarXml();
  const QByteArray xml = w.Gerador.ArquivoFormatoXML.toUtf8();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetItemsProcessed(qint64(state.iterations()) * 200);
}
BENCHMARK(BM_Piso_LibXml2LeMesmaNota)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
