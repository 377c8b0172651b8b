/*
 * Builds the default database from a script embedded as a resource, but only if the requested
 * path, made absolute, equals the default one and nothing exists there.
 */
#include "core/bancopadrao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "connector/conexaoini.h"
#include "platform/data/criabanco.h"

// Kept outside any namespace, as Q_INIT_RESOURCE requires; resources in a static library need this
// explicit call.
static void iniciaRecursoBase() { Q_INIT_RESOURCE(basedb); }

QString ScriptBaseSchema() {
  iniciaRecursoBase();
  QFile f(QStringLiteral(":/db/base-schema.sql"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

bool CriaBancoPadraoSeFaltar(const QString& caminho, const QString& pastaPrograma) {
  const QString padrao =
      QFileInfo(conexao::BancoPadrao(QDir(pastaPrograma).absolutePath() + QLatin1Char('/')))
          .absoluteFilePath();
  const QString alvo = QFileInfo(caminho).absoluteFilePath();
  if (alvo != padrao || QFileInfo::exists(alvo)) return false;
  return zun::data::CriaBancoFirebird(alvo, ScriptBaseSchema());
}
