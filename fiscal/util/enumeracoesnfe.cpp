// Code tables of the NF-e enumerations, layouts, schemas and event codes.
#include "fiscal/util/enumeracoesnfe.h"

#include "fiscal/util/tabelacodigos.h"

namespace {

// Each row pairs an enumerator with the text written for it in the XML. The enumerators count from
// 0 while these codes start at "1" (fnNormal is 0 but travels as "1"), so a cast of the enum must
// never stand in for the table.
constexpr TParCodigo<TfisFinalidadeNFe> kFinalidadeNFe[] = {
    {fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}};
constexpr TParCodigo<TfisModeloDF> kModeloDF[] = {{moNFe, "55"}, {moNFCe, "65"}};
// toOutros is the last enumerator, with value 3, yet its code is "0", while "3" belongs to
// toVendaDireta. Writing the enum's number would therefore select a different operation.
constexpr TParCodigo<TfisTipoOperacao> kTipoOperacao[] = {
    {toVendaConcessionaria, "1"}, {toFaturamentoDireto, "2"}, {toVendaDireta, "3"}, {toOutros, "0"}};
constexpr TParCodigo<TfisCondicaoVeiculo> kCondicaoVeiculo[] = {
    {cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}};
constexpr TParCodigo<TfisTipoArma> kTipoArma[] = {{taUsoPermitido, "0"}, {taUsoRestrito, "1"}};
constexpr TParCodigo<TfisIndEscala> kIndEscala[] = {
    {ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}};
// The first five codes equal the enum values, but mfSemFrete has value 5 and code "9". The gap
// exists only in this table, so a new enumerator needs its own row here.
constexpr TParCodigo<TfisModalidadeFrete> kModalidadeFrete[] = {
    {mfContaEmitente, "0"},    {mfContaDestinatario, "1"},   {mfContaTerceiros, "2"},
    {mfProprioRemetente, "3"}, {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}};

// These texts keep two decimals, so ve310 is "3.10" and not the "3.1" that a number would print.
// In this code the table serves writing only; a version is read back from a number by
// NumeroParaVersaoDF.
constexpr TParCodigo<TfisVersaoDF> kVersaoDF[] = {
    {ve200, "2.00"}, {ve300, "3.00"}, {ve310, "3.10"}, {ve400, "4.00"}};
constexpr TParCodigo<TfisVersaoQrCode> kVersaoQrCode[] = {{veqr000, "0"}, {veqr100, "1"}, {veqr200, "2"}};

// "RecepcaoEvento" serves three layouts; read back, the last one wins.
constexpr TParCodigo<TLayOut> kServicos[] = {{LayNfeRecepcao, "NfeRecepcao"},
                                             {LayNfeRetRecepcao, "NfeRetRecepcao"},
                                             {LayNfeCancelamento, "NfeCancelamento"},
                                             {LayNfeInutilizacao, "NfeInutilizacao"},
                                             {LayNfeConsulta, "NfeConsultaProtocolo"},
                                             {LayNfeStatusServico, "NfeStatusServico"},
                                             {LayNfeCadastro, "NfeConsultaCadastro"},
                                             {LayNFeCCe, "RecepcaoEvento"},
                                             {LayNFeEvento, "RecepcaoEvento"},
                                             {LayNFeEventoAN, "RecepcaoEvento"},
                                             {LayNFeConsNFeDest, "NfeConsultaDest"},
                                             {LayNFeDownloadNFe, "NfeDownloadNF"},
                                             {LayNfeAutorizacao, "NfeAutorizacao"},
                                             {LayNfeRetAutorizacao, "NfeRetAutorizacao"},
                                             {LayAdministrarCSCNFCe, "AdministrarCSCNFCe"},
                                             {LayDistDFeInt, "NFeDistribuicaoDFe"},
                                             {LayNFCeEPEC, "EventoEPEC"}};

// One row of the search in SchemaNFeDoLayOut, which compares the layout and returns the schema
// beside it.
struct LayOutSchema {
  TLayOut layout;
  TSchemaNFe schema;
};
// Every value of TLayOut has one row. Several layouts share a schema (both sending layouts use
// schNfe, the three event layouts use schenvEvento), so a schema can't be turned back into one
// layout. A layout added to the enum without a row here comes out of SchemaNFeDoLayOut as schErro.
constexpr LayOutSchema kSchemaDoLayOut[] = {{LayNfeRecepcao, schNfe},
                                            {LayNfeAutorizacao, schNfe},
                                            {LayNfeRetRecepcao, schconsReciNFe},
                                            {LayNfeCancelamento, schcancNFe},
                                            {LayNfeInutilizacao, schInutNFe},
                                            {LayNfeConsulta, schconsSitNFe},
                                            {LayNfeStatusServico, schconsStatServ},
                                            {LayNfeCadastro, schconsCad},
                                            {LayNFeCCe, schenvEvento},
                                            {LayNFeEvento, schenvEvento},
                                            {LayNFeEventoAN, schenvEvento},
                                            {LayNFeConsNFeDest, schconsNFeDest},
                                            {LayNFeDownloadNFe, schdownloadNFe},
                                            {LayNfeRetAutorizacao, schretEnviNFe},
                                            {LayAdministrarCSCNFCe, schadmCscNFCe},
                                            {LayDistDFeInt, schdistDFeInt},
                                            {LayNFCeEPEC, scheventoEPEC}};

// Turns each name of the schema list into a quoted string plus a comma. The names come from the
// same ZUN_SCHEMAS_NFE list that builds the enum, so text and value stay in the same order and
// NomeDoSchemaNFe can index by value.
#define ZUN_NOME_ITEM(nome) #nome,
constexpr const char* kNomesSchemaNFe[] = {ZUN_SCHEMAS_NFE(ZUN_NOME_ITEM)};

// Holds only the schemas tied to a single event; the part after "e" is the event code that
// kTpEventoNFe lists. schcancNFe also appears in kSchemaDoLayOut as the schema of
// LayNfeCancelamento, so that one value answers both lookups.
constexpr TParCodigo<TSchemaNFe> kSchemaEvento[] = {{schEnvCCe, "e110110"},
                                                    {schcancNFe, "e110111"},
                                                    {schCancSubst, "e110112"},
                                                    {schEnvEPEC, "e110140"},
                                                    {schPedProrrog1, "e111500"},
                                                    {schPedProrrog2, "e111501"},
                                                    {schCanPedProrrog1, "e111502"},
                                                    {schCanPedProrrog2, "e111503"},
                                                    {schManifDestConfirmacao, "e210200"},
                                                    {schManifDestCiencia, "e210210"},
                                                    {schManifDestDesconhecimento, "e210220"},
                                                    {schManifDestOperNaoRealizada, "e210240"}};

// Used for reading codes into TfisTpEvento. teNaoMapeado has a row of its own, so the text
// "-99999" is a listed code like the others. The last three events have no counterpart in
// kSchemaEvento, so an event can be readable here without having an event schema there.
constexpr TParCodigo<TfisTpEvento> kTpEventoNFe[] = {{teNaoMapeado, "-99999"},
                                                     {teCCe, "110110"},
                                                     {teCancelamento, "110111"},
                                                     {teCancSubst, "110112"},
                                                     {teEPECNFe, "110140"},
                                                     {tePedProrrog1, "111500"},
                                                     {tePedProrrog2, "111501"},
                                                     {teCanPedProrrog1, "111502"},
                                                     {teCanPedProrrog2, "111503"},
                                                     {teManifDestConfirmacao, "210200"},
                                                     {teManifDestCiencia, "210210"},
                                                     {teManifDestDesconhecimento, "210220"},
                                                     {teManifDestOperNaoRealizada, "210240"},
                                                     {teRegistroCTe, "610600"},
                                                     {teMDFeAutorizadoComCTe, "610614"},
                                                     {teAverbacaoExportacao, "790700"}};

}  // namespace

