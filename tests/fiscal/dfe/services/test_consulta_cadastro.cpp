// Taxpayer registry query against the tax-authority stand-in: the request and its entries,
// the body element and wrapper of Mato Grosso, an answer that finds nobody, and the one
// document the query keeps.
#include <gtest/gtest.h>

#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/webservices.h"
#include "qt_gtest_print.h"
#include "standin_consultas.h"

namespace {

const QString kCaminho = QStringLiteral("/ws/CadConsultaCadastro4");

// Each arg call fills the lowest numbered marker left, so the calls must follow the marker order:
// 111, "SP", 35 and an entry give cStat 111, UF SP, cUF 35 and the entry after it. The entries go
// in last, so no later call can take a percent sign inside them. The CNPJ, date and xMotivo are
// fixed whatever the query asked. One test swaps the xMotivo by exact text, so rewording it here
// must be repeated there.
QString Resposta(int cStat, const QString& uf, int cUF, const QString& entradas) {
  return QStringLiteral(
             "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
             "<verAplic>CAD-4</verAplic><cStat>%1</cStat><xMotivo>Consulta cadastro com uma "
             "ocorrência</xMotivo>"
             "<UF>%2</UF><CNPJ>12345678000195</CNPJ><dhCons>2026-12-16T11:12:13-03:00</dhCons><cUF>%3</cUF>%4"
             "</infCons></retConsCad>")
      .arg(cStat)
      .arg(uf)
      .arg(cUF)
      .arg(entradas);
}

// One complete infCad. Concatenating it with itself gives an answer with two entries, which is how
// the Mato Grosso test gets its count of 2.
const QString kEntrada = QStringLiteral(
    "<infCad><IE>110042490114</IE><CNPJ>12345678000195</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</"
    "indCredNFe>"
    "<indCredCTe>4</indCredCTe><xNome>EMPRESA TESTE LTDA</xNome><ender><xLgr>RUA A</xLgr><nro>1</nro>"
    "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>");

}  // namespace

TEST(ConsultaCadastroServico, FindsTheEntriesOfTheQueriedState) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(
      QJsonObject{{kCaminho, QJsonArray{zuntest::RespostaSefaz(Resposta(111, "SP", 35, kEntrada))}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeConsultaCadastro_2.00=") + kCaminho});
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro();
  cad.UF = QStringLiteral("SP");
  // The punctuation is deliberate: the request below must carry the 14 digits alone, as
  // 12345678000195.
  cad.SetCNPJ(QStringLiteral("12.345.678/0001-95"));
  ASSERT_TRUE(cad.Executar());
  EXPECT_EQ(cad.cStat, 111);
  EXPECT_EQ(cad.Msg, QStringLiteral("Consulta cadastro com uma ocorrência"));
  EXPECT_EQ(cad.versao, QStringLiteral("2.00"));
  EXPECT_EQ(cad.cUF, 35);
  // Qt::ISODate would append an offset or Z to a time that carries one. The expected text has no
  // suffix, so the conversion must yield a plain local time with the clock reading of the answer,
  // 11:12:13.
  EXPECT_EQ(cad.DhCons.toQDateTime().toString(Qt::ISODate), QStringLiteral("2026-12-16T11:12:13"));
  // This has to stop the test on failure, because the next lines dereference the first entry.
  ASSERT_EQ(cad.RetConsCad->InfCad.Count(), 1);
  EXPECT_EQ(cad.RetConsCad->InfCad[0]->xNome, QStringLiteral("EMPRESA TESTE LTDA"));
  EXPECT_EQ(cad.RetConsCad->InfCad[0]->xMun, QStringLiteral("SAO PAULO"));
  EXPECT_EQ(nfe.Status(), stIdle);

  const QJsonArray pedidos = sefaz.Pedidos();
  ASSERT_EQ(pedidos.size(), 1);
  const QString corpo = pedidos.at(0).toObject().value("body").toString();
  // Matching one unbroken string fixes the order xServ, UF, document, and rules out whitespace
  // between elements. It also fixes both namespaces: the service's own on nfeDadosMsg and the
  // general NF-e one on ConsCad.
  EXPECT_TRUE(corpo.contains(QStringLiteral(
      "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\"><ConsCad "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>SP</UF>"
      "<CNPJ>12345678000195</CNPJ></infCons></ConsCad></nfeDadosMsg>")))
      << corpo.toStdString();
  // The quotation marks are part of the header value, not just of the C++ literal.
  EXPECT_EQ(
      pedidos.at(0).toObject().value("headers").toObject().value("SOAPAction").toString(),
      QStringLiteral("\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro\""));
  EXPECT_TRUE(sefaz.log.join('\n').contains(QStringLiteral("Consulta: 16/12/2026 11:12:13")))
      << sefaz.log.join('\n');
}

TEST(ConsultaCadastroServico, MatoGrossoGetsItsOwnBodyElementVersionAndWrapper) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{
      {kCaminho, QJsonArray{zuntest::RespostaSefaz(Resposta(112, "MT", 51, kEntrada + kEntrada))}}}));
  TOvNFe nfe;
  // The service line is keyed 4.00 while the message below still says versao 2.00, so the version
  // that finds the address is separate from the one written in ConsCad.
  sefaz.Configurar(nfe, {QStringLiteral("NfeConsultaCadastro_4.00=") + kCaminho},
                   QStringLiteral("[NFe_MT_H]"));
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro();
  // Lower case goes out as typed, as UF mt below, and the special wrapper must still appear.
  cad.UF = QStringLiteral("mt");
  cad.SetIE(QStringLiteral("131000000"));
  ASSERT_TRUE(cad.Executar());
  EXPECT_EQ(cad.RetConsCad->InfCad.Count(), 2);
  const QString corpo = sefaz.Pedidos().at(0).toObject().value("body").toString();
  // Here the service namespace sits on consultaCadastro, and nfeDadosMsg is nested inside without
  // an xmlns of its own.
  EXPECT_TRUE(corpo.contains(QStringLiteral(
      "<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\"><nfeDadosMsg>"
      "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ>"
      "<UF>mt</UF><IE>131000000</IE></infCons></ConsCad></nfeDadosMsg></consultaCadastro>")))
      << corpo.toStdString();
  // The body element is the usual one again after the call.
  EXPECT_EQ(cad.BodyElement, QStringLiteral("nfeDadosMsg"));
}

