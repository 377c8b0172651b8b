// Batch subcommands: send (sign, check and submit note files as one batch, then wait for the
// receipt) and receipt (query a batch receipt once). The certificate password comes from
// ZUN_CERT_SENHA or, with --senha-stdin, from the first line of the standard input.
#include <QFile>
#include <QFileInfo>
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
  // The signed and the processed notes are always saved: in --pasta-nfe, else in the
  // settings' default folder of notes (the folder of saved files).
  c.Arquivos().Salvar = true;
  if (o.valores.contains("salvar")) {
    c.Geral().Salvar = true;
    c.WebServices().Salvar = true;
    c.Arquivos().SetPathSalvar(CaminhoCli(o.valores.value("salvar")));
  }
  if (o.valores.contains("pasta-nfe")) c.Arquivos().PathNFe = CaminhoCli(o.valores.value("pasta-nfe"));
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

// One line per note: number, key, status, protocol and reason; then the file really written for
// it: ARQUIVO for the processed note, ASSINADA for the signed note still without a protocol.
void MostrarNotas(TOvNFe& nfe) {
  for (int i = 0; i < nfe.NotasFiscais().Count(); ++i) {
    NotaFiscal* n = nfe.NotasFiscais().GetItem(i);
    cliOut(QStringLiteral("NOTA %1 %2 %3 %4 %5")
               .arg(QString::number(n->NFe().Ide.nNF), n->NumID(), QString::number(n->cStat()),
                    n->NFe().procNFe.nProt.isEmpty() ? QStringLiteral("-") : n->NFe().procNFe.nProt,
                    n->Msg()));
    if (n->NomeArq().isEmpty() || !QFileInfo::exists(n->NomeArq())) continue;
    QFile f(n->NomeArq());
    const bool processada = f.open(QIODevice::ReadOnly) && f.readAll().contains("<protNFe");
    cliOut((processada ? QStringLiteral("ARQUIVO ") : QStringLiteral("ASSINADA ")) + n->NomeArq());
  }
}

// 0 when every note is authorised; 3 when a note's use was denied (a processed note that is
// not an authorisation); 1 otherwise, with the reason on the error output.
int CodigoDeSaida(TOvNFe& nfe, const QString& motivo) {
  bool denegada = false, todas = true;
  for (int i = 0; i < nfe.NotasFiscais().Count(); ++i) {
    NotaFiscal* n = nfe.NotasFiscais().GetItem(i);
    denegada = denegada || n->Denegada();
    todas = todas && n->Confirmada() && !n->Denegada();
  }
  if (denegada) {
    Linhas(QStringLiteral("Uso denegado: a nota não está autorizada."), true);
    return 3;
  }
  if (!todas) Linhas(motivo, true);
  return todas ? 0 : 1;
}

// Loads the note files; each note's own file is in the notes' folder under its key, never the
// input (a folder of notes that holds the input under that name is refused before anything).
void CarregarNotas(TOvNFe& nfe, const QStringList& arquivos) {
  TNotasFiscais& notas = nfe.NotasFiscais();
  for (const QString& dado : arquivos) {
    const QString arq = CaminhoCli(dado);
    const int antes = notas.Count();
    if (!notas.LoadFromFile(arq))
      throw EOvDFeException(QStringLiteral("Nenhuma NF-e encontrada no arquivo: ") + arq);
    for (int i = antes; i < notas.Count(); ++i) {
      NotaFiscal* n = notas.GetItem(i);
      const QString saida = n->CalcularNomeArquivoCompleto();
      if (MesmoArquivoCli(saida, arq))
        throw EOvDFeException(
            QStringLiteral("A nota seria gravada sobre o próprio arquivo de entrada (%1): nada foi enviado. "
                           "Indique outra pasta em --pasta-nfe.")
                .arg(arq));
      n->SetNomeArq(saida);
    }
  }
}

int Send(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.isEmpty()) {
    return cliUso("send");
  }
  TOvNFe nfe;
  try {
    ConfigurarEnvio(nfe, o);
    CarregarNotas(nfe, o.posicionais);
    TWebServices& ws = nfe.WebServices();
    nfe.Enviar(o.valores.value("lote", "1"), false, o.chaves.contains("sincrono"), o.chaves.contains("zip"));
    MostrarNotas(nfe);
    if (!ws.Enviar().Recibo().isEmpty()) cliOut(QStringLiteral("RECIBO ") + ws.Enviar().Recibo());
    return CodigoDeSaida(nfe, ws.Retorno().Msg);
  } catch (const std::exception& e) {
    MostrarNotas(nfe);
    Linhas(MensagemDe(e), true);
    return 1;
  }
}

int Receipt(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.size() != 1) {
    return cliUso("receipt");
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
    "[--ambiente H|P] [--ca CAS.pem] [--schemas PASTA] [--timeout ms] [--salvar PASTA] - consulta o "
    "resultado de um recibo de lote",
    Receipt);

}  // namespace