// Each use names the enum, its writing and reading functions as declared in the header, and the
// table for them. The same table is passed twice, so one edit to a row applies to both directions.
ZUN_DEFINE_CONVERSORES(TfisFinalidadeNFe, FinalidadeNFeParaCodigo, CodigoParaFinalidadeNFe, kFinalidadeNFe,
                       kFinalidadeNFe)
ZUN_DEFINE_CONVERSORES(TfisModeloDF, ModeloDFParaCodigo, CodigoParaModeloDF, kModeloDF, kModeloDF)
ZUN_DEFINE_CONVERSORES(TfisTipoOperacao, TipoOperacaoParaCodigo, CodigoParaTipoOperacao, kTipoOperacao,
                       kTipoOperacao)
ZUN_DEFINE_CONVERSORES(TfisCondicaoVeiculo, CondicaoVeiculoParaCodigo, CodigoParaCondicaoVeiculo,
                       kCondicaoVeiculo, kCondicaoVeiculo)
ZUN_DEFINE_CONVERSORES(TfisTipoArma, TipoArmaParaCodigo, CodigoParaTipoArma, kTipoArma, kTipoArma)
ZUN_DEFINE_CONVERSORES(TfisIndEscala, IndEscalaParaCodigo, CodigoParaIndEscala, kIndEscala, kIndEscala)
ZUN_DEFINE_CONVERSORES(TfisModalidadeFrete, ModalidadeFreteParaCodigo, CodigoParaModalidadeFrete,
                       kModalidadeFrete, kModalidadeFrete)

