// Transport, additional information, export, purchase, sugar cane and the technical
// responsible of the NF-e writer.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Exercises the closing groups of the NF-e writer: it fills parts of one fixture note, writes it,
// and compares fragments of the XML and the alert list. Each test changes the shared nfe between
// writes, and the writer picks the changes up because it works on that same object. Text comes
// back through gerar or grupo, which both run a full write, while alertasCom and alertas only read
// what the writer has already collected. An alert check therefore has to follow the write that
// should have raised it.
class NFeWFechamento : public ::testing::Test {
 protected:
  zuntest::FusoFixo fuso;
  TNFe nfe;
  // Built from the address of nfe, so nfe has to be declared above it; members are destroyed in
  // reverse order, which keeps the note alive as long as the writer.
  TNFeW w{&nfe};

  // Resets three groups that the tests fill themselves, so that exact matches see only what a test
  // sets. The exporta, compra and cana groups are not reset here.
  void SetUp() override {
    zuntest::preencherNotaFixture(nfe, 1);
    nfe.Transp = TTransp();
    nfe.InfAdic = TInfAdic();
    nfe.infRespTec = TinfRespTec();
  }
  // The version has to be set before the write, because it decides which groups and fields come
  // out. Each call replaces the XML of the previous one.
  QString gerar(double versao = 4.0) {
    nfe.infNFe.setVersao(versao);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
  }
  // Cuts the first element whose tag starts with the given name, closing tag included. An empty
  // result means the group was not written, and several tests rely on that.
  QString grupo(const QString& nome, double versao = 4.0) {
    const QString xml = gerar(versao);
    // The search text has no closing bracket, so tags with attributes are found too. A longer name
    // with the same beginning also matches: "transp" works because <transp> comes before the
    // <transporta> inside it.
    const int ini = int(xml.indexOf(QLatin1Char('<') + nome));
    const QString fim = QStringLiteral("</") + nome + QLatin1Char('>');
    if (ini < 0) return {};
    return xml.mid(ini, xml.indexOf(fim, ini) + fim.size() - ini);
  }
  // Counts alerts, not occurrences of the text, so that a test can tell one alert per group from
  // one per item.
  int alertasCom(const QString& trecho) const {
    int n = 0;
    for (const QString& a : w.Gerador.ListaDeAlertas) n += a.contains(trecho) ? 1 : 0;
    return n;
  }
  QString alertas() const { return w.Gerador.ListaDeAlertas.join(u'\n'); }
};

TEST_F(NFeWFechamento, TransporteVazioETransportadora) {
  nfe.Transp.modFrete = mfSemFrete;
  EXPECT_EQ(grupo(QStringLiteral("transp")), QStringLiteral("<transp><modFrete>9</modFrete></transp>"));

  TTransporta& t = nfe.Transp.Transporta;
  t.UF = QStringLiteral("XX");
  // An unknown state is reported but still written; alerts do not stop the output.
  EXPECT_EQ(grupo(QStringLiteral("transporta")), QStringLiteral("<transporta><UF>XX</UF></transporta>"));
  EXPECT_EQ(alertasCom(QStringLiteral("ID:X10/UF(Sigla da UF) - Conteúdo inválido")), 1);

  // The word ISENTO survives with its blanks trimmed, while a numeric registration keeps only its
  // digits: "12.345.678-9" becomes 123456789.
  struct Caso {
    const char* ie;
    const char* escrito;
  } casos[] = {{"ISENTO", "ISENTO"}, {"  ISENTO ", "ISENTO"}, {"12.345.678-9", "123456789"}};
  t.UF = QStringLiteral("SP");
  // Eleven digits remain once the punctuation is dropped, so the document goes out as CPF.
  t.CNPJCPF = QStringLiteral("123.456.789-09");
  for (const Caso& c : casos) {
    t.IE = QString::fromLatin1(c.ie);
    const QString g = grupo(QStringLiteral("transporta"));
    EXPECT_TRUE(g.contains(
        QStringLiteral("<CPF>12345678909</CPF><IE>%1</IE><UF>SP</UF>").arg(QLatin1String(c.escrito))))
        << g.toStdString();
  }
}

