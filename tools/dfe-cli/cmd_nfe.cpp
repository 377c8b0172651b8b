// NF-e writer commands: the fixture note written as XML, and its alerts.
#include <QFile>

#include "base/excecoes.h"
#include "cliarquivos.h"
#include "clicommand.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

struct OpcoesNota {
  int itens = 2;
  bool grupos = false;
  bool homologacao = false;
  bool identar = false;
  double versao = 4.0;
  QString saida;
};

// Reads the arguments from left to right into o, whose defaults stand for whatever is not given.
// It stops at the first bad one and prints the message itself, so callers only return 2.
bool lerOpcoes(const QStringList& a, OpcoesNota& o) {
  for (int i = 0; i < a.size(); ++i) {
    const QString& arg = a[i];
    bool ok = true;
    // A value option typed last has no value to take, so it misses this branch, and its leading
    // "--" sends it down to the error branch.
    if (arg == QLatin1String("--itens") && i + 1 < a.size())
      o.itens = a[++i].toInt(&ok);
    else if (arg == QLatin1String("--versao") && i + 1 < a.size())
      o.versao = a[++i].toDouble(&ok);
    else if (arg == QLatin1String("--grupos"))
      o.grupos = true;
    else if (arg == QLatin1String("--homologacao"))
      o.homologacao = true;
    else if (arg == QLatin1String("--identar"))
      o.identar = true;
    else if (!arg.startsWith(QLatin1String("--")) && o.saida.isEmpty())
      o.saida = arg;
    else
      ok = false;
    // arg still refers to the option name after ++i, so "--itens x" and "--itens -1" are both
    // reported as "--itens".
    if (!ok || o.itens < 0) {
      cliErr(QStringLiteral("argumento inválido: ") + arg);
      return false;
    }
  }
  return true;
}

// Builds and writes the fixture note; the writer's alerts stay in w.
void escreverNota(const OpcoesNota& o, TNFe& nfe, TNFeW& w) {
  zuntest::preencherNotaFixture(nfe, o.itens);
  if (o.grupos) zuntest::acrescentarGruposDeProduto(nfe);
  nfe.infNFe.setVersao(o.versao);
  if (o.homologacao) nfe.Ide.tpAmb = taHomologacao;
  w.Gerador.Opcoes.IdentarXML = o.identar;
  w.GerarXml();
}

int cmdEscrever(const QStringList& a) {
  OpcoesNota o;
  if (!lerOpcoes(a, o)) return 2;
  // w keeps a pointer to nfe, so nfe is declared first and outlives it.
  TNFe nfe;
  TNFeW w(&nfe);
  escreverNota(o, nfe, w);
  const QByteArray xml = w.Gerador.ArquivoFormatoXML.toUtf8();
  if (o.saida.isEmpty()) {
    fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
    fputc('\n', stdout);
  } else {
    try {
      GravarSaidaCli(o.saida, xml);
    } catch (const EOvException& e) {
      cliErr(e.Message());
      return 1;
    }
    cliOut(nfe.infNFe.ID);
  }
  // Alerts go to the error output to keep the XML on standard output parseable, and they don't
  // change the exit code here.
  for (const QString& alerta : w.Gerador.ListaDeAlertas) cliErr(alerta);
  return 0;
}

// Runs the same generation as cmdEscrever but shows only the alerts. The exit code is 1 when there
// is at least one, so a script can test it.
int cmdAlertas(const QStringList& a) {
  OpcoesNota o;
  if (!lerOpcoes(a, o)) return 2;
  TNFe nfe;
  TNFeW w(&nfe);
  escreverNota(o, nfe, w);
  for (const QString& alerta : w.Gerador.ListaDeAlertas) cliOut(alerta.trimmed());
  return w.Gerador.ListaDeAlertas.isEmpty() ? 0 : 1;
}

DfeCliCommand cmdNFeEscrever(
    "nfe-fixture",
    "nfe-fixture [--itens N] [--grupos] [--versao V] [--homologacao] [--identar] [ARQUIVO]"
    " - escreve a nota de teste em XML (alertas na saída de erros)",
    &cmdEscrever);
DfeCliCommand cmdNFeAlertas("nfe-alertas",
                            "nfe-alertas [--itens N] [--grupos] [--versao V] [--homologacao]"
                            " - lista os alertas da nota de teste (saída 1 quando houver)",
                            &cmdAlertas);

}  // namespace
