// Web-service subcommands: post (one envelope to an address) and status (service status of the
// authoriser). The certificate password comes from ZUN_CERT_SENHA or, with --senha-stdin, from
// the first line of the standard input (never from the command line).
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "clicomponente.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/statusservico.h"

namespace {

using OpcoesWs = DfeCliOpcoes;

// Options that take the next argument as their value. One that is not listed, such as senha-stdin,
// is read as a switch and the argument after it stays positional, so a new option with a value has
// to be added here.
const QStringList kComValor{"servicos",    "uf",   "ambiente", "pfx",    "ca",     "timeout",
                            "soap-action", "mime", "versao",   "salvar", "schemas"};

OpcoesWs Ler(const QStringList& a) { return LerOpcoesCli(a, kComValor); }

void Linhas(const QString& texto, bool erro) { LinhasCli(texto, erro); }

QByteArray LerArquivoWs(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvDFeException(QStringLiteral("Arquivo não encontrado: ") + caminho);
  return f.readAll();
}

// Component set up from the options: certificate, trusted authorities, table, state, environment.
void Configurar(TOvNFe& nfe, const OpcoesWs& o) {
  // The common setup runs first, so the adjustments below act on its result.
  ConfigurarComponenteCli(nfe, o);
  TConfiguracoesNFe& c = nfe.Configuracoes();
  if (o.valores.contains("salvar")) {
    c.Geral().Salvar = true;
    c.WebServices().Salvar = true;
    c.Arquivos().SetPathSalvar(CaminhoCli(o.valores.value("salvar")));
  }
  // Without a certificate file there is nothing to present on the connection, so its use for HTTP
  // is turned off.
  if (!o.valores.contains("pfx")) nfe.SSL().UseCertificateHTTP = false;
  // Only the exact text "3.10" changes the version; other values leave it as the setup did.
  if (o.valores.value("versao") == QLatin1String("3.10")) c.Geral().SetVersaoDF(ve310);
}

// Returns 0 or 1 by the result of Executar and 2 when an exception stops the run, setup included.
int Status(const QStringList& a) {
  const OpcoesWs o = Ler(a);
  try {
    TOvNFe nfe;
    Configurar(nfe, o);
    // Set before Executar so that the lines logged during the run are shown; those starting with
    // "ERRO: " go to the error output.
    nfe.OnGerarLog = [](const QString& linha, bool&) {
      Linhas(linha, linha.startsWith(QLatin1String("ERRO: ")));
    };
    TNFeStatusServico status(&nfe);
    return status.Executar() ? 0 : 1;
  } catch (const std::exception& e) {
    // The library's own exceptions carry their text in Message(); others only offer what(), which
    // is decoded as UTF-8.
    const auto* ov = dynamic_cast<const EOvException*>(&e);
    Linhas(ov ? ov->Message() : QString::fromUtf8(e.what()), true);
    return 2;
  }
}

int Post(const QStringList& a) {
  const OpcoesWs o = Ler(a);
  if (o.posicionais.size() != 2) {
    return cliUso("post");
  }
  try {
    TOvNFe nfe;
    Configurar(nfe, o);
    const QByteArray envelope = LerArquivoWs(o.posicionais.at(1));
    // The command line gives the address first and the file second, while Enviar takes the
    // envelope first. Options that were not given are passed as empty texts.
    const QByteArray resposta = nfe.SSL().Enviar(envelope, o.posicionais.at(0),
                                                 o.valores.value("soap-action"), o.valores.value("mime"));
    std::fwrite(resposta.constData(), 1, static_cast<size_t>(resposta.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
  } catch (const std::exception& e) {
    const auto* ov = dynamic_cast<const EOvException*>(&e);
    Linhas(ov ? ov->Message() : QString::fromUtf8(e.what()), true);
    // An exception gives 1 here, unlike in Status, where 1 already stands for a run without
    // success.
    return 1;
  }
}

DfeCliCommand cmdStatus(
    "status",
    "status [--servicos TABELA.ini] [--uf SP] [--ambiente H|P] [--pfx CERT.pfx [--senha-stdin]] "
    "[--ca CAS.pem] [--schemas PASTA] [--versao 3.10|4.00] [--timeout ms] [--salvar PASTA] - status do "
    "serviço do autorizador",
    Status);
DfeCliCommand cmdPost(
    "post",
    "post URL ARQUIVO [--soap-action A] [--mime M] [--pfx CERT.pfx [--senha-stdin]] [--ca CAS.pem] "
    "[--timeout ms] - envia um envelope SOAP e mostra a resposta",
    Post);

}  // namespace
