/*
 * Encrypts workstation secrets under a local key file and reads them back, while still accepting
 * settings stored as plain text. Values come from the settings store through Le, which takes the
 * plain or the protected path by the prefix of the text, and go back through ParaGravar, which
 * decides whether anything new has to be written. The key is read from its file at each use and
 * not cached, so a replaced file takes effect at the next call.
 */
#include "core/valorprotegido.h"

#include <openssl/rand.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/excecoes.h"
#include "fiscal/dfe/ovconfiguracoes.h"
#include "platform/registroestacao.h"

namespace zun::protegido {

namespace {
const QLatin1String kFormaProtegida("AES1:");
constexpr int kBytesChave = 32;

QByteArray criaChave(const QString& arquivo) {
  QByteArray chave(kBytesChave, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), kBytesChave) != 1)
    throw EOvException(QStringLiteral("Não foi possível gerar a chave da estação."));
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  // QSaveFile writes to a temporary file and commit renames it into place, so a failure midway
  // leaves no short key file that ChaveEstacao would then reject.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly))
    throw EOvException(QStringLiteral("Não foi possível criar o arquivo de chave da estação: ") + arquivo);
  // Readable and writable by its owner only, before a byte of the key is written.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // QSaveFile remembers a failed write and makes commit return false, so the check below covers
  // both.
  f.write(chave);
  if (!f.commit())
    throw EOvException(QStringLiteral("Não foi possível gravar o arquivo de chave da estação: ") + arquivo);
  return chave;
}
}  // namespace

QString ArquivoChave() {
  return QFileInfo(zun::platform::TRegistroEstacao::Arquivo()).absolutePath() +
         QStringLiteral("/chave-estacao.key");
}

QByteArray ChaveEstacao() {
  const QString arquivo = ArquivoChave();
  QFile f(arquivo);
  if (!f.exists()) return criaChave(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível ler o arquivo de chave da estação: ") + arquivo);
  const QByteArray chave = f.readAll();
  // A key of another length is refused, not replaced: a new key could not decipher the values
  // stored under the old one.
  if (chave.size() != kBytesChave)
    throw EOvException(QStringLiteral("O arquivo de chave da estação está danificado: ") + arquivo);
  return chave;
}

QString Protege(const QString& valor) { return CifrarSegredoIni(valor.toUtf8(), ChaveEstacao()); }

TLeitura Le(const QString& armazenado) {
  TLeitura r;
  if (!armazenado.startsWith(kFormaProtegida)) {
    r.valor = armazenado;
    return r;
  }
  r.protegido = true;
  try {
    const QByteArray claro = DecifrarSegredoIni(armazenado, ChaveEstacao());
    // An empty secret is never stored protected, so an empty result is a failure of the key.
    if (claro.isEmpty()) {
      r.ilegivel = true;
      return r;
    }
    r.valor = QString::fromUtf8(claro);
  } catch (const std::exception&) {
    // Errors of the key file land here too, so the caller sees an unreadable value and no
    // exception.
    r.ilegivel = true;
  }
  return r;
}

QString ParaGravar(const QString& armazenado, const QString& valor) {
  const TLeitura atual = Le(armazenado);
  if (atual.protegido && !atual.ilegivel && atual.valor == valor) return armazenado;
  if (atual.ilegivel && valor.isEmpty()) return armazenado;
  return Protege(valor);
}

QString AvisoIlegivel(const QString& nomeChave) {
  return QStringLiteral("O valor protegido de \"") + nomeChave +
         QStringLiteral(
             "\" não pôde ser lido com a chave desta estação (o arquivo de chave foi trocado?). O valor "
             "gravado foi mantido; digite-o de novo para substituí-lo.");
}

QString LeSegredoEstacao(const QString& chave, const QString& nome, const QString& padrao, bool* ilegivel) {
  using zun::platform::TRegistroEstacao;
  if (ilegivel) *ilegivel = false;
  const QString armazenado = TRegistroEstacao::ExisteValor(chave, nome)
                                 ? TRegistroEstacao::LerValor(chave, nome, QString())
                                 : QString();
  if (armazenado.isEmpty()) {
    // An empty default is returned without writing anything, so the setting stays missing.
    if (!padrao.isEmpty()) TRegistroEstacao::GravarValor(chave, nome, Protege(padrao));
    return padrao;
  }
  const TLeitura l = Le(armazenado);
  if (l.ilegivel) {
    if (ilegivel) *ilegivel = true;
    // The default is not returned here, since that would hide that a stored secret exists.
    return {};
  }
  if (!l.protegido) TRegistroEstacao::GravarValor(chave, nome, Protege(l.valor));
  return l.valor;
}

void GravaSegredoEstacao(const QString& chave, const QString& nome, const QString& valor) {
  using zun::platform::TRegistroEstacao;
  const QString armazenado = TRegistroEstacao::ExisteValor(chave, nome)
                                 ? TRegistroEstacao::LerValor(chave, nome, QString())
                                 : QString();
  const QString novo = ParaGravar(armazenado, valor);
  // ParaGravar hands back the stored text itself when nothing changes, so comparing the texts is
  // enough to skip the write.
  if (novo != armazenado) TRegistroEstacao::GravarValor(chave, nome, novo);
}

}  // namespace zun::protegido
