// Distribution, CSC and free-form services against the tax-authority stand-in: documents
// listed and saved in the download folders, hostile names refused, the national endpoint and
// the request as received.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fiscal/dfe/messages/csc.h"
#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovcompressao.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "sefazstandin.h"
#include "standincerts.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

const QString kDist = QStringLiteral("/ws/NFeDistribuicaoDFe");
const QString kCsc = QStringLiteral("/ws/CscNFCe");
const QString kLivre = QStringLiteral("/ws/Livre");
// A complete attribute with its quotes, made to be pasted inside a start tag; the message builders
// and the expected request texts both rely on this exact spelling.
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// Only the number varies, so equal numbers give equal keys and different numbers give different
// ones. The issuer CNPJ 11222333000181 is also the one written inside the sample documents and
// expected as the download folder.
QString Chave(int numero) {
  return ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 1), QStringLiteral("11222333000181"), 1, numero,
                        1, 12345678, 55);
}

// Takes bytes that are already compressed and only adds the Base64 layer, which lets a caller
// choose gzip or zlib for each document.
QString DocZip(const QString& nsu, const QString& schema, const QByteArray& comprimido) {
  return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>")
      .arg(nsu, schema, QString::fromLatin1(comprimido.toBase64()));
}

// qCompress puts a four-byte length in front of the zlib stream; dropping it leaves a plain zlib
// stream, the second compressed form the service has to open besides gzip.
QByteArray Zlib(const QByteArray& d) { return qCompress(d).mid(4); }

// The key is inserted without any check, which is what lets a test pass a file path in its place.
// The accented name makes the UTF-8 conversion matter when the saved bytes are compared.
QByteArray Resumo(const QString& chave) {
  return (QStringLiteral("<resNFe versao=\"1.01\" ") + kNs + QStringLiteral("><chNFe>") + chave +
          QStringLiteral(
              "</chNFe><CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR AÇÃO</xNome><IE>111</IE>"
              "<dhEmi>2026-12-01T08:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>10.00</vNF><digVal>a=</digVal>"
              "<dhRecbto>2026-12-01T08:01:00-03:00</dhRecbto><nProt>135260000000001</nProt><cSitNFe>1</"
              "cSitNFe></resNFe>"))
      .toUtf8();
}

// The access key stands only in the Id attribute, behind the "NFe" prefix, so the expected name
// key-nfe.xml can come from nowhere else in this document.
QByteArray Nota(const QString& chave) {
  return (QStringLiteral("<nfeProc versao=\"4.00\" ") + kNs +
          QStringLiteral("><NFe><infNFe versao=\"4.00\" Id=\"NFe") + chave +
          QStringLiteral("\"><ide><dhEmi>2026-12-01T08:00:00-03:00</dhEmi><tpNF>1</tpNF></"
                         "ide><emit><CNPJ>11222333000181</CNPJ>"
                         "<xNome>Fornecedor</xNome><IE>111</IE></emit><total><ICMSTot><vNF>20.00</vNF></"
                         "ICMSTot></total></infNFe>"
                         "</NFe><protNFe><infProt><nProt>135260000000002</nProt><cStat>100</cStat></"
                         "infProt></protNFe></nfeProc>"))
      .toUtf8();
}

// The Id is "ID", the event type 110111, the key and the sequence 01. The file name expected for
// this document is the same text without the leading "ID".
QByteArray EventoProc(const QString& chave) {
  return (QStringLiteral("<procEventoNFe versao=\"1.00\" ") + kNs +
          QStringLiteral("><evento versao=\"1.00\"><infEvento Id=\"ID110111") + chave +
          QStringLiteral("01\"><cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ><chNFe>") + chave +
          QStringLiteral(
              "</chNFe><dhEvento>2026-12-02T08:00:00-03:00</dhEvento><tpEvento>110111</"
              "tpEvento><nSeqEvento>1</nSeqEvento>"
              "</infEvento></evento><retEvento "
              "versao=\"1.00\"><infEvento><cStat>135</cStat></infEvento></retEvento></procEventoNFe>"))
      .toUtf8();
}