TEST_F(NFeWFechamento, RetencaoComSoOMunicipio) {
  // The municipality alone opens the group; the amounts then go out as zeros and the missing CFOP
  // as an empty element with an alert.
  nfe.Transp.retTransp.cMunFG = 3550308;
  const QString g = grupo(QStringLiteral("retTransp"));
  // Both XML spellings of an empty CFOP are accepted, and the anchors make sure that nothing else
  // is in the group.
  EXPECT_TRUE(g.contains(QRegularExpression(QStringLiteral(
      "^<retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.00</pICMSRet><vICMSRet>0.00</vICMSRet>"
      "<CFOP(/>|></CFOP>)<cMunFG>3550308</cMunFG></retTransp>$"))))
      << g.toStdString();
  EXPECT_EQ(alertasCom(QStringLiteral("ID:X16/CFOP(CFOP) - Nenhum valor informado")), 1)
      << alertas().toStdString();
  // This code has the full seven digits, so the alert is about its content and not its length. In
  // the same write the CFOP loses its dot.
  nfe.Transp.retTransp.cMunFG = 1234567;
  nfe.Transp.retTransp.CFOP = QStringLiteral("5.353");
  EXPECT_TRUE(grupo(QStringLiteral("retTransp")).contains(QStringLiteral("<CFOP>5353</CFOP>")));
  EXPECT_EQ(alertasCom(QStringLiteral("ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido")), 1);
}

TEST_F(NFeWFechamento, VeiculoReboquesVolumesELacres) {
  TTransp& t = nfe.Transp;
  t.veicTransp = {QStringLiteral("ABC1234"), QStringLiteral("SP"), QString()};
  // Six trailers are one more than the maximum of five, and each has an invalid state.
  for (int i = 0; i < 6; ++i)
    *t.Reboque.New() = {QStringLiteral("REB%1000").arg(i), QStringLiteral("ZZ"), QString()};
  t.vagao = QStringLiteral("VG-1");
  t.balsa = QStringLiteral("BL-2");
  TVolCollectionItem* v = t.Vol.New();
  v->qVol = 3;
  v->pesoL = Currency(1.5);
  for (int i = 1; i <= 3; ++i) v->Lacres.New()->nLacre = QStringLiteral("L%1").arg(i);
  // A volume left at its defaults is still written, reduced to <qVol>0</qVol>.
  t.Vol.New();
  const QString g = grupo(QStringLiteral("transp"));
  EXPECT_TRUE(
      g.contains(QStringLiteral("<veicTransp><placa>ABC1234</placa><UF>SP</UF></veicTransp><reboque>")));
  // Going over the limit drops nothing: all six trailers are in the XML, and the excess raises a
  // single alert for the group.
  EXPECT_EQ(g.count(QStringLiteral("<reboque>")), 6);
  EXPECT_TRUE(g.contains(QStringLiteral("</reboque><vagao>VG-1</vagao><balsa>BL-2</balsa><vol>")));
  EXPECT_TRUE(g.contains(
      QStringLiteral("<vol><qVol>3</qVol><pesoL>1.500</pesoL><lacres><nLacre>L1</nLacre></lacres>"
                     "<lacres><nLacre>L2</nLacre></lacres><lacres><nLacre>L3</nLacre></lacres></vol>"
                     "<vol><qVol>0</qVol></vol></transp>")))
      << g.toStdString();
  EXPECT_EQ(alertasCom(QStringLiteral(
                "ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5")),
            1);
  // One alert per trailer, unlike the occurrence limit above, which is reported once.
  EXPECT_EQ(alertasCom(QStringLiteral("ID:X24/UF(Sigla da UF) - Conteúdo inválido")), 6);
}

