// DANFE commands: the notes of XML files printed to one PDF in a folder, named after the last
// note's key as the DANFE component names it.
#include <QDir>

#include "base/excecoes.h"
#include "clicommand.h"
#include "cligrafico.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/danfe/ovnfefr.h"

namespace {

// Exit code 2 means wrong usage and 1 a note that could not be read or printed; on 0 the path of
// the PDF is the only output.
int cmdDanfe(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, {QStringLiteral("pdf"), QStringLiteral("modelo")});
  const QString pasta = o.valores.value(QStringLiteral("pdf"));
  // This command has no switches without a value, so one in chaves is refused just like a missing
  // note file or folder.
  if (o.posicionais.isEmpty() || pasta.isEmpty() || !o.chaves.isEmpty()) {
    cliErr(QStringLiteral("uso: danfe ARQUIVO.xml [ARQUIVO.xml...] --pdf PASTA [--modelo MODELO]"));
    return 2;
  }
  try {
    TOvNFe componente;
    // The files are all loaded into one component before anything is printed, so an unreadable
    // file ends the command with no PDF begun.
    for (const QString& arquivo : o.posicionais) {
      if (!componente.NotasFiscais().LoadFromFile(arquivo)) {
        cliErr(QStringLiteral("Não foi possível ler a nota do arquivo ") + arquivo);
        return 1;
      }
    }
    TOvNFeDANFEFR danfe;
    danfe.SetFastFile(o.valores.value(QStringLiteral("modelo"), QStringLiteral("DANFE")));
    danfe.SetPathPDF(QDir(pasta).absolutePath());
    danfe.SetOvNFe(&componente);
    danfe.ImprimirDANFEPDF();
    if (danfe.ArquivoPDF().isEmpty()) {
      cliErr(QStringLiteral("Nenhuma página gerada."));
      return 1;
    }
    cliOut(danfe.ArquivoPDF());
  } catch (const std::exception& e) {
    cliErr(QString::fromUtf8(e.what()));
    return 1;
  }
  return 0;
}

DfeCliCommand cmdDanfeCmd("danfe", kUsoDanfe, &cmdDanfe);

}  // namespace
