// Fiscal enumerations: the lookup rules and the tables with their traps.
#include <gtest/gtest.h>

#include "base/excecoes.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// One row of a reading test. esperado is needed even when ok is false, because a reader also
// returns a value for an unknown code.
template <typename E>
struct CasoLeitura {
  const char* codigo;
  E esperado;
  bool ok;
};

// E cannot be deduced from nested braces, so callers name it explicitly, while the converter's
// type is deduced.
template <typename E, typename F>
void conferirLeituras(F conversor, std::initializer_list<CasoLeitura<E>> casos) {
  for (const auto& c : casos) {
    // Starting from the opposite of the expected flag makes a reader that never writes ok fail the
    // test.
    bool ok = !c.ok;
    // The converter runs here and sets ok, so the flag can only be compared afterwards. Both
    // checks print the code to identify the row.
    EXPECT_EQ(conversor(ok, QString::fromUtf8(c.codigo)), c.esperado) << "código \"" << c.codigo << "\"";
    EXPECT_EQ(ok, c.ok) << "código \"" << c.codigo << "\"";
  }
}

TEST(ConversaoGenerica, LaterPairWinsAndUnknownGivesFirstValue) {
  enum Cor { azul, verde, roxo };
  // azul appears twice, so writing it gives the later "Z". Reading ignores case, so "V" matches
  // both the second and the fourth pair, and the last one gives roxo.
  constexpr TParCodigo<Cor> tabela[] = {{azul, "A"}, {verde, "V"}, {azul, "Z"}, {roxo, "v"}};
  EXPECT_EQ(ConverterEnumParaCodigo(azul, std::span(tabela)), "Z");
  EXPECT_EQ(ConverterEnumParaCodigo(verde, std::span(tabela)), "V");
  bool ok = false;
  EXPECT_EQ(ConverterCodigoParaEnum(ok, QStringLiteral("V"), std::span(tabela)), roxo);  // "v" is later
  EXPECT_TRUE(ok);
  // azul is what "A" would give and also the value returned for an unknown code, so only ok tells
  // the two apart. ok was true before this call, which shows that the reader resets it.
  EXPECT_EQ(ConverterCodigoParaEnum(ok, QStringLiteral(" A"), std::span(tabela)), azul);  // nothing trimmed
  EXPECT_FALSE(ok);
  constexpr TParCodigo<Cor> semRoxo[] = {{verde, "V"}};
  // A value without a pair is written as an empty text.
  EXPECT_EQ(ConverterEnumParaCodigo(roxo, std::span(semRoxo)), "");
}

TEST(ConversaoFiscal, CodesReadWithTheirTraps) {
  // The empty code and the unknown "7" give the same value, but only the first sets ok to true.
  // Callers that must notice a bad code have to look at ok.
  conferirLeituras<TfisCRT>(CodigoParaCRT, {{"", crtRegimeNormal, true},
                                            {"7", crtRegimeNormal, false},
                                            {"1", crtSimplesNacional, true},
                                            {"3", crtRegimeNormal, true}});
  conferirLeituras<TfisECFModRef>(CodigoParaECFModRef,
                                  {{"2b", ECFModRef2B, true}, {"", ECFModRefVazio, true}});
  // Suffixes select the group variants and are read without regard to case. "91" exists for
  // reading only, since cstICMSOutraUF is written as "90", which reads back as cst90. An empty
  // code is refused and gives cst00, although cstVazio is written as an empty text.
  conferirLeituras<TfisCSTIcms>(CodigoParaCSTIcms, {{"sn", cstICMSSN, true},
                                                    {"90", cst90, true},
                                                    {"91", cstICMSOutraUF, true},
                                                    {"10PART", cstPart10, true},
                                                    {"60rep", cstRep60, true},
                                                    {"", cst00, false},
                                                    {"99", cst00, false}});
  // "0" gives csosnVazio with ok false, although that is how csosnVazio is written. Only the empty
  // code reads as a valid csosnVazio.
  conferirLeituras<TfisCSOSNIcms>(
      CodigoParaCSOSNIcms, {{"0", csosnVazio, false}, {"", csosnVazio, true}, {"900", csosn900, true}});
  // The fallback is itNaoSomaTotalNFe, so an unreadable code counts as not added to the total,
  // with ok false to tell it from a real value.
  conferirLeituras<TfisIndicadorTotal>(CodigoParaIndicadorTotal,
                                       {{"x", itNaoSomaTotalNFe, false}, {"1", itSomaTotalNFe, true}});
  conferirLeituras<TfisRegTribISSQN>(CodigoParaRegTribISSQN,
                                     {{"9", RTISSNenhum, false}, {"6", RTISSMEEPP, true}});
  // The table has gaps: 56 and 60 exist, while 57 is unknown and falls back to pis01.
  conferirLeituras<TfisCstPis>(CodigoParaCstPis,
                               {{"56", pis56, true}, {"60", pis60, true}, {"57", pis01, false}});
  conferirLeituras<TfisCstCofins>(CodigoParaCstCofins, {{"99", cof99, true}, {"75", cof75, true}});
  conferirLeituras<TfisCstIpi>(CodigoParaCstIpi, {{"01", ipi01, true}, {"00", ipi00, true}});
  // 16 is valid, but 13 is not, so the valid codes do not form an unbroken range.
  conferirLeituras<TfisMotivoDesoneracaoICMS>(CodigoParaMotivoDesoneracaoICMS,
                                              {{"16", mdiOlimpiadaRio2016, true}, {"13", mdiTaxi, false}});
  conferirLeituras<TSituacaoDFe>(CodigoParaSituacaoDFe,
                                 {{"4", snEncerrado, true}, {"0", snAutorizado, false}});
  // Codes are compared as text, not as numbers, so "6" does not match "06".
  conferirLeituras<TpcteModal>(CodigoParaModalCTe, {{"06", mdMultimodal, true}, {"6", mdRodoviario, false}});
  // Here an empty code is a valid answer with a value of its own, ipNenhum.
  conferirLeituras<TfisIndicadorPagamento>(CodigoParaIndicadorPagamento, {{"", ipNenhum, true}});
}

