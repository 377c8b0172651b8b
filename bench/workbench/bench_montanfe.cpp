// A 200-item note of a document built from the database (document, store, party, carrier,
// references, volumes, instalments and the item view), signed and checked against the schema,
// beside the floor of the fiscal engine signing and checking the same note already built.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "../../tests/workbench/documentonfe.h"
#include "base/tdatetime.h"
#include "bench/support/bancobench.h"
#include "bench/support/principal.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "tests/support/nfe/componentenfe.h"
#include "tests/support/testcerts.h"
#include "workbench/dadosnfe.h"
#include "workbench/montanfe.h"

namespace {
constexpr int kItens = 200;

struct Ambiente : zunbench::TBancoBench {
  Ambiente() : TBancoBench(true) {
    zuntest::GravaDocumentoNFe([this](const QString& s) { dados->scripts_atualizacao_dados(s.toUtf8()); },
                               zuntest::DocumentoNFe::kCodigo, false);
    for (int i = 3; i <= kItens; ++i)
      dados->scripts_atualizacao_dados(
          QStringLiteral(
              "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
              "nome, quantidade, codunidade, itembalagen, precocusto, cefop, codigoncm, "
              "situacaotributaria, baseicms, aliqicms, valoricms, ipi_cst, pis_cst, cofins_cst) values "
              "(100, -1, 2, %1, -1, current_date, 'ITEM %1', 1, 1, 1, 10, 5102, '22021000', '000', "
              "10, 18, 1.8, '99', '7', '7')")
              .arg(i)
              .toUtf8());
    dados->varcodigolojaatual = 0;
  }
  TDadosNFe documento() {
    TDadosNFe d;
    for (const char* c : {"CODVENDA",         "SAIDAENTRADA",  "TIPOCLIFORN",    "COD_CLI",
                          "TRANSPORTADORA",   "LOTE",          "SERIE",          "CEFOP",
                          "NATUREZAOPERACAO", "TIPOPAGAMENTO", "MODELOS",        "NOTA_EMISSAO_DATA",
                          "ENTRADASAIDA",     "DESTINO",       "FORMADEEMISSAO", "FINALIDADEDAEMISSAO",
                          "MODELOFRETE",      "PLACAVEICULO",  "UFPLACA",        "OBSERVACOES"})
      d.Venda.Definir(
          QLatin1String(c),
          zun::documentos::ValorConsulta(
              *dados, QStringLiteral("select %1 from venda where codvenda = 100").arg(QLatin1String(c)), {}));
    CarregaDadosNFe(*dados, d);
    return d;
  }
};

Ambiente& Amb() {
  static Ambiente a;
  return a;
}

void Configurar(TOvNFe& nfe) {
  zuntest::ConfigurarComponenteNFe(nfe, zuntest::testCerts().loja);
  nfe.Configuracoes().Geral().Salvar = false;
  nfe.Configuracoes().Arquivos().Salvar = false;
}

// From the database: the document read, checked and built, then generated, signed and checked.
void BM_NotaDe200ItensDoBanco(benchmark::State& st) {
  TOvNFe nfe;
  Configurar(nfe);
  Amb();  // the database and its 200-item document are made once, outside the timing
  for (auto _ : st) {
    TDadosNFe d = Amb().documento();
    if (!ConfereDadosNFe(d).Vazia()) st.SkipWithError("conferência falhou");
    nfe.NotasFiscais().Clear();
    NotaFiscal* n = nfe.NotasFiscais().Add();
    if (!MontaNFe(d, QStringLiteral("1"), TDateTime::Now(), 0, n->NFe()).Montada())
      st.SkipWithError("montagem");
    n->Assinar();
    n->Validar();
  }
  st.SetItemsProcessed(st.iterations() * kItens);
}
BENCHMARK(BM_NotaDe200ItensDoBanco)->Unit(benchmark::kMillisecond);

// The floor: the same note, already built, signed and checked by the engine.
void BM_PisoAssinarEValidar(benchmark::State& st) {
  TOvNFe nfe;
  Configurar(nfe);
  TDadosNFe d = Amb().documento();
  TNFe montada;
  MontaNFe(d, QStringLiteral("1"), TDateTime::Now(), 0, montada);
  for (auto _ : st) {
    nfe.NotasFiscais().Clear();
    NotaFiscal* n = nfe.NotasFiscais().Add();
    n->NFe() = montada;
    n->Assinar();
    n->Validar();
  }
  st.SetItemsProcessed(st.iterations() * kItens);
}
BENCHMARK(BM_PisoAssinarEValidar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zunbench::Executa<QApplication>(argc, argv, [] { Amb().Fecha(); });
}
