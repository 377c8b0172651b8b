// A 50-note batch built, signed, checked against the schema and sent to the tax-authority
// stand-in (synchronous answer), beside its floor: the same envelope posted over the same HTTPS
// transport, and the bare OpenSSL signatures of 50 digests.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "bench/support/principal.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/webservices.h"
#include "tests/support/nfe/componentenfe.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/sefazstandin.h"
#include "tests/support/standincerts.h"
#include "tests/support/testcerts.h"

namespace {

constexpr int kNotas = 50;

zuntest::SefazStandIn& Servidor() {
  static zuntest::SefazStandIn srv;
  if (srv.port() == 0) {
    // Processed batch without protocols: the notes stay as they are and the next run reuses them.
    const QString r = QStringLiteral(
        "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<verAplic>SP</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
        "<infRec><nRec>351000000099999</nRec><tMed>1</tMed></infRec></retEnviNFe>");
    const QJsonObject paths{
        {"/ws/NFeAutorizacao4", QJsonArray{QJsonObject{{"status", 200}, {"result", r}}}},
        // the floor posts a bare envelope, not the service's frame
        {"/ws/eco", QJsonArray{QJsonObject{{"status", 200}, {"result", r}, {"frame_check", false}}}}};
    const auto& c = zuntest::standInCerts();
    srv.start(QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", paths}, {"lifetime", 3600}}).toJson()),
              c.serverPem, c.serverKey, zuntest::testCerts().outraCa.certPem);
  }
  return srv;
}

void Configurar(TOvNFe& nfe) {
  zuntest::ConfigurarComponenteNFe(nfe, zuntest::testCerts().outra);
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().Salvar = false;
  c.Arquivos().Salvar = false;
  c.WebServices().SetParams({QStringLiteral("[NFe_SP_H]"), QStringLiteral("NFeAutorizacao_4.00=") +
                                                               Servidor().baseUrl() + "/ws/NFeAutorizacao4"});
}

// Build, sign, check and send 50 notes; the send is the batch call (answer 103), without the
// receipt wait, which only measures the authoriser's sleep.
void BM_LoteDe50Notas(benchmark::State& st) {
  zuntest::FusoFixo fuso;
  TOvNFe nfe;
  Configurar(nfe);
  // A batch received without protocols leaves its notes in the record of sends without an
  // answer, which would stop the next send of the same notes: the record lives in a folder of
  // its own and is cleared, outside the timing, after each batch.
  QTemporaryDir pasta;
  nfe.Configuracoes().Arquivos().SetPathSalvar(pasta.path());
  const QString registro = TEnviosSemResposta(pasta.path()).Arquivo();
  for (auto _ : st) {
    nfe.NotasFiscais().Clear();
    for (int i = 1; i <= kNotas; ++i) {
      NotaFiscal* n = nfe.NotasFiscais().Add();
      zuntest::preencherNotaFixture(n->NFe());
      n->NFe().Ide.nNF = i;
      n->NFe().Ide.tpAmb = taHomologacao;
    }
    nfe.NotasFiscais().Assinar();
    nfe.NotasFiscais().Validar();
    TNFeRecepcao& env = nfe.WebServices().Enviar();
    env.SetLote(QStringLiteral("1"));
    if (!env.Executar()) st.SkipWithError("lote não recebido");
    st.PauseTiming();
    QFile::remove(registro);
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kNotas);
}
BENCHMARK(BM_LoteDe50Notas)->Unit(benchmark::kMillisecond);

// Floor: the envelope of a 50-note batch posted over the same transport, nothing else.
void BM_PisoPostagemHttps(benchmark::State& st) {
  zuntest::FusoFixo fuso;
  TOvNFe nfe;
  Configurar(nfe);
  for (int i = 1; i <= kNotas; ++i) {
    NotaFiscal* n = nfe.NotasFiscais().Add();
    zuntest::preencherNotaFixture(n->NFe());
    n->NFe().Ide.nNF = i;
    n->NFe().Ide.tpAmb = taHomologacao;
  }
  nfe.NotasFiscais().Assinar();
  QByteArray corpo(
      "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
      "<soap12:Body><enviNFe>");
  for (int i = 0; i < kNotas; ++i) corpo += nfe.NotasFiscais().GetItem(i)->XMLAssinado();
  corpo += "</enviNFe></soap12:Body></soap12:Envelope>";
  const QString url = Servidor().baseUrl() + "/ws/eco";
  for (auto _ : st) benchmark::DoNotOptimize(nfe.SSL().Enviar(corpo, url, QStringLiteral("eco"), {}));
  st.SetItemsProcessed(st.iterations() * kNotas);
}
BENCHMARK(BM_PisoPostagemHttps)->Unit(benchmark::kMillisecond);

// Floor: 50 RSA-SHA1 signatures with OpenSSL and the store's key.
void BM_PisoAssinaturasOpenSSL(benchmark::State& st) {
  QFile f(zuntest::testCerts().outra.keyPem);
  f.open(QIODevice::ReadOnly);
  const QByteArray pem = f.readAll();
  BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
  EVP_PKEY* chave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  const QByteArray dados(900, 'x');
  unsigned char assinatura[1024];
  for (auto _ : st) {
    for (int i = 0; i < kNotas; ++i) {
      EVP_MD_CTX* ctx = EVP_MD_CTX_new();
      size_t tam = sizeof(assinatura);
      EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave);
      EVP_DigestSign(ctx, assinatura, &tam, reinterpret_cast<const unsigned char*>(dados.constData()),
                     size_t(dados.size()));
      EVP_MD_CTX_free(ctx);
    }
    benchmark::DoNotOptimize(assinatura);
  }
  EVP_PKEY_free(chave);
  st.SetItemsProcessed(st.iterations() * kNotas);
}
BENCHMARK(BM_PisoAssinaturasOpenSSL)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zunbench::Executa<QCoreApplication>(argc, argv); }