TEST(ConversaoFiscal, CodesWritten) {
  EXPECT_EQ(CRTParaCodigo(crtRegimeNormal), "3");
  // Several values can share one written code: this one and cst90 both give "90", and cstPart10
  // below drops its PART suffix. Reading such a code back gives the plain value.
  EXPECT_EQ(CSTIcmsParaCodigo(cstICMSOutraUF), "90");
  EXPECT_EQ(CSTIcmsParaCodigo(cstPart10), "10");
  EXPECT_EQ(CSTIcmsParaCodigo(cstVazio), "");
  EXPECT_EQ(CSOSNIcmsParaCodigo(csosnVazio), "0");
  EXPECT_EQ(CstPisParaCodigo(pis67), "67");
  EXPECT_EQ(CstCofinsParaCodigo(cof98), "98");
  EXPECT_EQ(TipoEmissaoParaCodigo(teOffLine), "9");
  EXPECT_EQ(MotivoDesoneracaoICMSParaCodigo(mdiSolicitadoFisco), "90");
  EXPECT_EQ(TipoViaTranspParaCodigo(tvHandcarry), "12");
  // Not informed is written as an empty text, which the round trip below reads back with ok true.
  EXPECT_EQ(TipoIntegracaoParaCodigo(tiNaoInformado), "");
  EXPECT_EQ(FormaPagamentoParaCodigo(fpSemPagamento), "90");
}

// Every value from primeiro to ultimo is written and read back to itself.
template <typename E>
void idaEVolta(QString (*paraCodigo)(E), E (*codigoPara)(bool&, const QString&), E primeiro, E ultimo,
               const char* tipo) {
  // The range includes both ends and visits every ordinal between them, so each one needs a code
  // of its own. primeiro must not come after ultimo, or the loop runs zero times and checks
  // nothing.
  for (int i = primeiro; i <= ultimo; ++i) {
    // ok starts false, so the check below proves that the reader set it. The value alone would not
    // be enough, since a fallback can equal the expected value.
    bool ok = false;
    const QString codigo = paraCodigo(E(i));
    EXPECT_EQ(codigoPara(ok, codigo), E(i)) << tipo << " ordinal " << i << " código " << codigo.toStdString();
    EXPECT_TRUE(ok) << tipo << " ordinal " << i;
  }
}

