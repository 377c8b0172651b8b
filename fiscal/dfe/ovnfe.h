#pragma once
// The NF-e component: NF-e configuration, status of the running service, status-code classes,
// schema choice, endpoint lookups by layout, and the NFC-e QR code and contingency data.
#include <functional>

#include "base/currency.h"
#include "fiscal/dfe/ovconfiguracoesnfe.h"
#include "fiscal/dfe/ovdfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/ovdfereport.h"
#include "fiscal/util/enumeracoesnfe.h"

class TNFe;
class TOvNFe;
class TNotasFiscais;
class TWebServices;
class TEventoNFe;
class TinutNFe;
class TCartaCorrecao;
using TOvNFeNotifyEvent = std::function<void(TOvNFe* Sender)>;

class TOvNFe : public TOvDFe, public TOvNFeBase, public TOvNFeServicosDANFE {
 public:
  TOvNFe();
  ~TOvNFe() override;
  QString ClassName() const override { return QStringLiteral("TOvNFe"); }

  // ---- Owned objects and the DANFE link ----
  // The notes of the current operation (owned; created with the component).
  TNotasFiscais& NotasFiscais() const { return *FNotasFiscais; }
  // The container of the service objects (services/webservices.cpp) and the event request
  // (ovnfe_eventos.cpp): owned, each created on first use and freed with the component after the note list.
  TWebServices& WebServices() const;
  TEventoNFe& EventoNFe() const;

  // ---- Event operations ----
  // At most this many events go in one call.
  static constexpr int kMaximoEventosPorLote = 20;
  // Correction letters prepared apart (owned; created on first use).
  TCartaCorrecao& CartaCorrecao() const;
  // Completes the events of EventoNFe from the settings and the loaded notes and sends them.
  bool EnviarEvento(int idLote);
  // One cancellation per loaded note, with the protocol of its key query.
  bool Cancelamento(const QString& AJustificativa, int ALote = 0);
  // Sends the correction letters of CartaCorrecao.
  bool EnviarCartaCorrecao(int idLote);
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void EnviarEmailEvento(const QString& sPara, const QString& sAssunto,
                         const QStringList* sMensagem = nullptr, const QStringList* sCC = nullptr,
                         const QStringList* Anexos = nullptr, const QStringList* sReplyTo = nullptr);

  // Link (not owned) to the DANFE; kept both ways and cleared when the DANFE goes away.
  TOvDFeDANFeReport* DANFE() const override { return FDANFE; }
  void SetDANFE(TOvDFeDANFeReport* danfe) override;
  int NotasFiscaisCount() const override;
  TNFe* NotaFiscalNFe(int indice) const override;
  bool EmissaoPathNFe() const override;
  bool AdicionarLiteral() const override;
  QString GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ, const QString& IE,
                  TDateTime Data, const QString& ModeloDescr) override;

  TConfiguracoesNFe& Configuracoes() const {
    return static_cast<TConfiguracoesNFe&>(TOvDFe::Configuracoes());
  }

  TStatusOvNFe Status() const { return FStatus; }
  void SetStatus(TStatusOvNFe stNewStatus);
  TOvNFeNotifyEvent OnStatusChange;

  QString GetNomeModeloDFe() const override;  // of TOvDFe and of TOvNFeBase
  QString GetNameSpaceURI() const override;
  QString NomeSchemaDoServico(const QString& NomeServico) const override;
  void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem = nullptr,
                   const QStringList* sCC = nullptr, const QStringList* Anexos = nullptr,
                   QIODevice* StreamNFe = nullptr, const QString& NomeArq = {},
                   const QStringList* sReplyTo = nullptr) override;

  static bool CstatConfirmada(int AValue);
  static bool CstatProcessado(int AValue);
  static bool CstatCancelada(int AValue);
  // Use denied (110, 301, 302, 303): the note is processed and kept, but not authorised.
  static bool CstatDenegada(int AValue);
  static bool EhAutorizacao(TfisVersaoDF AVersao, TfisModeloDF AModelo, int AUFCodigo);
  static TSchemaNFe IdentificaSchema(const QString& AXML);
  QString GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
  QString GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);

  using TOvDFe::LerServicoDeParams;
  using TOvDFe::LerVersaoDeParams;
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& URL, QString& Servico,
                          QString& SoapAction);
  QString LerVersaoDeParams(TLayOut LayOutServico);

  // NFC-e QR code and contingency data.
  static TfisVersaoQrCode AjustarVersaoQRCode(TfisVersaoQrCode AVersaoQRCode, TfisVersaoDF AVersaoXML);
  QString GetURLConsultaNFCe(int CUF, TfisTipoAmbiente TipoAmbiente, double Versao);
  QString GetURLQRCode(int CUF, TfisTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                       const QString& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                       Currency ValorTotalICMS, const QString& DigestValue, double Versao);
  static QString GerarChaveContingencia(const TNFe& FNFe);
  static bool DigitoChaveContingencia(const QString& dados, int& digito);

  // ---- Operations on notes: batch, key query, voiding, distribution, CSC, voiding print ----
  // (ovnfe_operacoes.cpp). Failures go through GerarException.
  // Signs, checks and sends the loaded notes (at most 50) as one batch; prints the confirmed
  // ones when asked and a DANFE is linked.
  bool Enviar(int ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool Enviar(const QString& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  // Queries AChave (the note list is emptied first) or, without a key, every loaded note; a
  // query that is neither processed nor cancelled fails with the authority's reason.
  bool Consultar(const QString& AChave = {});
  bool Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie, int ANumInicial,
                  int ANumFinal);
  bool DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                       const QString& AchNFe = {});
  bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU);
  bool DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU);
  bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe);
  bool AdministrarCSC(const QString& ARaizCNPJ, TfisIndOperacao AIndOP, int AIdCSC,
                      const QString& ACodigoCSC);
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();
  // The voiding that the voiding print reads (owned; created on first use).
  TinutNFe& InutNFe() const;
  // ---- What the DANFE report reads of the component (ovnfe_danfe.cpp) ----
  // GetURLConsultaNFCe and GetURLQRCode above answer the report as well.
  QString ChaveContingenciaNFe(const TNFe& FNFe) override { return GerarChaveContingencia(FNFe); }
  // The loaded events and the voiding answer, copied into the print's own form at each call.
  const TOvEventoNFeImpressao* EventoNFeImpressao() override;
  const TOvRetInutNFeImpressao* InutNFeImpressao() override;

 private:
  TOvEventoNFeImpressao FEventoImpressao;
  TOvRetInutNFeImpressao FInutImpressao;

 protected:
  void Notification(TOvComponente* removido) override;
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes(const TDonoConfiguracoes* dono) override {
    return std::make_unique<TConfiguracoesNFe>(dono);
  }

 private:
  TStatusOvNFe FStatus = stIdle;
  TOvDFeDANFeReport* FDANFE = nullptr;
  // Members are freed in reverse order: the service container and the event request go after
  // the note list. Shared pointers, so that this header needs only their declarations.
  mutable std::shared_ptr<TWebServices> FWebServices;
  mutable std::shared_ptr<TEventoNFe> FEventoNFe;
  mutable std::shared_ptr<TCartaCorrecao> FCartaCorrecao;
  std::unique_ptr<TNotasFiscais> FNotasFiscais;
  mutable std::shared_ptr<TinutNFe> FInutNFe;
};
