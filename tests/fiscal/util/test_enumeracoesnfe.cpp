// NF-e enumerations, versions, layouts, schemas and the DANFE wording.
#include <gtest/gtest.h>

#include <utility>

#include "fiscal/util/enumeracoesnfe.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Each reader returns an enum value and reports through ok whether the code was known. A caller
// must look at ok, because the returned value alone can't show a failure.
TEST(ConversaoNFe, CodesReadAndWritten) {
  bool ok = true;
  // An unknown model still comes back as moNFe, a valid enumerator, so this result differs from a
  // real NF-e only by ok being false.
  EXPECT_EQ(CodigoParaModeloDF(ok, QStringLiteral("59")), moNFe);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaModeloDF(ok, QStringLiteral("65")), moNFCe);
  EXPECT_TRUE(ok);
  // A missing scale indicator is an accepted reading, not an error: ok stays true and the value is
  // ieNenhum.
  EXPECT_EQ(CodigoParaIndEscala(ok, QString()), ieNenhum);
  EXPECT_TRUE(ok);
  // The letter is matched without regard to case.
  EXPECT_EQ(CodigoParaIndEscala(ok, QStringLiteral("s")), ieRelevante);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaTipoOperacao(ok, QStringLiteral("0")), toOutros);
  // Code 5 is not a known freight mode, so the reader falls back to mfContaEmitente and clears ok.
  // Codes are not positions in the enumeration: mfSemFrete is written as "9".
  EXPECT_EQ(CodigoParaModalidadeFrete(ok, QStringLiteral("5")), mfContaEmitente);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ModalidadeFreteParaCodigo(mfSemFrete), "9");
  EXPECT_EQ(FinalidadeNFeParaCodigo(fnDevolucao), "4");
  EXPECT_EQ(IndEscalaParaCodigo(ieNenhum), "");
}

TEST(ConversaoNFe, EveryWrittenCodeReadsBack) {
  // Takes a writer and its reader and sends each value of a range through both. The enum type is
  // taken from what the reader returns, so one lambda serves all the pairs.
  const auto volta = [](auto paraCodigo, auto codigoPara, int primeiro, int ultimo) {
    using E = decltype(codigoPara(std::declval<bool&>(), QString()));
    // Both ends are included, and E(i) casts each integer in between, so the enumerators from
    // primeiro to ultimo must be contiguous.
    for (int i = primeiro; i <= ultimo; ++i) {
      // Starting from false makes a reader that never sets ok fail the check below.
      bool ok = false;
      EXPECT_EQ(codigoPara(ok, paraCodigo(E(i))), E(i)) << i;
      EXPECT_TRUE(ok) << i;
    }
  };
  volta(FinalidadeNFeParaCodigo, CodigoParaFinalidadeNFe, fnNormal, fnDevolucao);
  volta(ModeloDFParaCodigo, CodigoParaModeloDF, moNFe, moNFCe);
  volta(TipoOperacaoParaCodigo, CodigoParaTipoOperacao, toVendaConcessionaria, toOutros);
  volta(CondicaoVeiculoParaCodigo, CodigoParaCondicaoVeiculo, cvAcabado, cvSemiAcabado);
  volta(TipoArmaParaCodigo, CodigoParaTipoArma, taUsoPermitido, taUsoRestrito);
  volta(IndEscalaParaCodigo, CodigoParaIndEscala, ieRelevante, ieNenhum);
  volta(ModalidadeFreteParaCodigo, CodigoParaModalidadeFrete, mfContaEmitente, mfSemFrete);
  // Layouts with a service of their own (the three event layouts share "RecepcaoEvento").
  volta(NomeServicoDoLayOut, LayOutDoNomeServico, LayNfeRecepcao, LayNfeCadastro);
  // The second range starts at LayNFeEventoAN because the shared name reads back to that layout.
  // Another layout with the same name would come back as LayNFeEventoAN and break the comparison.
  volta(NomeServicoDoLayOut, LayOutDoNomeServico, LayNFeEventoAN, LayNFCeEPEC);
  // Each NF-e event code reads back to the event whose code the event table gives.
  for (TfisTpEvento e : {teCCe, teCancelamento, teCancSubst, teEPECNFe, tePedProrrog1, teCanPedProrrog2,
                         teManifDestConfirmacao, teManifDestOperNaoRealizada, teRegistroCTe,
                         teMDFeAutorizadoComCTe, teAverbacaoExportacao}) {
    bool ok = false;
    EXPECT_EQ(CodigoParaTpEventoNFe(ok, TpEventoParaCodigo(e)), e) << TpEventoParaNome(e).toStdString();
    EXPECT_TRUE(ok);
  }
}

