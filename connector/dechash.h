#pragma once
// Hashes of the connection file's cipher and the key derivation built on them.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;
struct evp_md_st;

// A message digest object; its state and digest are wiped when it is freed.
class TDECHash {
 public:
  virtual ~TDECHash();
  TDECHash(const TDECHash&) = delete;
  TDECHash& operator=(const TDECHash&) = delete;

  // The object's memory is wiped before it is given back.
  static void operator delete(void* p, std::size_t tamanho);

  void Init();
  void Calc(const void* dados, std::size_t tamanho);
  void Calc(const QByteArray& dados) { Calc(dados.constData(), static_cast<std::size_t>(dados.size())); }
  // Finishes the digest; DigestAsBytes() then holds it until the next Init().
  void Done();
  QByteArray DigestAsBytes() const;
  int DigestSize() const;

  // Key derivation: L bytes, byte i being the XOR of the digest of
  // BE32(i) | K[0..i-1] | BE32(indice) | BE32(|semente|) | semente | BE32(|dados|) | dados.
  QByteArray KDFx(const QByteArray& dados, const QByteArray& semente, int tamanho, std::uint32_t indice = 1);

 protected:
  explicit TDECHash(const evp_md_st* algoritmo);

 private:
  const evp_md_st* algoritmo_;
  evp_md_ctx_st* contexto_ = nullptr;
  unsigned char digest_[64] = {};
  unsigned tamanhoDigest_ = 0;
};

// SHA-1 (FIPS 180-4).
class THash_SHA1 : public TDECHash {
 public:
  THash_SHA1();
};
