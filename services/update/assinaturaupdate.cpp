/*
 * Verifies update files with OpenSSL and decides which name they may keep on disk.
 * VerificaAssinatura does the cryptographic work, and AceitaDownload and ConfereAntesDoUso wrap it
 * for the two moments of a check: after a transfer, on the temporary name, and before use, on the
 * final name. Both turn a refusal into text and delete the download in every form, so a refused
 * file does not stay behind. No state is kept between calls; the files themselves carry it.
 */
#include "services/update/assinaturaupdate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace zun::update {

namespace {

struct LiberaChave {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberaContexto {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Returns null when the file cannot be opened, is empty or holds no PEM public key; the caller
// reports all of these as ChaveIlegivel.
std::unique_ptr<EVP_PKEY, LiberaChave> LeChavePublica(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray pem = f.readAll();
  if (pem.isEmpty()) return nullptr;
  // The memory BIO reads straight from pem without copying it, so pem has to live until BIO_free.
  BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
  if (!bio) return nullptr;
  EVP_PKEY* k = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return std::unique_ptr<EVP_PKEY, LiberaChave>(k);
}

}  // namespace

QString ArquivoAssinatura(const QString& arquivo) { return arquivo + QStringLiteral(".sig"); }

QString ArquivoParcial(const QString& arquivo) { return arquivo + QStringLiteral(".parcial"); }

TResultadoAssinatura VerificaAssinatura(const QString& arquivo, const QString& assinatura,
                                        const QString& chavePublica) {
  // An unset key is a refusal of its own, tested first so that it is not reported as an unreadable
  // file.
  if (chavePublica.trimmed().isEmpty()) return TResultadoAssinatura::SemChave;
  const auto chave = LeChavePublica(chavePublica.trimmed());
  if (!chave) return TResultadoAssinatura::ChaveIlegivel;

  QFile fs(assinatura);
  if (!fs.open(QIODevice::ReadOnly)) return TResultadoAssinatura::Invalida;
  const QByteArray sig = fs.readAll();
  QFile fa(arquivo);
  if (sig.isEmpty() || !fa.open(QIODevice::ReadOnly)) return TResultadoAssinatura::Invalida;

  std::unique_ptr<EVP_MD_CTX, LiberaContexto> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, chave.get()) != 1)
    return TResultadoAssinatura::ChaveIlegivel;
  // The file is hashed in blocks of 1 MiB, so memory use does not grow with the size of the
  // archive.
  QByteArray bloco(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = fa.read(bloco.data(), bloco.size());
    if (n < 0) return TResultadoAssinatura::Invalida;
    if (n == 0) break;
    if (EVP_DigestVerifyUpdate(ctx.get(), bloco.constData(), size_t(n)) != 1)
      return TResultadoAssinatura::Invalida;
  }
  // The result is 1 for a match, 0 for a mismatch and possibly negative for an error, hence the
  // comparison with 1 rather than a test for non-zero.
  const int ok = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()),
                                       size_t(sig.size()));
  return ok == 1 ? TResultadoAssinatura::Valida : TResultadoAssinatura::Invalida;
}

QString MotivoRecusa(TResultadoAssinatura r) {
  switch (r) {
    case TResultadoAssinatura::Valida:
      return {};
    case TResultadoAssinatura::SemChave:
      return QStringLiteral("Atualização recusada: chave pública do publicador não configurada.");
    case TResultadoAssinatura::ChaveIlegivel:
      return QStringLiteral("Atualização recusada: chave pública do publicador ilegível.");
    case TResultadoAssinatura::Invalida:
      break;
  }
  return QStringLiteral("Atualização recusada: assinatura ausente ou inválida.");
}

void ApagaDownload(const QString& final) {
  QFile::remove(ArquivoParcial(final));
  QFile::remove(final);
  QFile::remove(ArquivoAssinatura(final));
}

bool AceitaDownload(const QString& final, const QString& chavePublica, QString* motivo) {
  const TResultadoAssinatura r =
      VerificaAssinatura(ArquivoParcial(final), ArquivoAssinatura(final), chavePublica);
  if (r == TResultadoAssinatura::Valida) {
    // QFile::rename does not overwrite, so a file already under the final name has to go first.
    QFile::remove(final);
    if (QFile::rename(ArquivoParcial(final), final)) return true;
    if (motivo) *motivo = QStringLiteral("Não foi possível gravar %1.").arg(QFileInfo(final).fileName());
    ApagaDownload(final);
    return false;
  }
  if (motivo) *motivo = MotivoRecusa(r);
  ApagaDownload(final);
  return false;
}

bool ConfereAntesDoUso(const QString& final, const QString& chavePublica, QString* motivo) {
  const TResultadoAssinatura r = VerificaAssinatura(final, ArquivoAssinatura(final), chavePublica);
  if (r == TResultadoAssinatura::Valida) return true;
  if (motivo) *motivo = MotivoRecusa(r);
  ApagaDownload(final);
  return false;
}

}  // namespace zun::update
