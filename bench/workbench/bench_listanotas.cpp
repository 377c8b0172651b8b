// Listing 100,000 documents in the workbench's list (Filtra_Notas: the header columns with the
// person's and carrier's names and the pricing flag, every row read into the header dataset)
// against the floor of the same query, with the same bound values, run bare through Qt Sql on
// the same connection, reading every column of every row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/support/bancobench.h"
#include "bench/support/principal.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "workbench/filtronotas.h"
#include "workbench/notaslancadas.h"

namespace {
constexpr int kDocumentos = 100000;

struct Ambiente : zunbench::TBancoBench {
  Ambiente() : TBancoBench(true) {
    for (int i = 1; i <= 200; ++i) {
      dados->scripts_atualizacao_dados(
          QStringLiteral("insert into clientes (cod_cli, nome_razaosocial) values (%1, 'CLIENTE %1')")
              .arg(i)
              .toUtf8());
      dados->scripts_atualizacao_dados(
          QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial) values (%1, 'FORNECEDOR %1')")
              .arg(i)
              .toUtf8());
    }
    // The rows in one block; the data layer would read its ":i" as parameters.
    QSqlQuery bloco(dados->ZConnection1->Database());
    bloco.exec(
        QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= %1) do begin "
            "insert into venda (codvenda, codloja, codpdv, tiporegistro, saidaentrada, tipocliforn, "
            "cod_cli, nota_numero, nota_emissao_data, nota_emissao_hora, entradasaida, valortotalnota, "
            "statusnfe, descricaostatusnfe) values (:i, 0, -1, mod(:i, 4) * 2, mod(:i, 2), mod(:i, 2), "
            "mod(:i, 200) + 1, :i, dateadd(mod(:i, 365) day to date '2025-01-01'), '10:30', "
            "dateadd(mod(:i, 365) day to date '2025-01-01'), :i * 1.5, '100', 'Autorizado o uso da NF-e'); "
            "i = i + 1; end end")
            .arg(kDocumentos));
    if (dados->ZConnection1->InTransaction()) dados->ZConnection1->Commit();
  }
  TFiltroNotas filtro() const {
    TFiltroNotas f;
    f.ignorarDatas = true;
    return f;
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

// Floor: the same query with the same bound values through Qt Sql, every column of every row.
void BM_FloorConsultaPura(benchmark::State& st) {
  Ambiente& a = ambiente();
  const TConsultaNotas c = MontaConsultaNotas(a.filtro(), a.dados->Campos_Notas);
  const zun::data::TSqlParametrizado p = zun::data::LeParametros(c.sql);
  for (auto _ : st) {
    QSqlQuery q(a.dados->ZConnection1->Database());
    q.setForwardOnly(true);
    q.prepare(p.sql);
    for (int i = 0; i < p.ordem.size(); ++i) q.bindValue(i, c.parametros.value(p.ordem.at(i)));
    q.exec();
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
      for (int i = 0; i < colunas; ++i) benchmark::DoNotOptimize(q.value(i));
      ++linhas;
    }
    if (linhas != kDocumentos) st.SkipWithError("a consulta não trouxe todas as linhas");
  }
  st.SetItemsProcessed(st.iterations() * kDocumentos);
}
BENCHMARK(BM_FloorConsultaPura)->Unit(benchmark::kMillisecond);

// The workbench's list: Filtra_Notas and every row read into the header dataset.
void BM_ListaNotas(benchmark::State& st) {
  Ambiente& a = ambiente();
  TNotasLancadas notas(*a.dados);
  for (auto _ : st) {
    notas.Filtra_Notas(a.filtro());
    while (notas.TBNotas_Lancadas->FetchMore(4096) > 0) {
    }
    if (notas.TBNotas_Lancadas->FetchedRows() != kDocumentos)
      st.SkipWithError("a lista não trouxe todas as linhas");
  }
  st.SetItemsProcessed(st.iterations() * kDocumentos);
}
BENCHMARK(BM_ListaNotas)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return zunbench::Executa<QApplication>(argc, argv, [] { ambiente().Fecha(); });
}
