#pragma once
// The road of an outgoing batch from the authoriser's side: the batch submission (enviNFe,
// synchronous or asynchronous, optionally compressed), the waiting receipt query that writes
// each note's protocol and processed-note XML back into the note list, and the single receipt
// query that leaves the notes alone.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "fiscal/dfe/messages/retornosituacao.h"
#include "fiscal/dfe/messages/retornoslote.h"
#include "fiscal/dfe/services/webservices.h"

class NotaFiscal;

// What the three batch services share: the batch's layout version (taken from the first
// loaded note), the SOAP header kept for layouts before 4.00, and the endpoint by the notes'
// model, state and environment.
class TNFeServicoLote : public TNFeWebService {
 public:
  TNFeServicoLote(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais);
  TNotasFiscais* NotasFiscais() const { return FNotasFiscais; }
  TfisVersaoDF VersaoDF() const { return FVersaoDF; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  // The layout of the endpoint lookup: the authorisation layout when the version, model and
  // state use the authorisation services, else the older one.
  virtual TLayOut LayoutAutorizacao() const = 0;
  virtual TLayOut LayoutAntigo() const = 0;
  // The first note whose key is the digits of AChave, or null.
  NotaFiscal* NotaDaChave(const QString& AChave) const;

  TNotasFiscais* FNotasFiscais;
  TfisVersaoDF FVersaoDF = ve400;
  TfisTipoAmbiente FTpAmb = taHomologacao;
};

class TNFeRecepcao : public TNFeServicoLote {
 public:
  TNFeRecepcao(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais);
  ~TNFeRecepcao() override;
  QString ClassName() const override { return QStringLiteral("TNFeRecepcao"); }
  void Clear() override;

  QString Lote() const { return FLote.trimmed(); }
  void SetLote(const QString& AValue) { FLote = AValue; }
  bool Sincrono = false;
  bool Zipado = false;
  QString Recibo() const { return FRecibo.trimmed(); }

  QString versao, verAplic, xMotivo;
  TfisTipoAmbiente TpAmb = taHomologacao;
  int cStat = 0, cUF = 0, TMed = 0;
  TDateTime dhRecbto;

  // Keys of loaded notes left out of the batch (their outcome is asked by key instead).
  QSet<QString> Retidas;
  // True once the last call recorded its notes in the record of sends without an answer, just
  // before the request left: from then on a failure leaves their outcome unknown.
  bool Transmitido() const { return FTransmitido; }
  // The notes of the batch (the loaded notes less the held ones).
  QList<NotaFiscal*> NotasDoLote() const;

  const TretEnvNFe& RetornoAssincrono() const { return *FRetorno; }
  const TRetConsSitNFe& RetornoSincrono() const { return *FNFeRetornoSincrono; }

  // Largest request message, in characters, after the optional compression.
  static constexpr int kTamanhoMaximoDados = 512000;

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void TransmitirEnvelope() override;
  bool TratarResposta() override;
  QString TextoDoResultado() override;
  QString PrefixoArquivo() override;
  TLayOut LayoutAutorizacao() const override { return LayNfeAutorizacao; }
  TLayOut LayoutAntigo() const override { return LayNfeRecepcao; }

 private:
  bool RespostaSincrona() const;
  // Lists the batch's notes in the record of sends without an answer; refuses the send when
  // another send (maybe of another process) already holds one of them.
  void ReservarNotas();
  QString FLote, FRecibo;
  bool FTransmitido = false;
  std::unique_ptr<TretEnvNFe> FRetorno;
  std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
};

// What the receipt query and the batch-result query share: the request with the receipt
// number and the answer with its fields and protocol list.
class TNFeServicoRecibo : public TNFeServicoLote {
 public:
  TNFeServicoRecibo(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais);
  ~TNFeServicoRecibo() override;
  TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }

  QString versao, verAplic, xMotivo, xMsg;
  TfisTipoAmbiente TpAmb = taHomologacao;
  int cStat = 0, cUF = 0, cMsg = 0;

