#pragma once
// The NF-e component: NF-e configuration, status of the running service, status-code classes,
// schema choice, endpoint lookups by layout, and the NFC-e QR code and contingency data.
#include <functional>

#include "fiscal/dfe/ovconfiguracoesnfe.h"
#include "fiscal/dfe/ovdfe.h"
#include "fiscal/util/currency.h"
#include "fiscal/util/pcnconversaonfe.h"

class TNFe;
class TOvNFe;
using TOvNFeNotifyEvent = std::function<void(TOvNFe* Sender)>;

class TOvNFe : public TOvDFe {
 public:
  TOvNFe();
  ~TOvNFe() override;

  TConfiguracoesNFe& Configuracoes() const { return static_cast<TConfiguracoesNFe&>(TOvDFe::Configuracoes()); }

  TStatusOvNFe Status() const { return FStatus; }
  void SetStatus(TStatusOvNFe stNewStatus);
  TOvNFeNotifyEvent OnStatusChange;

  QString GetNomeModeloDFe() const override;
  QString GetNameSpaceURI() const override;
  QString NomeSchemaDoServico(const QString& NomeServico) const override;
  void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem = nullptr,
                   const QStringList* sCC = nullptr, const QStringList* Anexos = nullptr,
                   QIODevice* StreamNFe = nullptr, const QString& NomeArq = {},
                   const QStringList* sReplyTo = nullptr) override;

  static bool CstatConfirmada(int AValue);
  static bool CstatProcessado(int AValue);
  static bool CstatCancelada(int AValue);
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
  QString GetURLQRCode(int CUF, TfisTipoAmbiente TipoAmbiente, const QString& AChaveNFe, const QString& Destinatario,
                       TDateTime DataHoraEmissao, Currency ValorTotalNF, Currency ValorTotalICMS,
                       const QString& DigestValue, double Versao);
  static QString GerarChaveContingencia(const TNFe& FNFe);
  static bool DigitoChaveContingencia(const QString& dados, int& digito);

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes(const TDonoConfiguracoes* dono) override {
    return std::make_unique<TConfiguracoesNFe>(dono);
  }

 private:
  TStatusOvNFe FStatus = stIdle;
};
