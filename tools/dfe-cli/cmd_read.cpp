// NF-e reading commands: a note file read into the model and written back, and the writer's
// alerts on the read note.
#include <QFile>

#include "base/excecoes.h"
#include "clicommand.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"

namespace {

// Reads the file into nfe and writes it back with w; false (message given) on failure.
bool lerEReescrever(const QStringList& a, TNFe& nfe, TNFeW& w) {
  if (a.size() != 1) {
    cliErr(QStringLiteral("uso: informe um arquivo XML de NF-e"));
    return false;
  }
  QFile f(a[0]);
  if (!f.open(QIODevice::ReadOnly)) {
    cliErr(QStringLiteral("Não foi possível abrir o arquivo ") + a[0]);
    return false;
  }
  try {
    TNFeR r(&nfe);
    r.LerXmlDeBytes(f.readAll());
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

int cmdLer(const QStringList& a) {
  TNFe nfe;
  TNFeW w(&nfe);
  if (!lerEReescrever(a, nfe, w)) return 1;
  const QByteArray xml = w.Gerador.ArquivoFormatoXML.toUtf8();
  fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
  fputc('\n', stdout);
  return 0;
}

int cmdAlertas(const QStringList& a) {
  TNFe nfe;
  TNFeW w(&nfe);
  if (!lerEReescrever(a, nfe, w)) return 2;
  for (const QString& alerta : w.Gerador.ListaDeAlertas) cliOut(alerta.trimmed());
  return w.Gerador.ListaDeAlertas.isEmpty() ? 0 : 1;
}

DfeCliCommand cmdRead("read", "read ARQUIVO - lê a NF-e (ou nfeProc) e a escreve de volta em XML", &cmdLer);
DfeCliCommand cmdAlerts("alerts",
                        "alerts ARQUIVO - lê a NF-e e lista os alertas do escritor (saída 1 quando houver)",
                        &cmdAlertas);

}  // namespace