TEST(ConversaoFiscal, EveryWrittenCodeReadsBack) {
  // Whole tables, except the values whose code is shared on purpose.
  idaEVolta(IndicadorPagamentoParaCodigo, CodigoParaIndicadorPagamento, ipVista, ipNenhum, "indPag");
  idaEVolta(TipoImpressaoParaCodigo, CodigoParaTipoImpressao, tiSemGeracao, tiMsgEletronica, "tpImp");
  idaEVolta(TipoEmissaoParaCodigo, CodigoParaTipoEmissao, teNormal, teOffLine, "tpEmis");
  idaEVolta(TipoAmbienteParaCodigo, CodigoParaTipoAmbiente, taProducao, taHomologacao, "tpAmb");
  idaEVolta(ProcessoEmissaoParaCodigo, CodigoParaProcessoEmissao, peAplicativoContribuinte,
            peContribuinteAplicativoFisco, "procEmi");
  idaEVolta(OrigemMercadoriaParaCodigo, CodigoParaOrigemMercadoria, oeNacional,
            oeNacionalConteudoImportacaoSuperior70, "orig");
  // csosnVazio stays out because its written "0" is read with ok false.
  idaEVolta(CSOSNIcmsParaCodigo, CodigoParaCSOSNIcms, csosn101, csosn900, "CSOSN");
  // Stops at cst90, leaving out variants such as cstPart10 and cstRep41, whose codes read back as
  // the plain value.
  idaEVolta(CSTIcmsParaCodigo, CodigoParaCSTIcms, cst00, cst90, "CST");
  idaEVolta(DeterminacaoBaseIcmsParaCodigo, CodigoParaDeterminacaoBaseIcms, dbiMargemValorAgregado, dbiNenhum,
            "modBC");
  idaEVolta(DeterminacaoBaseIcmsSTParaCodigo, CodigoParaDeterminacaoBaseIcmsST, dbisPrecoTabelado,
            dbisValordaOperacao, "modBCST");
  idaEVolta(MotivoDesoneracaoICMSParaCodigo, CodigoParaMotivoDesoneracaoICMS, mdiTaxi, mdiSolicitadoFisco,
            "motDesICMS");
  idaEVolta(CstIpiParaCodigo, CodigoParaCstIpi, ipi00, ipi55, "CST IPI");
  idaEVolta(CstPisParaCodigo, CodigoParaCstPis, pis01, pis99, "CST PIS");
  idaEVolta(CstCofinsParaCodigo, CodigoParaCstCofins, cof01, cof99, "CST COFINS");
  idaEVolta(IndicadorProcessoParaCodigo, CodigoParaIndicadorProcesso, ipSEFAZ, ipOutros, "indProc");
  idaEVolta(CRTParaCodigo, CodigoParaCRT, crtSimplesNacional, crtRegimeNormal, "CRT");
  idaEVolta(IndicadorTotalParaCodigo, CodigoParaIndicadorTotal, itSomaTotalNFe, itNaoSomaTotalNFe, "indTot");
  // The empty value can take part here because an empty code reads as ECFModRefVazio with ok true.
  idaEVolta(ECFModRefParaCodigo, CodigoParaECFModRef, ECFModRefVazio, ECFModRef2D, "mod refECF");
  idaEVolta(ISSQNcSitTribParaCodigo, CodigoParaISSQNcSitTrib, ISSQNcSitTribVazio, ISSQNcSitTribISENTA,
            "cSitTrib");
  idaEVolta(DestinoOperacaoParaCodigo, CodigoParaDestinoOperacao, doInterna, doExterior, "idDest");
  idaEVolta(ConsumidorFinalParaCodigo, CodigoParaConsumidorFinal, cfNao, cfConsumidorFinal, "indFinal");
  idaEVolta(PresencaCompradorParaCodigo, CodigoParaPresencaComprador, pcNao, pcOutros, "indPres");
  idaEVolta(FormaPagamentoParaCodigo, CodigoParaFormaPagamento, fpDinheiro, fpOutro, "tPag");
  idaEVolta(BandeiraCartaoParaCodigo, CodigoParaBandeiraCartao, bcVisa, bcOutros, "tBand");
  idaEVolta(RegTribISSQNParaCodigo, CodigoParaRegTribISSQN, RTISSMicroempresaMunicipal, RTISSNenhum,
            "cRegTrib");
  idaEVolta(IndIEDestParaCodigo, CodigoParaIndIEDest, inContribuinte, inNaoContribuinte, "indIEDest");
  idaEVolta(TipoViaTranspParaCodigo, CodigoParaTipoViaTransp, tvMaritima, tvHandcarry, "tpViaTransp");
  idaEVolta(TipoIntermedioParaCodigo, CodigoParaTipoIntermedio, tiContaPropria, tiEncomenda, "tpIntermedio");
  idaEVolta(IndISSParaCodigo, CodigoParaIndISS, iiExigivel, iiExigSuspProcessoAdm, "indISS");
  idaEVolta(IndIncentivoParaCodigo, CodigoParaIndIncentivo, iiSim, iiNao, "indIncentivo");
  idaEVolta(TipoAutorParaCodigo, CodigoParaTipoAutor, taEmpresaEmitente, taOutros, "tpAutor");
  idaEVolta(IndOperacaoParaCodigo, CodigoParaIndOperacao, ioConsultaCSC, ioRevogaCSC, "indOp");
  idaEVolta(TipoIntegracaoParaCodigo, CodigoParaTipoIntegracao, tiNaoInformado, tiPagNaoIntegrado,
            "tpIntegra");
  idaEVolta(TipoNFeParaCodigo, CodigoParaTipoNFe, tnEntrada, tnSaida, "tpNF");
  // The group variants share the code of their plain CST.
  EXPECT_EQ(CSTIcmsParaCodigo(cstRep41), "41");
  bool ok = false;
  // cstRep41 is written as "41" and comes back as cst41, so storing only the code loses the
  // variant.
  EXPECT_EQ(CodigoParaCSTIcms(ok, CSTIcmsParaCodigo(cstRep41)), cst41);
}

