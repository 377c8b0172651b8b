// Writing 500 items into one document through the item repository in one transaction scope,
// then reopening the document's item view and reading it (as the purchase import writes a note
// of that size), against the floor of 500 bare INSERTs of the same columns and values, one
// statement prepared once on the same connection, in one transaction. Both roll back at the
// end of every iteration, so every iteration starts from the same empty document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>

#include "bench/support/bancobench.h"
#include "bench/support/principal.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/prodvenda.h"
#include "documents/repositorioprodvenda.h"
#include "platform/data/transacao.h"

namespace {
constexpr int kItens = 500;

struct Ambiente : zunbench::TBancoBench {
  Ambiente() : TBancoBench(false) {
    dados->scripts_atualizacao_dados(
        "insert into venda (codvenda, nota_emissao_data) values (1, '2026-12-17')");
    dados->scripts_atualizacao_dados(
        "insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)");
    for (int p = 1; p <= 50; ++p)
      dados->scripts_atualizacao_dados(
          QStringLiteral(
              "insert into produtos (codproduto, codigo, nome, codigoncm) values (%1, '%1', 'PRODUTO %1', "
              "'22030000')")
              .arg(p)
              .toUtf8());
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

// The item i as the editor's recording fills it.
TProdVenda item(int i) {
  TProdVenda r;
  auto d = [&r](const char* c, const QVariant& v) { r.Definir(QLatin1String(c), v); };
  d("CODVENDA", 1);
  d("CODPDV", -1);
  d("CODMOVPDV", -1);
  d("CODPRODUTO", i % 50 + 1);
  d("INDICEVENDA", i + 1);
  d("DATAVENDA", QDate(2026, 12, 17));
  d("NOME", QStringLiteral("PRODUTO %1").arg(i % 50 + 1));
  d("QUANTIDADE", 2.0 + i % 7);
  d("QUANTIDADETRIB", 2.0 + i % 7);
  d("CODUNIDADE", 1);
  d("UNIDADECOMPRA", 1);
  d("IDUNIDADETRIBUTAVEL", 1);
  r.DefinePrecoUnitario(12.5 + i % 11, 1);
  d("TOTAL", 100.0 + i);
  d("DESCONTOVALOR", 0.0);
  d("OUTROS", 0.0);
  d("CEFOP", 1102);
  d("CODIGONCM", QStringLiteral("22030000"));
  d("SITUACAOTRIBUTARIA", QStringLiteral("000"));
  d("CSOSN_I", 102);
  d("ALIQICMS", 18.0);
  d("BASEICMS", 100.0 + i);
  d("PERCENTUALBASEICMS", 100.0);
  d("VALORICMS", 18.0);
  d("ICMSCALCULADO", 18.0);
  d("IPI_CST", QStringLiteral("99"));
  d("PIS_CST", QStringLiteral("1"));
  d("COFINS_CST", QStringLiteral("1"));
  return r;
}

// Floor: one prepared INSERT of the same columns, executed 500 times in one transaction.
void BM_Floor500InsertsPreparados(benchmark::State& st) {
  Ambiente& a = ambiente();
  const QStringList colunas = item(0).Colunas();
  QStringList marcas;
  for (int i = 0; i < colunas.size(); ++i) marcas << QStringLiteral("?");
  const QString sql = QStringLiteral("insert into PRODVENDA (%1) values (%2)")
                          .arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
  std::vector<TProdVenda> itens;
  for (int i = 0; i < kItens; ++i) itens.push_back(item(i));
  QSqlDatabase db = a.dados->ZConnection1->Database();
  for (auto _ : st) {
    db.transaction();
    QSqlQuery q(db);
    q.prepare(sql);
    for (const TProdVenda& it : itens) {
      for (int c = 0; c < colunas.size(); ++c) q.bindValue(c, it.Valor(colunas.at(c)));
      if (!q.exec()) st.SkipWithError(q.lastError().text().toStdString().c_str());
    }
    db.rollback();
  }
  st.SetItemsProcessed(st.iterations() * kItens);
}
BENCHMARK(BM_Floor500InsertsPreparados)->Unit(benchmark::kMillisecond);

// The repository: every item inserted through the row query of the document, in one scope,
// then the item view reopened and read to its end.
void BM_Repositorio500ItensEVisao(benchmark::State& st) {
  Ambiente& a = ambiente();
  std::vector<TProdVenda> itens;
  for (int i = 0; i < kItens; ++i) itens.push_back(item(i));
  TRepositorioProdVenda repo(*a.dados);
  TLXQuery visao(nullptr, a.dados->ZConnection1);
  PreparaItensNota(visao);
  for (auto _ : st) {
    zun::data::TTransacaoEscopo escopo(*a.dados->ZConnection1);
    for (TProdVenda it : itens) repo.Inserir(it);
    visao.Close();
    visao.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(1);
    visao.Open();
    int linhas = 0;
    for (visao.First(); !visao.Eof(); visao.Next()) ++linhas;
    if (linhas != kItens) st.SkipWithError("a visão não leu todos os itens");
    visao.Close();
    escopo.Rollback();
  }
  st.SetItemsProcessed(st.iterations() * kItens);
}
BENCHMARK(BM_Repositorio500ItensEVisao)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zunbench::Executa<QApplication>(argc, argv, [] { ambiente().Fecha(); });
}
