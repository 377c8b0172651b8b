#pragma once
// Fiscal enumerations shared by the electronic documents, with their XML codes.
//
// Each coded type has one table of (value, code) pairs; both directions of the
// conversion read that same table (or a reading table of its own where the
// codes read differ from those written), so they cannot drift apart.
//   - to-code: every pair is visited; the last pair holding the value wins;
//     a value without a pair gives the empty text.
//   - from-code: every pair is visited; the last pair whose code equals the text,
//     letter case ignored, wins; an unknown code clears ok and gives the value of
//     the table's first pair. Nothing is trimmed and nothing raises.
#include <QString>
#include <span>

// ---- Generic lookups ---------------------------------------------------------

template <typename E>
struct TParCodigo {
  E valor;
  const char* codigo;  // ASCII; "" is the empty code
};

template <typename E, std::size_t N>
QString ConverterEnumParaCodigo(E valor, std::span<const TParCodigo<E>, N> tabela) {
  QString result;
  for (const auto& par : tabela)
    if (par.valor == valor) result = QString::fromLatin1(par.codigo);
  return result;
}

template <typename E, std::size_t N>
E ConverterCodigoParaEnum(bool& ok, const QString& codigo, std::span<const TParCodigo<E>, N> tabela) {
  const TParCodigo<E>* achado = nullptr;
  for (const auto& par : tabela)
    if (QString::compare(codigo, QLatin1String(par.codigo), Qt::CaseInsensitive) == 0) achado = &par;
  ok = achado != nullptr;
  if (achado) return achado->valor;
  return tabela.empty() ? E{} : tabela.front().valor;
}

// ---- Types without code text -------------------------------------------------