// Members are initialized in declaration order, and down is built from raiz, so raiz has to stay
// above it. The temporary root belongs to one instance, which keeps the file lists of different
// runs apart.
struct Ambiente {
  zuntest::SefazStandIn srv;
  TOvNFe nfe;
  QString raiz = zuntest::makeTempDir(QStringLiteral("dist"));
  QString down = raiz + QStringLiteral("/down");

  bool Iniciar(const QJsonObject& caminhos) {
    const auto& c = zuntest::standInCerts();
    QString erro;
    const bool ok = srv.start(QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", caminhos}}).toJson()),
                              c.serverPem, c.serverKey, zuntest::testCerts().ca.certPem, &erro);
    EXPECT_TRUE(ok) << erro.toStdString();
    const auto& t = zuntest::testCerts();
    TConfiguracoesNFe& cf = nfe.Configuracoes();
    cf.Geral().SetSSLLib(libOpenSSL);
    // PathSalvar lies under raiz too, so general saving is switched off: request or answer files
    // written there would turn up in Arquivos() and break the exact comparisons.
    cf.Geral().Salvar = false;
    cf.Certificados().SetArquivoPFX(t.loja.pfx);
    cf.Certificados().SetSenha(t.senha);
    cf.WebServices().SetUF(QStringLiteral("SP"));
    cf.WebServices().Ambiente = taHomologacao;
    const QString b = srv.baseUrl();
    // The lines form an INI text: a section, then service_version=URL. Distribution is looked up
    // in the AN section although the configured state is SP, while the CSC service uses the NFCe
    // section of SP. The _H ending goes with taHomologacao.
    cf.WebServices().SetParams(
        {QStringLiteral("[NFe_AN_H]"), QStringLiteral("NFeDistribuicaoDFe_1.01=") + b + kDist,
         QStringLiteral("[NFCe_SP_H]"), QStringLiteral("AdministrarCSCNFCe_1.00=") + b + kCsc});
    cf.Arquivos().SetPathSchemas(zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
    cf.Arquivos().SetPathSalvar(raiz + QStringLiteral("/docs"));
    cf.Arquivos().DownloadDFe.PathDownload = down;
    // Adds the CNPJ level below the download folder that the expected paths contain.
    cf.Arquivos().SepararPorCNPJ = true;
    nfe.SSL().ArquivoCAsHTTP = t.ca.certPem;
    return ok;
  }

  // Gives paths relative to raiz; the extra 1 in mid() drops the slash after it. QDirIterator
  // promises no order, hence the sort before lists are compared.
  QStringList Arquivos() const {
    QStringList r;
    QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next().mid(raiz.size() + 1);
    r.sort();
    return r;
  }
};

// A script with a single answer. Tests that need several calls build a longer array, whose entries
// are used up one per request in order.
QJsonArray Resultado(const QString& r) { return QJsonArray{QJsonObject{{"status", 200}, {"result", r}}}; }

// The arg() call binds to the literal before the concatenation, so the documents are appended
// afterwards and are not searched for place markers. ultNSU stays at 104 whatever documents are
// passed, even none.
QString Resposta(const QString& docs, int cStat = 138) {
  return QStringLiteral("<retDistDFeInt ") + kNs +
         QStringLiteral(
             " versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>1.4.0</verAplic><cStat>%1</"
             "cStat><xMotivo>Documento(s) "
             "localizado(s)</xMotivo><dhResp>2026-12-16T10:00:00-03:00</dhResp><ultNSU>000000000000104</"
             "ultNSU>"
             "<maxNSU>000000000000104</maxNSU><loteDistDFeInt>")
             .arg(cStat) +
         docs + QStringLiteral("</loteDistDFeInt></retDistDFeInt>");
}

}  // namespace

