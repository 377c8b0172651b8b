// A supplier's note of 500 items, written by the NF-e writer to a file, read, checked and recorded
// (supplier, header, 500 items with their first guesses, in one transaction), then, its items
// related, finished into a purchase document (header, 500 items, prices, last purchases, in one
// transaction); against the floor of the same file's loading plus 1,000 bare INSERTs (500 item
// rows of the import, 500 of the document), each statement prepared once, in one transaction.
// Every iteration starts from the same database: what an iteration wrote is deleted, untimed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "bench/support/bancobench.h"
#include "bench/support/principal.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/nfew.h"
#include "purchase/importaxml/finalizacaoimportacao.h"
#include "purchase/importaxml/gravacaonota.h"
#include "purchase/importaxml/itensimportados.h"
#include "purchase/importaxml/leituranota.h"
#include "tests/support/nfe/notafixture.h"

namespace {
constexpr int kItens = 500;

struct Ambiente : zunbench::TBancoBench {
  QString arquivo;
  Ambiente() : TBancoBench(true) {
    dados->scripts_atualizacao_dados(
        "insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)");
    for (int p = 1; p <= kItens; ++p)
      dados->scripts_atualizacao_dados(
          QStringLiteral("insert into produtos (codproduto, codigo, nome, codunidade, codloja, precocompra, "
                         "precovenda) values (%1, '%1', 'PRODUTO %1', 1, 0, 1, 2)")
              .arg(p)
              .toUtf8());
    zuntest::FusoFixo fuso;
    TNFe nfe;
    zuntest::preencherNotaFixture(nfe, kItens);
    TNFeW w(&nfe);
    w.GerarXml();
    arquivo = pasta.filePath(QStringLiteral("nota500.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(w.Gerador.ArquivoFormatoXML.toUtf8());
  }
  void Limpa() {
    for (const char* t : {"delete from prodvenda", "delete from venda", "delete from prodimpxml",
                          "delete from importaxml", "delete from fornprod", "delete from unidadeforn"})
      dados->scripts_atualizacao_dados(t);
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

bool Carrega(TOvNFe& componente, benchmark::State& st) {
  const QString motivo = CarregaNotaImportada(componente.NotasFiscais(), ambiente().arquivo);
  if (!motivo.isEmpty()) st.SkipWithError(motivo.toStdString().c_str());
  return motivo.isEmpty();
}

// Floor: the file loaded, then 500 import item rows and 500 document item rows inserted by two
// statements prepared once, in one transaction that is rolled back.
void BM_Piso_CargaE1000InsertsPreparados(benchmark::State& st) {
  Ambiente& a = ambiente();
  QSqlDatabase db = a.dados->ZConnection1->Database();
  for (auto _ : st) {
    TOvNFe componente;
    if (!Carrega(componente, st)) break;
    const TNFe& nfe = componente.NotasFiscais()[0]->NFe();
    db.transaction();
    QSqlQuery item(db), doc(db);
    item.prepare(QStringLiteral(
        "insert into PRODIMPXML (IDNOTA, IDFORNECEDOR, IDMASTER, SEQUENCIACOMPRA, CODFORNECEDOR, "
        "FORN_DESCRICAO, FORN_NCM, CFOP, FORN_QUANTIDADE, FORN_VALORPRODUTO, ICMS_BC, ICMS_VALOR) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    doc.prepare(
        QStringLiteral("insert into PRODVENDA (CODVENDA, CODPDV, CODMOVPDV, DATAVENDA, INDICEVENDA, "
                       "CODPRODUTO, NOME, QUANTIDADE, "
                       "PRECOCUSTO, TOTAL, CEFOP, CODIGONCM, BASEICMS, VALORICMS) values (?, -1, -1, "
                       "current_date, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < nfe.Det.Count(); ++i) {
      const TProd& p = nfe.Det[i]->Prod;
      const QVariantList vi = {
          QString::number(nfe.Ide.nNF), 1,   1,  p.nItem, p.cProd, p.xProd, p.NCM, p.CFOP, p.qCom.toDouble(),
          p.vProd.toDouble(),           0.0, 0.0};
      for (int c = 0; c < vi.size(); ++c) item.bindValue(c, vi.at(c));
      if (!item.exec()) st.SkipWithError(item.lastError().text().toStdString().c_str());
      const QVariantList vd = {
          1,    p.nItem, p.nItem, p.xProd, p.qCom.toDouble(), p.vUnCom, p.vProd.toDouble(),
          1102, p.NCM,   0.0,     0.0};
      for (int c = 0; c < vd.size(); ++c) doc.bindValue(c, vd.at(c));
      if (!doc.exec()) st.SkipWithError(doc.lastError().text().toStdString().c_str());
    }
    db.rollback();
  }
  st.SetItemsProcessed(st.iterations() * kItens);
}
BENCHMARK(BM_Piso_CargaE1000InsertsPreparados)->Unit(benchmark::kMillisecond);

// The import: the file loaded and recorded, its items related (untimed), the purchase document
// written.
void BM_GravaEFinaliza500Itens(benchmark::State& st) {
  Ambiente& a = ambiente();
  a.Limpa();
  double gravacaoMs = 0, finalizacaoMs = 0;
  for (auto _ : st) {
    QElapsedTimer relogio;
    relogio.start();
    TOvNFe componente;
    if (!Carrega(componente, st)) break;
    const TNFe& nfe = componente.NotasFiscais()[0]->NFe();
    TGravacaoNotaImportada gravacao(*a.dados);
    gravacao.Grava(nfe, gravacao.Prepara(nfe));

    gravacaoMs += relogio.nsecsElapsed() / 1e6;
    st.PauseTiming();
    a.dados->scripts_atualizacao_dados(
        "update prodimpxml set codproduto = sequenciacompra, codunidadedestino = 1, forn_unidade = 1");
    TItensImportados itens(*a.dados);
    itens.Abre(gravacao.vIDMaster);
    st.ResumeTiming();
    relogio.restart();

    TContextoFinalizacao c;
    c.idMaster = gravacao.vIDMaster;
    c.codFornecedor = gravacao.vCodFornAtual;
    c.estadoOrigem = nfe.Emit.EnderEmit.UF;
    c.estadoDestino = nfe.Dest.EnderDest.UF;
    TFinalizacaoImportacao finalizacao(*a.dados, itens);
    const int documento = finalizacao.FinalizaImportacaoParaVenda(0, c);
    finalizacaoMs += relogio.nsecsElapsed() / 1e6;

    st.PauseTiming();
    if (documento <= 0) st.SkipWithError("nenhum documento escrito");
    a.Limpa();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kItens);
  // The two parts' wall time per iteration, in milliseconds.
  st.counters["ms_gravacao"] = gravacaoMs / double(st.iterations());
  st.counters["ms_finalizacao"] = finalizacaoMs / double(st.iterations());
}
BENCHMARK(BM_GravaEFinaliza500Itens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zunbench::Executa<QApplication>(argc, argv, [] { ambiente().Fecha(); });
}