enum TDetFormato { tdetInteger, tdetMascara };
enum TfisTipoCampo {
  tcStr,
  tcInt,
  tcDat,
  tcDatHor,
  tcEsp,
  tcDe2,
  tcDe3,
  tcDe4,
  tcDe10,
  tcHor,
  tcDe6,
  tcDatCFe,
  tcHorCFe,
  tcDatVcto,
  tcDatHorCFe,
  tcBoolStr,
  tcStrOrig,
  tcNumStr
};
enum TfisFormatoGravacao { fgXML, fgTXT };
enum TfisTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum TfisPercentualTributos { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout { prlPadrao, prlBarra };
enum TfisImprimeDescAcrescItem { idaiSempre, idaiNunca, idaiComValor };
enum TfisindISSRet { iirSim, iirNao };
enum TImprimirUnidQtdeValor { iuComercial, iuTributavel, iuComercialETributavel };
enum TForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

// ---- Coded types (ordinal order = order of the code table) ------------------

enum TfisIndicadorPagamento { ipVista, ipPrazo, ipOutras, ipNenhum };
enum TfisTipoImpressao { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
enum TfisTipoEmissao {
  teNormal,
  teContingencia,
  teSCAN,
  teDPEC,
  teFSDA,
  teSVCAN,
  teSVCRS,
  teSVCSP,
  teOffLine
};
enum TfisTipoAmbiente { taProducao, taHomologacao };
enum TfisProcessoEmissao {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco
};
enum TfisOrigemMercadoria {
  oeNacional,
  oeEstrangeiraImportacaoDireta,
  oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40,
  oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40,
  oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar,
  oeNacionalConteudoImportacaoSuperior70
};
enum TfisCSOSNIcms {
  csosnVazio,
  csosn101,
  csosn102,
  csosn103,
  csosn201,
  csosn202,
  csosn203,
  csosn300,
  csosn400,
  csosn500,
  csosn900
};
enum TfisCSTIcms {
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  cst45,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,
  cst81,
  cst90,
  cstPart10,
  cstPart90,
  cstRep41,
  cstVazio,
  cstICMSOutraUF,
  cstICMSSN,
  cstRep60
};
enum TfisDeterminacaoBaseIcms {
  dbiMargemValorAgregado,
  dbiPauta,
  dbiPrecoTabelado,
  dbiValorOperacao,
  dbiNenhum
};
enum TfisDeterminacaoBaseIcmsST {
  dbisPrecoTabelado,
  dbisListaNegativa,
  dbisListaPositiva,
  dbisListaNeutra,
  dbisMargemValorAgregado,
  dbisPauta,
  dbisValordaOperacao
};
enum TfisMotivoDesoneracaoICMS {
  mdiTaxi,
  mdiDeficienteFisico,
  mdiProdutorAgropecuario,
  mdiFrotistaLocadora,
  mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio,
  mdiSuframa,
  mdiVendaOrgaosPublicos,
  mdiOutros,
  mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor,
  mdiOrgaoFomento,
  mdiOlimpiadaRio2016,
  mdiSolicitadoFisco
};
enum TfisCstIpi {
  ipi00,
  ipi49,
  ipi50,
  ipi99,
  ipi01,
  ipi02,
  ipi03,
  ipi04,
  ipi05,
  ipi51,
  ipi52,
  ipi53,
  ipi54,
  ipi55
};
enum TfisCstPis {
  pis01,
  pis02,
  pis03,
  pis04,
  pis05,
  pis06,
  pis07,
  pis08,
  pis09,
  pis49,
  pis50,
  pis51,
  pis52,
  pis53,
  pis54,
  pis55,
  pis56,
  pis60,
  pis61,
  pis62,
  pis63,
  pis64,
  pis65,
  pis66,
  pis67,
  pis70,
  pis71,
  pis72,
  pis73,
  pis74,
  pis75,
  pis98,
  pis99
};
enum TfisCstCofins {
  cof01,
  cof02,
  cof03,
  cof04,
  cof05,
  cof06,
  cof07,
  cof08,
  cof09,
  cof49,
  cof50,
  cof51,
  cof52,
  cof53,
  cof54,
  cof55,
  cof56,
  cof60,
  cof61,
  cof62,
  cof63,
  cof64,
  cof65,
  cof66,
  cof67,
  cof70,
  cof71,
  cof72,
  cof73,
  cof74,
  cof75,
  cof98,
  cof99
};
enum TfisIndicadorProcesso { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
enum TfisCRT { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
enum TfisIndicadorTotal { itSomaTotalNFe, itNaoSomaTotalNFe };
enum TfisECFModRef { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum TfisISSQNcSitTrib {
  ISSQNcSitTribVazio,
  ISSQNcSitTribNORMAL,
  ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};
enum TfisDestinoOperacao { doInterna, doInterestadual, doExterior };
enum TfisConsumidorFinal { cfNao, cfConsumidorFinal };
enum TfisPresencaComprador {
  pcNao,
  pcPresencial,
  pcInternet,
  pcTeleatendimento,
  pcEntregaDomicilio,
  pcPresencialForaEstabelecimento,
  pcOutros
};
enum TfisFormaPagamento {
  fpDinheiro,
  fpCheque,
  fpCartaoCredito,
  fpCartaoDebito,
  fpCreditoLoja,
  fpValeAlimentacao,
  fpValeRefeicao,
  fpValePresente,
  fpValeCombustivel,
  fpDuplicataMercantil,
  fpBoletoBancario,
  fpSemPagamento,
  fpOutro
};
enum TfisBandeiraCartao {
  bcVisa,
  bcMasterCard,
  bcAmericanExpress,
  bcSorocred,
  bcDinersClub,
  bcElo,
  bcHipercard,
  bcAura,
  bcCabal,
  bcOutros
};
enum TfisRegTribISSQN {
  RTISSMicroempresaMunicipal,
  RTISSEstimativa,
  RTISSSociedadeProfissionais,
  RTISSCooperativa,
  RTISSMEI,
  RTISSMEEPP,
  RTISSNenhum
};
enum TfisindIEDest { inContribuinte, inIsento, inNaoContribuinte };
enum TfisTipoViaTransp {
  tvMaritima,
  tvFluvial,
  tvLacustre,
  tvAerea,
  tvPostal,
  tvFerroviaria,
  tvRodoviaria,
  tvConduto,
  tvMeiosProprios,
  tvEntradaSaidaFicta,
  tvCourier,
  tvHandcarry
};
enum TfisTipoIntermedio { tiContaPropria, tiContaOrdem, tiEncomenda };
enum TfisindISS {
  iiExigivel,
  iiNaoIncidencia,
  iiIsencao,
  iiExportacao,
  iiImunidade,
  iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};
enum TfisindIncentivo { iiSim, iiNao };
enum TfisTipoAutor { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
enum TfisIndOperacao { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
enum TtpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum TfisTipoNFe { tnEntrada, tnSaida };
enum TSituacaoDFe { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum TpcteModal { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };

// Names of the distribution schemas (value name = "sch" + schema stem).
// clang-format off
#define ZUN_SCHEMAS_DFE(X) \
  X(schresNFe) \
  X(schresEvento) \
  X(schprocNFe) \
  X(schprocEventoNFe) \
  X(schresCTe) \
  X(schprocCTe) \
  X(schprocCTeOS) \
  X(schprocEventoCTe) \
  X(schresMDFe) \
  X(schprocMDFe) \
  X(schprocEventoMDFe) \
  X(schresBPe) \
  X(schprocBPe) \
  X(schprocEventoBPe)
// clang-format on
#define ZUN_ENUM_ITEM(nome) nome,
enum TSchemaDFe { ZUN_SCHEMAS_DFE(ZUN_ENUM_ITEM) };

// Event types of all document kinds; the ordinal indexes the event table.
enum TfisTpEvento {
  teNaoMapeado,
  teCCe,
  teCancelamento,
  teManifDestConfirmacao,
  teManifDestCiencia,
  teManifDestDesconhecimento,
  teManifDestOperNaoRealizada,
  teEncerramento,
  teEPEC,
  teInclusaoCondutor,
  teMultiModal,
  teRegistroPassagem,
  teRegistroPassagemBRId,
  teEPECNFe,
  teRegistroCTe,
  teRegistroPassagemNFeCancelado,
  teRegistroPassagemNFeRFID,
  teCTeCancelado,
  teMDFeCancelado,
  teVistoriaSuframa,
  tePedProrrog1,
  tePedProrrog2,
  teCanPedProrrog1,
  teCanPedProrrog2,
  teEventoFiscoPP1,
  teEventoFiscoPP2,
  teEventoFiscoCPP1,
  teEventoFiscoCPP2,
  teRegistroPassagemNFe,
  teConfInternalizacao,
  teCTeAutorizado,
  teMDFeAutorizado,
  tePrestDesacordo,
  teGTV,
  teMDFeAutorizado2,
  teNaoEmbarque,
  teMDFeCancelado2,
  teMDFeAutorizadoComCTe,
  teRegPasNfeProMDFe,
  teRegPasNfeProMDFeCte,
  teRegPasAutMDFeComCte,
  teCancelamentoMDFeAutComCTe,
  teAverbacaoExportacao,
  teAutCteComplementar,
  teCancCteComplementar,
  teCTeSubstituicao,
  teCTeAnulacao,
  teLiberacaoEPEC,
  teLiberacaoPrazoCanc,
  teAutorizadoRedespacho,
  teautorizadoRedespIntermed,
  teAutorizadoSubcontratacao,
  teautorizadoServMultimodal,
  teCancSubst,
  teAlteracaoPoltrona,
  teComprEntrega,
  teCancComprEntrega,
  teInclusaoDFe
};

// ---- Converter pairs ---------------------------------------------------------

#define ZUN_DECLARA_CONVERSORES(Tipo, ParaCodigo, CodigoPara) \
  QString ParaCodigo(Tipo valor);                             \
  Tipo CodigoPara(bool& ok, const QString& codigo);

ZUN_DECLARA_CONVERSORES(TfisIndicadorPagamento, IndicadorPagamentoParaCodigo, CodigoParaIndicadorPagamento)
ZUN_DECLARA_CONVERSORES(TfisTipoImpressao, TipoImpressaoParaCodigo, CodigoParaTipoImpressao)
ZUN_DECLARA_CONVERSORES(TfisTipoEmissao, TipoEmissaoParaCodigo, CodigoParaTipoEmissao)
ZUN_DECLARA_CONVERSORES(TfisTipoAmbiente, TipoAmbienteParaCodigo, CodigoParaTipoAmbiente)
ZUN_DECLARA_CONVERSORES(TfisProcessoEmissao, ProcessoEmissaoParaCodigo, CodigoParaProcessoEmissao)
ZUN_DECLARA_CONVERSORES(TfisOrigemMercadoria, OrigemMercadoriaParaCodigo, CodigoParaOrigemMercadoria)
ZUN_DECLARA_CONVERSORES(TfisCSOSNIcms, CSOSNIcmsParaCodigo, CodigoParaCSOSNIcms)
ZUN_DECLARA_CONVERSORES(TfisCSTIcms, CSTIcmsParaCodigo, CodigoParaCSTIcms)
ZUN_DECLARA_CONVERSORES(TfisDeterminacaoBaseIcms, DeterminacaoBaseIcmsParaCodigo,
                        CodigoParaDeterminacaoBaseIcms)
ZUN_DECLARA_CONVERSORES(TfisDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTParaCodigo,
                        CodigoParaDeterminacaoBaseIcmsST)
ZUN_DECLARA_CONVERSORES(TfisMotivoDesoneracaoICMS, MotivoDesoneracaoICMSParaCodigo,
                        CodigoParaMotivoDesoneracaoICMS)
ZUN_DECLARA_CONVERSORES(TfisCstIpi, CstIpiParaCodigo, CodigoParaCstIpi)
ZUN_DECLARA_CONVERSORES(TfisCstPis, CstPisParaCodigo, CodigoParaCstPis)
ZUN_DECLARA_CONVERSORES(TfisCstCofins, CstCofinsParaCodigo, CodigoParaCstCofins)
ZUN_DECLARA_CONVERSORES(TfisIndicadorProcesso, IndicadorProcessoParaCodigo, CodigoParaIndicadorProcesso)
ZUN_DECLARA_CONVERSORES(TfisCRT, CRTParaCodigo, CodigoParaCRT)
ZUN_DECLARA_CONVERSORES(TfisIndicadorTotal, IndicadorTotalParaCodigo, CodigoParaIndicadorTotal)
ZUN_DECLARA_CONVERSORES(TfisECFModRef, ECFModRefParaCodigo, CodigoParaECFModRef)
ZUN_DECLARA_CONVERSORES(TfisISSQNcSitTrib, ISSQNcSitTribParaCodigo, CodigoParaISSQNcSitTrib)
ZUN_DECLARA_CONVERSORES(TfisDestinoOperacao, DestinoOperacaoParaCodigo, CodigoParaDestinoOperacao)
ZUN_DECLARA_CONVERSORES(TfisConsumidorFinal, ConsumidorFinalParaCodigo, CodigoParaConsumidorFinal)
ZUN_DECLARA_CONVERSORES(TfisPresencaComprador, PresencaCompradorParaCodigo, CodigoParaPresencaComprador)
ZUN_DECLARA_CONVERSORES(TfisFormaPagamento, FormaPagamentoParaCodigo, CodigoParaFormaPagamento)
ZUN_DECLARA_CONVERSORES(TfisBandeiraCartao, BandeiraCartaoParaCodigo, CodigoParaBandeiraCartao)
ZUN_DECLARA_CONVERSORES(TfisRegTribISSQN, RegTribISSQNParaCodigo, CodigoParaRegTribISSQN)
ZUN_DECLARA_CONVERSORES(TfisindIEDest, IndIEDestParaCodigo, CodigoParaIndIEDest)
ZUN_DECLARA_CONVERSORES(TfisTipoViaTransp, TipoViaTranspParaCodigo, CodigoParaTipoViaTransp)
ZUN_DECLARA_CONVERSORES(TfisTipoIntermedio, TipoIntermedioParaCodigo, CodigoParaTipoIntermedio)
ZUN_DECLARA_CONVERSORES(TfisindISS, IndISSParaCodigo, CodigoParaIndISS)
ZUN_DECLARA_CONVERSORES(TfisindIncentivo, IndIncentivoParaCodigo, CodigoParaIndIncentivo)
ZUN_DECLARA_CONVERSORES(TfisTipoAutor, TipoAutorParaCodigo, CodigoParaTipoAutor)
ZUN_DECLARA_CONVERSORES(TfisIndOperacao, IndOperacaoParaCodigo, CodigoParaIndOperacao)
ZUN_DECLARA_CONVERSORES(TtpIntegra, TipoIntegracaoParaCodigo, CodigoParaTipoIntegracao)
ZUN_DECLARA_CONVERSORES(TfisTipoNFe, TipoNFeParaCodigo, CodigoParaTipoNFe)

// Reading only.
TSituacaoDFe CodigoParaSituacaoDFe(bool& ok, const QString& codigo);
TpcteModal CodigoParaModalCTe(bool& ok, const QString& codigo);

// ---- ICMS group suffixes of the writer ---------------------------------------

QString CSOSNIcmsParaGrupo(TfisCSOSNIcms valor);    // "101", "102", ... ; empty for csosnVazio
QString CSOSNIcmsParaIdGrupo(TfisCSOSNIcms valor);  // "10c" ... "10h"; empty for csosnVazio
QString CSTIcmsParaIdGrupo(TfisCSTIcms valor);      // "02" ... "10b"; empty where no group

// ---- Printed wording ---------------------------------------------------------

QString IndicadorProcessoParaDescricao(TfisIndicadorProcesso valor);
QString FormaPagamentoParaDescricao(TfisFormaPagamento valor);
QString BandeiraCartaoParaDescricao(TfisBandeiraCartao valor);

// ---- Federative units --------------------------------------------------------

// IBGE code of a UF abbreviation (exact case), -1 when it is not one of the 27.
int SiglaUFParaCodigo(const QString& uf);
// Abbreviation of the unit with that IBGE code, empty when none.
QString CodigoParaSiglaUF(int codigo);

// ---- Events ------------------------------------------------------------------

QString TpEventoParaCodigo(TfisTpEvento valor);
// Name of the event ("CCe", "Cancelamento", ...); empty for the values without one.
QString TpEventoParaNome(TfisTpEvento valor);

// Event-code reader of one document kind, and the program-wide registry of them.
using TStrToTpEvento = TfisTpEvento (*)(bool& ok, const QString& s);
struct TStrToTpEventoDFe {
  TStrToTpEvento StrToTpEventoMethod;
  QString NomeDFe;  // document kind in upper case ("NFE")
};
// Registers the reader of a kind; a kind registered already keeps its first reader.
void RegistrarLeitorTpEvento(TStrToTpEvento leitor, const QString& nomeDFe);
// Reads an event code through the reader of the kind; teNaoMapeado and ok false without one.
TfisTpEvento CodigoParaTpEventoDoDFe(bool& ok, const QString& codigo, const QString& nomeDFe);

// ---- Distribution schemas ----------------------------------------------------

// Schema of a distribution document name such as "resNFe_v1.01.xsd" or "procEventoNFe";
// raises EOvException when the name is not one of TSchemaDFe.
TSchemaDFe NomeParaSchemaDFe(const QString& nome);
// The value's own name ("schresNFe").
QString SchemaDFeParaNome(TSchemaDFe valor);
