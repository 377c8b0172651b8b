/*
 * Converts hexadecimal text and runs the chaining shared by block ciphers derived from TDECCipher.
 * Init must come first: it sets the key through DoInit and fixes the start vector, and Encode and
 * Decode throw until then. Both carry the feedback in retorno_ from block to block and from call
 * to call, so Done must run between two independent texts.
 */
#include "connector/deccipher.h"

#include <algorithm>
#include <cstring>

#include "base/excecoes.h"
#include "connector/protegememoria.h"

// ---- TFormat_HEX ----

QByteArray TFormat_HEX::Encode(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

std::optional<QByteArray> TFormat_HEX::Decode(const QByteArray& texto) {
  QByteArray saida;
  saida.reserve(texto.size() / 2);
  int alto = -1;  // first digit of the pair being read
  bool recomecou = false;
  for (const char c : texto) {
    int valor;
    if (c >= '0' && c <= '9')
      valor = c - '0';
    else if (c >= 'A' && c <= 'F')
      valor = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      valor = c - 'a' + 10;
    else if (c == 'X' || c == 'x')
      valor = 16;
    else if (c == '$') {
      if (!recomecou) {
        recomecou = true;
        // What was decoded before the "$" is discarded, half a pair included: "41$42" yields the
        // single byte 0x42.
        conexao::ProtegeBytes(saida);
        saida.clear();
        alto = -1;
      }
      continue;
    } else {
      conexao::ProtegeBytes(saida);
      return std::nullopt;
    }
    if (alto < 0) {
      alto = valor;
    } else {
      // The mask drops the fifth bit that "X" brings as first digit: "X5" gives 0x105, stored as
      // 0x05, while "2X" gives 0x20 | 0x10 = 0x30.
      saida.append(static_cast<char>(((alto << 4) | valor) & 0xFF));
      alto = -1;
    }
  }
  return saida;
}

std::optional<QByteArray> TFormat_HEX::Decode(const QString& texto) {
  QByteArray ascii;
  ascii.reserve(texto.size());
  for (const QChar c : texto) {
    if (c.unicode() > 0x7F) return std::nullopt;
    ascii.append(static_cast<char>(c.unicode()));
  }
  return Decode(ascii);
}

// ---- TDECCipher ----

void TDECCipher::operator delete(void* p, std::size_t tamanho) {
  // The virtual destructor makes tamanho the size of the most derived object, so members of
  // subclasses are covered too.
  conexao::ProtegeMemoria(p, tamanho);
  ::operator delete(p);
}

TDECCipher::~TDECCipher() {
  conexao::ProtegeMemoria(vetor_, sizeof vetor_);
  conexao::ProtegeMemoria(retorno_, sizeof retorno_);
  conexao::ProtegeMemoria(bloco_, sizeof bloco_);
  iniciado_ = false;
}

void TDECCipher::ExigeIniciado() const {
  if (!iniciado_) throw EOvException(QStringLiteral("Cifra usada sem chave: chame Init antes."));
}

void TDECCipher::Init(const QByteArray& chave, const QByteArray& vetor, unsigned char preenchimento) {
  const TContext ctx = Context();
  if (chave.isEmpty()) throw EOvException(QStringLiteral("A chave da cifra não pode ser vazia."));
  const int n = std::min<int>(static_cast<int>(chave.size()), ctx.KeySize);
  // The key must be in place first, because the default start vector below is encrypted with it.
  DoInit(reinterpret_cast<const unsigned char*>(chave.constData()), n);
  std::memset(vetor_, preenchimento, sizeof vetor_);
  if (vetor.isEmpty()) {
    std::memcpy(bloco_, vetor_, sizeof bloco_);
    DoEncode(bloco_, vetor_);
  } else {
    // With 8-byte blocks, a 3-byte vector is followed by 5 bytes of filler; bytes past BlockSize
    // are ignored.
    std::memcpy(vetor_, vetor.constData(), std::min<std::size_t>(vetor.size(), ctx.BlockSize));
  }
  iniciado_ = true;
  Done();
}

void TDECCipher::Done() { std::memcpy(retorno_, vetor_, sizeof retorno_); }

QByteArray TDECCipher::Encode(const QByteArray& plano) {
  ExigeIniciado();
  const int bs = Context().BlockSize;
  QByteArray saida(plano.size(), Qt::Uninitialized);
  const auto* p = reinterpret_cast<const unsigned char*>(plano.constData());
  auto* c = reinterpret_cast<unsigned char*>(saida.data());
  int i = 0;
  // Whole blocks: c := E(p xor F); F := c xor F.
  for (; i + bs <= plano.size(); i += bs) {
    for (int j = 0; j < bs; ++j) bloco_[j] = p[i + j] ^ retorno_[j];
    DoEncode(bloco_, c + i);
    for (int j = 0; j < bs; ++j) retorno_[j] ^= c[i + j];
  }
  // Last bytes one at a time: y := x xor E(F)[0]; F shifts left and F[last] ^= y.
  for (; i < plano.size(); ++i) {
    // An 11-byte text takes one 8-byte block and three passes here. The memmove leaves the last
    // feedback byte as it was, so y is mixed into its old value.
    DoEncode(retorno_, bloco_);
    const unsigned char y = p[i] ^ bloco_[0];
    std::memmove(retorno_, retorno_ + 1, bs - 1);
    retorno_[bs - 1] ^= y;
    c[i] = y;
  }
  conexao::ProtegeMemoria(bloco_, sizeof bloco_);
  return saida;
}

QByteArray TDECCipher::Decode(const QByteArray& cifrado) {
  ExigeIniciado();
  const int bs = Context().BlockSize;
  QByteArray saida(cifrado.size(), Qt::Uninitialized);
  const auto* c = reinterpret_cast<const unsigned char*>(cifrado.constData());
  auto* p = reinterpret_cast<unsigned char*>(saida.data());
  int i = 0;
  // Whole blocks: p := D(c) xor F; F := c xor F.
  for (; i + bs <= cifrado.size(); i += bs) {
    DoDecode(c + i, bloco_);
    for (int j = 0; j < bs; ++j) {
      p[i + j] = bloco_[j] ^ retorno_[j];
      retorno_[j] ^= c[i + j];
    }
  }
  for (; i < cifrado.size(); ++i) {
    // The tail is a key stream, so decoding also encrypts the feedback; what is fed back is the
    // ciphertext byte, as in Encode.
    DoEncode(retorno_, bloco_);
    std::memmove(retorno_, retorno_ + 1, bs - 1);
    retorno_[bs - 1] ^= c[i];
    p[i] = c[i] ^ bloco_[0];
  }
  conexao::ProtegeMemoria(bloco_, sizeof bloco_);
  return saida;
}