TEST(ConsultaCadastroServico, NobodyFoundIsAFalseResultWithTheReason) {
  zuntest::SefazConsultas sefaz;
  // replace edits the temporary string that Resposta returned and yields it again, so the shared
  // template stays as it was for the other tests.
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{
      {kCaminho,
       QJsonArray{zuntest::RespostaSefaz(
           Resposta(259, "SP", 35, QString())
               .replace(
                   QStringLiteral("Consulta cadastro com uma ocorrência"),
                   QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF")))}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeConsultaCadastro_2.00=") + kCaminho});
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro();
  cad.SetCPF(QStringLiteral("111.444.777-35"));
  // An answer with this status is reported through the return value, not an exception, and cStat
  // and Msg stay readable afterwards.
  EXPECT_FALSE(cad.Executar());
  EXPECT_EQ(cad.cStat, 259);
  EXPECT_EQ(cad.Msg, QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"));
  // An empty state is the configured one.
  EXPECT_EQ(cad.UF, QStringLiteral("SP"));
  // The answer holds no infCad, yet one item is expected in the list. Whether somebody was found
  // has to be read from the result or cStat, not from this count.
  EXPECT_EQ(cad.RetConsCad->InfCad.Count(), 1);
  EXPECT_TRUE(sefaz.Pedidos().at(0).toObject().value("body").toString().contains(
      QLatin1String("<CPF>11144477735</CPF>")));
}

TEST(ConsultaCadastroServico, OneDocumentAtATime) {
  TOvNFe nfe;
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro();
  cad.SetIE(QStringLiteral("110042490114"));
  cad.SetCNPJ(QStringLiteral("12345678000195"));
  EXPECT_TRUE(cad.IE().isEmpty());
  EXPECT_EQ(cad.CNPJ(), QStringLiteral("12345678000195"));
  cad.SetCPF(QStringLiteral("11144477735"));
  EXPECT_TRUE(cad.CNPJ().isEmpty());
  // An empty value must not clear the other documents, unlike a filled one. A caller can therefore
  // assign all three fields in turn, blanks included, and keep the one that was filled: here the
  // CPF survives an empty IE and then an empty CNPJ.
  cad.SetIE(QString());
  EXPECT_EQ(cad.CPF(), QStringLiteral("11144477735"));
  cad.SetCNPJ(QString());
  EXPECT_EQ(cad.CPF(), QStringLiteral("11144477735"));
}