 protected:
  // The service's Clear after the base one: status, layout, file names, an empty answer.
  void LimparResposta(TStatusOvNFe status);
  void DefinirServicoEAction() override;
  // The request for the receipt number nRec.
  void GerarPedido(const QString& nRec);
  // Reads the answer into the fields; the status code tells the caller's success.
  void LerResposta();
  TLayOut LayoutAutorizacao() const override { return LayNfeRetAutorizacao; }
  TLayOut LayoutAntigo() const override { return LayNfeRetRecepcao; }

  std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

class TNFeRetRecepcao : public TNFeServicoRecibo {
 public:
  TNFeRetRecepcao(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais);
  ~TNFeRetRecepcao() override;
  QString ClassName() const override { return QStringLiteral("TNFeRetRecepcao"); }
  void Clear() override;
  // Waits, queries and asks again while the batch is still being processed.
  bool Executar() override;

  QString Recibo() const { return FRecibo.trimmed(); }
  void SetRecibo(const QString& AValue) { FRecibo = AValue; }
  QString Protocolo, ChaveNFe;

  // Receipt queries made by the last Executar.
  int Consultas() const { return FConsultas; }
  // Why the protocols of the last answer that were not taken were refused (no number, another
  // digest, another key); the other protocols of the answer were applied.
  const QStringList& ProtocolosRecusados() const { return FRecusados; }

 protected:
  void DefinirDadosMsg() override { GerarPedido(FRecibo); }
  bool TratarResposta() override;
  void EncerrarServico() override;
  QString TextoDoResultado() override;
  QString PrefixoArquivo() override;

 private:
  bool TratarRespostaFinal();
  bool ExecutarUmaVez() { return TNFeServicoRecibo::Executar(); }
  QString FRecibo;
  int FConsultas = 0;
  QStringList FRecusados;
};

class TNFeRecibo : public TNFeServicoRecibo {
 public:
  TNFeRecibo(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais);
  ~TNFeRecibo() override;
  QString ClassName() const override { return QStringLiteral("TNFeRecibo"); }
  void Clear() override;

  QString Recibo;

 protected:
  void DefinirDadosMsg() override { GerarPedido(Recibo); }
  bool TratarResposta() override;
  QString TextoDoResultado() override;
};

// The protocol of an answer written into a note: its fields, and for a final status the
// processed-note XML (nfeProc) saved over the note's file and under its default name when the
// settings ask for it. A protocol refused by ConferirProtocolo raises and leaves the note
// untouched.
struct TProtocoloNota {
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic, chNFe, nProt, digVal, xMotivo, xMsg, XMLprot;
  TDateTime dhRecbto;
  TFusoLido dhRecbtoFuso;
  int cStat = 0, cMsg = 0;
};
void GravarProtocoloNaNota(TNFeWebService& Servico, NotaFiscal& Nota, const TProtocoloNota& Prot,
                           const QString& VersaoServico);

// The processed note (nfeProc) of the signed note and the protocol element, as the answer
// readers write it again in the NF-e namespace (TLeitor::GrupoSemPrefixos). The protocol's key
// must be the 44 digits of the note's key, its number 15 digits and its digest the note's, as
// written; the result must be a well-formed nfeProc in the NF-e namespace with one NFe and one
// protNFe, and valid against procNFe_v<versao>.xsd when the schema folder holds it. Raises
// EOvNFeException saying what failed; nothing is built then.
QByteArray MontarNFeProc(TNFeWebService& Servico, const NotaFiscal& Nota, const QByteArray& XMLNFe,
                         const QString& XMLprot, const QString& Versao);

// An authorisation (or use denied) counts only with its number, the note's key and, when the
// settings check digests, a digVal equal to the note's signed DigestValue; raises
// EOvNFeException with the reason otherwise. Other statuses (rejections) are not checked.
void ConferirProtocolo(NotaFiscal& Nota, int cStat, const QString& chNFe, const QString& nProt,
                       const QString& digVal, bool ValidarDigest);
