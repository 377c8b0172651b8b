// Batch subcommands: send (sign, check and submit note files as one batch, then wait for the
// receipt) and receipt (query a batch receipt once). The certificate password comes from
// ZUN_CERT_SENHA or, with --senha-stdin, from the first line of the standard input.
#include <QFile>
#include <QTextStream>

#include "clicomponente.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/webservices.h"

namespace {

const QStringList kComValor{"servicos",   "uf",        "ambiente", "pfx",       "ca",
                            "timeout",    "schemas",   "salvar",   "pasta-nfe", "lote",
                            "tentativas", "intervalo", "aguardar"};

void Linhas(const QString& texto, bool erro) {
  for (const QString& l : QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n'))
    if (!l.isEmpty()) erro ? cliErr(l) : cliOut(l);
}

QString MensagemDe(const std::exception& e) {
  const auto* ov = dynamic_cast<const EOvException*>(&e);
  return ov ? ov->Message() : QString::fromUtf8(e.what());
}

// Component set up from the options: certificate, trusted authorities, table, state,
// environment, folders, waits and the time-out (sent on the worker thread, as the workbench does).
void ConfigurarEnvio(TOvNFe& nfe, const DfeCliOpcoes& o) {
  ConfigurarComponenteCli(nfe, o);
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Arquivos().Salvar = false;
  if (o.valores.contains("salvar")) {
    c.Geral().Salvar = true;
    c.WebServices().Salvar = true;
    c.Arquivos().SetPathSalvar(o.valores.value("salvar"));
  }
  if (o.valores.contains("pasta-nfe")) {
    c.Arquivos().Salvar = true;
    c.Arquivos().PathNFe = o.valores.value("pasta-nfe");
  }
  if (o.valores.contains("timeout")) c.WebServices().SetTimeOutPorThread(true);
  if (o.valores.contains("tentativas")) c.WebServices().SetTentativas(o.valores.value("tentativas").toInt());
  if (o.valores.contains("intervalo"))
    c.WebServices().SetIntervaloTentativas(o.valores.value("intervalo").toUInt());
  if (o.valores.contains("aguardar"))
    c.WebServices().AguardarConsultaRet = o.valores.value("aguardar").toUInt();
  nfe.OnGerarLog = [](const QString& linha, bool&) {
    if (linha.startsWith(QLatin1String("ERRO: "))) Linhas(linha, true);
  };
}

// One line per note: number, key, status, protocol and reason.
void MostrarNotas(TOvNFe& nfe) {
  for (int i = 0; i < nfe.NotasFiscais().Count(); ++i) {
    NotaFiscal* n = nfe.NotasFiscais().GetItem(i);
    cliOut(QStringLiteral("NOTA %1 %2 %3 %4 %5")
               .arg(QString::number(n->NFe().Ide.nNF), n->NumID(), QString::number(n->cStat()),
                    n->NFe().procNFe.nProt.isEmpty() ? QStringLiteral("-") : n->NFe().procNFe.nProt,
                    n->Msg()));
    if (n->Confirmada() && !n->NomeArq().isEmpty()) cliOut(QStringLiteral("ARQUIVO ") + n->NomeArq());
  }
}

int Send(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.isEmpty()) {
    cliErr(QStringLiteral(
        "uso: send NOTA.xml... --lote N [--sincrono] [--zip] --pfx CERT.pfx --servicos TABELA.ini"));
    return 2;
  }
  TOvNFe nfe;
  try {
    ConfigurarEnvio(nfe, o);
    for (const QString& arq : o.posicionais)
      if (!nfe.NotasFiscais().LoadFromFile(arq))
        throw EOvDFeException(QStringLiteral("Nenhuma NF-e encontrada no arquivo: ") + arq);
    TWebServices& ws = nfe.WebServices();
    nfe.Enviar(o.valores.value("lote", "1"), false, o.chaves.contains("sincrono"), o.chaves.contains("zip"));
    MostrarNotas(nfe);
    if (!ws.Enviar().Recibo().isEmpty()) cliOut(QStringLiteral("RECIBO ") + ws.Enviar().Recibo());
    const bool todas = [&] {
      for (int i = 0; i < nfe.NotasFiscais().Count(); ++i)
        if (!nfe.NotasFiscais().GetItem(i)->Confirmada()) return false;
      return true;
    }();
    if (!todas) Linhas(ws.Retorno().Msg, true);
    return todas ? 0 : 1;
  } catch (const std::exception& e) {
    MostrarNotas(nfe);
    Linhas(MensagemDe(e), true);
    return 1;
  }
}

int Receipt(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.size() != 1) {
    cliErr(QStringLiteral(
        "uso: receipt RECIBO --pfx CERT.pfx --servicos TABELA.ini [--uf SP] [--ambiente H|P]"));
    return 2;
  }
  try {
    TOvNFe nfe;
    ConfigurarEnvio(nfe, o);
    TNFeRecibo& recibo = nfe.WebServices().Recibo();
    recibo.Recibo = o.posicionais.at(0);
    const bool ok = recibo.Executar();
    cliOut(QStringLiteral("STATUS %1 %2").arg(QString::number(recibo.cStat), recibo.xMotivo));
    const TProtDFeCollection& prots = recibo.NFeRetorno().ProtDFe;
    for (int i = 0; i < prots.Count(); ++i)
      cliOut(QStringLiteral("PROTOCOLO %1 %2 %3 %4")
                 .arg(prots[i]->chDFe, QString::number(prots[i]->cStat),
                      prots[i]->nProt.isEmpty() ? QStringLiteral("-") : prots[i]->nProt, prots[i]->xMotivo));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    Linhas(MensagemDe(e), true);
    return 1;
  }
}

DfeCliCommand cmdSend(
    "send",
    "send NOTA.xml... [--lote N] [--sincrono] [--zip] --pfx CERT.pfx [--senha-stdin] --servicos "
    "TABELA.ini [--uf SP] [--ambiente H|P] [--ca CAS.pem] [--schemas PASTA] [--pasta-nfe PASTA] "
    "[--timeout ms] [--tentativas N] [--intervalo ms] [--aguardar ms] [--salvar PASTA] - assina, "
    "valida e envia as notas em um lote e consulta o recibo",
    Send);
DfeCliCommand cmdReceipt(
    "receipt",
    "receipt RECIBO --pfx CERT.pfx [--senha-stdin] --servicos TABELA.ini [--uf SP] "
    "[--ambiente H|P] [--ca CAS.pem] [--timeout ms] [--salvar PASTA] - consulta o resultado de "
    "um recibo de lote",
    Receipt);

}  // namespace
