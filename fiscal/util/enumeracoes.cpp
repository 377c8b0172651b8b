// Code tables of the fiscal enumerations and their converter pairs.
#include "fiscal/util/enumeracoes.h"

#include "fiscal/util/tabelacodigos.h"

namespace {

// Both generated converters scan this table by content, so a pair's position matters for one
// thing: the first pair is the value returned with ok false for an unknown code. Here "7" gives
// ipVista and false, while the empty text matches the last pair and gives ipNenhum with ok true.
constexpr TParCodigo<TfisIndicadorPagamento> kIndicadorPagamento[] = {
    {ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}};

// The codes happen to equal the ordinals, 0 to 5, but conversion goes through the pairs and does
// not rely on that. Keep tiSemGeracao in front, since an unrecognised code falls back to it.
constexpr TParCodigo<TfisTipoImpressao> kTipoImpressao[] = {{tiSemGeracao, "0"}, {tiRetrato, "1"},
                                                            {tiPaisagem, "2"},   {tiSimplificado, "3"},
                                                            {tiNFCe, "4"},       {tiMsgEletronica, "5"}};

// The codes start at "1", one above the ordinal: teOffLine is ordinal 8 and code "9". Casting the
// parsed number straight to the enum would be off by one.
constexpr TParCodigo<TfisTipoEmissao> kTipoEmissao[] = {
    {teNormal, "1"}, {teContingencia, "2"}, {teSCAN, "3"},  {teDPEC, "4"},   {teFSDA, "5"},
    {teSVCAN, "6"},  {teSVCRS, "7"},        {teSVCSP, "8"}, {teOffLine, "9"}};

// An unreadable or empty code comes back as taProducao with ok false, so a caller has to test ok
// before acting on the environment.
constexpr TParCodigo<TfisTipoAmbiente> kTipoAmbiente[] = {{taProducao, "1"}, {taHomologacao, "2"}};

constexpr TParCodigo<TfisProcessoEmissao> kProcessoEmissao[] = {{peAplicativoContribuinte, "0"},
                                                                {peAvulsaFisco, "1"},
                                                                {peAvulsaContribuinte, "2"},
                                                                {peContribuinteAplicativoFisco, "3"}};

// The codes run from "0" to "8" in ordinal order. An empty text is not a code here: it clears ok
// and gives oeNacional.
constexpr TParCodigo<TfisOrigemMercadoria> kOrigemMercadoria[] = {
    {oeNacional, "0"},
    {oeEstrangeiraImportacaoDireta, "1"},
    {oeEstrangeiraAdquiridaBrasil, "2"},
    {oeNacionalConteudoImportacaoSuperior40, "3"},
    {oeNacionalProcessosBasicos, "4"},
    {oeNacionalConteudoImportacaoInferiorIgual40, "5"},
    {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
    {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
    {oeNacionalConteudoImportacaoSuperior70, "8"}};

// Writing and reading differ in the first pair alone. csosnVazio is written as "0", and reading
// that "0" back gives csosnVazio again, but as the fallback and with ok false, so a round trip of
// the empty value looks like a failed read.
constexpr TParCodigo<TfisCSOSNIcms> kCSOSNEscrita[] = {
    {csosnVazio, "0"}, {csosn101, "101"}, {csosn102, "102"}, {csosn103, "103"},
    {csosn201, "201"}, {csosn202, "202"}, {csosn203, "203"}, {csosn300, "300"},
    {csosn400, "400"}, {csosn500, "500"}, {csosn900, "900"}};
// Reading: the empty code is the empty CSOSN ("0" is not a code read).
constexpr TParCodigo<TfisCSOSNIcms> kCSOSNLeitura[] = {
    {csosnVazio, ""},  {csosn101, "101"}, {csosn102, "102"}, {csosn103, "103"},
    {csosn201, "201"}, {csosn202, "202"}, {csosn203, "203"}, {csosn300, "300"},
    {csosn400, "400"}, {csosn500, "500"}, {csosn900, "900"}};

// Several values share a code here, which is harmless when looking up by value but loses the
// variant: cst10 and cstPart10 both write "10", while cst90, cstICMSOutraUF and cstPart90 all
// write "90". Reading through this table would let the last pair win and turn "90" into cstPart90,
// hence the separate reading table. That one has no pair for the empty code, so an empty text
// reads as cst00 with ok false.
constexpr TParCodigo<TfisCSTIcms> kCSTIcmsEscrita[] = {
    {cstVazio, ""},         {cst00, "00"},     {cst10, "10"},     {cst20, "20"},     {cst30, "30"},
    {cst40, "40"},          {cst41, "41"},     {cst45, "45"},     {cst50, "50"},     {cst51, "51"},
    {cst60, "60"},          {cst70, "70"},     {cst80, "80"},     {cst81, "81"},     {cst90, "90"},
    {cstICMSOutraUF, "90"}, {cstICMSSN, "SN"}, {cstPart10, "10"}, {cstPart90, "90"}, {cstRep41, "41"},
    {cstRep60, "60"}};
// Reading: the group variants have codes of their own.
constexpr TParCodigo<TfisCSTIcms> kCSTIcmsLeitura[] = {
    {cst00, "00"},         {cst10, "10"},         {cst20, "20"},          {cst30, "30"},
    {cst40, "40"},         {cst41, "41"},         {cst45, "45"},          {cst50, "50"},
    {cst51, "51"},         {cst60, "60"},         {cst70, "70"},          {cst80, "80"},
    {cst81, "81"},         {cst90, "90"},         {cstICMSOutraUF, "91"}, {cstICMSSN, "SN"},
    {cstPart10, "10part"}, {cstPart90, "90part"}, {cstRep41, "41rep"},    {cstRep60, "60rep"}};

// dbiNenhum stands for an absent code: it writes the empty text and is read back from it with ok
// true. An unknown code gives dbiMargemValorAgregado instead, with ok false.
constexpr TParCodigo<TfisDeterminacaoBaseIcms> kDeterminacaoBaseIcms[] = {{dbiMargemValorAgregado, "0"},
                                                                          {dbiPauta, "1"},
                                                                          {dbiPrecoTabelado, "2"},
                                                                          {dbiValorOperacao, "3"},
                                                                          {dbiNenhum, ""}};

// Unlike the table above, this one has no pair for the empty text, so an empty code clears ok and
// gives dbisPrecoTabelado.
constexpr TParCodigo<TfisDeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsST[] = {
    {dbisPrecoTabelado, "0"},  {dbisListaNegativa, "1"},       {dbisListaPositiva, "2"},
    {dbisListaNeutra, "3"},    {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"},
    {dbisValordaOperacao, "6"}};

// The codes have gaps, so they cannot be computed from the ordinal: mdiOrgaoFomento is ordinal 11
// with code "12", the next value is ordinal 12 with code "16", and the last is ordinal 13 with
// code "90".
constexpr TParCodigo<TfisMotivoDesoneracaoICMS> kMotivoDesoneracaoICMS[] = {{mdiTaxi, "1"},
                                                                            {mdiDeficienteFisico, "2"},
                                                                            {mdiProdutorAgropecuario, "3"},
                                                                            {mdiFrotistaLocadora, "4"},
                                                                            {mdiDiplomaticoConsular, "5"},
                                                                            {mdiAmazoniaLivreComercio, "6"},
                                                                            {mdiSuframa, "7"},
                                                                            {mdiVendaOrgaosPublicos, "8"},
                                                                            {mdiOutros, "9"},
                                                                            {mdiDeficienteCondutor, "10"},
                                                                            {mdiDeficienteNaoCondutor, "11"},
                                                                            {mdiOrgaoFomento, "12"},
                                                                            {mdiOlimpiadaRio2016, "16"},
                                                                            {mdiSolicitadoFisco, "90"}};

// The pairs follow the enum, which puts 00, 49, 50 and 99 before 01. Comparing ordinals therefore
// does not compare codes: ipi99 is ordinal 3 and ipi01 ordinal 4. The leading zero belongs to the
// code, so "1" does not match "01".
constexpr TParCodigo<TfisCstIpi> kCstIpi[] = {
    {ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"}, {ipi01, "01"}, {ipi02, "02"}, {ipi03, "03"},
    {ipi04, "04"}, {ipi05, "05"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"}, {ipi54, "54"}, {ipi55, "55"}};

// PIS and COFINS share one list of codes, in the order of their values.
constexpr const char* kCodigosPisCofins[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
// Stops the build if a code is added without its enum value, or the reverse: 33 codes must match a
// last ordinal of 32 in both enums. It checks the count and the last ordinals, not the order, so
// two codes swapped in the middle would still compile and shift the meaning of both values.
static_assert(std::size(kCodigosPisCofins) == pis99 + 1 && int(pis99) == int(cof99));

// Builds the pair table of either enum at compile time by using the position in the shared list as
// the ordinal. The two enums must therefore list their values in exactly the order of
// kCodigosPisCofins.
template <typename E>
constexpr auto tabelaPisCofins() {
  // The braces give every pair a value before the loop overwrites it; a constexpr function may not
  // read uninitialised elements.
  std::array<TParCodigo<E>, std::size(kCodigosPisCofins)> t{};
  // The index becomes the enum value: i = 9 pairs pis49 or cof49 with "49", and i = 17 pairs pis60
  // or cof60 with "60".
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = {E(i), kCodigosPisCofins[i]};
  return t;
}
// Separate tables are needed because the lookups take the enum type from the table, so one table
// could not serve both PIS and COFINS.
constexpr auto kCstPis = tabelaPisCofins<TfisCstPis>();
constexpr auto kCstCofins = tabelaPisCofins<TfisCstCofins>();

// The codes jump from "3" to "9", so ipOutros, ordinal 4, is not code "4"; that text is unknown
// and gives ipSEFAZ with ok false.
constexpr TParCodigo<TfisIndicadorProcesso> kIndicadorProcesso[] = {
    {ipSEFAZ, "0"}, {ipJusticaFederal, "1"}, {ipJusticaEstadual, "2"}, {ipSecexRFB, "3"}, {ipOutros, "9"}};

// The empty code reads as the normal regime; the regime is written "3" (its later pair).
constexpr TParCodigo<TfisCRT> kCRT[] = {{crtRegimeNormal, ""},
                                        {crtSimplesNacional, "1"},
                                        {crtSimplesExcessoReceita, "2"},
                                        {crtRegimeNormal, "3"}};

// Codes and ordinals run opposite ways: itSomaTotalNFe is ordinal 0 but code "1", and
// itNaoSomaTotalNFe is ordinal 1 but code "0". A cast between number and enum would invert the
// meaning. An unknown code gives itNaoSomaTotalNFe, the first pair, and not the enum's zero value.
constexpr TParCodigo<TfisIndicadorTotal> kIndicadorTotal[] = {{itNaoSomaTotalNFe, "0"},
                                                              {itSomaTotalNFe, "1"}};

// Matching ignores letter case, so "2b" reads as ECFModRef2B, though writing gives "2B". The empty
// text is a valid code for ECFModRefVazio.
constexpr TParCodigo<TfisECFModRef> kECFModRef[] = {
    {ECFModRefVazio, ""}, {ECFModRef2B, "2B"}, {ECFModRef2C, "2C"}, {ECFModRef2D, "2D"}};

// Both an empty text and an unknown letter give ISSQNcSitTribVazio; ok tells them apart, true for
// the first and false for the second.
constexpr TParCodigo<TfisISSQNcSitTrib> kISSQNcSitTrib[] = {{ISSQNcSitTribVazio, ""},
                                                            {ISSQNcSitTribNORMAL, "N"},
                                                            {ISSQNcSitTribRETIDA, "R"},
                                                            {ISSQNcSitTribSUBSTITUTA, "S"},
                                                            {ISSQNcSitTribISENTA, "I"}};

// Codes are one above the ordinals, and "0" is not a code: it gives doInterna with ok false.
constexpr TParCodigo<TfisDestinoOperacao> kDestinoOperacao[] = {
    {doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}};

// An unknown or empty code falls back to cfNao, with ok false.
constexpr TParCodigo<TfisConsumidorFinal> kConsumidorFinal[] = {{cfNao, "0"}, {cfConsumidorFinal, "1"}};

// pcOutros is ordinal 6 but code "9"; the texts "6" to "8" are unknown and fall back to pcNao with
// ok false.
constexpr TParCodigo<TfisPresencaComprador> kPresencaComprador[] = {{pcNao, "0"},
                                                                    {pcPresencial, "1"},
                                                                    {pcInternet, "2"},
                                                                    {pcTeleatendimento, "3"},
                                                                    {pcEntregaDomicilio, "4"},
                                                                    {pcPresencialForaEstabelecimento, "5"},
                                                                    {pcOutros, "9"}};

// The codes have two digits and gaps: fpCreditoLoja is "05" and the next value, ordinal 5, is
// "10". The zero is required, since "1" does not match "01". A value added here also needs a pair
// in kFormaPagamentoDescricao to have a printed text.
constexpr TParCodigo<TfisFormaPagamento> kFormaPagamento[] = {{fpDinheiro, "01"},
                                                              {fpCheque, "02"},
                                                              {fpCartaoCredito, "03"},
                                                              {fpCartaoDebito, "04"},
                                                              {fpCreditoLoja, "05"},
                                                              {fpValeAlimentacao, "10"},
                                                              {fpValeRefeicao, "11"},
                                                              {fpValePresente, "12"},
                                                              {fpValeCombustivel, "13"},
                                                              {fpDuplicataMercantil, "14"},
                                                              {fpBoletoBancario, "15"},
                                                              {fpSemPagamento, "90"},
                                                              {fpOutro, "99"}};

// An unrecognised code does not become bcOutros, which belongs to "99" alone. It gives bcVisa with
// ok false, so test ok before using the brand.
constexpr TParCodigo<TfisBandeiraCartao> kBandeiraCartao[] = {
    {bcVisa, "01"},       {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
    {bcDinersClub, "05"}, {bcElo, "06"},        {bcHipercard, "07"},       {bcAura, "08"},
    {bcCabal, "09"},      {bcOutros, "99"}};

// RTISSNenhum leads the table although it is the last enum value, which makes it the fallback for
// an unknown code. A zero-initialised variable, by contrast, holds RTISSMicroempresaMunicipal,
// whose code is "1".
constexpr TParCodigo<TfisRegTribISSQN> kRegTribISSQN[] = {
    {RTISSNenhum, "0"},      {RTISSMicroempresaMunicipal, "1"},
    {RTISSEstimativa, "2"},  {RTISSSociedadeProfissionais, "3"},
    {RTISSCooperativa, "4"}, {RTISSMEI, "5"},
    {RTISSMEEPP, "6"}};

// The third code is "9", not "3". An empty or unknown text gives inContribuinte with ok false.
constexpr TParCodigo<TfisindIEDest> kIndIEDest[] = {
    {inContribuinte, "1"}, {inIsento, "2"}, {inNaoContribuinte, "9"}};

// These codes have no leading zero, so "01" is unknown. The whole text is compared, which keeps
// "1" from matching "10", "11" or "12".
constexpr TParCodigo<TfisTipoViaTransp> kTipoViaTransp[] = {
    {tvMaritima, "1"},      {tvFluvial, "2"},
    {tvLacustre, "3"},      {tvAerea, "4"},
    {tvPostal, "5"},        {tvFerroviaria, "6"},
    {tvRodoviaria, "7"},    {tvConduto, "8"},
    {tvMeiosProprios, "9"}, {tvEntradaSaidaFicta, "10"},
    {tvCourier, "11"},      {tvHandcarry, "12"}};

// These enums are unscoped, so their value names share one namespace. The prefix ti also serves
// the print type and the payment integration, so a new value must not repeat a name from either.
constexpr TParCodigo<TfisTipoIntermedio> kTipoIntermedio[] = {
    {tiContaPropria, "1"}, {tiContaOrdem, "2"}, {tiEncomenda, "3"}};

// The codes are the ordinals plus one, and there is no empty code: a missing text gives iiExigivel
// with ok false.
constexpr TParCodigo<TfisindISS> kIndISS[] = {
    {iiExigivel, "1"},           {iiNaoIncidencia, "2"}, {iiIsencao, "3"},
    {iiExportacao, "4"},         {iiImunidade, "5"},     {iiExigSuspDecisaoJudicial, "6"},
    {iiExigSuspProcessoAdm, "7"}};

// The negative answer is "2", not "0". Reading "0" fails and returns iiSim, so ignoring ok would
// turn it into a yes.
constexpr TParCodigo<TfisindIncentivo> kIndIncentivo[] = {{iiSim, "1"}, {iiNao, "2"}};

// Code "4" has no pair: it reads as taEmpresaEmitente with ok false. After that gap the ordinals
// fall behind, with taFisco at ordinal 3 and code "5".
constexpr TParCodigo<TfisTipoAutor> kTipoAutor[] = {
    {taEmpresaEmitente, "1"}, {taEmpresaDestinataria, "2"}, {taEmpresa, "3"}, {taFisco, "5"}, {taRFB, "6"},
    {taOutros, "9"}};

constexpr TParCodigo<TfisIndOperacao> kIndOperacao[] = {
    {ioConsultaCSC, "1"}, {ioNovoCSC, "2"}, {ioRevogaCSC, "3"}};

// tiNaoInformado writes the empty text and is read back from it with ok true, so an absent code is
// not an error for this type.
constexpr TParCodigo<TtpIntegra> kTipoIntegracao[] = {
    {tiNaoInformado, ""}, {tiPagIntegrado, "1"}, {tiPagNaoIntegrado, "2"}};

// An empty or unknown code gives tnEntrada with ok false, the same value as a genuine "0".
constexpr TParCodigo<TfisTipoNFe> kTipoNFe[] = {{tnEntrada, "0"}, {tnSaida, "1"}};

// Feeds CodigoParaSituacaoDFe alone; this type has no converter back to a code.
constexpr TParCodigo<TSituacaoDFe> kSituacaoDFe[] = {
    {snAutorizado, "1"}, {snDenegado, "2"}, {snCancelado, "3"}, {snEncerrado, "4"}};

// Also a reading table. The codes keep their leading zero, so "1" is not read as mdRodoviario.
constexpr TParCodigo<TpcteModal> kModalCTe[] = {{mdRodoviario, "01"}, {mdAereo, "02"},
                                                {mdAquaviario, "03"}, {mdFerroviario, "04"},
                                                {mdDutoviario, "05"}, {mdMultimodal, "06"}};

// Suffixes of the ICMS groups written for each CSOSN / CST.
constexpr TParCodigo<TfisCSOSNIcms> kCSOSNGrupo[] = {
    {csosn101, "101"}, {csosn102, "102"}, {csosn103, "102"}, {csosn300, "102"}, {csosn400, "102"},
    {csosn201, "201"}, {csosn202, "202"}, {csosn203, "202"}, {csosn500, "500"}, {csosn900, "900"}};
// Groups the values exactly as kCSOSNGrupo does, under other suffixes: 102, 103, 300 and 400 share
// "102" there and "10d" here. A CSOSN added or moved in one table needs the same change in the
// other, or the group and its id would disagree.
constexpr TParCodigo<TfisCSOSNIcms> kCSOSNIdGrupo[] = {
    {csosn101, "10c"}, {csosn102, "10d"}, {csosn103, "10d"}, {csosn300, "10d"}, {csosn400, "10d"},
    {csosn201, "10e"}, {csosn202, "10f"}, {csosn203, "10f"}, {csosn500, "10g"}, {csosn900, "10h"}};
// Here the variants stay apart from their base code: cst10 gives "03" and cstPart10 gives "10a",
// though both write the code "10". The values 40, 41 and 50 share "06". cst45, cstVazio,
// cstICMSOutraUF and cstICMSSN have no pair and give an empty text.
constexpr TParCodigo<TfisCSTIcms> kCSTIdGrupo[] = {
    {cst00, "02"}, {cst10, "03"},      {cst20, "04"},      {cst30, "05"},     {cst40, "06"},    {cst41, "06"},
    {cst50, "06"}, {cst51, "07"},      {cst60, "08"},      {cst70, "09"},     {cst80, "10"},    {cst81, "11"},
    {cst90, "12"}, {cstPart10, "10a"}, {cstPart90, "10a"}, {cstRep41, "10b"}, {cstRep60, "10b"}};

}  // namespace

// Each use names the enum, the to-code function, the from-code function, the writing table and the
// reading table, in that order. CSOSN and CST pass two different tables; the two have the same
// type, so swapping them would compile and change the results. The function names must match those
// declared in the header.
ZUN_DEFINE_CONVERSORES(TfisIndicadorPagamento, IndicadorPagamentoParaCodigo, CodigoParaIndicadorPagamento,
                       kIndicadorPagamento, kIndicadorPagamento)
ZUN_DEFINE_CONVERSORES(TfisTipoImpressao, TipoImpressaoParaCodigo, CodigoParaTipoImpressao, kTipoImpressao,
                       kTipoImpressao)
ZUN_DEFINE_CONVERSORES(TfisTipoEmissao, TipoEmissaoParaCodigo, CodigoParaTipoEmissao, kTipoEmissao,
                       kTipoEmissao)
ZUN_DEFINE_CONVERSORES(TfisTipoAmbiente, TipoAmbienteParaCodigo, CodigoParaTipoAmbiente, kTipoAmbiente,
                       kTipoAmbiente)
ZUN_DEFINE_CONVERSORES(TfisProcessoEmissao, ProcessoEmissaoParaCodigo, CodigoParaProcessoEmissao,
                       kProcessoEmissao, kProcessoEmissao)
ZUN_DEFINE_CONVERSORES(TfisOrigemMercadoria, OrigemMercadoriaParaCodigo, CodigoParaOrigemMercadoria,
                       kOrigemMercadoria, kOrigemMercadoria)
ZUN_DEFINE_CONVERSORES(TfisCSOSNIcms, CSOSNIcmsParaCodigo, CodigoParaCSOSNIcms, kCSOSNEscrita, kCSOSNLeitura)
ZUN_DEFINE_CONVERSORES(TfisCSTIcms, CSTIcmsParaCodigo, CodigoParaCSTIcms, kCSTIcmsEscrita, kCSTIcmsLeitura)
ZUN_DEFINE_CONVERSORES(TfisDeterminacaoBaseIcms, DeterminacaoBaseIcmsParaCodigo,
                       CodigoParaDeterminacaoBaseIcms, kDeterminacaoBaseIcms, kDeterminacaoBaseIcms)
ZUN_DEFINE_CONVERSORES(TfisDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTParaCodigo,
                       CodigoParaDeterminacaoBaseIcmsST, kDeterminacaoBaseIcmsST, kDeterminacaoBaseIcmsST)
ZUN_DEFINE_CONVERSORES(TfisMotivoDesoneracaoICMS, MotivoDesoneracaoICMSParaCodigo,
                       CodigoParaMotivoDesoneracaoICMS, kMotivoDesoneracaoICMS, kMotivoDesoneracaoICMS)
ZUN_DEFINE_CONVERSORES(TfisCstIpi, CstIpiParaCodigo, CodigoParaCstIpi, kCstIpi, kCstIpi)
ZUN_DEFINE_CONVERSORES(TfisCstPis, CstPisParaCodigo, CodigoParaCstPis, kCstPis, kCstPis)
ZUN_DEFINE_CONVERSORES(TfisCstCofins, CstCofinsParaCodigo, CodigoParaCstCofins, kCstCofins, kCstCofins)
ZUN_DEFINE_CONVERSORES(TfisIndicadorProcesso, IndicadorProcessoParaCodigo, CodigoParaIndicadorProcesso,
                       kIndicadorProcesso, kIndicadorProcesso)
ZUN_DEFINE_CONVERSORES(TfisCRT, CRTParaCodigo, CodigoParaCRT, kCRT, kCRT)
ZUN_DEFINE_CONVERSORES(TfisIndicadorTotal, IndicadorTotalParaCodigo, CodigoParaIndicadorTotal,
                       kIndicadorTotal, kIndicadorTotal)
ZUN_DEFINE_CONVERSORES(TfisECFModRef, ECFModRefParaCodigo, CodigoParaECFModRef, kECFModRef, kECFModRef)
ZUN_DEFINE_CONVERSORES(TfisISSQNcSitTrib, ISSQNcSitTribParaCodigo, CodigoParaISSQNcSitTrib, kISSQNcSitTrib,
                       kISSQNcSitTrib)
ZUN_DEFINE_CONVERSORES(TfisDestinoOperacao, DestinoOperacaoParaCodigo, CodigoParaDestinoOperacao,
                       kDestinoOperacao, kDestinoOperacao)
ZUN_DEFINE_CONVERSORES(TfisConsumidorFinal, ConsumidorFinalParaCodigo, CodigoParaConsumidorFinal,
                       kConsumidorFinal, kConsumidorFinal)
ZUN_DEFINE_CONVERSORES(TfisPresencaComprador, PresencaCompradorParaCodigo, CodigoParaPresencaComprador,
                       kPresencaComprador, kPresencaComprador)
ZUN_DEFINE_CONVERSORES(TfisFormaPagamento, FormaPagamentoParaCodigo, CodigoParaFormaPagamento,
                       kFormaPagamento, kFormaPagamento)
ZUN_DEFINE_CONVERSORES(TfisBandeiraCartao, BandeiraCartaoParaCodigo, CodigoParaBandeiraCartao,
                       kBandeiraCartao, kBandeiraCartao)
ZUN_DEFINE_CONVERSORES(TfisRegTribISSQN, RegTribISSQNParaCodigo, CodigoParaRegTribISSQN, kRegTribISSQN,
                       kRegTribISSQN)
ZUN_DEFINE_CONVERSORES(TfisindIEDest, IndIEDestParaCodigo, CodigoParaIndIEDest, kIndIEDest, kIndIEDest)
ZUN_DEFINE_CONVERSORES(TfisTipoViaTransp, TipoViaTranspParaCodigo, CodigoParaTipoViaTransp, kTipoViaTransp,
                       kTipoViaTransp)
ZUN_DEFINE_CONVERSORES(TfisTipoIntermedio, TipoIntermedioParaCodigo, CodigoParaTipoIntermedio,
                       kTipoIntermedio, kTipoIntermedio)
ZUN_DEFINE_CONVERSORES(TfisindISS, IndISSParaCodigo, CodigoParaIndISS, kIndISS, kIndISS)
ZUN_DEFINE_CONVERSORES(TfisindIncentivo, IndIncentivoParaCodigo, CodigoParaIndIncentivo, kIndIncentivo,
                       kIndIncentivo)
ZUN_DEFINE_CONVERSORES(TfisTipoAutor, TipoAutorParaCodigo, CodigoParaTipoAutor, kTipoAutor, kTipoAutor)
ZUN_DEFINE_CONVERSORES(TfisIndOperacao, IndOperacaoParaCodigo, CodigoParaIndOperacao, kIndOperacao,
                       kIndOperacao)
ZUN_DEFINE_CONVERSORES(TtpIntegra, TipoIntegracaoParaCodigo, CodigoParaTipoIntegracao, kTipoIntegracao,
                       kTipoIntegracao)
ZUN_DEFINE_CONVERSORES(TfisTipoNFe, TipoNFeParaCodigo, CodigoParaTipoNFe, kTipoNFe, kTipoNFe)

TSituacaoDFe CodigoParaSituacaoDFe(bool& ok, const QString& codigo) {
  // The explicit span lets the compiler deduce the enum and the table size, because a plain array
  // is not converted to a span during template deduction. An unknown code such as "5" gives
  // snAutorizado with ok false, so test ok before trusting the status.
  return ConverterCodigoParaEnum(ok, codigo, std::span(kSituacaoDFe));
}

TpcteModal CodigoParaModalCTe(bool& ok, const QString& codigo) {
  // A code outside "01" to "06" gives mdRodoviario with ok false.
  return ConverterCodigoParaEnum(ok, codigo, std::span(kModalCTe));
}

QString CSOSNIcmsParaGrupo(TfisCSOSNIcms valor) {
  // The result is the group, not the value's own code: csosn300 gives "102", where
  // CSOSNIcmsParaCodigo gives "300".
  return ConverterEnumParaCodigo(valor, std::span(kCSOSNGrupo));
}

QString CSOSNIcmsParaIdGrupo(TfisCSOSNIcms valor) {
  // For the same csosn300 this gives "10d", the id that goes with group "102".
  return ConverterEnumParaCodigo(valor, std::span(kCSOSNIdGrupo));
}

QString CSTIcmsParaIdGrupo(TfisCSTIcms valor) {
  // Callers must allow for an empty result, as some CST values have no pair; cst45 is one, even
  // though CSTIcmsParaCodigo writes "45" for it.
  return ConverterEnumParaCodigo(valor, std::span(kCSTIdGrupo));
}

namespace {

// Wording is held apart from the codes because TParCodigo takes ASCII text, decoded as Latin-1,
// and these texts carry accents.
constexpr TParTexto<TfisIndicadorProcesso> kIndicadorProcessoDescricao[] = {
    {ipSEFAZ, "SEFAZ"},
    {ipJusticaFederal, "JUSTIÇA FEDERAL"},
    {ipJusticaEstadual, "JUSTIÇA ESTADUAL"},
    {ipSecexRFB, "SECEX / RFB"},
    {ipOutros, "OUTROS"}};

// Keyed by enum value, not by code, so changing a code in kFormaPagamento leaves the wording
// alone. The two tables currently cover the same values.
constexpr TParTexto<TfisFormaPagamento> kFormaPagamentoDescricao[] = {
    {fpDinheiro, "Dinheiro"},
    {fpCheque, "Cheque"},
    {fpCartaoCredito, "Cartão de Crédito"},
    {fpCartaoDebito, "Cartão de Débito"},
    {fpCreditoLoja, "Crédito Loja"},
    {fpValeAlimentacao, "Vale Alimentação"},
    {fpValeRefeicao, "Vale Refeição"},
    {fpValePresente, "Vale Presente"},
    {fpValeCombustivel, "Vale Combustível"},
    {fpDuplicataMercantil, "Duplicata Mercantil"},
    {fpBoletoBancario, "Boleto Bancário"},
    {fpSemPagamento, "Sem Pagamento"},
    {fpOutro, "Outro"}};

// Covers the same values as kBandeiraCartao; a brand added there needs its wording here too.
constexpr TParTexto<TfisBandeiraCartao> kBandeiraCartaoDescricao[] = {{bcVisa, "Visa"},
                                                                      {bcMasterCard, "MasterCard"},
                                                                      {bcAmericanExpress, "AmericanExpress"},
                                                                      {bcSorocred, "Sorocred"},
                                                                      {bcDinersClub, "Diners Club"},
                                                                      {bcElo, "Elo"},
                                                                      {bcHipercard, "Hipercard"},
                                                                      {bcAura, "Aura"},
                                                                      {bcCabal, "Cabal"},
                                                                      {bcOutros, "Outros"}};

// One row serves both directions of the UF lookup. The abbreviation is ASCII, since it is compared
// and converted as Latin-1.
struct UFIbge {
  const char* sigla;
  int codigo;
};
// Abbreviations and codes must both stay unique, because each lookup stops at the first match and
// a repeated entry further down would be unreachable. The order of the rows has no effect on the
// results.
constexpr UFIbge kUFs[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
                           {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
                           {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
                           {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};

}  // namespace

QString IndicadorProcessoParaDescricao(TfisIndicadorProcesso valor) {
  // Takes the enum value; a code read from a document has to pass through
  // CodigoParaIndicadorProcesso first.
  return TextoDaTabela(valor, std::span(kIndicadorProcessoDescricao));
}

QString FormaPagamentoParaDescricao(TfisFormaPagamento valor) {
  // Companion of FormaPagamentoParaCodigo: for fpCartaoCredito the code table holds "03" and this
  // one the printed wording.
  return TextoDaTabela(valor, std::span(kFormaPagamentoDescricao));
}

QString BandeiraCartaoParaDescricao(TfisBandeiraCartao valor) {
  return TextoDaTabela(valor, std::span(kBandeiraCartaoDescricao));
}

// Scans the list for the whole abbreviation: "SP" gives 35, while "sp" or " SP" gives -1, unlike
// the coded types, which ignore letter case.
int SiglaUFParaCodigo(const QString& uf) {
  for (const auto& u : kUFs)
    if (uf == QLatin1String(u.sigla)) return u.codigo;
  // There is no ok flag here, so -1 is the sole sign of failure; an empty text ends up here as
  // well.
  return -1;
}

// Reverse of SiglaUFParaCodigo over the same list: 35 gives "SP". The -1 of a failed lookup
// matches no row, so passing it on gives an empty text.
QString CodigoParaSiglaUF(int codigo) {
  for (const auto& u : kUFs)
    if (u.codigo == codigo) return QString::fromLatin1(u.sigla);
  // A null QString, for which isEmpty() is true as well.
  return QString();
}
