#include "clicomponente.h"

#include <QFile>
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
  if (o.valores.contains("schemas")) c.Arquivos().SetPathSchemas(o.valores.value("schemas"));
  if (o.valores.contains("ca")) nfe.SSL().ArquivoCAsHTTP = o.valores.value("ca");
  if (o.valores.contains("timeout")) c.WebServices().SetTimeOut(o.valores.value("timeout").toInt());
  if (o.valores.contains("servicos")) {
    QFile f(o.valores.value("servicos"));
    if (!f.open(QIODevice::ReadOnly))
      throw EOvDFeException(QStringLiteral("Arquivo não encontrado: ") + o.valores.value("servicos"));
    c.WebServices().SetParams(
        QString::fromUtf8(f.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n'));
  }
  if (o.valores.contains("uf")) c.WebServices().SetUF(o.valores.value("uf").toUpper());
  c.WebServices().Ambiente =
      o.valores.value("ambiente", "H").toUpper() == QLatin1String("P") ? taProducao : taHomologacao;
}

void LinhasCli(const QString& texto, bool erro) {
  for (const QString& l : QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n'))
    erro ? cliErr(l) : cliOut(l);
}
