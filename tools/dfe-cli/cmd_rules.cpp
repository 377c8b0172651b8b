// Local business-rule check of a note file: the broken rules on stdout, exit 1 when any.
// The authorising state and environment are taken from the note itself; the clock is now.
#include <QFile>

#include "cliarquivos.h"
#include "clicommand.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/rules/regras.h"

namespace {

int regrasDeUmArquivo(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    cliErr(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
    return 2;
  }
  TNFe nfe;
  try {
    TNFeR r(&nfe);
    if (!r.LerXmlDeBytes(f.readAll())) {
      cliErr(QStringLiteral("Não foi possível ler a nota ") + arquivo);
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

int cmdRegras(const QStringList& a) {
  if (a.isEmpty()) return cliUso("rules");
  return ParaCadaArquivoCli(
      a, {}, [](const QString& arquivo, const QString&) { return regrasDeUmArquivo(arquivo); });
}

DfeCliCommand cmdRules("rules",
                       "rules ARQUIVO... - confere as notas com as regras de negócio locais (saída 1 quando "
                       "alguma regra for violada, 2 quando uma nota não puder ser lida)",
                       &cmdRegras);

}  // namespace
