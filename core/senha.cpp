/*
 * Turns passwords into hash texts that carry their own salt and iteration count, and checks
 * passwords against them. Checking splits the stored text and derives again with the values found
 * there, so a new default count leaves existing hashes usable. Recognizing a hash stops after the
 * split and costs no derivation.
 */
#include "core/senha.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>
#include <stdexcept>

namespace zun::senha {

namespace {
const QLatin1String kPrefixo("pbkdf2-sha256");
constexpr int kSalBytes = 16;
constexpr int kHashBytes = 32;
// A stored hash naming more than this is refused: it would hold the login for minutes.
constexpr int kIteracoesMaximas = 10000000;

// The UTF-8 bytes are part of the format: another encoding would make existing hashes of accented
// passwords fail. A library failure raises, so the zero-filled buffer is never taken for a hash.
QByteArray deriva(const QString& senha, const QByteArray& sal, int iteracoes) {
  const QByteArray s = senha.toUtf8();
  QByteArray saida(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(s.constData(), int(s.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                        int(sal.size()), iteracoes, EVP_sha256(), int(saida.size()),
                        reinterpret_cast<unsigned char*>(saida.data())) != 1)
    throw std::runtime_error("Falha ao calcular o resumo da senha.");
  return saida;
}

struct TPartes {
  int iteracoes = 0;
  QByteArray sal;
  QByteArray hash;
};

// p may be partly filled when this returns false, so callers read it only after true. Base64 has
// no '$', which makes the split unambiguous.
bool separa(const QString& texto, TPartes& p) {
  const QStringList partes = texto.split(QLatin1Char('$'));
  if (partes.size() != 4 || partes[0] != kPrefixo) return false;
  bool ok = false;
  p.iteracoes = partes[1].toInt(&ok);
  if (!ok || p.iteracoes < kIteracoesMinimas || p.iteracoes > kIteracoesMaximas) return false;
  // Without the abort option, decoding would skip invalid characters and accept a damaged text.
  const auto sal =
      QByteArray::fromBase64Encoding(partes[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash =
      QByteArray::fromBase64Encoding(partes[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!sal || !hash || sal.decoded.size() < kSalBytes || hash.decoded.size() != kHashBytes) return false;
  p.sal = sal.decoded;
  p.hash = hash.decoded;
  return true;
}
}  // namespace

QString GeraHashSenha(const QString& senha, int iteracoes) {
  // A lower count is raised, because separa would refuse the resulting text.
  if (iteracoes < kIteracoesMinimas) iteracoes = kIteracoesMinimas;
  QByteArray sal(kSalBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size())) != 1)
    throw std::runtime_error("Falha ao gerar o sal da senha.");
  return kPrefixo + QLatin1Char('$') + QString::number(iteracoes) + QLatin1Char('$') +
         QString::fromLatin1(sal.toBase64()) + QLatin1Char('$') +
         QString::fromLatin1(deriva(senha, sal, iteracoes).toBase64());
}

bool ConfereSenha(const QString& senha, const QString& hash) {
  TPartes p;
  if (!separa(hash, p)) return false;
  const QByteArray calculado = deriva(senha, p.sal, p.iteracoes);
  // Reads kHashBytes from both sides; separa has already required exactly that length.
  return CRYPTO_memcmp(calculado.constData(), p.hash.constData(), size_t(kHashBytes)) == 0;
}

bool EhHashSenha(const QString& texto) {
  TPartes p;
  return separa(texto, p);
}

}  // namespace zun::senha