TEST_F(NFeWFechamento, ObservacoesComAspasFicamBemFormadas) {
  const QString campo = QStringLiteral("Ped\"ido <&> 'x'");
  *nfe.InfAdic.obsCont.New() = {campo, QStringLiteral("123")};
  *nfe.InfAdic.obsCont.New() = {QStringLiteral("  Pedido  "), QStringLiteral("456")};
  *nfe.InfAdic.obsFisco.New() = {QStringLiteral("  Pedido  "), QStringLiteral("789")};
  const QString xml = gerar();
  // Reading the text back with a real parser shows that the quotes, ampersand and angle brackets
  // were escaped: a raw quote would end the attribute early and make the parser fail.
  QXmlStreamReader leitor(xml);
  QStringList lidos;
  while (!leitor.atEnd()) {
    if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == QLatin1String("obsCont"))
      lidos << leitor.attributes().value(QLatin1String("xCampo")).toString();
  }
  // The loop also ends when the parser hits an error, so the names read are only conclusive
  // together with this check.
  EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
  // The two kinds of observation treat blanks differently: obsCont keeps them around the field
  // name, obsFisco trims them.
  EXPECT_EQ(lidos, (QStringList{campo, QStringLiteral("  Pedido  ")}));
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<obsFisco xCampo=\"Pedido\"><xTexto>789</xTexto></obsFisco></infAdic>")));
  EXPECT_TRUE(alertas().isEmpty()) << alertas().toStdString();
}

TEST_F(NFeWFechamento, LimitesEConferenciasDasObservacoes) {
  // Eleven entries are one above the maximum of ten. The obsFisco names below fail in two ways:
  // one is blank and counts as missing after trimming, the other is too long with 21 characters.
  for (int i = 0; i < 11; ++i)
    *nfe.InfAdic.obsCont.New() = {QStringLiteral("C%1").arg(i), QStringLiteral("T")};
  *nfe.InfAdic.obsFisco.New() = {QStringLiteral("   "), QStringLiteral("T")};
  *nfe.InfAdic.obsFisco.New() = {QString(21, u'F'), QStringLiteral("T")};
  *nfe.InfAdic.procRef.New() = {QStringLiteral("P-1"), ipSecexRFB};
  const QString xml = gerar();
  EXPECT_EQ(xml.count(QStringLiteral("<obsCont ")), 11);
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<procRef><nProc>P-1</nProc><indProc>3</indProc></procRef></infAdic>")));
  EXPECT_EQ(alertasCom(QStringLiteral("ID:Z04/obsCont(Observações de interesse do contribuite) - Número de "
                                      "ocorrências maior que o máximo "
                                      "permitido - Máximo 10")),
            1);
  EXPECT_EQ(alertasCom(QStringLiteral("ID:Z08/xCampo(Identificação do Campo) - Nenhum valor informado")), 1);
  EXPECT_EQ(alertasCom(QStringLiteral(
                "ID:Z08/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido")),
            1);

  // With a default object the whole group disappears, and a single filled field brings it back
  // with that field alone.
  nfe.InfAdic = TInfAdic();
  EXPECT_FALSE(gerar().contains(QStringLiteral("<infAdic>")));
  nfe.InfAdic.infCpl = QStringLiteral("Obrigado");
  EXPECT_TRUE(gerar().contains(QStringLiteral("<infAdic><infCpl>Obrigado</infCpl></infAdic>")));
}

TEST_F(NFeWFechamento, ExportacaoPorLeiauteECompra) {
  nfe.exporta.UFembarq = QStringLiteral("SP");
  nfe.exporta.xLocEmbarq = QStringLiteral("Santos");
  // Layout 2.00 reads UFembarq and xLocEmbarq, while 3.10 reads UFSaidaPais and xLocExporta, so
  // the same object gives different groups by version.
  EXPECT_EQ(grupo(QStringLiteral("exporta"), 2.0),
            QStringLiteral("<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>Santos</xLocEmbarq></exporta>"));
  EXPECT_TRUE(grupo(QStringLiteral("exporta"), 3.1).isEmpty());  // the old fields do not drive 3.10
  nfe.exporta.UFSaidaPais = QStringLiteral("XX");
  nfe.exporta.xLocExporta = QStringLiteral("Santos");
  EXPECT_EQ(
      grupo(QStringLiteral("exporta"), 3.1),
      QStringLiteral("<exporta><UFSaidaPais>XX</UFSaidaPais><xLocExporta>Santos</xLocExporta></exporta>"));
  EXPECT_EQ(
      alertasCom(QStringLiteral(
          "ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido")),
      1);

  // Holds only while the fixture note leaves the purchase data empty.
  EXPECT_TRUE(grupo(QStringLiteral("compra")).isEmpty());
  nfe.compra.xPed = QStringLiteral("PED-9");
  EXPECT_EQ(grupo(QStringLiteral("compra")), QStringLiteral("<compra><xPed>PED-9</xPed></compra>"));
}

