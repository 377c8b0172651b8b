#pragma once
// Block cipher of the connection file: Blowfish under a fixed key, with its feedback
// chaining and the text formats of its output.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

struct evp_cipher_ctx_st;

// Hexadecimal text: two upper-case digits per byte, high nibble first.
class TFormat_HEX {
 public:
  static QByteArray Encode(const QByteArray& bytes);
  // Reading accepts either case and "X" as a digit of value 16; the first "$" restarts the
  // decoding and later ones are skipped; a last unpaired digit is dropped. Any other
  // character makes the text undecodable (nullopt).
  static std::optional<QByteArray> Decode(const QByteArray& texto);
  static std::optional<QByteArray> Decode(const QString& texto);
};

// Bytes unchanged.
class TFormat_Copy {
 public:
  static QByteArray Encode(const QByteArray& bytes) { return bytes; }
  static std::optional<QByteArray> Decode(const QByteArray& texto) { return texto; }
};

// Base of the block ciphers: key set-up with a start vector, and the chaining of whole
// blocks followed by byte-wise feedback for a last partial block (output length = input
// length). Key schedule, start vector and feedback are wiped when the object is freed.
class TDECCipher {
 public:
  struct TContext {
    int KeySize;    // largest key, in bytes
    int BlockSize;  // in bytes
  };
  static constexpr int kMaxBlock = 8;

  virtual ~TDECCipher();
  TDECCipher(const TDECCipher&) = delete;
  TDECCipher& operator=(const TDECCipher&) = delete;

  // The object's memory is wiped before it is given back.
  static void operator delete(void* p, std::size_t tamanho);

  virtual TContext Context() const = 0;

  // Sets the key (cut to the context's key size) and the start vector: the given vector
  // completed with the filler, or, when none is given, the encryption of a block of filler.
  void Init(const QByteArray& chave, const QByteArray& vetor = {}, unsigned char preenchimento = 0xFF);
  // Back to the start vector, ready for a new text.
  void Done();

  QByteArray Encode(const QByteArray& plano);
  QByteArray Decode(const QByteArray& cifrado);

  template <class Formato>
  QByteArray EncodeBinary(const QByteArray& plano) {
    return Formato::Encode(Encode(plano));
  }
  // nullopt when the text cannot be read in the format.
  template <class Formato, class Texto>
  std::optional<QByteArray> DecodeBinary(const Texto& texto) {
    std::optional<QByteArray> bytes = Formato::Decode(texto);
    if (!bytes) return std::nullopt;
    return Decode(*bytes);
  }

  // One block of the raw cipher under the current key.
  void EncodeBlock(const unsigned char* entrada, unsigned char* saida) { DoEncode(entrada, saida); }
  void DecodeBlock(const unsigned char* entrada, unsigned char* saida) { DoDecode(entrada, saida); }

 protected:
  TDECCipher() = default;
  virtual void DoInit(const unsigned char* chave, int tamanho) = 0;
  virtual void DoEncode(const unsigned char* entrada, unsigned char* saida) = 0;
  virtual void DoDecode(const unsigned char* entrada, unsigned char* saida) = 0;

 private:
  void ExigeIniciado() const;

  unsigned char vetor_[kMaxBlock] = {};
  unsigned char retorno_[kMaxBlock] = {};
  unsigned char bloco_[kMaxBlock] = {};
  bool iniciado_ = false;
};

// Blowfish: 64-bit blocks, 16 rounds, keys of 1 to 56 bytes. It runs on OpenSSL's legacy
// provider when that can be loaded, else on the implementation of its own.
class TCipher_Blowfish : public TDECCipher {
 public:
  enum class Motor { Automatico, OpenSSL, Proprio };

  explicit TCipher_Blowfish(Motor motor = Motor::Automatico);
  ~TCipher_Blowfish() override;

  TContext Context() const override { return {56, 8}; }
  // The engine in use (never Automatico).
  Motor MotorEmUso() const { return motor_; }
  // Whether OpenSSL's Blowfish could be loaded on this machine.
  static bool OpenSSLDisponivel();

 protected:
  void DoInit(const unsigned char* chave, int tamanho) override;
  void DoEncode(const unsigned char* entrada, unsigned char* saida) override;
  void DoDecode(const unsigned char* entrada, unsigned char* saida) override;

 private:
  std::uint32_t F(std::uint32_t x) const;
  void CifraPalavras(std::uint32_t& esquerda, std::uint32_t& direita) const;
  void DecifraPalavras(std::uint32_t& esquerda, std::uint32_t& direita) const;
  void LiberaOpenSSL();
  void BlocoOpenSSL(int cifrar, const unsigned char* entrada, unsigned char* saida);

  Motor motor_;
  // OpenSSL engine: one key schedule serves both directions.
  evp_cipher_ctx_st* contexto_ = nullptr;
  int direcao_ = 1;
  // Own engine: the key schedule.
  std::uint32_t P_[18] = {};
  std::uint32_t S_[4][256] = {};
};