TEST(ConversaoFiscal, IcmsGroupSuffixes) {
  // Several CSOSN values share one group, so the group is not always the code itself: csosn400
  // goes to 102 and csosn203 to 202. The empty value has neither group nor id.
  struct Caso {
    TfisCSOSNIcms csosn;
    const char* grupo;
    const char* id;
  } const casos[] = {{csosn101, "101", "10c"},
                     {csosn400, "102", "10d"},
                     {csosn203, "202", "10f"},
                     {csosn900, "900", "10h"},
                     {csosnVazio, "", ""}};
  for (const auto& c : casos) {
    EXPECT_EQ(CSOSNIcmsParaGrupo(c.csosn), c.grupo);
    EXPECT_EQ(CSOSNIcmsParaIdGrupo(c.csosn), c.id);
  }
  // The id follows the group rather than the code, so cst50 gives "06" and cstRep60 gives "10b".
  // An empty text means that no id is given for the value, as with cst45.
  EXPECT_EQ(CSTIcmsParaIdGrupo(cst50), "06");
  EXPECT_EQ(CSTIcmsParaIdGrupo(cstRep60), "10b");
  EXPECT_EQ(CSTIcmsParaIdGrupo(cst45), "");
  EXPECT_EQ(CSTIcmsParaIdGrupo(cstICMSSN), "");
}

TEST(ConversaoFiscal, Wording) {
  EXPECT_EQ(IndicadorProcessoParaDescricao(ipJusticaFederal), QStringLiteral("JUSTIÇA FEDERAL"));
  // The comparison is exact, so accents and capitals belong to the expected wording.
  EXPECT_EQ(FormaPagamentoParaDescricao(fpCartaoCredito), QStringLiteral("Cartão de Crédito"));
  EXPECT_EQ(FormaPagamentoParaDescricao(fpOutro), QStringLiteral("Outro"));
  EXPECT_EQ(BandeiraCartaoParaDescricao(bcDinersClub), QStringLiteral("Diners Club"));
}

TEST(UnidadesFederativas, CodesAndAbbreviations) {
  EXPECT_EQ(SiglaUFParaCodigo(QStringLiteral("SP")), 35);
  // An unknown or lower case abbreviation gives -1 here, while CodigoIBGEDaUF gives 0 for the same
  // inputs. Code that moves from one to the other must change its test for failure.
  EXPECT_EQ(SiglaUFParaCodigo(QStringLiteral("sp")), -1);
  EXPECT_EQ(SiglaUFParaCodigo(QStringLiteral("EX")), -1);
  EXPECT_EQ(SiglaUFParaCodigo(QStringLiteral("TO")), 17);
  EXPECT_EQ(CodigoParaSiglaUF(11), "RO");
  EXPECT_EQ(CodigoParaSiglaUF(53), "DF");
  EXPECT_EQ(CodigoParaSiglaUF(99), "");
}