TEST_F(NFeWFechamento, CanaSoComFornecimentoDiario) {
  // Thirty-two entries pass the limit of 31 by one. No other field of the group is set, so the
  // daily supply alone must open it.
  for (int dia = 1; dia <= 32; ++dia) *nfe.cana.fordia.New() = {dia, Currency(1.5)};
  const QString g = grupo(QStringLiteral("cana"));
  EXPECT_TRUE(g.startsWith(QStringLiteral("<cana><forDia dia=\"1\"><qtde>1.5000000000</qtde></forDia>")))
      << g.toStdString();
  EXPECT_EQ(g.count(QStringLiteral("<forDia ")), 32);
  // The unset totals are written as zeros, quantities with ten decimals and money with two.
  EXPECT_TRUE(g.endsWith(QStringLiteral(
      "</forDia><qTotMes>0.0000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer>"
      "<vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>")));
  EXPECT_EQ(alertasCom(
                QStringLiteral("ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - Número de ocorrências "
                               "maior que o máximo permitido - Máximo 31")),
            1);
  // Starting again from a default object removes the daily supply, so that the deductions alone
  // have to open the group.
  nfe.cana = TCana();
  EXPECT_TRUE(grupo(QStringLiteral("cana")).isEmpty());
  for (int i = 0; i < 11; ++i) *nfe.cana.deduc.New() = {QStringLiteral("D"), Currency(1)};
  EXPECT_EQ(grupo(QStringLiteral("cana")).count(QStringLiteral("<deduc>")), 11);
  EXPECT_EQ(alertasCom(QStringLiteral("ID:ZC10/deduc")), 1);
}

TEST_F(NFeWFechamento, ResponsavelTecnicoEHashCSRT) {
  nfe.infRespTec = {QStringLiteral("11222333000181"),
                    QStringLiteral("Suporte"),
                    QStringLiteral("s@example.com"),
                    QStringLiteral("1133334444"),
                    0,
                    QString()};
  // The group belongs to layout 4.00 here; the same data writes nothing in 3.10.
  EXPECT_TRUE(grupo(QStringLiteral("infRespTec"), 3.1).isEmpty());
  EXPECT_EQ(grupo(QStringLiteral("infRespTec")),
            QStringLiteral("<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte</xContato>"
                           "<email>s@example.com</email><fone>1133334444</fone></infRespTec>"));
  w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  EXPECT_FALSE(grupo(QStringLiteral("infRespTec")).contains(QStringLiteral("hashCSRT")));  // IdCSRT 0
  w.IdCSRT = 1;
  const QString g = grupo(QStringLiteral("infRespTec"));
  // The hash covers the CSRT followed by the access key, which the writer fills in during the
  // write; it has to be computed after grupo has run.
  const QByteArray esperado =
      QCryptographicHash::hash((w.CSRT + w.FChaveNFe).toLatin1(), QCryptographicHash::Sha1).toBase64();
  // A SHA-1 digest has 20 bytes, and Base64 turns each started block of 3 into 4 characters: 7
  // blocks give 28.
  ASSERT_EQ(esperado.size(), 28);
  EXPECT_EQ(w.FChaveNFe.size(), 44);
  EXPECT_TRUE(g.endsWith(
      QStringLiteral("<fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>%1</hashCSRT></infRespTec>")
          .arg(QString::fromLatin1(esperado))))
      << g.toStdString();
  // Without the CNPJ the group is left out, although the contact fields and the CSRT are still
  // filled.
  nfe.infRespTec.CNPJ.clear();
  EXPECT_TRUE(grupo(QStringLiteral("infRespTec")).isEmpty());
}

}  // namespace
