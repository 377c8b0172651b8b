// The connection file's cipher: Blowfish on both engines, the key derivation, the
// chaining rules and the hexadecimal text format.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStringList>
#include <cstring>

#include "base/ansi.h"
#include "connector/conexaoini.h"
#include "connector/deccipher.h"
#include "connector/dechash.h"
#include "connector/protegememoria.h"
#include "tests/support/qt_gtest_print.h"

namespace {

using Motor = TCipher_Blowfish::Motor;

QByteArray Hex(const char* texto) { return QByteArray::fromHex(texto); }

// Enciphers one block directly, outside the chaining, so the tests can rebuild the chaining by
// hand. The block must hold at least 8 bytes, since its size is not checked.
QByteArray CifraBloco(TCipher_Blowfish& bf, const QByteArray& bloco) {
  QByteArray saida(8, '\0');
  bf.EncodeBlock(reinterpret_cast<const unsigned char*>(bloco.constData()),
                 reinterpret_cast<unsigned char*>(saida.data()));
  return saida;
}

// The inverse of CifraBloco, with the same need for 8 bytes.
QByteArray DecifraBloco(TCipher_Blowfish& bf, const QByteArray& bloco) {
  QByteArray saida(8, '\0');
  bf.DecodeBlock(reinterpret_cast<const unsigned char*>(bloco.constData()),
                 reinterpret_cast<unsigned char*>(saida.data()));
  return saida;
}

// The parameter is the engine, so each test of this suite must hold for OpenSSL and for the
// program's own code.
class ConectorBlowfishMotores : public ::testing::TestWithParam<Motor> {};

// Published test vectors (key, plain block, cipher block).
TEST_P(ConectorBlowfishMotores, VetoresPublicados) {
  struct Caso {
    const char *chave, *plano, *cifrado;
  };
  const Caso casos[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
  };
  // A new cipher for each key, so no schedule is carried over. Both directions are compared with
  // the published block, which an error that cancels itself in a round trip would not survive.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    TCipher_Blowfish bf(GetParam());
    bf.Init(Hex(c.chave));
    EXPECT_EQ(CifraBloco(bf, Hex(c.plano)).toHex().toUpper(), QByteArray(c.cifrado));
    EXPECT_EQ(DecifraBloco(bf, Hex(c.cifrado)), Hex(c.plano));
  }
}

INSTANTIATE_TEST_SUITE_P(Cifra, ConectorBlowfishMotores, ::testing::Values(Motor::OpenSSL, Motor::Proprio),
                         [](const auto& info) {
                           return info.param == Motor::OpenSSL ? std::string("OpenSSL")
                                                               : std::string("Proprio");
                         });

// 56 bytes is Blowfish's longest key (448 bits), so the whole key takes part in the schedule.
TEST(ConectorBlowfish, OsDoisMotoresConcordamComChaveDe56Bytes) {
  ASSERT_TRUE(TCipher_Blowfish::OpenSSLDisponivel());
  QByteArray chave;
  // The step 37 is odd, so the bytes wrap around 256 without repeating and a misplaced key byte
  // changes the result.
  for (int i = 0; i < 56; ++i) chave.append(static_cast<char>(i * 37 + 11));
  TCipher_Blowfish a(Motor::OpenSSL), b(Motor::Proprio);
  // Confirms which engine each object really uses; if both ran on the same one, the comparison
  // below would prove nothing.
  EXPECT_EQ(a.MotorEmUso(), Motor::OpenSSL);
  EXPECT_EQ(b.MotorEmUso(), Motor::Proprio);
  a.Init(chave);
  b.Init(chave);
  QByteArray texto = QByteArrayLiteral("Um texto de teste com mais de tres blocos de oito bytes.");
  EXPECT_EQ(a.Encode(texto), b.Encode(texto));
  // Encoding moves the chaining state on. Done() takes it back to the start vector, without which
  // the next call would continue the previous message.
  a.Done();
  b.Done();
  // One engine reads what the other wrote, as happens when a file passes between machines with
  // different OpenSSL set-ups.
  EXPECT_EQ(b.Decode(a.Encode(texto)), texto);
}

