// NF-e reading commands: a note file read into the model and written back, and the writer's
// alerts on the read note.
#include <QFile>

#include "base/excecoes.h"
#include "cliarquivos.h"
#include "clicommand.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"

namespace {

// Reads the file into nfe and writes it back with w; false (message given) on failure. The
// reader's alerts go to alertas.
bool lerEReescrever(const QString& arquivo, TNFe& nfe, TNFeW& w, QStringList* alertas = nullptr) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    cliErr(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
    return false;
  }
  try {
    TNFeR r(&nfe);
    r.LerXmlDeBytes(f.readAll());
    if (alertas) *alertas = r.Alertas();
  } catch (const std::exception& e) {
    cliErr(QStringLiteral("Não foi possível ler a nota: ") + QString::fromUtf8(e.what()));
    return false;
  }
  // The texts come back as read: accents and runs of spaces kept.
  w.Gerador.Opcoes.RetirarAcentos = false;
  w.Gerador.Opcoes.RetirarEspacos = false;
  w.GerarXml();
  return true;
}

// One file to the standard output, or each file into the output folder.
int cmdLer(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, {QStringLiteral("saida")});
  const QString pasta = o.valores.value(QStringLiteral("saida"));
  if (o.posicionais.isEmpty() || (o.posicionais.size() > 1 && pasta.isEmpty()) || !o.chaves.isEmpty())
    return cliUso("read");
  return ParaCadaArquivoCli(o.posicionais, pasta, [](const QString& arquivo, const QString& saida) {
    TNFe nfe;
    TNFeW w(&nfe);
    QStringList alertas;
    if (!lerEReescrever(arquivo, nfe, w, &alertas)) return 1;
    // What the reader read with a doubt is said, and the exit code tells it.
    for (const QString& alerta : alertas) cliErr(QStringLiteral("alerta da leitura: ") + alerta);
    const int codigo = alertas.isEmpty() ? 0 : 1;
    const QByteArray xml = w.Gerador.ArquivoFormatoXML.toUtf8();
    if (!saida.isEmpty()) {
      GravarSaidaCli(saida, xml, {arquivo});
      cliOut(QStringLiteral("gravado: ") + saida);
      return codigo;
    }
    fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
    fputc('\n', stdout);
    return codigo;
  });
}

int cmdAlertas(const QStringList& a) {
  if (a.size() != 1) return cliUso("alerts");
  TNFe nfe;
  TNFeW w(&nfe);
  if (!lerEReescrever(a[0], nfe, w)) return 2;
  for (const QString& alerta : w.Gerador.ListaDeAlertas) cliOut(alerta.trimmed());
  return w.Gerador.ListaDeAlertas.isEmpty() ? 0 : 1;
}

DfeCliCommand cmdRead("read",
                      "read ARQUIVO | read --saida PASTA ARQUIVO... - lê a NF-e (ou nfeProc) e a escreve de "
                      "volta em XML (com --saida, cada nota na pasta com o nome do seu arquivo); os "
                      "alertas da leitura vão para a saída de erros, com saída 1",
                      &cmdLer);
DfeCliCommand cmdAlerts("alerts",
                        "alerts ARQUIVO - lê a NF-e e lista os alertas do escritor (saída 1 quando houver)",
                        &cmdAlertas);

}  // namespace
