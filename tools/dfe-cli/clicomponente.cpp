/*
 * Turns the shared command-line options into settings of a component that the caller owns. An
 * option that is absent leaves its setting as it was, except the environment, which is written on
 * each call. Callers run this first and apply their own saving options afterwards, because general
 * saving is switched off here. A bad endpoint table leaves by exception, with the options handled
 * before it already applied.
 */
#include "clicomponente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/util/ovdfeexception.h"

void ConfigurarComponenteCli(TOvNFe& nfe, const DfeCliOpcoes& o) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(libOpenSSL);
  c.Geral().Salvar = false;
  if (o.valores.contains("pfx")) {
    c.Certificados().SetArquivoPFX(o.valores.value("pfx"));
    QByteArray senha =
        o.chaves.contains("senha-stdin") ? QTextStream(stdin).readLine().toUtf8() : qgetenv("ZUN_CERT_SENHA");
    c.Certificados().SetSenha(senha);
    senha.fill('\0');
  }
  // Without --schemas the settings' default: the Schemas folder beside the program.
  if (o.valores.contains("schemas")) c.Arquivos().SetPathSchemas(CaminhoCli(o.valores.value("schemas")));
  if (o.valores.contains("ca")) nfe.SSL().ArquivoCAsHTTP = o.valores.value("ca");
  if (o.valores.contains("timeout")) c.WebServices().SetTimeOut(o.valores.value("timeout").toInt());
  if (o.valores.contains("servicos")) {
    // A table given is the table used: empty or unreadable, it is an error, never a silent
    // fall-back to the authorities' real addresses.
    const QString tabela = CaminhoCli(o.valores.value("servicos"));
    QFile f(tabela);
    if (!f.open(QIODevice::ReadOnly))
      throw EOvDFeException(
          QStringLiteral("Tabela de serviços ilegível: %1 (%2)").arg(tabela, f.errorString()));
    // Line ends are reduced to a bare newline so that the split below leaves no carriage return at
    // the end of an entry.
    const QString texto = QString::fromUtf8(f.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!texto.contains(QLatin1Char('[')) || !texto.contains(QLatin1Char('=')))
      throw EOvDFeException(QStringLiteral("Tabela de serviços vazia: %1").arg(tabela));
    c.WebServices().SetParams(texto.split('\n'));
  }
  if (o.valores.contains("uf")) c.WebServices().SetUF(o.valores.value("uf").toUpper());
  // Only "P" or "p" selects production: "producao" becomes "PRODUCAO", does not match, and gives
  // homologation.
  c.WebServices().Ambiente =
      o.valores.value("ambiente", "H").toUpper() == QLatin1String("P") ? taProducao : taHomologacao;
}
