#pragma once
// Enumerations of the NF-e and NFC-e only, with their XML codes, and the tables that tie
// the web-service layouts to service names and validation schemas. Same conversion rules
// as fiscal/util/enumeracoes.h.
#include <QString>

#include "fiscal/util/enumeracoes.h"

enum TfisFinalidadeNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao };

// clang-format off
#define ZUN_LAYOUTS_NFE(X) \
  X(LayNfeRecepcao) \
  X(LayNfeRetRecepcao) \
  X(LayNfeCancelamento) \
  X(LayNfeInutilizacao) \
  X(LayNfeConsulta) \
  X(LayNfeStatusServico) \
  X(LayNfeCadastro) \
  X(LayNFeCCe) \
  X(LayNFeEvento) \
  X(LayNFeEventoAN) \
  X(LayNFeConsNFeDest) \
  X(LayNFeDownloadNFe) \
  X(LayNfeAutorizacao) \
  X(LayNfeRetAutorizacao) \
  X(LayAdministrarCSCNFCe) \
  X(LayDistDFeInt) \
  X(LayNFCeEPEC)
// clang-format on
enum TLayOut { ZUN_LAYOUTS_NFE(ZUN_ENUM_ITEM) };

// Value names are "sch" + the schema file stem.
// clang-format off
#define ZUN_SCHEMAS_NFE(X) \
  X(schErro) \
  X(schNfe) \
  X(schcancNFe) \
  X(schInutNFe) \
  X(schEnvCCe) \
  X(schEnvEventoCancNFe) \
  X(schEnvConfRecebto) \
  X(schEnvEPEC) \
  X(schconsReciNFe) \
  X(schconsSitNFe) \
  X(schconsStatServ) \
  X(schconsCad) \
  X(schenvEvento) \
  X(schconsNFeDest) \
  X(schdownloadNFe) \
  X(schretEnviNFe) \
  X(schadmCscNFCe) \
  X(schdistDFeInt) \
  X(scheventoEPEC) \
  X(schCancSubst) \
  X(schPedProrrog1) \
  X(schPedProrrog2) \
  X(schCanPedProrrog1) \
  X(schCanPedProrrog2) \
  X(schManifDestConfirmacao) \
  X(schManifDestCiencia) \
  X(schManifDestDesconhecimento) \
  X(schManifDestOperNaoRealizada)
// clang-format on
enum TSchemaNFe { ZUN_SCHEMAS_NFE(ZUN_ENUM_ITEM) };

// State reported by the DF-e engine while it works (no code text).
enum TStatusOvNFe {
  stIdle,
  stNFeStatusServico,
  stNFeRecepcao,
  stNFeRetRecepcao,
  stNFeConsulta,
  stNFeCancelamento,
  stNFeInutilizacao,
  stNFeRecibo,
  stNFeCadastro,
  stNFeEmail,
  stNFeCCe,
  stNFeEvento,
  stConsNFeDest,
  stDownloadNFe,
  stAdmCSCNFCe,
  stDistDFeInt,
  stEnvioWebService
};
enum TfisModeloDF { moNFe, moNFCe };
enum TfisVersaoDF { ve200, ve300, ve310, ve400 };
enum TfisVersaoQrCode { veqr000, veqr100, veqr200 };
enum TfisTipoOperacao { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TfisCondicaoVeiculo { cvAcabado, cvInacabado, cvSemiAcabado };
enum TfisTipoArma { taUsoPermitido, taUsoRestrito };
enum TfisIndEscala { ieRelevante, ieNaoRelevante, ieNenhum };
enum TfisModalidadeFrete {
  mfContaEmitente,
  mfContaDestinatario,
  mfContaTerceiros,
  mfProprioRemetente,
  mfProprioDestinatario,
  mfSemFrete
};

ZUN_DECLARA_CONVERSORES(TfisFinalidadeNFe, FinalidadeNFeParaCodigo, CodigoParaFinalidadeNFe)
ZUN_DECLARA_CONVERSORES(TfisModeloDF, ModeloDFParaCodigo, CodigoParaModeloDF)
ZUN_DECLARA_CONVERSORES(TfisTipoOperacao, TipoOperacaoParaCodigo, CodigoParaTipoOperacao)
ZUN_DECLARA_CONVERSORES(TfisCondicaoVeiculo, CondicaoVeiculoParaCodigo, CodigoParaCondicaoVeiculo)
ZUN_DECLARA_CONVERSORES(TfisTipoArma, TipoArmaParaCodigo, CodigoParaTipoArma)
ZUN_DECLARA_CONVERSORES(TfisIndEscala, IndEscalaParaCodigo, CodigoParaIndEscala)
ZUN_DECLARA_CONVERSORES(TfisModalidadeFrete, ModalidadeFreteParaCodigo, CodigoParaModalidadeFrete)

// ---- Versions, model and QR code --------------------------------------------

QString VersaoDFParaTexto(TfisVersaoDF valor);  // "2.00" ... "4.00"
double VersaoDFParaNumero(TfisVersaoDF valor);  // 2, 3, 3.1, 4; 0 otherwise
TfisVersaoDF NumeroParaVersaoDF(bool& ok, double numero);
QString ModeloDFParaSigla(TfisModeloDF valor);  // "NFCe" or "NFe"
QString VersaoQrCodeParaCodigo(TfisVersaoQrCode valor);
double VersaoQrCodeParaNumero(TfisVersaoQrCode valor);

// ---- Web-service layouts and schemas ----------------------------------------

// Service name of a layout: the key of the endpoint table.
QString NomeServicoDoLayOut(TLayOut valor);
TLayOut LayOutDoNomeServico(bool& ok, const QString& nome);
TSchemaNFe SchemaNFeDoLayOut(TLayOut valor);
// Schema file stem: the value's name without "sch" ("consReciNFe").
QString NomeDoSchemaNFe(TSchemaNFe valor);
// Event schema stem of an event's schema ("e110110"); empty for the others.
QString TpEventoParaSchemaNFe(TSchemaNFe valor);

// ---- NF-e event codes --------------------------------------------------------

// Event code of the NF-e ("110112" is the cancellation by substitution here).
TfisTpEvento CodigoParaTpEventoNFe(bool& ok, const QString& codigo);
// Registers CodigoParaTpEventoNFe for the kind "NFe". The registry holds it from program
// start already, so calling this changes nothing; it stays for callers that register explicitly.
void RegistrarConversoesNFe();

// ---- DANFE wording -----------------------------------------------------------

QString ModalidadeFreteParaDescricao(TfisModalidadeFrete valor, TfisVersaoDF versao);
QString TipoOperacaoParaDescricao(TfisTipoOperacao valor);
QString CondicaoVeiculoParaDescricao(TfisCondicaoVeiculo valor);
QString TipoArmaParaDescricao(TfisTipoArma valor);
QString VINParaDescricao(const QString& vin);
QString RestricaoVeiculoParaDescricao(int restricao);
QString EspecieVeiculoParaDescricao(int especie);
QString TipoVeiculoParaDescricao(int tipo);
QString CorVeiculoParaDescricao(const QString& cor);
QString CombustivelParaDescricao(const QString& combustivel);
