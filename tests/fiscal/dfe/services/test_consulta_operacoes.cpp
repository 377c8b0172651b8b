// Operations of the NF-e component that drive the voiding, distribution and CSC services and
// the voiding print: the configured model in the voiding, a refused distribution or CSC
// request reported with the authority's reason (or only logged when the log handler takes
// it), and the print that needs a DANFE.
#include <gtest/gtest.h>

#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/ovdfereport.h"
#include "qt_gtest_print.h"
#include "standin_consultas.h"

namespace {

// A DANFE that keeps the prints it was asked for.
class TDanfeAnotado : public TOvDFeDANFeReport {
 public:
  QStringList pedidos;
  // The suffix ":nota" tells a print made for a given note from one made with a null pointer.
  void ImprimirINUTILIZACAO(TNFe* ANFe) override { pedidos << (ANFe ? "inu:nota" : "inu"); }
  void ImprimirINUTILIZACAOPDF(TNFe* ANFe) override { pedidos << (ANFe ? "inu-pdf:nota" : "inu-pdf"); }
};

// Model 65, series 2 and the single number 7 match the request of the test that uses it.
const QString kInu = QStringLiteral(
    "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb>"
    "<verAplic>SP</verAplic><cStat>102</cStat><xMotivo>Inutilização de número "
    "homologado</xMotivo><cUF>35</cUF>"
    "<ano>26</ano><CNPJ>12345678000195</CNPJ><mod>65</mod><serie>2</serie><nNFIni>7</nNFIni><nNFFin>7</"
    "nNFFin>"
    "<dhRecbto>2026-12-16T10:20:30-03:00</dhRecbto><nProt>135260000000999</nProt></infInut></retInutNFe>");

// A refusal with status 656 and no documents in it.
const QString kDistRecusada = QStringLiteral(
    "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
    "<verAplic>1.4.0</verAplic><cStat>656</cStat><xMotivo>Rejeição: Consumo Indevido</xMotivo>"
    "<dhResp>2026-12-16T10:00:00-03:00</dhResp><ultNSU>000000000000000</ultNSU><maxNSU>000000000000000</"
    "maxNSU>"
    "</retDistDFeInt>");

}  // namespace

TEST(OperacoesNFe, VoidingUsesTheConfiguredModel) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{{"/ws/inu", QJsonArray{zuntest::RespostaSefaz(kInu)}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeInutilizacao_4.00=/ws/inu")}, QStringLiteral("[NFCe_SP_H]"));
  // Inutilizar takes no model argument, so this setting is the source of the mod 65 expected in
  // the request.
  nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  // The last three arguments are the series 2 and the range 7 to 7. Equal ends are accepted and
  // void a single number.
  EXPECT_TRUE(nfe.Inutilizar(QStringLiteral("12345678000195"), QStringLiteral("Cupom pulado na emissao"), 26,
                             2, 7, 7));
  EXPECT_EQ(nfe.WebServices().Inutilizacao().Protocolo, QStringLiteral("135260000000999"));
  const QString corpo = sefaz.Pedidos().at(0).toObject().value("body").toString();
  EXPECT_TRUE(
      corpo.contains(QLatin1String("<mod>65</mod><serie>2</serie><nNFIni>7</nNFIni><nNFFin>7</nNFFin>")))
      << corpo.toStdString();
}

TEST(OperacoesNFe, RefusedDistributionRaisesTheReasonUnlessTheLogTakesIt) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{{"/ws/dist", QJsonArray{zuntest::RespostaSefaz(kDistRecusada)}}}));
  for (const bool tratar : {false, true}) {
    TOvNFe nfe;
    sefaz.Configurar(nfe, {QStringLiteral("NFeDistribuicaoDFe_1.01=/ws/dist")}, QStringLiteral("[NFe_AN_H]"));
    QStringList erros;
    // The handler sets the flag just for error lines and leaves it alone for others. With tratar
    // false the error is seen but not taken, so it must still be raised.
    nfe.OnGerarLog = [&](const QString& linha, bool& tratado) {
      if (linha.startsWith(QLatin1String("ERRO: "))) {
        erros << linha;
        tratado = tratar;
      }
    };
    // Starting from true makes the false checked below come from the call itself. When the call
    // throws, the assignment does not happen and the value stays true, which is why that branch
    // does not look at it.
    bool resultado = true;
    const QString m = zuntest::MensagemDe([&] {
      resultado = nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("12345678000195"), QStringLiteral("0"));
    });
    TDistribuicaoDFe& dist = nfe.WebServices().DistribuicaoDFe();
    // The query by last NSU keeps the value as given, "0", not the 15 zeros of the answer, and
    // leaves the other two search keys empty.
    EXPECT_EQ(dist.ultNSU, QStringLiteral("0"));
    EXPECT_TRUE(dist.NSU.isEmpty());
    EXPECT_TRUE(dist.chNFe.isEmpty());
    EXPECT_EQ(dist.cUFAutor, 35);
    // The error must be logged once in both rounds. The check stops the test because at(0) on an
    // empty list is out of range.
    ASSERT_EQ(erros.size(), 1) << tratar;
    EXPECT_EQ(erros.at(0), QStringLiteral("ERRO: Rejeição: Consumo Indevido"));
    if (tratar) {
      EXPECT_TRUE(m.isEmpty()) << m.toStdString();
      EXPECT_FALSE(resultado);
    } else {
      // The "ERRO: " prefix belongs to the log line; the exception carries the bare reason.
      EXPECT_EQ(m, QStringLiteral("Rejeição: Consumo Indevido"));
    }
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

TEST(OperacoesNFe, VoidingPrintNeedsADanfe) {
  TOvNFe nfe;
  // Both print routes must refuse before a report is attached, each with the same message.
  EXPECT_EQ(zuntest::MensagemDe([&] { nfe.ImprimirInutilizacao(); }),
            QStringLiteral("Componente DANFE não associado."));
  EXPECT_EQ(zuntest::MensagemDe([&] { nfe.ImprimirInutilizacaoPDF(); }),
            QStringLiteral("Componente DANFE não associado."));
  TDanfeAnotado danfe;
  nfe.SetDANFE(&danfe);
  nfe.ImprimirInutilizacao();
  nfe.ImprimirInutilizacaoPDF();
  // Neither call passes a note, so the marks come without ":nota", in call order. The extra
  // parentheses are needed because the comma inside the braces would otherwise split the macro's
  // argument.
  EXPECT_EQ(danfe.pedidos, (QStringList{"inu", "inu-pdf"}));
}
