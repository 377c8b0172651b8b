#pragma once
// Helpers of the DANFE print tests and of the driver's DANFE command: fixture notes with their
// key; the tools that read the written PDF back are those of pdfleitura.h.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/testenv.h"

namespace danfeteste {

using namespace zuntest::pdf;

inline void notaDeTeste(TNFe& nfe, int itens, bool homologacao = false) {
  zuntest::preencherNotaFixture(nfe, itens);
  if (homologacao) nfe.Ide.tpAmb = taHomologacao;
  TNFeW w(&nfe);
  w.GerarXml();
}

inline void guardarParaVer(const QString& arquivo, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ZUN_DANFE_IMAGENS");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  QFile::remove(pasta + QLatin1Char('/') + nome);
  QFile::copy(arquivo, pasta + QLatin1Char('/') + nome);
}

}  // namespace danfeteste
