// The tax-authority stand-in answers from its scenario, demands a client certificate of its
// CA and records every request as received.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "sefazstandin.h"
#include "testenv.h"

namespace {

// Folder shared by the suite's tests. SetUpTestSuite fills it before the first test runs, and the
// helpers build their file names from it, so they can't be used earlier.
QString dir;

// ASSERT_EQ needs a function returning void and leaves just this one: a failed command is recorded
// as a fatal failure with openssl's error text, and the caller goes on.
void openssl(const QStringList& args) {
  const auto r = zuntest::run(QStringLiteral("openssl"), args);
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
}

void makeCert(const QString& name, const QString& subject, const QString& ca) {
  openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/" + name + ".key", "-out",
           dir + "/" + name + ".csr", "-subj", subject});
  QStringList sign{"x509",
                   "-req",
                   "-in",
                   dir + "/" + name + ".csr",
                   "-CA",
                   dir + "/" + ca + ".pem",
                   "-CAkey",
                   dir + "/" + ca + ".key",
                   "-CAcreateserial",
                   "-days",
                   "30",
                   "-out",
                   dir + "/" + name + ".pem"};
  if (name == "server") {
    zuntest::writeFile(dir + "/san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    sign << "-extfile" << dir + "/san.ext";
  }
  openssl(sign);
}

class StandIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = zuntest::makeTempDir(QStringLiteral("standin"));
    for (const QString ca : {QStringLiteral("ca"), QStringLiteral("outraca")})
      openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/" + ca + ".key", "-out",
               dir + "/" + ca + ".pem", "-days", "30", "-subj", "/CN=" + ca});
    makeCert("server", "/CN=127.0.0.1", "ca");
    makeCert("client", "/CN=EMPRESA TESTE LTDA:12345678000195", "ca");
    makeCert("intruso", "/CN=INTRUSO", "outraca");
  }

  // Sends body through curl's standard input and returns what curl printed: the response body, a
  // line break and the status, as in "ok\nHTTP 200". Without curl's fail option an HTTP error
  // still exits with 0, so a nonzero exit code means that the connection or the TLS handshake
  // failed. curl's own limit of 10 seconds is shorter than the 20000 ms given to run, so curl
  // normally reports a timeout itself.
  zuntest::ProcessResult post(const QString& url, const QString& clientCert, const QByteArray& body) {
    QStringList args{"-sS",
                     "--max-time",
                     "10",
                     "--cacert",
                     dir + "/ca.pem",
                     "-H",
                     "Content-Type: application/soap+xml; charset=utf-8",
                     "--data-binary",
                     "@-",
                     "-w",
                     "\nHTTP %{http_code}",
                     url};
    // An empty name sends no client certificate at all, which the refusal test relies on.
    if (!clientCert.isEmpty())
      args << "--cert" << dir + "/" + clientCert + ".pem"
           << "--key" << dir + "/" + clientCert + ".key";
    return zuntest::run(QStringLiteral("curl"), args, 20000, body);
  }
};

// A SOAP 1.2 envelope around a body text.
QByteArray Envelope(const QByteArray& corpo) {
  // The text goes in unescaped, so it must already be XML. The frame test uses this to place two
  // elements side by side in one body.
  return "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>" + corpo +
         "</soap12:Body></soap12:Envelope>";
}

// Returns the same bytes on each call, so the test can send them and later compare them with the
// recorded body.
QByteArray StatusServico() {
  return Envelope(
      "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"><consStatServ "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/></nfeDadosMsg>");
}

}  // namespace

// The scenario holds two answers for one path and the test posts three times, expecting 107, 108
// and 108 again. A fourth post goes to a path the scenario does not list.
TEST_F(StandIn, AnswersInTurnAndRecordsRequests) {
  zuntest::SefazStandIn s;
  QString erro;
  ASSERT_TRUE(s.start(
      zuntest::scenarioResults(QStringLiteral("/ws/NFeStatusServico4"),
                               {QStringLiteral("<retConsStatServ><cStat>107</cStat></retConsStatServ>"),
                                QStringLiteral("<retConsStatServ><cStat>108</cStat></retConsStatServ>")}),
      dir + "/server.pem", dir + "/server.key", dir + "/ca.pem", &erro))
      << erro.toStdString();
  const QString url = s.baseUrl() + QStringLiteral("/ws/NFeStatusServico4");
  auto r1 = post(url, QStringLiteral("client"), StatusServico());
  auto r2 = post(url, QStringLiteral("client"), StatusServico());
  auto r3 = post(url, QStringLiteral("client"), StatusServico());
  // The scenario texts do not contain nfeResultMsg, so finding it shows that the result was
  // wrapped in the service's envelope.
  EXPECT_TRUE(r1.out.contains("<cStat>107</cStat>") && r1.out.contains("nfeResultMsg")) << r1.out.constData();
  EXPECT_TRUE(r2.out.contains("<cStat>108</cStat>"));
  EXPECT_TRUE(r3.out.contains("<cStat>108</cStat>"));  // the last answer repeats
  EXPECT_TRUE(
      post(s.baseUrl() + QStringLiteral("/outro"), QStringLiteral("client"), "x").out.endsWith("HTTP 404"));
  const QJsonArray reqs = s.requests();
  // Three posts to the service plus the one answered with 404: requests to an unlisted path are
  // recorded too. The assertion ends the test before the first entry is read from a list of the
  // wrong size.
  ASSERT_EQ(reqs.size(), 4);
  const QJsonObject first = reqs.at(0).toObject();
  EXPECT_EQ(first.value("body").toString().toUtf8(), StatusServico());
  EXPECT_EQ(first.value("headers").toObject().value("Content-Type").toString(),
            QStringLiteral("application/soap+xml; charset=utf-8"));
  EXPECT_TRUE(
      first.value("client_subject").toString().contains(QStringLiteral("EMPRESA TESTE LTDA:12345678000195")));
}

