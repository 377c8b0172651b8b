// Cost of enciphering one CONEXAO.INI value, against a floor of the same work done
// directly with OpenSSL in the same run (56 SHA-1 digests, a Blowfish key set-up, the blocks).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "base/ansi.h"
#include "connector/conexaoini.h"
#include "connector/deccipher.h"
#include "connector/dechash.h"

namespace {

const QString kValor = QStringLiteral("/opt/zunnfe/dados/comercial.fdb");

void BM_CifraTexto(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CifraTexto(kValor));
}
BENCHMARK(BM_CifraTexto);

void BM_DecifraTexto(benchmark::State& state) {
  // Enciphered outside the loop, so only deciphering is timed.
  const QString guardado = CifraTexto(kValor);
  for (auto _ : state) benchmark::DoNotOptimize(DecifraTexto(guardado));
}
BENCHMARK(BM_DecifraTexto);

// Floor: key derivation hashes, key set-up and the value's blocks, straight on OpenSSL.
void BM_PisoOpenSSL(benchmark::State& state) {
  OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
  // OpenSSL 3 keeps Blowfish in the legacy provider, so the fetch below needs it loaded in this
  // same context.
  OSSL_PROVIDER* legado = OSSL_PROVIDER_load(ctx, "legacy");
  EVP_CIPHER* bf = EVP_CIPHER_fetch(ctx, "BF-ECB", nullptr);
  if (bf == nullptr) {
    state.SkipWithError("Blowfish do OpenSSL indisponível");
    return;
  }
  const QByteArray frase = ConverterParaAnsi(conexao::FraseCifra());
  const QByteArray plano = ConverterParaAnsi(kValor);
  // Two blocks, one per whole 8 bytes and one per leftover byte: the 31 bytes of kValor give 2 + 3
  // + 7 = 12.
  const int blocos = 2 + static_cast<int>(plano.size()) / 8 + static_cast<int>(plano.size()) % 8;
  unsigned char chave[56] = {};
  unsigned char resumo[EVP_MAX_MD_SIZE];
  unsigned char bloco[16] = {};
  for (auto _ : state) {
    QByteArray entrada;
    for (int i = 0; i < 56; ++i) {
      entrada.resize(0);
      // Each digest takes in the key bytes made so far, so the 56 rounds depend on one another and
      // must run in order.
      entrada.append(reinterpret_cast<const char*>(chave), i);
      entrada.append(frase);
      entrada.append(20, '\0');
      unsigned n = 0;
      EVP_Digest(entrada.constData(), entrada.size(), resumo, &n, EVP_sha1(), nullptr);
      chave[i] = resumo[0];
    }
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex2(c, bf, nullptr, nullptr, 1, nullptr);
    // The length must be set before the key is given, hence the two init calls; Blowfish would
    // otherwise use its default of 16 bytes.
    EVP_CIPHER_CTX_set_key_length(c, 56);
    EVP_CipherInit_ex2(c, nullptr, chave, nullptr, 1, nullptr);
    int saida = 0;
    // Each output block is the next input, which keeps the calls dependent on one another.
    for (int i = 0; i < blocos; ++i) EVP_CipherUpdate(c, bloco, &saida, bloco, 8);
    EVP_CIPHER_CTX_free(c);
    benchmark::DoNotOptimize(bloco);
  }
  EVP_CIPHER_free(bf);
  OSSL_PROVIDER_unload(legado);
  OSSL_LIB_CTX_free(ctx);
}
BENCHMARK(BM_PisoOpenSSL);

// Chained enciphering of 4 KiB on each engine.
void BM_Encadeamento(benchmark::State& state) {
  const auto motor =
      state.range(0) == 0 ? TCipher_Blowfish::Motor::OpenSSL : TCipher_Blowfish::Motor::Proprio;
  state.SetLabel(state.range(0) == 0 ? "OpenSSL" : "proprio");
  TCipher_Blowfish bf(motor);
  // The key is set once outside the loop, so the timing covers only Done and Encode.
  bf.Init(QByteArray(56, '\x5A'));
  const QByteArray dados(4096, 'x');
  for (auto _ : state) {
    bf.Done();
    benchmark::DoNotOptimize(bf.Encode(dados));
  }
  state.SetBytesProcessed(state.iterations() * dados.size());
}
// Argument 0 runs the OpenSSL engine and 1 the Proprio one, on the same key and data, so their
// byte rates compare directly.
BENCHMARK(BM_Encadeamento)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
