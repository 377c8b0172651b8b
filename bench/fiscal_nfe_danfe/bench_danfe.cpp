// A 200-item DANFE written to PDF, by stage (datasets, page layout, PDF), against the floor of
// Qt's PDF writer putting the same texts at the same places on the same pages (what any
// renderer on this writer pays at least).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

constexpr int kItens = 200;

struct Nota {
  TNFe nfe;
  Nota() {
    zuntest::preencherNotaFixture(nfe, kItens);
    TNFeW w(&nfe);
    w.GerarXml();
  }
};

// The DANFE component writing its PDFs into a folder of its own.
struct DanfeEmPdf {
  QTemporaryDir pasta;
  TOvNFeDANFEFR danfe;
  DanfeEmPdf() {
    danfe.SetFastFile(QStringLiteral("DANFE"));
    danfe.SetPathPDF(pasta.path());
  }
};

void BM_DanfeDados200Itens(benchmark::State& state) {
  Nota n;
  TOvNFeDANFEFR danfe;
  danfe.Dados().SetNFe(&n.nfe);
  for (auto _ : state) danfe.Dados().CarregaDadosNFe();
}

void BM_DanfePaginas200Itens(benchmark::State& state) {
  Nota n;
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  for (auto _ : state) benchmark::DoNotOptimize(danfe.Dados().PrepareReport(&n.nfe));
  state.counters["folhas"] = danfe.Dados().frxReport().Paginas.Count();
}

void BM_DanfePDF200Itens(benchmark::State& state) {
  Nota n;
  DanfeEmPdf pdf;
  for (auto _ : state) pdf.danfe.ImprimirDANFEPDF(&n.nfe);
  state.counters["bytes"] = double(QFileInfo(pdf.danfe.ArquivoPDF()).size());
}

// Floor: the same texts, fonts and places written straight through QPdfWriter.
void DesenhaPiso(const TOvRelatorioPreparado& preparado, const QString& arquivo) {
  QPdfWriter pdf(arquivo);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&pdf);
  const double f = pdf.resolution() / 25.4;
  for (int i = 0; i < preparado.Count(); ++i) {
    if (i > 0) pdf.newPage();
    for (const TOvItemPagina& item : preparado.Paginas[i].Itens) {
      if (item.tipo != TOvItemPagina::Texto) continue;
      QFont fonte(QStringLiteral("DejaVu Sans"));
      fonte.setPointSizeF(item.Fonte.Pontos);
      fonte.setBold(item.Fonte.Negrito);
      p.setFont(fonte);
      p.drawText(QPointF((item.Area.left() + 5) * f, (item.Area.bottom() + 5) * f), item.Conteudo);
    }
  }
}

void BM_Piso_QPdfWriterMesmosTextos(benchmark::State& state) {
  Nota n;
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  danfe.Dados().PrepareReport(&n.nfe);
  QTemporaryDir pasta;
  const QString arquivo = pasta.path() + QStringLiteral("/piso.pdf");
  for (auto _ : state) DesenhaPiso(danfe.Dados().frxReport().Paginas, arquivo);
}

// Ours and the floor alternating in every iteration, so that a busy machine slows both alike:
// "ms" ours, "piso_ms" the floor, "razao" ours over the floor (medians).
void BM_DanfePDF200ItensContraPiso(benchmark::State& state) {
  Nota n;
  DanfeEmPdf pdf;
  TOvNFeDANFEFR pisoDanfe;
  pisoDanfe.SetFastFile(QStringLiteral("DANFE"));
  pisoDanfe.Dados().PrepareReport(&n.nfe);
  const QString arquivoPiso = pdf.pasta.path() + QStringLiteral("/piso.pdf");
  std::vector<double> nossos, pisos;
  using Relogio = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Relogio::now();
    pdf.danfe.ImprimirDANFEPDF(&n.nfe);
    const auto t1 = Relogio::now();
    DesenhaPiso(pisoDanfe.Dados().frxReport().Paginas, arquivoPiso);
    const auto t2 = Relogio::now();
    nossos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    pisos.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  auto mediana = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double ms = mediana(nossos), piso = mediana(pisos);
  state.counters["ms"] = ms;
  state.counters["piso_ms"] = piso;
  state.counters["razao"] = piso > 0 ? ms / piso : 0;
}

BENCHMARK(BM_DanfeDados200Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanfePaginas200Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanfePDF200Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piso_QPdfWriterMesmosTextos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanfePDF200ItensContraPiso)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
