// Local business-rule check of a note file: the broken rules on stdout, exit 1 when any.
// The authorising state and environment are taken from the note itself; the clock is now.
#include <QFile>

#include "clicommand.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/rules/regras.h"

namespace {

int cmdRegras(const QStringList& a) {
  if (a.size() != 1) {
    cliErr(QStringLiteral("uso: rules ARQUIVO"));
    return 2;
  }
  QFile f(a[0]);
  if (!f.open(QIODevice::ReadOnly)) {
    cliErr(QStringLiteral("Não foi possível abrir o arquivo ") + a[0]);
    return 2;
  }
  TNFe nfe;
  try {
    TNFeR r(&nfe);
    if (!r.LerXmlDeBytes(f.readAll())) {
      cliErr(QStringLiteral("Não foi possível ler a nota ") + a[0]);
      return 2;
    }
  } catch (const std::exception& e) {
    cliErr(QStringLiteral("Não foi possível ler a nota: ") + QString::fromUtf8(e.what()));
    return 2;
  }
  TNFeRegrasConfig config;
  config.UFCodigo = nfe.Ide.cUF;
  config.Ambiente = nfe.Ide.tpAmb;
  config.FormaEmissao = nfe.Ide.tpEmis;
  QString erros;
  if (ValidarRegrasdeNegocios(nfe, config, TDateTime::Now(), erros)) {
    cliOut(QStringLiteral("Nenhuma regra de negócio violada"));
    return 0;
  }
  for (const QString& linha : erros.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) cliOut(linha);
  return 1;
}

DfeCliCommand cmdRules("rules", "rules FILE - checks a note against the local business rules", &cmdRegras);

}  // namespace