TEST(DistribuicaoServico, TresDocumentosListadosESalvosEOHostilNaoEscreveNada) {
  const QString c1 = Chave(1), c2 = Chave(2);
  // Used as an access key, this climbs more levels than the download folder is deep and would end
  // in /tmp. The process id keeps the name from colliding with a leftover of another run.
  const QString hostil = QStringLiteral("../../../../../../../../tmp/zun_hostil_") +
                         QString::number(QCoreApplication::applicationPid());
  // The second document is zlib and the others gzip, so one answer covers both compressed forms.
  // The fourth is well formed apart from its key.
  const QString docs =
      DocZip("000000000000101", "resNFe_v1.01.xsd", ComprimirTextoGZip(Resumo(c1))) +
      DocZip("000000000000102", "procNFe_v4.00.xsd", Zlib(Nota(c2))) +
      DocZip("000000000000103", "procEventoNFe_v1.00.xsd", ComprimirTextoGZip(EventoProc(c2))) +
      DocZip("000000000000104", "resNFe_v1.01.xsd", ComprimirTextoGZip(Resumo(hostil)));
  // The option decides only whether the event file is written; the event is listed in both rounds.
  // A new Ambiente per round keeps the files of the first out of the second.
  for (bool salvarEvento : {false, true}) {
    SCOPED_TRACE(salvarEvento);
    Ambiente a;
    ASSERT_TRUE(a.Iniciar({{kDist, Resultado(Resposta(docs))}}));
    a.nfe.Configuracoes().Arquivos().SalvarEvento = salvarEvento;
    TDistribuicaoDFe& d = a.nfe.WebServices().DistribuicaoDFe();
    d.cUFAutor = 35;
    d.CNPJCPF = QStringLiteral("12345678000195");
    // The blanks are trimmed and the number is padded to 15 digits, so " 100 " leaves as
    // 000000000000100 in the request checked below.
    d.ultNSU = QStringLiteral(" 100 ");
    ASSERT_TRUE(d.Executar());
    // The list holds bare file names without folders. The document with the path as its key is
    // missing here although it was parsed.
    EXPECT_EQ(d.ListaArqs(),
              QStringList({c1 + "-resNFe.xml", c2 + "-nfe.xml", "110111" + c2 + "01-procEventoNFe.xml"}));
    // Refusing to list or save a document does not remove it from the parsed answer, so the count
    // is four against three listed names.
    EXPECT_EQ(d.retDistDFeInt().docZip.Count(), 4);
    EXPECT_EQ(d.retDistDFeInt().docZip.Items(0)->resDFe.xNome, QStringLiteral("FORNECEDOR AÇÃO"));
    // The folder is the issuer's CNPJ found in the documents, not 12345678000195, the one that
    // made the request.
    QStringList esperados = {"down/11222333000181/" + c1 + "-resNFe.xml",
                             "down/11222333000181/" + c2 + "-nfe.xml"};
    if (salvarEvento) esperados << "down/11222333000181/110111" + c2 + "01-procEventoNFe.xml";
    esperados.sort();
    EXPECT_EQ(a.Arquivos(), esperados);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zun_hostil_") +
                               QString::number(QCoreApplication::applicationPid()) +
                               QStringLiteral("-resNFe.xml")));
    // The saved document keeps its bytes (UTF-8).
    EXPECT_EQ(zuntest::readFile(a.down + "/11222333000181/" + c1 + "-resNFe.xml"),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + Resumo(c1));
    // The request as received.
    const QString corpo = a.srv.requests().at(0).toObject().value("body").toString();
    EXPECT_TRUE(corpo.contains(
        QStringLiteral(
            "<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
            "<nfeDadosMsg><distDFeInt ") +
        kNs +
        QStringLiteral(
            " versao=\"1.01\"><tpAmb>2</tpAmb><cUFAutor>35</cUFAutor>"
            "<CNPJ>12345678000195</CNPJ><distNSU><ultNSU>000000000000100</ultNSU></distNSU></distDFeInt>"
            "</nfeDadosMsg></nfeDistDFeInteresse>")))
        << corpo;
    // The stand-in found the frame of the service definition (it answers a wrong one with a fault).
    EXPECT_FALSE(a.srv.requests().at(0).toObject().contains("frame_error"));
    // This service is called without a SOAP header, so the word must not occur anywhere in the
    // envelope.
    EXPECT_FALSE(corpo.contains(QStringLiteral("Header")));
    EXPECT_EQ(
        a.srv.requests().at(0).toObject().value("headers").toObject().value("SOAPAction").toString(),
        QStringLiteral("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse\""));
  }
}

