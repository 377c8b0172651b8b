/*
 * Computes Blowfish's starting tables from pi with OpenSSL big integers: two arctangent series
 * give pi in fixed point, and its fraction is cut into 32-bit words that fill P and then the
 * S-boxes. The work is done on the first request and the result is shared afterwards.
 */
#include "connector/blowfishpi.h"

#include <openssl/bn.h>

#include <memory>
#include <vector>

#include "base/excecoes.h"

namespace conexao {
namespace {

// 1042 words, hence 33344 bits or 4168 bytes of fraction.
constexpr int kPalavras = 18 + 4 * 256;
constexpr int kBitsFracao = kPalavras * 32;
// Every integer division drops less than one unit; these extra low bits keep the accumulated error
// out of the words used.
constexpr int kBitsGuarda = 64;

struct LiberaBN {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using BN = std::unique_ptr<BIGNUM, LiberaBN>;

BN NovoBN() {
  BN b(BN_new());
  if (!b) throw EOvException(QStringLiteral("Memória insuficiente para as tabelas do Blowfish."));
  return b;
}

// escala * arctan(1/x), by its alternating series, with integer division.
BN ArcoTangenteInversa(BN_ULONG x, const BIGNUM* escala) {
  BN soma = NovoBN();
  BN potencia = NovoBN();  // escala / x^(2k+1)
  BN termo = NovoBN();
  BN_copy(potencia.get(), escala);
  BN_div_word(potencia.get(), x);
  const BN_ULONG x2 = x * x;
  // The power shrinks by x squared each turn until integer division makes it zero, which ends the
  // series.
  for (BN_ULONG k = 0; !BN_is_zero(potencia.get()); ++k) {
    BN_copy(termo.get(), potencia.get());
    BN_div_word(termo.get(), 2 * k + 1);
    if (k % 2 == 0)
      BN_add(soma.get(), soma.get(), termo.get());
    else
      BN_sub(soma.get(), soma.get(), termo.get());
    BN_div_word(potencia.get(), x2);
  }
  return soma;
}

TabelasBlowfish Calcula() {
  // pi = 16 arctan(1/5) - 4 arctan(1/239), in fixed point with guard bits.
  BN escala = NovoBN();
  BN_one(escala.get());
  BN_lshift(escala.get(), escala.get(), kBitsFracao + kBitsGuarda);
  BN a = ArcoTangenteInversa(5, escala.get());
  BN b = ArcoTangenteInversa(239, escala.get());
  BN_mul_word(a.get(), 16);
  BN_mul_word(b.get(), 4);
  BN pi = NovoBN();
  BN_sub(pi.get(), a.get(), b.get());
  BN_rshift(pi.get(), pi.get(), kBitsGuarda);
  BN_mask_bits(pi.get(), kBitsFracao);  // keeps only the fraction (drops the 3)

  // The fixed width keeps word n at byte 4n.
  std::vector<unsigned char> bytes(kBitsFracao / 8);
  if (BN_bn2binpad(pi.get(), bytes.data(), static_cast<int>(bytes.size())) < 0)
    throw EOvException(QStringLiteral("Falha ao calcular as tabelas do Blowfish."));
  TabelasBlowfish t{};
  auto palavra = [&](int n) {
    const unsigned char* p = bytes.data() + 4 * n;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
  };
  for (int i = 0; i < 18; ++i) t.P[i] = palavra(i);
  // S[0][0] is word 18 and S[1][0] is word 274, straight after the 256 entries of the first box.
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 256; ++i) t.S[s][i] = palavra(18 + 256 * s + i);
  return t;
}

}  // namespace

const TabelasBlowfish& TabelasIniciaisBlowfish() {
  // Initialisation of a local static is thread-safe; if Calcula throws, the next call tries again.
  static const TabelasBlowfish tabelas = Calcula();
  return tabelas;
}

}  // namespace conexao
