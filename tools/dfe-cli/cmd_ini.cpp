// Note INI commands: an INI note written out as NF-e XML, and an NF-e XML written out as INI.
#include <cstdio>

#include "base/excecoes.h"
#include "clicommand.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"

namespace {

void escrever(const QByteArray& b) { fwrite(b.constData(), 1, size_t(b.size()), stdout); }

int cmdIni2Xml(const QStringList& a) {
  if (a.size() != 1) {
    cliErr(QStringLiteral("uso: ini2xml ARQUIVO.ini"));
    return 2;
  }
  TOvNFe componente;
  try {
    componente.NotasFiscais().LoadFromIni(a[0]);
  } catch (const EOvException& e) {
    cliErr(QStringLiteral("Não foi possível ler a nota: ") + e.Message());
    return 1;
  }
  // A note the writer alerts on (more items than the layout takes, a field too long) is not
  // given out as if it were sound.
  const QString alertas = componente.NotasFiscais()[0]->Alertas().trimmed();
  if (!alertas.isEmpty()) {
    cliErr(QStringLiteral("A nota lida não pôde ser escrita sem alertas:"));
    for (const QString& alerta : alertas.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      cliErr(alerta.trimmed());
    return 1;
  }
  escrever(componente.NotasFiscais()[0]->XMLOriginal());
  return 0;
}

int cmdXml2Ini(const QStringList& a) {
  if (a.size() != 1) {
    cliErr(QStringLiteral("uso: xml2ini ARQUIVO.xml"));
    return 2;
  }
  TOvNFe componente;
  try {
    if (!componente.NotasFiscais().LoadFromFile(a[0])) {
      cliErr(QStringLiteral("O arquivo não contém uma NF-e: ") + a[0]);
      return 1;
    }
    escrever(componente.NotasFiscais().GerarIni().toUtf8());
  } catch (const EOvException& e) {
    cliErr(QStringLiteral("Não foi possível converter a nota: ") + e.Message());
    return 1;
  }
  return 0;
}

DfeCliCommand cmdIni2XmlReg("ini2xml", "ini2xml ARQUIVO.ini - lê uma nota no formato INI e escreve o XML",
                            &cmdIni2Xml);
DfeCliCommand cmdXml2IniReg("xml2ini",
                            "xml2ini ARQUIVO.xml - lê uma NF-e em XML e escreve a nota no formato INI",
                            &cmdXml2Ini);

}  // namespace
