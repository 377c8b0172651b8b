/*
 * Enciphers and deciphers single 8-byte blocks with Blowfish, through OpenSSL or through the
 * arithmetic written out here; the constructor settles which. DoInit has to run before any block:
 * it prepares either an OpenSSL context or the P_ and S_ tables. DoEncode and DoDecode then branch
 * on motor_ to whichever was prepared. Both engines take each half of a block as a big-endian
 * word, so one can decipher what the other enciphered.
 */
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>

#include "base/excecoes.h"
#include "connector/blowfishpi.h"
#include "connector/deccipher.h"
#include "connector/protegememoria.h"

namespace {

// OpenSSL 3 keeps Blowfish in its legacy provider. It is loaded into a library context of
// our own, so that the process's default context (and its implicit default provider) is
// left as it was for everything else.
struct BlowfishOpenSSL {
  OSSL_LIB_CTX* contexto = nullptr;
  OSSL_PROVIDER* legado = nullptr;
  EVP_CIPHER* cifra = nullptr;

  // Each step depends on the one before, so a failure anywhere leaves cifra null, and that pointer
  // alone tells whether the cipher can be used.
  BlowfishOpenSSL() {
    contexto = OSSL_LIB_CTX_new();
    if (contexto == nullptr) return;
    legado = OSSL_PROVIDER_load(contexto, "legacy");
    if (legado != nullptr) cifra = EVP_CIPHER_fetch(contexto, "BF-ECB", nullptr);
    // A missing provider is not an error of whoever reads the error queue next.
    if (cifra == nullptr) ERR_clear_error();
  }
};

// The outcome of the first call holds for the whole run: a null result is not tried again.
const EVP_CIPHER* CifraOpenSSL() {
  // Kept for the whole run: freeing it at exit could race OpenSSL's own clean-up.
  static const BlowfishOpenSSL* bf = new BlowfishOpenSSL;
  return bf->cifra;
}

// Bytes 01 02 03 04 give 0x01020304. Each byte is widened before the shift, as a promoted signed
// int could overflow at 24 bits.
std::uint32_t LeBigEndian(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         std::uint32_t(p[3]);
}

void GravaBigEndian(std::uint32_t v, unsigned char* p) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// The cipher is set first without a key, because the length must be known before the key is
// scheduled. Padding is off so that 8 bytes in give 8 bytes out at once. The caller owns the
// context returned; null means a step failed.
EVP_CIPHER_CTX* NovoContexto(const EVP_CIPHER* cifra, const unsigned char* chave, int tamanho, int cifrar) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return nullptr;
  const bool ok = EVP_CipherInit_ex2(ctx, cifra, nullptr, nullptr, cifrar, nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_key_length(ctx, tamanho) == 1 &&
                  EVP_CipherInit_ex2(ctx, nullptr, chave, nullptr, cifrar, nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
  if (!ok) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

bool TCipher_Blowfish::OpenSSLDisponivel() { return CifraOpenSSL() != nullptr; }

TCipher_Blowfish::TCipher_Blowfish(Motor motor) : motor_(motor) {
  if (motor_ == Motor::Automatico) motor_ = OpenSSLDisponivel() ? Motor::OpenSSL : Motor::Proprio;
  if (motor_ == Motor::OpenSSL && !OpenSSLDisponivel())
    throw EOvException(QStringLiteral("O Blowfish do OpenSSL (provedor \"legacy\") não está disponível."));
}

TCipher_Blowfish::~TCipher_Blowfish() {
  LiberaOpenSSL();
  conexao::ProtegeMemoria(P_, sizeof P_);
  conexao::ProtegeMemoria(S_, sizeof S_);
}

// Clearing the pointer lets this run again from DoInit or the destructor, and makes BlocoOpenSSL
// refuse to work without a key.
void TCipher_Blowfish::LiberaOpenSSL() {
  EVP_CIPHER_CTX_free(contexto_);  // cleanses the key schedule
  contexto_ = nullptr;
}

void TCipher_Blowfish::BlocoOpenSSL(int cifrar, const unsigned char* entrada, unsigned char* saida) {
  if (contexto_ == nullptr) throw EOvException(QStringLiteral("Cifra Blowfish usada sem chave."));
  // Changing the direction keeps the key schedule (no key is given).
  if (cifrar != direcao_) {
    if (EVP_CipherInit_ex2(contexto_, nullptr, nullptr, nullptr, cifrar, nullptr) != 1)
      throw EOvException(QStringLiteral("Falha na cifra Blowfish do OpenSSL."));
    direcao_ = cifrar;
  }
  int n = 0;
  if (EVP_CipherUpdate(contexto_, saida, &n, entrada, 8) != 1 || n != 8)
    throw EOvException(QStringLiteral("Falha na cifra Blowfish do OpenSSL."));
}

void TCipher_Blowfish::DoInit(const unsigned char* chave, int tamanho) {
  if (motor_ == Motor::OpenSSL) {
    LiberaOpenSSL();
    contexto_ = NovoContexto(CifraOpenSSL(), chave, tamanho, 1);
    direcao_ = 1;
    if (contexto_ == nullptr)
      throw EOvException(QStringLiteral("Falha ao preparar a chave Blowfish do OpenSSL."));
    return;
  }
  // Key schedule: P xor the key cycled as big-endian words, then P and S replaced by the
  // successive encryptions of a zero block.
  const conexao::TabelasBlowfish& t = conexao::TabelasIniciaisBlowfish();
  std::memcpy(S_, t.S, sizeof S_);
  // k runs on from word to word. A 56-byte key fills 14 words, so P_[14] starts again at chave[0];
  // a 5-byte key gives bytes 0 1 2 3, then 4 0 1 2. tamanho must be at least 1.
  int k = 0;
  for (int i = 0; i < 18; ++i) {
    std::uint32_t palavra = 0;
    for (int j = 0; j < 4; ++j) {
      palavra = (palavra << 8) | chave[k];
      k = (k + 1) % tamanho;
    }
    P_[i] = t.P[i] ^ palavra;
  }
  // l and r carry over from P_ into S_ and are never reset. Each call already uses the entries
  // replaced so far, so the order of these loops is part of the result.
  std::uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    CifraPalavras(l, r);
    P_[i] = l;
    P_[i + 1] = r;
  }
  for (auto& caixa : S_) {
    for (int i = 0; i < 256; i += 2) {
      CifraPalavras(l, r);
      caixa[i] = l;
      caixa[i + 1] = r;
    }
  }
}

// 0x01020304 picks S_[0][1], S_[1][2], S_[2][3] and S_[3][4]. The sums wrap modulo 2^32, as the
// cipher requires.
std::uint32_t TCipher_Blowfish::F(std::uint32_t x) const {
  return ((S_[0][x >> 24] + S_[1][(x >> 16) & 0xFF]) ^ S_[2][(x >> 8) & 0xFF]) + S_[3][x & 0xFF];
}

// Each pass does two rounds with the halves in exchanged roles, which saves swapping them. The
// crossed assignment at the end accounts for the last swap.
void TCipher_Blowfish::CifraPalavras(std::uint32_t& esquerda, std::uint32_t& direita) const {
  std::uint32_t l = esquerda, r = direita;
  for (int i = 0; i < 16; i += 2) {
    l ^= P_[i];
    r ^= F(l);
    r ^= P_[i + 1];
    l ^= F(r);
  }
  esquerda = r ^ P_[17];
  direita = l ^ P_[16];
}

// The same rounds with P_ taken backwards, from 17 down to 2, then 1 and 0; F itself needs no
// inverse.
void TCipher_Blowfish::DecifraPalavras(std::uint32_t& esquerda, std::uint32_t& direita) const {
  std::uint32_t l = esquerda, r = direita;
  for (int i = 17; i > 1; i -= 2) {
    l ^= P_[i];
    r ^= F(l);
    r ^= P_[i - 1];
    l ^= F(r);
  }
  esquerda = r ^ P_[0];
  direita = l ^ P_[1];
}

void TCipher_Blowfish::DoEncode(const unsigned char* entrada, unsigned char* saida) {
  if (motor_ == Motor::OpenSSL) return BlocoOpenSSL(1, entrada, saida);
  // Both halves are read before anything is written, so here entrada and saida may be the same
  // buffer.
  std::uint32_t l = LeBigEndian(entrada), r = LeBigEndian(entrada + 4);
  CifraPalavras(l, r);
  GravaBigEndian(l, saida);
  GravaBigEndian(r, saida + 4);
}

void TCipher_Blowfish::DoDecode(const unsigned char* entrada, unsigned char* saida) {
  if (motor_ == Motor::OpenSSL) return BlocoOpenSSL(0, entrada, saida);
  std::uint32_t l = LeBigEndian(entrada), r = LeBigEndian(entrada + 4);
  DecifraPalavras(l, r);
  GravaBigEndian(l, saida);
  GravaBigEndian(r, saida + 4);
}