// The scenario answers with status 500 on purpose: the accepted client still gets exit code 0,
// which separates an HTTP error from a refused handshake.
TEST_F(StandIn, RefusesClientsWithoutACertificateOfItsCa) {
  zuntest::SefazStandIn s;
  ASSERT_TRUE(s.start(QStringLiteral("{\"default\": {\"status\": 500, \"body\": \"falha\"}}"),
                      dir + "/server.pem", dir + "/server.key", dir + "/ca.pem"));
  const QString url = s.baseUrl() + QStringLiteral("/ws/x");
  // The refusal shows as a curl failure and not as an HTTP status, so the exit code is what is
  // checked here.
  EXPECT_NE(post(url, QString(), "x").exitCode, 0);
  EXPECT_NE(post(url, QStringLiteral("intruso"), "x").exitCode, 0);
  const auto ok = post(url, QStringLiteral("client"), "x");
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_TRUE(ok.out.endsWith("HTTP 500")) << ok.out.constData();
  // Three posts were made but one is recorded, since the two refused clients got no request
  // through.
  EXPECT_EQ(s.requests().size(), 1);
}

// The frame of every request is the one of the authorities' service definitions, as the
// published request samples show it; anything else gets a SOAP fault.
TEST_F(StandIn, ChecksTheSoapFrameOfEachService) {
  zuntest::SefazStandIn s;
  // The default answer covers whatever path is posted to. A good frame gets 200 and "ok", so a 500
  // in this test can come from the frame check and not from the scenario.
  ASSERT_TRUE(s.start(QStringLiteral("{\"default\": {\"status\": 200, \"body\": \"ok\"}}"),
                      dir + "/server.pem", dir + "/server.key", dir + "/ca.pem"));
  const QString amostras = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/pedidos/");
  const QByteArray consulta = zuntest::readFile(amostras + "spednfe_exemplo_request_consulta_chave.xml");
  const QByteArray distribuicao = zuntest::readFile(amostras + "spednfe_exemplo_xml_dist_dfe.xml");
  // readFile returns an empty array for a missing file, so the test stops here instead of building
  // its cases from nothing.
  ASSERT_FALSE(consulta.isEmpty());
  ASSERT_FALSE(distribuicao.isEmpty());
  // Each variant below spoils one aspect of a published sample, so the expected error can be tied
  // to that change. This one drops the wrapper element and keeps its content.
  QByteArray semGrupo = distribuicao;
  semGrupo.replace("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">", "")
      .replace("</nfeDadosMsg>", "");
  QByteArray outroNs = consulta;
  outroNs.replace("wsdl/NFeConsultaProtocolo4", "wsdl");
  QByteArray outraMensagem = consulta;
  // replace changes all occurrences, so the opening and closing tags are renamed together and the
  // XML stays well formed.
  outraMensagem.replace("consSitNFe", "consStatServ");
  struct Caso {
    const char* nome;
    QByteArray corpo;
    const char* erro;  // empty: accepted
  };
  const Caso casos[] = {
      {"consulta publicada", Envelope(consulta), ""},
      {"distribuição publicada", Envelope(distribuicao), ""},
      {"distribuição sem nfeDadosMsg", Envelope(semGrupo),
       "NFeDistribuicaoDFe: expected nfeDadosMsg at level 2"},
      {"fora do namespace do serviço", Envelope(outroNs), "outside a service namespace"},
      {"outra mensagem", Envelope(outraMensagem), "expected the message consSitNFe"},
      {"dois elementos", Envelope(consulta + consulta), "exactly one element"},
      {"sem envelope", consulta, "not a SOAP 1.2 envelope"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = post(s.baseUrl() + QStringLiteral("/ws/x"), QStringLiteral("client"), c.corpo);
    // An empty erro marks a case that must be accepted; the others must name the reason in the
    // record.
    if (*c.erro == 0) {
      EXPECT_TRUE(r.out.endsWith("ok\nHTTP 200")) << r.out.constData();
    } else {
      EXPECT_TRUE(r.out.endsWith("HTTP 500")) << r.out.constData();
      EXPECT_TRUE(r.out.contains("frame check failed")) << r.out.constData();
      const QJsonArray reqs = s.requests();
      // The posts run one after another, so the last record belongs to the case just sent.
      // Rejected requests are recorded as well, with the reason in frame_error.
      EXPECT_TRUE(reqs.last().toObject().value("frame_error").toString().contains(QLatin1String(c.erro)))
          << reqs.last().toObject().value("frame_error").toString().toStdString();
    }
  }
}
