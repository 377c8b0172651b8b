// The clients registry on 100,000 clients with their cities and salespeople: the list (and a
// contains search by name) through its logic class and the grid's model, to the first screenful,
// against the bare Qt Sql query of the same statement reading the same rows; and saving one
// client while the list is open, the list reopened, against the bare update and the same read.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/support/bancobench.h"
#include "bench/support/principal.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dbdataset.h"
#include "platform/data/dbparams.h"
#include "registry/clients/cadastroclientes.h"

namespace {
constexpr int kClientes = 100000;
constexpr int kTela = 40;  // the rows of a screenful

struct Ambiente : zunbench::TBancoBench {
  Ambiente() : TBancoBench(true) {
    // The rows in blocks; the data layer would read their ":i" as parameters.
    QSqlQuery bloco(dados->ZConnection1->Database());
    bloco.exec(
        QStringLiteral("execute block as declare i integer = 1; begin while (i <= 500) do begin insert into "
                       "cidades (cod_cidade, "
                       "cidade, estado) values (:i, 'CIDADE ' || :i, 'PR'); i = i + 1; end end"));
    bloco.exec(
        QStringLiteral("execute block as declare i integer = 1; begin while (i <= 50) do begin insert into "
                       "usuarios (codusuario, "
                       "nome, tipo) values (:i, 'VENDEDOR ' || :i, 'U'); i = i + 1; end end"));
    bloco.exec(QStringLiteral(
                   "execute block as declare i integer = 1; begin while (i <= %1) do begin "
                   "insert into clientes (cod_cli, nome_razaosocial, nome_fantasia, fisica_juridica, ativo, "
                   "bloqueado, cod_cidade, estado, vendedorresp, endereco, bairro, cep, fone_comercial, "
                   "contato_nome) values (:i, iif(mod(:i, 100) = 0, 'MARIA SILVA ', 'CLIENTE ') || :i, "
                   "'LOJA ' || :i, 'F', 0, 0, mod(:i, 500) + 1, 'PR', mod(:i, 50) + 1, 'RUA ' || mod(:i, "
                   "900), 'BAIRRO ' || mod(:i, 80), '80000-000', '4133' || :i, 'CONTATO ' || :i); "
                   "i = i + 1; end end")
                   .arg(kClientes));
    if (dados->ZConnection1->InTransaction()) dados->ZConnection1->Commit();
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

// The first screenful of the grid's model: every shown column of the first rows.
int primeiraTela(zun::data::TDataSetModel& m) {
  int linhas = 0;
  while (m.rowCount() < kTela && m.canFetchMore({})) m.fetchMore({});
  for (int r = 0; r < qMin(kTela, m.rowCount()); ++r, ++linhas)
    for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.data(m.index(r, c)));
  return linhas;
}

// The bare statement with its bound text: the same rows, every column.
int primeiraTelaPura(const QString& sql, const QString& texto) {
  const zun::data::TSqlParametrizado p = zun::data::LeParametros(sql);
  QSqlQuery q(ambiente().dados->ZConnection1->Database());
  q.setForwardOnly(true);
  q.prepare(p.sql);
  for (int i = 0; i < p.ordem.size(); ++i) q.bindValue(i, texto);
  q.exec();
  int linhas = 0;
  const int colunas = q.record().count();
  while (linhas < kTela && q.next()) {
    for (int i = 0; i < colunas; ++i) benchmark::DoNotOptimize(q.value(i));
    ++linhas;
  }
  return linhas;
}

const QString kBusca = QStringLiteral("SILVA");

void BM_FloorListaClientes(benchmark::State& st) {
  TCadastroClientes c(*ambiente().dados);
  const QString sql = c.SqlPesquisa(TCadastroClientes::pcNome, QString());
  for (auto _ : st)
    if (primeiraTelaPura(sql, QString()) != kTela) st.SkipWithError("a lista não trouxe uma tela");
}
BENCHMARK(BM_FloorListaClientes)->Unit(benchmark::kMillisecond);

void BM_ListaClientes(benchmark::State& st) {
  TCadastroClientes c(*ambiente().dados);
  for (auto _ : st) {
    c.Pesquisar(TCadastroClientes::pcNome, QString());
    zun::data::TDataSetModel m(&c.Lista());
    if (primeiraTela(m) != kTela) st.SkipWithError("a lista não trouxe uma tela");
  }
}
BENCHMARK(BM_ListaClientes)->Unit(benchmark::kMillisecond);

void BM_FloorPesquisaContendo(benchmark::State& st) {
  TCadastroClientes c(*ambiente().dados);
  const QString sql = c.SqlPesquisa(TCadastroClientes::pcNome, kBusca);
  const QString padrao = TCadastroPessoa::PadraoPesquisa(TModoPesquisaPessoa::Contendo, kBusca);
  for (auto _ : st)
    if (primeiraTelaPura(sql, padrao) != kTela) st.SkipWithError("a pesquisa não trouxe uma tela");
}
BENCHMARK(BM_FloorPesquisaContendo)->Unit(benchmark::kMillisecond);

void BM_PesquisaContendo(benchmark::State& st) {
  TCadastroClientes c(*ambiente().dados);
  for (auto _ : st) {
    c.Pesquisar(TCadastroClientes::pcNome, kBusca);
    zun::data::TDataSetModel m(&c.Lista());
    if (primeiraTela(m) != kTela) st.SkipWithError("a pesquisa não trouxe uma tela");
  }
}
BENCHMARK(BM_PesquisaContendo)->Unit(benchmark::kMillisecond);

// Floor of the save: the bare update of the same column, committed, and the list's first screenful.
void BM_FloorGravarEReabrir(benchmark::State& st) {
  TCadastroClientes c(*ambiente().dados);
  const QString sql = c.SqlPesquisa(TCadastroClientes::pcNome, QString());
  int n = 0;
  for (auto _ : st) {
    QSqlQuery u(ambiente().dados->ZConnection1->Database());
    u.prepare(QStringLiteral("update CLIENTES set OBSERVACOES = ? where COD_CLI = ?"));
    u.bindValue(0, QStringLiteral("OBS %1").arg(++n));
    u.bindValue(1, 2);
    u.exec();
    if (ambiente().dados->ZConnection1->InTransaction()) ambiente().dados->ZConnection1->Commit();
    if (primeiraTelaPura(sql, QString()) != kTela) st.SkipWithError("a lista não trouxe uma tela");
  }
}
BENCHMARK(BM_FloorGravarEReabrir)->Unit(benchmark::kMillisecond);

// The registry's save of the list's first client (its six rules, the record written) and the
// list reopened to its first screenful.
void BM_GravarEReabrir(benchmark::State& st) {
  TCadastroClientes c(*ambiente().dados);
  c.Pesquisar(TCadastroClientes::pcNome, QString());
  int n = 0;
  for (auto _ : st) {
    c.Editar();
    c.Registro().FieldByName(QStringLiteral("OBSERVACOES")).SetAsString(QStringLiteral("OBS %1").arg(++n));
    try {
      c.Gravar();
    } catch (const std::exception& e) {
      st.SkipWithError(e.what());
      break;
    }
    zun::data::TDataSetModel m(&c.Lista());
    if (primeiraTela(m) != kTela) st.SkipWithError("a lista não trouxe uma tela");
  }
}
BENCHMARK(BM_GravarEReabrir)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return zunbench::Executa<QApplication>(argc, argv, [] { ambiente().Fecha(); });
}
