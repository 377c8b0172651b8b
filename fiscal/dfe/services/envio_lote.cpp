// Batch submission with receipt: the container's Envia, and the notes whose outcome is unknown
// because the send or the receipt query got no answer.
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"

namespace {

QString MensagemDe(const EOvException& e) { return e.Message(); }

}  // namespace

void TWebServices::ConferirSemResposta() {
  if (!FNotasFiscais) return;
  for (int i = 0; i < FNotasFiscais->Count(); ++i) {
    NotaFiscal* n = FNotasFiscais->GetItem(i);
    const QString chave = n->NumID();
    if (!FSemResposta.contains(chave)) continue;
    // A receipt or key query gave the note a protocol: its outcome is known.
    if (n->cStat() != 0) {
      FSemResposta.remove(chave);
      continue;
    }
    const QString recibo = FSemResposta.value(chave);
    throw EOvNFeException(
        QStringLiteral("A nota %1 (chave %2) já foi enviada e o autorizador não respondeu: sua situação é "
                       "desconhecida.\r\n")
            .arg(QString::number(n->NFe().Ide.nNF), chave) +
        (recibo.isEmpty()
             ? QStringLiteral("Consulte a situação da nota pela chave antes de enviá-la novamente.")
             : QStringLiteral("Consulte o recibo %1 ou a situação da nota pela chave antes de enviá-la "
                              "novamente.")
                   .arg(recibo)));
  }
}

void TWebServices::MarcarSemResposta(const QString& Recibo) {
  if (!FNotasFiscais) return;
  for (int i = 0; i < FNotasFiscais->Count(); ++i) {
    NotaFiscal* n = FNotasFiscais->GetItem(i);
    if (n->cStat() == 0 && !n->NumID().isEmpty()) FSemResposta.insert(n->NumID(), Recibo);
  }
}

bool TWebServices::Envia(qint64 ALote, bool ASincrono, bool AZipado) {
  return Envia(QString::number(ALote), ASincrono, AZipado);
}

bool TWebServices::Envia(const QString& ALote, bool ASincrono, bool AZipado) {
  // Nothing goes out again while an earlier send of one of these notes has no known outcome.
  ConferirSemResposta();
  FEnviar->Clear();
  FRetorno->Clear();
  FEnviar->SetLote(ALote);
  FEnviar->Sincrono = ASincrono;
  FEnviar->Zipado = AZipado;

  bool enviado = false;
  QString falha;
  try {
    enviado = FEnviar->Executar();
  } catch (const EOvException& e) {
    if (!FEnviar->SemResposta()) throw;
    falha = MensagemDe(e);
  }
  // Also when a log handler took the failure: the batch may have reached the authoriser.
  if (FEnviar->SemResposta()) {
    MarcarSemResposta({});
    throw EOvNFeException(
        QStringLiteral(
            "O lote %1 foi enviado e o autorizador não respondeu no tempo limite: a situação das notas é "
            "desconhecida (não foram rejeitadas).\r\nConsulte a situação das notas pela chave antes de "
            "enviá-las novamente.")
            .arg(FEnviar->Lote()) +
        (falha.isEmpty() ? QString() : QStringLiteral("\r\n") + falha));
  }
  const bool sincronoVirouAssincrono = ASincrono && FEnviar->cStat == 103 && !FEnviar->Recibo().isEmpty();
  if (!enviado && !sincronoVirouAssincrono) FOvNFe->GerarException(FEnviar->Msg);
  if (ASincrono && (FEnviar->Recibo().isEmpty() || FEnviar->cStat != 103)) return true;

  FRetorno->SetRecibo(FEnviar->Recibo());
  bool processado = false;
  try {
    processado = FRetorno->Executar();
  } catch (const EOvException& e) {
    // The batch was received: whatever kept its result from the notes, it may be authorised.
    MarcarSemResposta(FRetorno->Recibo());
    if (FRetorno->DigestRecusado()) throw;
    throw EOvNFeException(
        QStringLiteral(
            "O resultado do recibo %1 não foi obtido: a situação das notas é desconhecida (não foram "
            "rejeitadas).\r\nConsulte o recibo %1 novamente antes de enviá-las.\r\n")
            .arg(FRetorno->Recibo()) +
        MensagemDe(e));
  }
  if (!processado) {
    if (FRetorno->cStat == 105) MarcarSemResposta(FRetorno->Recibo());
    FOvNFe->GerarException(FRetorno->Msg);
  }
  return true;
}