// The derivation, computed here with Qt's own SHA-1 from the byte layout it must hash.
TEST(ConectorKDFx, ByteDaChaveEhOXorDoResumoDaSequenciaDefinida) {
  // The passphrase enters the hash as code page bytes, not UTF-8, so the same conversion is needed
  // here.
  const QByteArray dados = ConverterParaAnsi(conexao::FraseCifra());
  const QByteArray semente = conexao::SementeCifra();
  ASSERT_EQ(dados.size(), 76);
  ASSERT_EQ(semente.size(), 3);
  // Counters and lengths are hashed as four bytes, most significant first: 3 becomes 00 00 00 03.
  auto be32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (24 - 8 * i));
    return b;
  };
  QByteArray esperado;
  // Each round yields one key byte. The input holds the round number, the key bytes made so far,
  // the index, then seed and passphrase, each after its length, so round i depends on all the
  // earlier ones.
  for (int i = 0; i < 56; ++i) {
    const QByteArray entrada =
        be32(i) + esperado + be32(1) + be32(semente.size()) + semente + be32(dados.size()) + dados;
    const QByteArray resumo = QCryptographicHash::hash(entrada, QCryptographicHash::Sha1);
    char x = 0;
    // The 20 bytes of the digest are folded into one by XOR.
    for (const char c : resumo) x ^= c;
    esperado.append(x);
  }
  EXPECT_EQ(THash_SHA1().KDFx(dados, semente, 56, 1), esperado);
  // Another index gives another key.
  EXPECT_NE(THash_SHA1().KDFx(dados, semente, 56, 2), esperado);
}

