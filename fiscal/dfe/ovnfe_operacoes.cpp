// Operations of the NF-e component on notes: a batch of up to 50 notes, the key query of one
// key or of every loaded note, number voiding, DF-e distribution, CSC administration and the
// voiding print.
#include <QScopeGuard>

#include "fiscal/dfe/messages/inutilizacao.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/ovdfereport.h"

namespace {

// Most notes of one batch.
constexpr int kMaximoNotasLote = 50;

}  // namespace

// The object is created on the first call and the same one is returned from then on, so values set
// on it through the returned reference stay until they are overwritten.
TinutNFe& TOvNFe::InutNFe() const {
  if (!FInutNFe) FInutNFe = std::make_shared<TinutNFe>();
  return *FInutNFe;
}

// The number becomes plain decimal text, so lot 15 goes out as "15" without padding.
bool TOvNFe::Enviar(int ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(QString::number(ALote), Imprimir, Sincrono, Zipado);
}

// The size checks come before signing, so a refused batch leaves its notes as they were: 50 notes
// pass, 51 raise. The result is that of the transmission alone; printing does not alter it.
bool TOvNFe::Enviar(const QString& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  WebServices().Enviar().Clear();
  WebServices().Retorno().Clear();
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() <= 0) GerarException(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
  if (notas.Count() > kMaximoNotasLote)
    GerarException(
        QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade "
                       "atual: ") +
        QString::number(notas.Count()));
  // Signing comes first because it generates each XML anew, and the schema check reads the signed
  // text in preference to the original. NotaFiscal::Validar throws on a failed note, so an invalid
  // batch does not reach the transmission.
  notas.Assinar();
  notas.Validar();
  const bool resultado = WebServices().Envia(ALote, Sincrono, Zipado);
  if (DANFE() && Imprimir) {
    // A send never waits on the operator: its notes go to the printer, not to a modal preview.
    TOvDFeDANFeReport* danfe = DANFE();
    // The lambda captures the old preview setting here, before it is switched off below; created
    // after that assignment, the guard would restore false. It also runs when printing a note
    // throws.
    const auto restaura =
        qScopeGuard([danfe, preview = danfe->MostraPreview] { danfe->MostraPreview = preview; });
    danfe->MostraPreview = false;
    // The loop looks at each note's own status and not at the result of the send, so the confirmed
    // notes of a partly accepted batch are still printed.
    for (int i = 0; i < notas.Count(); ++i)
      if (notas.Items(i)->Confirmada()) notas.Items(i)->Imprimir();
  }
  return resultado;
}

// A given key takes precedence over the loaded notes; with an empty key each loaded note is
// queried by the digits of its ID.
bool TOvNFe::Consultar(const QString& AChave) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() <= 0 && AChave.isEmpty())
    GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
  TNFeConsulta& consulta = WebServices().Consulta();
  // A failed query is a failure of the operation: its reason is raised.
  bool resultado = true;
  // One query object serves all keys, so its fields hold the answer to the last key asked. A
  // raised failure ends the loop: if the second of three notes fails, the third is not queried.
  auto consultar = [&](const QString& chave) {
    consulta.SetNFeChave(chave);
    if (!consulta.Executar()) {
      resultado = false;
      GerarException(consulta.Msg);
    }
  };
  if (!AChave.isEmpty()) {
    // The loaded notes are dropped before the query runs, so they are gone even when it fails.
    notas.Clear();
    consultar(AChave);
  } else {
    for (int i = 0; i < notas.Count(); ++i) consultar(notas.Items(i)->NumID());
  }
  return resultado;
}

bool TOvNFe::Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie,
                        int ANumInicial, int ANumFinal) {
  // The document model is taken from the configuration, so it must be set to the model whose
  // numbers are being voided before this call.
  WebServices().Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie,
                          ANumInicial, ANumFinal);
  return true;
}

bool TOvNFe::DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU,
                             const QString& ANSU, const QString& AchNFe) {
  // The request object belongs to the component's services and outlives the call. All five fields
  // are therefore written each time, empty ones included, or a key from an earlier query could
  // slip into this one. The three variants below each fill one of ultNSU, NSU and chNFe.
  TDistribuicaoDFe& dist = WebServices().DistribuicaoDFe();
  dist.cUFAutor = AcUFAutor;
  dist.CNPJCPF = ACNPJCPF;
  dist.ultNSU = AultNSU;
  dist.NSU = ANSU;
  dist.chNFe = AchNFe;
  const bool resultado = dist.Executar();
  if (!resultado) GerarException(dist.Msg);
  return resultado;
}

bool TOvNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TOvNFe::DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TOvNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

bool TOvNFe::AdministrarCSC(const QString& ARaizCNPJ, TfisIndOperacao AIndOP, int AIdCSC,
                            const QString& ACodigoCSC) {
  // As with the distribution query, every request field is set before Executar, and a refusal
  // raises the service's message.
  TAdministrarCSCNFCe& csc = WebServices().AdministrarCSCNFCe();
  csc.RaizCNPJ = ARaizCNPJ;
  csc.indOP = AIndOP;
  csc.idCsc = AIdCSC;
  csc.codigoCsc = ACodigoCSC;
  const bool resultado = csc.Executar();
  if (!resultado) GerarException(csc.Msg);
  return resultado;
}

void TOvNFe::ImprimirInutilizacao() {
  // Unlike Enviar, which skips printing when no report is attached, an explicit print request
  // raises.
  if (!DANFE())
    GerarException(QStringLiteral("Componente DANFE não associado."));
  else
    DANFE()->ImprimirINUTILIZACAO(nullptr);
}

void TOvNFe::ImprimirInutilizacaoPDF() {
  if (!DANFE())
    GerarException(QStringLiteral("Componente DANFE não associado."));
  else
    DANFE()->ImprimirINUTILIZACAOPDF(nullptr);
}