TEST(ConversaoNFe, Versions) {
  struct Caso {
    double numero;
    // A number between two versions takes the nearest one below it, and ok is still true: 3.099
    // has not reached 3.10 and gives ve300, 2.5 gives ve200, 4.01 gives ve400.
    TfisVersaoDF versao;
  } const casos[] = {{3.10, ve310}, {3.0, ve300}, {2.5, ve200}, {4.01, ve400}, {3.099, ve300}, {4.0, ve400}};
  for (const auto& c : casos) {
    bool ok = false;
    EXPECT_EQ(NumeroParaVersaoDF(ok, c.numero), c.versao) << c.numero;
    EXPECT_TRUE(ok);
  }
  // The text keeps two decimals, so 3.1 must be written "3.10".
  EXPECT_EQ(VersaoDFParaTexto(ve310), "3.10");
  EXPECT_DOUBLE_EQ(VersaoDFParaNumero(ve310), 3.1);
  EXPECT_EQ(ModeloDFParaSigla(moNFCe), "NFCe");
  EXPECT_EQ(ModeloDFParaSigla(moNFe), "NFe");
  EXPECT_EQ(VersaoQrCodeParaCodigo(veqr200), "2");
  EXPECT_DOUBLE_EQ(VersaoQrCodeParaNumero(veqr000), 0);
  EXPECT_DOUBLE_EQ(VersaoQrCodeParaNumero(veqr100), 1);
}

TEST(ConversaoNFe, LayoutsServicesAndSchemas) {
  bool ok = false;
  EXPECT_EQ(LayOutDoNomeServico(ok, QStringLiteral("RecepcaoEvento")), LayNFeEventoAN);
  EXPECT_TRUE(ok);
  // Service names are matched without regard to case.
  EXPECT_EQ(LayOutDoNomeServico(ok, QStringLiteral("NFEAUTORIZACAO")), LayNfeAutorizacao);
  EXPECT_TRUE(ok);
  // An unknown service returns LayNfeRecepcao, which is also a valid answer, so ok has to be
  // checked before the layout is used.
  EXPECT_EQ(LayOutDoNomeServico(ok, QStringLiteral("Desconhecido")), LayNfeRecepcao);
  EXPECT_FALSE(ok);
  EXPECT_EQ(NomeServicoDoLayOut(LayNfeConsulta), "NfeConsultaProtocolo");
  EXPECT_EQ(NomeServicoDoLayOut(LayDistDFeInt), "NFeDistribuicaoDFe");
  // Service name to schema stem, as the engine chains them.
  EXPECT_EQ(NomeDoSchemaNFe(SchemaNFeDoLayOut(LayOutDoNomeServico(ok, QStringLiteral("NfeRetAutorizacao")))),
            "retEnviNFe");
  EXPECT_EQ(NomeDoSchemaNFe(SchemaNFeDoLayOut(LayNFeCCe)), "envEvento");
  EXPECT_EQ(NomeDoSchemaNFe(schNfe), "Nfe");
  EXPECT_EQ(NomeDoSchemaNFe(schErro), "Erro");
  // A value outside the known layouts is forced by the cast, and it must end in schErro rather
  // than in some usable schema.
  EXPECT_EQ(SchemaNFeDoLayOut(TLayOut(99)), schErro);
  // A schema that carries no event yields an empty text. For the event schemas below, the result
  // is "e" followed by the event code, such as e110140.
  EXPECT_EQ(TpEventoParaSchemaNFe(schNfe), "");
  EXPECT_EQ(TpEventoParaSchemaNFe(schEnvEPEC), "e110140");
  EXPECT_EQ(TpEventoParaSchemaNFe(schManifDestOperNaoRealizada), "e210240");
}