// The standard's example for "abc", which checks the hash apart from the derivation built on it.
// Done() closes the calculation before the digest is read.
TEST(ConectorKDFx, ResumoSha1Publicado) {
  THash_SHA1 h;
  h.Calc(QByteArrayLiteral("abc"));
  h.Done();
  EXPECT_EQ(h.DigestAsBytes().toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

// The chaining rules, checked against the raw block cipher: the start vector is
// E(FF x 8), whole blocks use E(p xor F) with F := c xor F, and the last bytes use E(F)[0]
// with a one-byte shift of F.
TEST(ConectorEncadeamento, BlocosInteirosEBytesFinais) {
  for (const Motor motor : {Motor::OpenSSL, Motor::Proprio}) {
    SCOPED_TRACE(motor == Motor::OpenSSL ? "OpenSSL" : "Proprio");
    const QByteArray chave = Hex("00112233445566778899AABBCCDDEEFF");
    // Two objects under one key: `bf` goes through the chaining, while `bruto` enciphers single
    // blocks and so serves as the independent reference.
    TCipher_Blowfish bf(motor), bruto(motor);
    bf.Init(chave);
    bruto.Init(chave);
    const QByteArray v = CifraBloco(bruto, QByteArray(8, '\xFF'));
    auto xorb = [](QByteArray a, const QByteArray& b) {
      for (int i = 0; i < a.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
      return a;
    };
    const QByteArray plano = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRS");  // 2 blocks + 3 bytes
    QByteArray f = v, esperado;
    // The feedback gathers each cipher block into itself by XOR, instead of being replaced by it
    // as in plain CBC.
    for (int i = 0; i < 16; i += 8) {
      const QByteArray c = CifraBloco(bruto, xorb(plano.mid(i, 8), f));
      f = xorb(c, f);
      esperado += c;
    }
    // The tail needs no padding, so the output is as long as the input. After each byte F moves
    // left by one, its last byte is doubled, and the cipher byte is mixed into that copy: 01 02 …
    // 08 becomes 02 … 08 (08 xor y).
    for (int i = 16; i < plano.size(); ++i) {
      const char y = static_cast<char>(plano[i] ^ CifraBloco(bruto, f)[0]);
      f = f.mid(1) + f.right(1);
      f[7] = static_cast<char>(f[7] ^ y);
      esperado += y;
    }
    EXPECT_EQ(bf.Encode(plano), esperado);
    // Back to the start vector, or the decoding would begin with the feedback left by the
    // encoding.
    bf.Done();
    EXPECT_EQ(bf.Decode(esperado), plano);
  }
}

// A vector given by the caller becomes the feedback as it is, after being filled up to 8 bytes: 01
// 02 is followed by six times A5.
TEST(ConectorEncadeamento, VetorInicialDadoECompletadoComOPreenchimento) {
  const QByteArray chave = Hex("0123456789ABCDEF");
  TCipher_Blowfish bf, bruto;
  bf.Init(chave, Hex("0102"), 0xA5);
  bruto.Init(chave);
  const QByteArray b = CifraBloco(bruto, Hex("0102A5A5A5A5A5A5"));
  // A single byte takes the tail path, so it is XORed with the first byte of the enciphered
  // feedback, which exposes the start vector directly.
  EXPECT_EQ(bf.Encode(QByteArrayLiteral("Z")), QByteArray(1, static_cast<char>('Z' ^ b[0])));
  // Without a vector, the filler block enciphered is the start vector.
  TCipher_Blowfish semVetor;
  semVetor.Init(chave, {}, 0xA5);
  const QByteArray v = CifraBloco(bruto, QByteArray(8, '\xA5'));
  // Two encipherments here: the first makes the start vector from the filler, the second makes the
  // byte that covers the text.
  EXPECT_EQ(semVetor.Encode(QByteArrayLiteral("Z")),
            QByteArray(1, static_cast<char>('Z' ^ CifraBloco(bruto, v)[0])));
}

// The sizes cover an empty text, tails alone, whole blocks alone, and blocks followed by a tail.
TEST(ConectorCifraConexao, IdaEVoltaEmCadaTamanho) {
  for (const int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 64}) {
    SCOPED_TRACE(n);
    QByteArray plano;
    for (int i = 0; i < n; ++i) plano.append(static_cast<char>(0xF0 - 7 * i));
    const QString cifrado = Cifra(plano);
    // Two digits for each byte and nothing added, so the stored text reveals the length of the
    // plain one.
    EXPECT_EQ(cifrado.size(), 2 * n);
    for (const QChar c : cifrado) EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(c));
    EXPECT_EQ(Decifra(cifrado), plano);
    // Size 0 is left out because both texts are then empty and equal.
    if (n > 0) {
      EXPECT_NE(cifrado, QString::fromLatin1(plano.toHex().toUpper()));
    }
  }
}

// Key names are stored enciphered too, so equal names must give equal texts; a random start vector
// would break this.
TEST(ConectorCifraConexao, MesmoNomeDaSempreOMesmoTextoGuardado) {
  const QString banco = CifraTexto(QStringLiteral("BANCO"));
  EXPECT_EQ(banco.size(), 10);
  EXPECT_EQ(CifraTexto(QStringLiteral("BANCO")), banco);
  EXPECT_NE(CifraTexto(QStringLiteral("BANCA")), banco);
  // Another passphrase gives another text, and deciphers into other bytes without error.
  const QString outra = CifraTexto(QStringLiteral("BANCO"), QStringLiteral("outra frase"));
  EXPECT_NE(outra, banco);
  // The format carries no check value: a wrong passphrase cannot be detected, and yields other
  // bytes of the same length.
  EXPECT_NE(DecifraTexto(outra), QStringLiteral("BANCO"));
  EXPECT_EQ(DecifraTexto(outra).size(), 5);
}

TEST(ConectorCifraConexao, TextosPassamPelaPaginaDeCodigoAnsi) {
  const QString texto = QStringLiteral("Lançamentos Ação €");
  const QString cifrado = CifraTexto(texto);
  // The length follows the code page bytes, where "ç", "ã" and "€" take one each; UTF-8 would make
  // the text longer.
  EXPECT_EQ(cifrado.size(), 2 * ConverterParaAnsi(texto).size());
  EXPECT_EQ(DecifraTexto(cifrado), texto);
  // A character outside the code page becomes its replacement byte, also in the passphrase.
  EXPECT_EQ(DecifraTexto(CifraTexto(QStringLiteral("a\u4E2Db"))), QStringLiteral("a?b"));
  EXPECT_EQ(CifraTexto(QStringLiteral("x"), QStringLiteral("frase\u4E2D")),
            CifraTexto(QStringLiteral("x"), QStringLiteral("frase?")));
}

// The reader accepts more than the writer produces. Digits pair from the left, each pair giving
// (16 × first | second) mod 256, and a character outside the digits, "X" and "$" makes the whole
// text unreadable.
TEST(ConectorFormatoHex, RegrasDeLeitura) {
  struct Caso {
    const char* texto;
    bool legivel;
    const char* bytesHex;  // expected bytes, as hexadecimal
  };
  const Caso casos[] = {
      {"", true, ""},           {"4EF9", true, "4ef9"},
      {"4ef9", true, "4ef9"},   {"4eF", true, "4e"},    // last unpaired digit dropped
      {"X0", true, "00"},                               // X counts 16: (16*16 | 0) mod 256
      {"1X", true, "10"},                               // 16*1 | 16
      {"x1", true, "01"},       {"12$34", true, "34"},  // the first "$" discards what came before
      {"1$34", true, "34"},                             // ... including an unpaired digit
      {"$12$34", true, "1234"},                         // later "$" are skipped
      {"12$3$4", true, "34"},   {"4E F9", false, ""},
      {" 4EF9", false, ""},     {"4EF9\n", false, ""},
      {"4G", false, ""},        {"0x12", true, "1012"},  // "0x": 0 and X pair into one byte, (0 | 16)
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto r = TFormat_HEX::Decode(QByteArray(c.texto));
    // An empty text is readable and gives no bytes, whereas an unreadable one gives no value; the
    // two must stay apart.
    ASSERT_EQ(r.has_value(), c.legivel);
    if (r) {
      EXPECT_EQ(r->toHex(), QByteArray(c.bytesHex));
    }
  }
  EXPECT_FALSE(TFormat_HEX::Decode(QStringLiteral("4É")).has_value());
  EXPECT_EQ(TFormat_HEX::Encode(Hex("00ff1a")), QByteArray("00FF1A"));
}

// At this level the difference is lost: an unreadable text deciphers to empty, just as an empty
// one does.
TEST(ConectorCifraConexao, LeituraDoTextoGuardado) {
  const QString guardado = CifraTexto(QStringLiteral("127.0.0.1"));
  EXPECT_EQ(DecifraTexto(guardado.toLower()), QStringLiteral("127.0.0.1"));
  QString comBranco = guardado;
  // One blank between two bytes is enough to reject the whole text, not just the pair beside it.
  comBranco.insert(4, QLatin1Char(' '));
  EXPECT_TRUE(Decifra(comBranco).isEmpty());
  EXPECT_TRUE(Decifra(QStringLiteral("ZZ")).isEmpty());
  EXPECT_TRUE(Decifra(QString()).isEmpty());
}

// Freeing a cipher or a hash leaves no key schedule, start vector, feedback or digest in
// its memory: only the bookkeeping words (table pointer, engine, flags) stay non-zero.
template <size_t N>
int NaoNulos(const unsigned char (&memoria)[N]) {
  // Counts the non-zero bytes of a raw buffer, whose size comes from the array's type.
  int n = 0;
  for (const unsigned char b : memoria) n += b != 0;
  return n;
}

TEST(ConectorProtegeMemoria, CifraEResumoLiberadosNaoGuardamSegredos) {
  for (const auto motor : {Motor::OpenSSL, Motor::Proprio}) {
    SCOPED_TRACE(motor == Motor::OpenSSL ? "OpenSSL" : "Proprio");
    // The object is built inside a local buffer, which stays readable after the destructor has
    // run; the alignment is what makes the placement valid.
    alignas(TCipher_Blowfish) unsigned char memoria[sizeof(TCipher_Blowfish)];
    auto* bf = new (memoria) TCipher_Blowfish(motor);
    bf->Init(QByteArray(56, '\x3C'));
    bf->Encode(QByteArrayLiteral("quillfern"));
    // Shows that there is something to erase, or the check after the destructor would pass without
    // meaning. Blowfish's schedule is 18 + 4 × 256 words of 4 bytes, 4168 bytes, and with the own
    // engine it lies in the object itself.
    EXPECT_GT(NaoNulos(memoria), motor == Motor::Proprio ? 4000 : 32);
    // Called by hand because the memory belongs to the array; a delete would try to free it.
    bf->~TCipher_Blowfish();
    EXPECT_LE(NaoNulos(memoria), 24);
  }
  alignas(THash_SHA1) unsigned char memoria[sizeof(THash_SHA1)];
  auto* h = new (memoria) THash_SHA1();
  h->Calc(QByteArrayLiteral("abc"));
  h->Done();
  // At least the 20 bytes of the digest must be there before the release; none of the bytes of
  // this digest is zero, so each one counts.
  EXPECT_GE(NaoNulos(memoria), 20 + 8);
  h->~THash_SHA1();
  EXPECT_LE(NaoNulos(memoria), 24);
}

TEST(ConectorProtegeMemoria, TerminaEmZerosSemMudarOTamanho) {
  QByteArray segredo = QByteArrayLiteral("quillfern");
  conexao::ProtegeBytes(segredo);
  // The bytes are overwritten in place of being dropped: nine letters become nine zeros, not an
  // empty array.
  EXPECT_EQ(segredo, QByteArray(9, '\0'));
}

}  // namespace