TEST(DistribuicaoServico, RespostaSemDocumentosOuComUmDocumentoRuim) {
  Ambiente a;
  const QString c1 = Chave(1), c3 = Chave(3);
  // One byte above the limit. A run of blanks compresses to very little, so only a limit on the
  // unpacked size can stop it; the size of the received text would not reveal it.
  const QByteArray bomba = ComprimirTextoGZip(QByteArray(kTamanhoMaximoDocZip + 1, ' '));
  // One document that cannot be unzipped among three: it is named with its NSU, the other two
  // are listed and saved.
  const QString docs = DocZip("000000000000101", "resNFe_v1.01.xsd", ComprimirTextoGZip(Resumo(c1))) +
                       DocZip("000000000000102", "resNFe_v1.01.xsd", bomba) +
                       DocZip("000000000000103", "resNFe_v1.01.xsd", ComprimirTextoGZip(Resumo(c3)));
  // The three calls below consume these in order: 137 with nothing to deliver, 656 as a refusal,
  // and then the default 138 with documents.
  QJsonArray respostas{QJsonObject{{"status", 200}, {"result", Resposta({}, 137)}},
                       QJsonObject{{"status", 200}, {"result", Resposta({}, 656)}},
                       QJsonObject{{"status", 200}, {"result", Resposta(docs)}}};
  ASSERT_TRUE(a.Iniciar({{kDist, respostas}}));
  TDistribuicaoDFe& d = a.nfe.WebServices().DistribuicaoDFe();
  d.CNPJCPF = QStringLiteral("12345678000195");
  // With NSU filled and ultNSU left empty the request asks for that single document through
  // consNSU, again padded to 15 digits: "5" becomes 000000000000005.
  d.NSU = QStringLiteral("5");
  // Status 137 counts as success with an empty list, while 656 makes the next call return false
  // with the answer's reason in Msg.
  EXPECT_TRUE(d.Executar());
  EXPECT_TRUE(d.ListaArqs().isEmpty());
  EXPECT_FALSE(d.Executar());
  EXPECT_EQ(d.Msg, QStringLiteral("Documento(s) localizado(s)"));
  EXPECT_TRUE(a.Arquivos().isEmpty());

  ASSERT_TRUE(d.Executar());
  EXPECT_EQ(d.ListaArqs(), QStringList({c1 + "-resNFe.xml", c3 + "-resNFe.xml"}));
  EXPECT_EQ(a.Arquivos(), QStringList({"down/11222333000181/" + c1 + "-resNFe.xml",
                                       "down/11222333000181/" + c3 + "-resNFe.xml"}));
  // An unreadable document does not fail the call. It adds a line to Msg after the reason, and the
  // detail text after the colon says why it could not be read.
  EXPECT_TRUE(d.Msg.startsWith(
      QStringLiteral("Documento(s) localizado(s)\r\nDocumento NSU 000000000000102 não pôde ser lido: ")))
      << d.Msg;
  EXPECT_TRUE(d.Msg.contains(QStringLiteral("excede o tamanho máximo"))) << d.Msg;
  // The position of the answer is still available after the bad document, so a caller can go on
  // from 104.
  EXPECT_EQ(d.retDistDFeInt().ultNSU, QStringLiteral("000000000000104"));
  EXPECT_EQ(a.nfe.Status(), stIdle);
  EXPECT_TRUE(a.srv.requests().at(0).toObject().value("body").toString().contains(
      "<consNSU><NSU>000000000000005</NSU></consNSU>"));
}

