// Text-layout note commands: a TXT note read into the model and written out as NF-e XML.
#include <cstdio>

#include "base/excecoes.h"
#include "clicommand.h"
#include "fiscal/nfe/nfertxt.h"
#include "fiscal/nfe/nfew.h"

namespace {

int cmdTxt2Xml(const QStringList& a) {
  if (a.size() != 1) {
    cliErr(QStringLiteral("uso: txt2xml ARQUIVO.txt"));
    return 2;
  }
  TNFe nfe;
  // The reader fills nfe through this reference, and the writer below then takes the same model.
  TNFeRTXT r(nfe);
  try {
    // A false here or from LerTxt has its own message; other reading problems arrive as
    // EOvException. All three return 1 before any XML is written.
    if (!r.CarregarArquivo(a[0])) {
      cliErr(QStringLiteral("Arquivo não encontrado: ") + a[0]);
      return 1;
    }
    if (!r.LerTxt()) {
      cliErr(
          QStringLiteral("O arquivo não é uma NF-e no formato TXT (cabeçalho ou versão não reconhecidos): ") +
          a[0]);
      return 1;
    }
  } catch (const EOvException& e) {
    cliErr(QStringLiteral("Não foi possível ler a nota: ") + e.Message());
    return 1;
  }
  TNFeW w(&nfe);
  // Accents are kept so the XML carries the texts as the TXT note had them.
  w.Gerador.Opcoes.RetirarAcentos = false;
  w.GerarXml();
  const QByteArray xml = w.Gerador.ArquivoFormatoXML.toUtf8();
  fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
  return 0;
}

DfeCliCommand cmdTxt2XmlReg("txt2xml", "txt2xml ARQUIVO.txt - lê uma NF-e no formato TXT e escreve o XML",
                            &cmdTxt2Xml);

}  // namespace
