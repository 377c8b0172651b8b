// Batch submission with receipt: the container's Envia, the notes held because an earlier send
// of theirs has no known outcome (asked by key instead), and the record of sends without an answer.
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/enviossemresposta.h"

namespace {

constexpr int kDuplicidade = 204;

// What kept the answer of a send from the caller, named as what it is; empty when an answer came.
QString CausaDaFalha(const TDFeSSL& ssl, const QByteArray& resposta, const QString& mensagem) {
  constexpr int kCurlTempoEsgotado = 28;
  if (ssl.InternalErrorCode() == kCurlTempoEsgotado || mensagem.contains(QLatin1String("Timeout")) ||
      mensagem.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
    return QStringLiteral("tempo limite esgotado");
  if (ssl.HTTPResultCode() >= 300) return QStringLiteral("erro HTTP %1").arg(ssl.HTTPResultCode());
  if (ssl.InternalErrorCode() != 0) return QStringLiteral("falha de comunicação");
  if (resposta.trimmed().isEmpty()) return QStringLiteral("resposta vazia");
  return {};
}

}  // namespace

TEnviosSemResposta TWebServices::SemResposta() const {
  return TEnviosSemResposta(FOvNFe->Configuracoes().Arquivos().PathSalvar());
}

bool TWebServices::ConsultarSituacao(NotaFiscal& Nota) {
  TNFeConsulta& consulta = *FConsulta;
  consulta.SetNFeChave(Nota.NumID());
  consulta.Executar();
  return consulta.SituacaoConhecida();
}

bool TWebServices::Envia(qint64 ALote, bool ASincrono, bool AZipado) {
  return Envia(QString::number(ALote), ASincrono, AZipado);
}

void TWebServices::ConcluirEnvio(const QString& causa) {
  TEnviosSemResposta registro = SemResposta();
  QStringList desconhecidas;
  for (NotaFiscal* n : FEnviar->NotasDoLote()) {
    if (n->cStat() != 0)
      registro.Remover(n->NumID(), TEnviosSemResposta::TipoNFe());
    else
      desconhecidas << QStringLiteral("%1 (chave %2)").arg(QString::number(n->NFe().Ide.nNF), n->NumID());
  }
  if (desconhecidas.isEmpty()) return;
  throw EOvNFeException(
      QStringLiteral(
          "O lote %1 foi enviado e a resposta do autorizador não foi obtida (%2): a situação da(s) "
          "nota(s) %3 é desconhecida (não foram rejeitadas).\r\nElas não serão enviadas de novo: "
          "o próximo envio consulta a situação pela chave e aplica o protocolo encontrado.")
          .arg(FEnviar->Lote(), causa, desconhecidas.join(QStringLiteral(", "))));
}

bool TWebServices::Envia(const QString& ALote, bool ASincrono, bool AZipado) {
  FEnviar->Clear();
  FRetorno->Clear();
  FEnviar->SetLote(ALote);
  FEnviar->Sincrono = ASincrono;
  FEnviar->Zipado = AZipado;

  // A note whose earlier send has no known outcome, or that already holds an authorisation, is
  // not sent: its key is asked instead and the protocol found applied to it.
  const TEnviosSemResposta registro = SemResposta();
  FEnviar->Retidas.clear();
  for (int i = 0; FNotasFiscais && i < FNotasFiscais->Count(); ++i) {
    NotaFiscal* n = FNotasFiscais->GetItem(i);
    const bool autorizada = n->Confirmada() && !n->NFe().procNFe.nProt.isEmpty();
    if (autorizada || registro.Contem(n->NumID(), TEnviosSemResposta::TipoNFe()))
      FEnviar->Retidas << n->NumID();
  }
  for (int i = 0; FNotasFiscais && i < FNotasFiscais->Count(); ++i) {
    NotaFiscal* n = FNotasFiscais->GetItem(i);
    if (!FEnviar->Retidas.contains(n->NumID())) continue;
    try {
      ConsultarSituacao(*n);
    } catch (const EOvException& e) {
      throw EOvNFeException(
          QStringLiteral("A nota %1 (chave %2) não foi enviada: um envio anterior dela não teve "
                         "resposta e a consulta da sua situação falhou.\r\n")
              .arg(QString::number(n->NFe().Ide.nNF), n->NumID()) +
          e.Message());
    }
  }
  if (FEnviar->NotasDoLote().isEmpty()) return true;
  for (NotaFiscal* n : FEnviar->NotasDoLote()) n->NFe().procNFe.cStat = 0;

  QString falha;
  try {
    FEnviar->Executar();
  } catch (const EOvException& e) {
    if (!FEnviar->Transmitido()) throw;
    if (EnvioNaoSaiu(FOvNFe->SSL())) {
      // Nothing reached the authority: the notes leave the record as they were.
      TEnviosSemResposta livres = SemResposta();
      for (NotaFiscal* n : FEnviar->NotasDoLote()) livres.Remover(n->NumID(), TEnviosSemResposta::TipoNFe());
      throw;
    }
    falha = e.Message().trimmed();
  }
  const bool sincrono = ASincrono && FEnviar->RetornoSincrono().cStat != 0;
  const int cStatLote = sincrono ? FEnviar->RetornoSincrono().cStat : FEnviar->cStat;
  // An answer that did not come, or came without a status, leaves the notes unknown (also when a
  // log handler took the failure).
  if (FEnviar->Transmitido() && (!falha.isEmpty() || cStatLote == 0)) {
    QString causa = CausaDaFalha(FOvNFe->SSL(), FEnviar->RetornoWS, falha);
    if (!falha.isEmpty()) causa = causa.isEmpty() ? falha : causa + QStringLiteral(": ") + falha;
    if (causa.isEmpty()) causa = QStringLiteral("resposta sem a situação do lote");
    ConcluirEnvio(causa);
  }
  if (cStatLote != 103 && cStatLote != 104) {
    // The batch itself was refused: every note's outcome is known.
    for (NotaFiscal* n : FEnviar->NotasDoLote()) {
      n->NFe().procNFe.cStat = cStatLote;
      n->NFe().procNFe.xMotivo = FEnviar->xMotivo;
    }
    ConcluirEnvio({});
    FOvNFe->GerarException(FEnviar->Msg);
    return true;
  }

  const bool aguardarRecibo = cStatLote == 103 && !FEnviar->Recibo().isEmpty();
  if (aguardarRecibo) {
    QStringList chaves;
    for (NotaFiscal* n : FEnviar->NotasDoLote()) chaves << n->NumID();
    SemResposta().AnotarRecibo(chaves, TEnviosSemResposta::TipoNFe(), FEnviar->Recibo());
    FRetorno->SetRecibo(FEnviar->Recibo());
    try {
      FRetorno->Executar();
    } catch (const EOvException& e) {
      // The batch was received: whatever kept its result from the notes, it may be authorised.
      ConcluirEnvio(QStringLiteral("consulta do recibo %1: ").arg(FRetorno->Recibo()) + e.Message());
      throw;
    }
  }
  // A duplicate means an earlier send of the note arrived: its protocol is asked by key.
  QStringList falhasDaConsulta;
  for (NotaFiscal* n : FEnviar->NotasDoLote())
    if (n->cStat() == kDuplicidade) {
      n->NFe().procNFe.cStat = 0;
      try {
        ConsultarSituacao(*n);
      } catch (const EOvException& e) {
        falhasDaConsulta << QStringLiteral("consulta da chave %1 (duplicidade): ").arg(n->NumID()) +
                                e.Message();
      }
    }
  QStringList causas;
  if (!FRetorno->ProtocolosRecusados().isEmpty())
    causas << QStringLiteral("protocolo recusado: ") +
                  FRetorno->ProtocolosRecusados().join(QStringLiteral("; "));
  causas << falhasDaConsulta;
  if (causas.isEmpty())
    causas << (aguardarRecibo && FRetorno->cStat == 105 ? QStringLiteral("lote ainda em processamento")
                                                        : QStringLiteral("nenhum protocolo para a nota"));
  ConcluirEnvio(causas.join(QStringLiteral("; ")));

  bool algumaConfirmada = false;
  for (NotaFiscal* n : FEnviar->NotasDoLote()) algumaConfirmada = algumaConfirmada || n->Confirmada();
  if (!algumaConfirmada) FOvNFe->GerarException(aguardarRecibo ? FRetorno->Msg : FEnviar->Msg);
  return true;
}