TEST(Eventos, CodesAndNames) {
  EXPECT_EQ(TpEventoParaNome(teCancSubst), "CancelamentoPorSubstituicao");
  // An event may have a code and still no name: teInclusaoDFe is written as "110115" below. An
  // empty name therefore does not mean an unknown event.
  EXPECT_EQ(TpEventoParaNome(teInclusaoDFe), "");
  EXPECT_EQ(TpEventoParaNome(teComprEntrega), "");
  EXPECT_EQ(TpEventoParaNome(teautorizadoRedespIntermed), "AutorizadoRedespIntermed");
  EXPECT_EQ(TpEventoParaCodigo(teInclusaoDFe), "110115");
  EXPECT_EQ(TpEventoParaCodigo(teNaoMapeado), "-99999");
  EXPECT_EQ(TpEventoParaCodigo(teCTeAutorizado), "000000");
  // The NF-e reader turns this same "110112" into teCancSubst, so the code identifies an event
  // only together with its document kind.
  EXPECT_EQ(TpEventoParaCodigo(teEncerramento), "110112");
}

// The registry outlives this test, so the order of the steps matters. The CTe lookup expects that
// no reader exists for that kind, and the MDFe reader added at the end stays registered for the
// rest of the run.
TEST(Eventos, ReaderRegistryByKind) {
  bool ok = false;
  // The NF-e reader is registered at start-up.
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, QStringLiteral("110112"), QStringLiteral("nfe")), teCancSubst);
  EXPECT_TRUE(ok);
  // The kind is found in any case, but the code is unknown to the reader, which gives teNaoMapeado
  // and ok false.
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, QStringLiteral("110113"), QStringLiteral("NFe")), teNaoMapeado);
  EXPECT_FALSE(ok);

  // A second reader for the same kind, in another case, is ignored.
  RegistrarLeitorTpEvento(
      [](bool& o, const QString&) {
        // This reader would answer teGTV to any code, so getting teCCe below proves that the first
        // registration was kept.
        o = true;
        return teGTV;
      },
      QStringLiteral("nfe"));
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, QStringLiteral("110110"), QStringLiteral("NFE")), teCCe);

  // Set to true first, so that the false below proves that a kind without a reader clears the
  // flag.
  ok = true;
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, QStringLiteral("110112"), QStringLiteral("CTe")), teNaoMapeado);
  EXPECT_FALSE(ok);
  RegistrarLeitorTpEvento(
      [](bool& o, const QString& s) {
        // A reader has to set the flag itself as well as return a value. This one knows a single
        // code and refuses the rest.
        o = s == QLatin1String("110112");
        return o ? teEncerramento : teNaoMapeado;
      },
      QStringLiteral("MDFe"));
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, QStringLiteral("110112"), QStringLiteral("mdfe")), teEncerramento);
  EXPECT_TRUE(ok);
}

TEST(SchemasDFe, NamesOfDistributionDocuments) {
  // The name is cut at the first "_" and gets the prefix "sch" when it lacks one:
  // procEventoNFe_v1.00.xsd becomes procEventoNFe, then schprocEventoNFe.
  EXPECT_EQ(NomeParaSchemaDFe(QStringLiteral("procEventoNFe_v1.00.xsd")), schprocEventoNFe);
  EXPECT_EQ(NomeParaSchemaDFe(QStringLiteral("resNFe_v1.01.xsd")), schresNFe);
  EXPECT_EQ(NomeParaSchemaDFe(QStringLiteral("schresNFe")), schresNFe);
  // Upper case is accepted in the name itself, but not in the prefix, as the first failing row
  // shows.
  EXPECT_EQ(NomeParaSchemaDFe(QStringLiteral("PROCNFE")), schprocNFe);
  // "SCHresNFe" is not recognised as already prefixed and becomes "schSCHresNFe". "abc_x" loses
  // its tail and becomes "schabc". The message quotes the name after these steps, not the text
  // that was passed in.
  struct Caso {
    const char* nome;
    const char* mensagem;
  } const falhas[] = {{"SCHresNFe", "\"schSCHresNFe\" não é um valor TSchemaDFe válido."},
                      {"abc_x", "\"schabc\" não é um valor TSchemaDFe válido."}};
  for (const auto& f : falhas) {
    try {
      NomeParaSchemaDFe(QString::fromUtf8(f.nome));
      // Reached only when an invalid name was accepted. The name is printed because both rows
      // share this line.
      ADD_FAILURE() << f.nome;
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(f.mensagem));
    }
  }
}

}  // namespace
