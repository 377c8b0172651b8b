/*
 * Wraps an OpenSSL digest context and derives keys with it. One object can compute many digests:
 * Init clears the last result and restarts, Calc adds data, and Done stores the digest for
 * DigestAsBytes. KDFx runs that cycle once for each key byte on the same context, so it discards a
 * digest in progress and leaves none behind.
 */
#include "connector/dechash.h"

#include <openssl/evp.h>

#include "base/excecoes.h"
#include "connector/protegememoria.h"

namespace {

// The order does not depend on the machine: 258 becomes 00 00 01 02.
void AnexaBigEndian32(QByteArray& destino, std::uint32_t valor) {
  const char bytes[4] = {static_cast<char>(valor >> 24), static_cast<char>(valor >> 16),
                         static_cast<char>(valor >> 8), static_cast<char>(valor)};
  destino.append(bytes, 4);
}

}  // namespace

void TDECHash::operator delete(void* p, std::size_t tamanho) {
  conexao::ProtegeMemoria(p, tamanho);
  ::operator delete(p);
}

TDECHash::TDECHash(const evp_md_st* algoritmo) : algoritmo_(algoritmo) {
  contexto_ = EVP_MD_CTX_new();
  if (contexto_ == nullptr)
    throw EOvException(QStringLiteral("Memória insuficiente para o resumo criptográfico."));
  Init();
}

TDECHash::~TDECHash() {
  conexao::ProtegeMemoria(digest_, sizeof digest_);
  tamanhoDigest_ = 0;
  EVP_MD_CTX_free(contexto_);  // cleanses its own state
}

void TDECHash::Init() {
  conexao::ProtegeMemoria(digest_, sizeof digest_);
  tamanhoDigest_ = 0;
  if (EVP_DigestInit_ex(contexto_, algoritmo_, nullptr) != 1)
    throw EOvException(QStringLiteral("Falha ao iniciar o resumo criptográfico."));
}

void TDECHash::Calc(const void* dados, std::size_t tamanho) {
  if (tamanho > 0 && EVP_DigestUpdate(contexto_, dados, tamanho) != 1)
    throw EOvException(QStringLiteral("Falha ao calcular o resumo criptográfico."));
}

void TDECHash::Done() {
  if (EVP_DigestFinal_ex(contexto_, digest_, &tamanhoDigest_) != 1)
    throw EOvException(QStringLiteral("Falha ao concluir o resumo criptográfico."));
}

QByteArray TDECHash::DigestAsBytes() const {
  return QByteArray(reinterpret_cast<const char*>(digest_), static_cast<int>(tamanhoDigest_));
}

int TDECHash::DigestSize() const { return EVP_MD_get_size(algoritmo_); }

QByteArray TDECHash::KDFx(const QByteArray& dados, const QByteArray& semente, int tamanho,
                          std::uint32_t indice) {
  QByteArray chave;
  chave.reserve(tamanho);
  // What follows the key bytes is the same for every i.
  QByteArray cauda;
  AnexaBigEndian32(cauda, indice);
  // The length prefixes keep the split between semente and dados unambiguous: "ab" with "c" gives
  // another message than "a" with "bc".
  AnexaBigEndian32(cauda, static_cast<std::uint32_t>(semente.size()));
  cauda.append(semente);
  AnexaBigEndian32(cauda, static_cast<std::uint32_t>(dados.size()));
  cauda.append(dados);
  for (int i = 0; i < tamanho; ++i) {
    QByteArray contador;
    AnexaBigEndian32(contador, static_cast<std::uint32_t>(i));
    Init();
    Calc(contador);
    // The key so far enters each digest, so a byte depends on those before it. With i = 2, a
    // 3-byte semente and 5-byte dados, the message has 4 + 2 + 4 + 4 + 3 + 4 + 5 = 26 bytes.
    Calc(chave);
    Calc(cauda);
    Done();
    unsigned char b = 0;
    // Folds the whole digest into one key byte. tamanho is not hashed, so a shorter key is the
    // start of a longer one.
    for (unsigned j = 0; j < tamanhoDigest_; ++j) b ^= digest_[j];
    chave.append(static_cast<char>(b));
  }
  conexao::ProtegeBytes(cauda);
  conexao::ProtegeMemoria(digest_, sizeof digest_);
  tamanhoDigest_ = 0;
  return chave;
}

THash_SHA1::THash_SHA1() : TDECHash(EVP_sha1()) {}