TEST(ConversaoNFe, EventCodes) {
  bool ok = false;
  EXPECT_EQ(CodigoParaTpEventoNFe(ok, QStringLiteral("110112")), teCancSubst);
  EXPECT_TRUE(ok);
  // teNaoMapeado has a code of its own, so reading "-99999" succeeds. The unknown "110115" gives
  // the same value with ok false, and ok is what tells the two apart.
  EXPECT_EQ(CodigoParaTpEventoNFe(ok, QStringLiteral("-99999")), teNaoMapeado);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaTpEventoNFe(ok, QStringLiteral("110115")), teNaoMapeado);
  EXPECT_FALSE(ok);
  RegistrarConversoesNFe();  // a second registration changes nothing
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, QStringLiteral("790700"), QStringLiteral("NFe")),
            teAverbacaoExportacao);
  EXPECT_TRUE(ok);
}

TEST(ConversaoNFe, DanfeWording) {
  // The wording depends on the layout version as well as the mode: mode 1 is DEST/REM in 3.10 and
  // DESTINATARIO in 4.00, and mode 0 changes from EMITENTE to REMETENTE.
  EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaDestinatario, ve310), "1 - DEST/REM");
  EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaDestinatario, ve400), "1 - DESTINATARIO");
  EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaEmitente, ve200), "0 - EMITENTE");
  EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaEmitente, ve400), "0 - REMETENTE");
  EXPECT_EQ(ModalidadeFreteParaDescricao(mfSemFrete, ve400), "9 - SEM FRETE");
  EXPECT_EQ(TipoOperacaoParaDescricao(toVendaConcessionaria), QStringLiteral("1-VENDA CONCESSIONÁRIA"));
  EXPECT_EQ(CondicaoVeiculoParaDescricao(cvSemiAcabado), "3-SEMI-ACABADO");
  EXPECT_EQ(TipoArmaParaDescricao(taUsoRestrito), "1-USO RESTRITO");
  // Known values print as code, hyphen and wording, and species are padded to two digits (7 gives
  // "07-COLEÇÃO"). Unknown ones print the value as received, directly before the fallback wording:
  // 5 gives "5NÃO DEFINIDO". The VIN fallback carries no value, and its "R" is case-sensitive.
  struct Caso {
    QString obtido;
    const char* esperado;
  } const casos[] = {
      {VINParaDescricao(QStringLiteral("R")), "R-REMARCADO"},
      {VINParaDescricao(QStringLiteral("r")), "NÃO DEFINIDA"},
      {RestricaoVeiculoParaDescricao(1), "1-ALIENAÇÃO FIDUCIÁRIA"},
      {RestricaoVeiculoParaDescricao(5), "5NÃO DEFINIDO"},
      {EspecieVeiculoParaDescricao(7), "07-COLEÇÃO"},
      {EspecieVeiculoParaDescricao(0), "0NÃO DEFINIDA"},
      {TipoVeiculoParaDescricao(26), "26-MOTOR-CASA"},
      {TipoVeiculoParaDescricao(27), "27NÃO DEFINIDO"},
      {CorVeiculoParaDescricao(QStringLiteral("17")), "17NÃO DEFINIDA"},
      {CorVeiculoParaDescricao(QStringLiteral("AB")), "ABNÃO DEFINIDA"},
      {CorVeiculoParaDescricao(QStringLiteral("05")), "05-CINZA"},
      {CombustivelParaDescricao(QStringLiteral("18")), "18-GASOLINA/ELÉTRICO"},
      {CombustivelParaDescricao(QStringLiteral("x")), "xNÃO DEFINIDO"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtido, QString::fromUtf8(c.esperado));
}

}  // namespace