TEST(CSCServico, ConsultaERevogacaoDoCSC) {
  Ambiente a;
  // arg() replaces every occurrence of %1, so one number fills both the status and the reason: 460
  // gives "Motivo 460".
  const QString ret =
      QStringLiteral("<retAdmCscNFCe versao=\"1.00\" ") + kNs +
      QStringLiteral(
          "><tpAmb>2</tpAmb><indOp>3</indOp><cStat>%1</cStat><xMotivo>Motivo %1</xMotivo></retAdmCscNFCe>");
  ASSERT_TRUE(a.Iniciar({{kCsc, QJsonArray{QJsonObject{{"status", 200}, {"result", ret.arg(152)}},
                                           QJsonObject{{"status", 200}, {"result", ret.arg(460)}}}}}));
  // The endpoint was configured in the NFCe section only, so without this model the lookup would
  // not reach it.
  a.nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  TAdministrarCSCNFCe& c = a.nfe.WebServices().AdministrarCSCNFCe();
  c.RaizCNPJ = QStringLiteral("12345678");
  // This value is written as indOp 3, and the same 3 in the answer is read back to ioRevogaCSC.
  // The id 2 is padded to six digits, 000002.
  c.indOP = ioRevogaCSC;
  c.idCsc = 2;
  c.codigoCsc = QStringLiteral("0123456789ABCDEF");
  // The first scripted answer, 152, is a success; the second, 460, makes the same object return
  // false.
  EXPECT_TRUE(c.Executar());
  EXPECT_EQ(c.retAdmCSCNFCe().cStat, 152);
  EXPECT_EQ(c.retAdmCSCNFCe().indOP, ioRevogaCSC);
  EXPECT_FALSE(c.Executar());
  EXPECT_EQ(c.Msg, QStringLiteral("Motivo 460"));
  const QString corpo = a.srv.requests().at(0).toObject().value("body").toString();
  EXPECT_TRUE(
      corpo.contains(QStringLiteral("<admCscNFCe ") + kNs +
                     QStringLiteral(" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp>"
                                    "<raizCNPJ>12345678</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
                                    "<codigoCsc>0123456789ABCDEF</codigoCsc></dadosCsc></admCscNFCe>")))
      << corpo;
  EXPECT_EQ(a.srv.requests().at(0).toObject().value("headers").toObject().value("SOAPAction").toString(),
            QStringLiteral("\"http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe\""));
}

TEST(EnvioLivre, MensagemVaiComoEstaAoEnderecoDado) {
  Ambiente a;
  // Here "body" supplies the whole envelope, where the other tests give only a "result", so the
  // expected answer is exactly what stands inside soap:Body.
  ASSERT_TRUE(a.Iniciar(
      {{kLivre,
        QJsonArray{QJsonObject{{"status", 200},
                               {"body",
                                "<soap:Envelope "
                                "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><r>ok</"
                                "r></soap:Body></soap:Envelope>"}}}}}));
  TNFeEnvioWebService& e = a.nfe.WebServices().EnvioWebService();
  EXPECT_EQ(e.Status(), stEnvioWebService);
  // The version the service reports afterwards, 4.00, is the versao attribute of this text; the
  // test sets it nowhere else.
  e.XMLEnvio = QStringLiteral("<consStatServ ") + kNs +
               QStringLiteral(" versao=\"4.00\"><tpAmb>2</tpAmb></consStatServ>");
  // The address is given whole on the object, and Iniciar configures no endpoint for this path.
  e.URLEnvio = a.srv.baseUrl() + kLivre;
  e.SoapActionEnvio = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/Livre");
  ASSERT_TRUE(e.Executar());
  EXPECT_EQ(e.Versao(), QStringLiteral("4.00"));
  // The envelope and Body are stripped and the inner element remains with its markup.
  EXPECT_EQ(e.RetWS, QByteArray("<r>ok</r>"));
  const QString corpo = a.srv.requests().at(0).toObject().value("body").toString();
  EXPECT_TRUE(corpo.contains(e.XMLEnvio)) << corpo;
}
