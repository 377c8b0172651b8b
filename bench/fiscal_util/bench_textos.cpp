// Speed of the fast replace on a 1 MB note-like text and of the mask formatters, each beside
// the plain Qt call that does the same work on the same input (the floor of this run).
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QRegularExpression>
#include <vector>

#include "base/formato.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"

namespace {

// About 1 MB of item groups as they appear in a note.
const QString& textoGrande() {
  // The lambda runs on the first call only, so the benchmarks share one text. They fetch it before
  // their timed loop, which keeps its construction off the clock.
  static const QString texto = [] {
    const QString item = QStringLiteral(
        "<det nItem=\"1\"><prod><cProd>7891000100103</cProd><xProd>LEITE COND. & CIA 395G</xProd>"
        "<NCM>04029900</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>12.0000</qCom>"
        "<vUnCom>5.4900000000</vUnCom><vProd>65.88</vProd></prod></det>\n");
    QString t;
    // Reserves 1,048,576 UTF-16 units, twice what the loop below needs. The loop stops at the
    // first whole item that brings the text to at least 524,288 units (1 MiB), so the buffer never
    // grows.
    t.reserve(1 << 20);
    while (t.size() * 2 < (1 << 20)) t += item;  // 2 bytes per UTF-16 unit
    return t;
  }();
  return texto;
}

// Patterns are kept as Latin-1 literals and become QString before the timed loop, so the
// conversion is not measured.
struct Troca {
  const char* padrao;
  const char* substituto;
};
// Same length, growing and shrinking replacements.
const Troca kTrocas[] = {{"<prod>", "<PROD>"}, {"&", "&amp;"}, {"</prod></det>", "</x>"}};

// The first argument indexes kTrocas and the second, when not zero, adds sfIgnorarCaixa.
// BM_QStringReplace reads its arguments the same way, so two runs with equal arguments do the same
// replacement.
void BM_SubstituirTextoRapido(benchmark::State& state) {
  const QString& texto = textoGrande();
  const Troca& t = kTrocas[state.range(0)];
  const QString p = QString::fromLatin1(t.padrao), s = QString::fromLatin1(t.substituto);
  const int flags = sfTodas | (state.range(1) ? sfIgnorarCaixa : 0);
  for (auto _ : state) benchmark::DoNotOptimize(SubstituirTextoRapido(texto, p, s, flags));
  // A QString holds two bytes per unit, hence the factor 2.
  state.SetBytesProcessed(state.iterations() * texto.size() * 2);
}

void BM_QStringReplace(benchmark::State& state) {
  const QString& texto = textoGrande();
  const Troca& t = kTrocas[state.range(0)];
  const QString p = QString::fromLatin1(t.padrao), s = QString::fromLatin1(t.substituto);
  const Qt::CaseSensitivity cs = state.range(1) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (auto _ : state) {
    // The copy only shares the buffer, and replace() detaches it when it has to write. Starting
    // from the original each time matters: replacing "&" by "&amp;" in the same string would add
    // four characters per match on every iteration.
    QString copia = texto;
    benchmark::DoNotOptimize(copia.replace(p, s, cs));
  }
  state.SetBytesProcessed(state.iterations() * texto.size() * 2);
}

// Tag removal walks the text once; floor: a regular expression that drops the same tags.
void BM_ApagarMarcacoes(benchmark::State& state) {
  const QString& texto = textoGrande();
  for (auto _ : state) benchmark::DoNotOptimize(ApagarMarcacoes(texto));
  state.SetBytesProcessed(state.iterations() * texto.size() * 2);
}

void BM_QRegularExpressionRemove(benchmark::State& state) {
  const QString& texto = textoGrande();
  // Built outside the loop so that the pattern is not compiled again on every iteration. It
  // matches "<", any run without angle brackets, and ">".
  const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
  for (auto _ : state) {
    QString copia = texto;
    benchmark::DoNotOptimize(copia.remove(tag));
  }
  state.SetBytesProcessed(state.iterations() * texto.size() * 2);
}

// Fixed-width lines of a 1 MB byte string; floor: one copy of the same bytes.
void BM_DividirEmLinhas(benchmark::State& state) {
  // The text is plain ASCII, so Latin-1 gives one byte per character and the throughput below
  // needs no factor 2.
  const QByteArray bytes = textoGrande().toLatin1();
  for (auto _ : state) benchmark::DoNotOptimize(DividirEmLinhas(bytes, 48));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_QByteArrayCopia(benchmark::State& state) {
  const QByteArray bytes = textoGrande().toLatin1();
  for (auto _ : state) {
    QByteArray copia = bytes;
    // Without the detach the copy would only raise a reference count and no byte would move.
    copia.detach();
    benchmark::DoNotOptimize(copia.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

const std::vector<double>& valores() {
  static const std::vector<double> v = [] {
    std::vector<double> out;
    // Gives 1000 distinct values from -2000 up to at most about 12,285.57, with both signs. For
    // example, i = 1 gives 7919 / 7 - 2000 = -868.714..., whose endless decimals force the
    // formatters to round. The largest product, 999 * 7919, fits an int.
    for (int i = 0; i < 1000; ++i) out.push_back((i * 7919 % 100000) / 7.0 - 2000.0);
    return out;
  }();
  return v;
}

// One iteration formats the whole list, so the time shown is for 1000 values and the items rate is
// per value.
void BM_ValorComMascaraBR(benchmark::State& state) {
  for (auto _ : state)
    for (double v : valores()) benchmark::DoNotOptimize(ValorComMascaraBR(v, QStringLiteral(",0.00")));
  state.SetItemsProcessed(state.iterations() * qint64(valores().size()));
}

void BM_ValorComSeparador(benchmark::State& state) {
  for (auto _ : state)
    for (double v : valores())
      benchmark::DoNotOptimize(ValorComSeparador(v, u'.', QStringLiteral("##0.000")));
  state.SetItemsProcessed(state.iterations() * qint64(valores().size()));
}

// Floor: Qt's fixed-point conversion, with no mask to interpret.
void BM_QStringNumber(benchmark::State& state) {
  // Two decimals, as in the ",0.00" mask, but without thousands separators.
  for (auto _ : state)
    for (double v : valores()) benchmark::DoNotOptimize(QString::number(v, 'f', 2));
  state.SetItemsProcessed(state.iterations() * qint64(valores().size()));
}

void BM_DataHoraParaTexto(benchmark::State& state) {
  const TDateTime base = TDateTime::EncodeDateTime(2024, 1, 15, 10, 20, 30);
  // Adds 0 to 369.63 to the base value, so each of the 1000 calls formats a different moment.
  // Building the TDateTime is timed here and in the floor alike.
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i)
      benchmark::DoNotOptimize(DataHoraParaTexto(TDateTime(base.value() + i * 0.37)));
  state.SetItemsProcessed(state.iterations() * 1000);
}

// Floor: Qt's own date-time formatting with a format of the same shape.
void BM_QDateTimeToString(benchmark::State& state) {
  const TDateTime base = TDateTime::EncodeDateTime(2024, 1, 15, 10, 20, 30);
  const QString formato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
  // The conversion to QDateTime is part of the floor's time, since Qt cannot format the value
  // without it.
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i)
      benchmark::DoNotOptimize(TDateTime(base.value() + i * 0.37).toQDateTime().toString(formato));
  state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

// Six runs: three replacements, each with and without case. Keep this product equal to the one of
// BM_QStringReplace, or some runs lose their floor.
BENCHMARK(BM_SubstituirTextoRapido)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStringReplace)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApagarMarcacoes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QRegularExpressionRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DividirEmLinhas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QByteArrayCopia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValorComMascaraBR)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValorComSeparador)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QStringNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataHoraParaTexto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QDateTimeToString)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
