/*
 * Keeps named settings in an INI file, addressed by registry-style keys. Each operation takes the
 * one lock, finds the file through Arquivo() and opens its own QSettings, so a changed path takes
 * effect on the next call.
 */
#include "platform/registroestacao.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace zun::platform {

namespace {
// Guards both the chosen path and the file access; it is not recursive.
QMutex& trava() {
  static QMutex m;
  return m;
}
QString& arquivoDefinido() {
  static QString s;
  return s;
}
// "software\ri_quarta\rq_comercio\3.0\config" -> one INI section of that name, with "/" in
// place of "\" (QSettings reads "\" in keys as a group separator).
QString secao(const QString& chave) {
  QString s = chave;
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s.toLower();
}
// Both parts are lowercased, so lookups ignore case: "Software\X\" and "Porta" give
// "software/x/porta".
QString caminho(const QString& chave, const QString& nome) {
  return secao(chave) + QLatin1Char('/') + nome.toLower();
}
}  // namespace

// Takes no lock, because the methods below call it while holding it and a second lock would hang.
// The path set in the program wins over the environment variable, and that over the default.
QString TRegistroEstacao::Arquivo() {
  if (!arquivoDefinido().isEmpty()) return arquivoDefinido();
  const QByteArray env = qgetenv("ZUN_REGISTRO");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/ZunNfe/registro.ini");
}

void TRegistroEstacao::DefinirArquivo(const QString& c) {
  QMutexLocker l(&trava());
  arquivoDefinido() = c;
}

QString TRegistroEstacao::LerValor(const QString& chave, const QString& nome, const QString& padrao) {
  QMutexLocker l(&trava());
  const QString arq = Arquivo();
  QSettings s(arq, QSettings::IniFormat);
  const QString v = s.value(caminho(chave, nome)).toString();
  if (!v.isEmpty()) return v;
  // An empty value that the default would leave empty: nothing to write.
  if (padrao.isEmpty() && s.contains(caminho(chave, nome))) return padrao;
  // Reading also writes: a missing value is stored with its default, so the folder must exist
  // first.
  QDir().mkpath(QFileInfo(arq).absolutePath());
  s.setValue(caminho(chave, nome), padrao);
  s.sync();  // a read-only folder leaves the file unchanged; the default is still returned
  return padrao;
}

bool TRegistroEstacao::GravarValor(const QString& chave, const QString& nome, const QString& valor) {
  QMutexLocker l(&trava());
  const QString arq = Arquivo();
  QDir().mkpath(QFileInfo(arq).absolutePath());
  QSettings s(arq, QSettings::IniFormat);
  s.setValue(caminho(chave, nome), valor);
  // QSettings delays its writing, so status() can report a failed write just after this sync.
  s.sync();
  return s.status() == QSettings::NoError;
}

bool TRegistroEstacao::ExisteValor(const QString& chave, const QString& nome) {
  QMutexLocker l(&trava());
  QSettings s(Arquivo(), QSettings::IniFormat);
  return s.contains(caminho(chave, nome));
}

QStringList TRegistroEstacao::Valores(const QString& chave) {
  QMutexLocker l(&trava());
  QSettings s(Arquivo(), QSettings::IniFormat);
  s.beginGroup(secao(chave));
  // Names come back in lowercase, as stored, without those of nested groups.
  return s.childKeys();
}

}  // namespace zun::platform