QString VersaoDFParaTexto(TfisVersaoDF valor) { return ConverterEnumParaCodigo(valor, std::span(kVersaoDF)); }

// The switch has no default, which lets compilers that check enum switches point out a version
// added without a case. The final 0 is reached only by a value outside the enumerators, such as
// one cast from an integer.
double VersaoDFParaNumero(TfisVersaoDF valor) {
  switch (valor) {
    case ve200:
      return 2;
    case ve300:
      return 3;
    case ve310:
      return 3.1;
    case ve400:
      return 4;
  }
  return 0;
}

// Each limit is the lowest number of the next version, so a number between two versions falls to
// the lower one: 3.05 gives ve300 and 3.5 gives ve310. Nothing is refused: ok is true for every
// input, 0 gives ve200 and 5 gives ve400. Callers that need an exact version must compare the
// number themselves.
TfisVersaoDF NumeroParaVersaoDF(bool& ok, double numero) {
  ok = true;
  // 3.1 in extended precision lies just below the double 3.1, so a 3.10 read from a file is 3.10.
  const long double n = numero;
  if (n < 3.0L) return ve200;
  if (n < 3.1L) return ve300;
  if (n < 4.0L) return ve310;
  return ve400;
}

// Only moNFCe is tested, so any other value, even one outside the enum, is written as "NFe".
QString ModeloDFParaSigla(TfisModeloDF valor) {
  return valor == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString VersaoQrCodeParaCodigo(TfisVersaoQrCode valor) {
  return ConverterEnumParaCodigo(valor, std::span(kVersaoQrCode));
}

// veqr000 has no case of its own and takes the default, so a result of 0 does not tell it apart
// from a value outside the enum.
double VersaoQrCodeParaNumero(TfisVersaoQrCode valor) {
  switch (valor) {
    case veqr100:
      return 1;
    case veqr200:
      return 2;
    default:
      return 0;
  }
}

QString NomeServicoDoLayOut(TLayOut valor) { return ConverterEnumParaCodigo(valor, std::span(kServicos)); }

// The trip through the name is not reversible for events: LayNFeCCe is written as
// "RecepcaoEvento", and that name is read back as LayNFeEventoAN. Keep the layout itself where the
// difference matters.
TLayOut LayOutDoNomeServico(bool& ok, const QString& nome) {
  return ConverterCodigoParaEnum(ok, nome, std::span(kServicos));
}

TSchemaNFe SchemaNFeDoLayOut(TLayOut valor) {
  for (const auto& l : kSchemaDoLayOut)
    if (l.layout == valor) return l.schema;
  // Reached when no row matches; callers can test for schErro, which no row of the table uses.
  return schErro;
}

// A negative value becomes a huge one in the cast to size_t, so the single comparison rejects both
// ends and gives a null string. Adding 3 to the pointer skips "sch", so schdistDFeInt yields
// "distDFeInt"; a name added to the list without that three-letter prefix would lose its own first
// letters. schErro yields "Erro", not an empty text.
QString NomeDoSchemaNFe(TSchemaNFe valor) {
  const auto i = std::size_t(valor);
  return i < std::size(kNomesSchemaNFe) ? QString::fromLatin1(kNomesSchemaNFe[i] + 3) : QString();
}

// The conversion runs from the schema to the event text, the reverse of what the name suggests:
// schPedProrrog1 gives "e111500". schEnvEventoCancNFe and schEnvConfRecebto have no row although
// their names speak of events.
QString TpEventoParaSchemaNFe(TSchemaNFe valor) {
  return ConverterEnumParaCodigo(valor, std::span(kSchemaEvento));
}

// RegistrarConversoesNFe passes the address of this function to the registry, so its signature
// must keep fitting what RegistrarLeitorTpEvento accepts.
TfisTpEvento CodigoParaTpEventoNFe(bool& ok, const QString& codigo) {
  return ConverterCodigoParaEnum(ok, codigo, std::span(kTpEventoNFe));
}

void RegistrarConversoesNFe() { RegistrarLeitorTpEvento(&CodigoParaTpEventoNFe, QStringLiteral("NFe")); }
