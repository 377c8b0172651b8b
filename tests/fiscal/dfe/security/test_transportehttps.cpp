// HTTPS send against the tax-authority stand-in: the status call end to end (envelope as
// received, headers, client certificate), and the transport's failures in the common form.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/security/transportehttps.h"
#include "fiscal/dfe/services/statusservico.h"
#include "qt_gtest_print.h"
#include "sefazstandin.h"
#include "standincerts.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

// Sends real HTTPS requests to a local test server and checks both ends: what the server received
// and what the caller got back. Servidor starts the server with a scenario made by Cenario,
// Configurar points a TOvNFe at it with the client certificate and the test authority, and
// Mensagem turns a failure into its text. The server has to be started before Configurar, because
// the address comes from the running server. The command-line tests run the tool as a separate
// process against the same kind of server.
const QString kPath = QStringLiteral("/ws/NFeStatusServico4");
// The accented xMotivo also checks that UTF-8 text survives the trip; most tests look just for
// cStat 107.
const QString kRet = QStringLiteral(
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
    "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>"
    "<cUF>35</cUF><dhRecbto>2026-12-16T09:10:11-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>");

// The transport's tests post raw bodies: the stand-in's check of the SOAP frame is off.
QString Cenario(const QJsonObject& resposta) {
  return QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", QJsonObject{{kPath, QJsonArray{resposta}}}},
                                                     {"frame_check", false}})
                               .toJson());
}

QJsonObject Resultado(const QString& r) { return QJsonObject{{"status", 200}, {"result", r}}; }

struct Servidor {
  zuntest::SefazStandIn s;
  // Reports the server's own error text and returns false, so the caller's ASSERT stops the test
  // before it uses a server that is not running. With servidorEstrangeiro the server shows a
  // certificate from another authority, which the client has no reason to accept.
  bool Iniciar(const QString& cenario, bool servidorEstrangeiro = false) {
    const auto& c = zuntest::standInCerts();
    QString erro;
    const bool ok =
        s.start(cenario, servidorEstrangeiro ? c.foreignPem : c.serverPem,
                servidorEstrangeiro ? c.foreignKey : c.serverKey, zuntest::testCerts().ca.certPem, &erro);
    EXPECT_TRUE(ok) << erro.toStdString();
    return ok;
  }
  // Ask for it after Iniciar, since it builds on the running server's base address.
  QString Url() const { return s.baseUrl() + kPath; }
};

void Configurar(TOvNFe& nfe, const QString& url) {
  const auto& t = zuntest::testCerts();
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(libOpenSSL);
  // Keeps these tests from leaving saved request and answer files behind.
  c.Geral().Salvar = false;
  c.Certificados().SetArquivoPFX(t.loja.pfx);
  c.Certificados().SetSenha(t.senha);
  c.WebServices().SetUF(QStringLiteral("SP"));
  c.WebServices().Ambiente = taHomologacao;
  // Replaces the service table with a single entry. The section NFe_SP_H has to agree with the
  // state and environment set just above, SP and homologation, or the status call would not find
  // its address.
  c.WebServices().SetParams({QStringLiteral("[NFe_SP_H]"), QStringLiteral("NfeStatusServico_4.00=") + url});
  c.Arquivos().SetPathSchemas(zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
  // The server's certificate comes from the test authority, so without this the client would
  // refuse the connection.
  nfe.SSL().ArquivoCAsHTTP = t.ca.certPem;
}

// Gives a null string when nothing is thrown, which then fails the startsWith and contains checks
// of the callers.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(TransporteHttps, StatusDoServicoChegaAoServidorComoEnviado) {
  Servidor srv;
  ASSERT_TRUE(srv.Iniciar(Cenario(Resultado(kRet))));
  TOvNFe nfe;
  Configurar(nfe, srv.Url());
  QStringList log;
  nfe.OnGerarLog = [&](const QString& l, bool&) { log << l; };
  TNFeStatusServico status(&nfe);
  ASSERT_TRUE(status.Executar());
  EXPECT_EQ(status.cStat, 107);
  EXPECT_EQ(status.xMotivo, QStringLiteral("Serviço em Operação"));
  // The component must be idle again after the call; the failing case further down asks for the
  // same.
  EXPECT_EQ(nfe.Status(), stIdle);
  EXPECT_TRUE(log.join("\n").contains(QStringLiteral("Status Código: 107"))) << log.join("\n");

  const QJsonArray reqs = srv.s.requests();
  // A fatal check before at(0), and proof that the call made one request with no retry.
  ASSERT_EQ(reqs.size(), 1);
  const QJsonObject r = reqs.at(0).toObject();
  // Layout 4.00: no SOAP header; the envelope exactly as the call builds it.
  const QString esperado = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
      "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
      "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
      "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>");
  // An exact comparison: a change in spacing, attribute order or the XML declaration fails here,
  // even if the XML still means the same.
  EXPECT_EQ(r.value("body").toString(), esperado);
  const QJsonObject h = r.value("headers").toObject();
  EXPECT_EQ(h.value("Content-Type").toString(), QStringLiteral("application/soap+xml; charset=utf-8"));
  // The inner quotes are part of the header value, not of the C++ literal.
  EXPECT_EQ(
      h.value("SOAPAction").toString(),
      QStringLiteral("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\""));
  // The subject as the server saw it in the TLS handshake, which shows that the client certificate
  // was really presented.
  EXPECT_TRUE(
      r.value("client_subject").toString().contains(QStringLiteral("EMPRESA TESTE LTDA:12345678000195")))
      << r.value("client_subject").toString();
}

TEST(TransporteHttps, TodasAsBibliotecasDaConfiguracaoUsamOMesmoTransporte) {
  Servidor srv;
  ASSERT_TRUE(srv.Iniciar(Cenario(Resultado(kRet))));
  for (TSSLHttpLib lib : {httpWinINet, httpWinHttp, httpOpenSSL, httpIndy}) {
    TOvNFe nfe;
    Configurar(nfe, srv.Url());
    nfe.Configuracoes().Geral().SetSSLHttpLib(lib);
    // Whatever library the settings name, the object behind it must be the same curl transport.
    ASSERT_NE(dynamic_cast<TDFeHttpCurl*>(nfe.SSL().SSLHttpClass()), nullptr) << lib;
    const QByteArray resp = nfe.SSL().Enviar(QByteArray("<x/>"), srv.Url(), QStringLiteral("acao"));
    EXPECT_TRUE(resp.contains("<cStat>107</cStat>")) << lib;
    EXPECT_EQ(nfe.SSL().HTTPResultCode(), 200);
  }
  // One request for each of the four libraries, all to the same server.
  EXPECT_EQ(srv.s.requests().size(), 4);
}

// Each failure reaches the caller as "Erro Interno / Erro HTTP / URL" with a detail.
TEST(TransporteHttps, FalhasNaFormaComum) {
  // In httpEsperado, 0 stands for a failure with no HTTP answer at all, as with a refused
  // handshake or a time-out; an answer from the server gives its own status, such as 500.
  struct Caso {
    const char* nome;
    QJsonObject resposta;
    bool semCertificado;
    bool servidorEstrangeiro;
    QString httpEsperado;
  };
  const Caso casos[] = {
      {"sem certificado do cliente", Resultado(kRet), true, false, "Erro HTTP: 0"},
      {"HTTP 500 com corpo", QJsonObject{{"status", 500}, {"body", "<falha/>"}}, false, false,
       "Erro HTTP: 500"},
      {"servidor de outra AC", Resultado(kRet), false, true, "Erro HTTP: 0"},
      {"resposta depois do tempo limite", QJsonObject{{"status", 200}, {"result", kRet}, {"delay", 4}}, false,
       false, "Erro HTTP: 0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new server for each case, because its certificate and its scenario are fixed at start.
    Servidor srv;
    ASSERT_TRUE(srv.Iniciar(Cenario(c.resposta), c.servidorEstrangeiro));
    TOvNFe nfe;
    Configurar(nfe, srv.Url());
    // The certificate stays configured but is not presented, and the server, which asks for one,
    // ends the connection.
    if (c.semCertificado) nfe.SSL().UseCertificateHTTP = false;
    // One second, against an answer held back for 4 seconds in the last case; the other cases fail
    // for their own reasons.
    nfe.Configuracoes().WebServices().SetTimeOut(1000);
    const QString m = Mensagem([&] { nfe.SSL().Enviar(QByteArray("<x/>"), srv.Url(), QString()); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro Interno: "))) << m;
    // The line breaks on both sides make this a match of whole lines: the HTTP code, then the URL,
    // then the start of the detail. A code with extra digits would not pass.
    EXPECT_TRUE(m.contains(QStringLiteral("\r\n") + c.httpEsperado + QStringLiteral("\r\nURL: ") + srv.Url() +
                           QStringLiteral("\r\n")))
        << m;
    // The client gives up during the handshake, so no request, and none of its data, reaches a
    // server it does not trust.
    if (c.servidorEstrangeiro) EXPECT_TRUE(srv.s.requests().isEmpty());
    // With no HTTP status to go by, the internal code is what tells the caller what went wrong, so
    // it must not be zero.
    if (c.httpEsperado == QLatin1String("Erro HTTP: 0")) EXPECT_NE(nfe.SSL().InternalErrorCode(), 0);
  }
}

TEST(TransporteHttps, ProtocoloAntigoOuSSHRecusadoAntesDeConectar) {
  for (TSSLType t : {LT_SSHv2, LT_SSLv3, LT_TLSv1}) {
    TOvNFe nfe;
    // No server is started: the expected text can come from the protocol check alone, since a
    // failed connection would give a different message.
    Configurar(nfe, QStringLiteral("https://127.0.0.1:9/x"));
    nfe.SSL().SSLType = t;
    const QString m =
        Mensagem([&] { nfe.SSL().Enviar(QByteArray("<x/>"), QStringLiteral("https://127.0.0.1:9/x"), {}); });
    EXPECT_TRUE(m.contains(QStringLiteral(", não suporta LT_"))) << m;
  }
}

TEST(TransporteHttps, SemAcaoSoapNaoHaCabecalhoSOAPAction) {
  Servidor srv;
  ASSERT_TRUE(srv.Iniciar(Cenario(Resultado(kRet))));
  TOvNFe nfe;
  Configurar(nfe, srv.Url());
  // An empty action must leave the header out rather than send it empty. The fourth argument
  // replaces the default SOAP content type.
  nfe.SSL().Enviar(QByteArray("<x/>"), srv.Url(), QString(), QStringLiteral("text/xml"));
  const QJsonObject h = srv.s.requests().at(0).toObject().value("headers").toObject();
  EXPECT_FALSE(h.contains("SOAPAction"));
  EXPECT_EQ(h.value("Content-Type").toString(), QStringLiteral("text/xml"));
}

TEST(TransporteHttps, ErroDoServicoPassaPeloCaminhoDeLog) {
  Servidor srv;
  ASSERT_TRUE(srv.Iniciar(Cenario(QJsonObject{{"status", 500}, {"body", "x"}})));
  TOvNFe nfe;
  Configurar(nfe, srv.Url());
  QStringList log;
  nfe.OnGerarLog = [&](const QString& l, bool&) { log << l; };
  TNFeStatusServico status(&nfe);
  const QString m = Mensagem([&] { status.Executar(); });
  EXPECT_TRUE(m.startsWith(QStringLiteral("WebService Consulta Status serviço:"))) << m;
  EXPECT_TRUE(m.contains(QStringLiteral("Erro HTTP: 500"))) << m;
  // The failure is logged as the last entry as well as thrown, so a log reader sees it even if the
  // caller swallows the exception.
  EXPECT_TRUE(log.last().startsWith(QStringLiteral("ERRO: WebService Consulta Status")));
  // A failed call must also bring the component back to idle, or it would look busy from then on.
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST(DfeCli, StatusContraOSubstituto) {
  Servidor srv;
  ASSERT_TRUE(srv.Iniciar(Cenario(Resultado(kRet))));
  const QString dir = zuntest::makeTempDir(QStringLiteral("cliws"));
  const QString tabela = dir + QStringLiteral("/servicos.ini");
  // The tool reads its service table from a file; the section and key are the ones Configurar sets
  // in memory.
  zuntest::writeFile(tabela, ("[NFe_SP_H]\nNfeStatusServico_4.00=" + srv.Url() + "\n").toUtf8());
  const auto& t = zuntest::testCerts();
  // The password travels in the environment instead of the argument list. It must be set before
  // the run, because the child process inherits it at start.
  qputenv("ZUN_CERT_SENHA", t.senha);
  const auto r = zuntest::run(
      QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli"),
      {"status", "--servicos", tabela, "--schemas", zuntest::fixturesDir() + "/schemas/PL_009_V4", "--uf",
       "SP", "--pfx", t.loja.pfx, "--ca", t.ca.certPem});
  // Removed right after the run, so that it does not reach later tests in this process.
  qunsetenv("ZUN_CERT_SENHA");
  EXPECT_EQ(r.exitCode, 0) << r.err.constData();
  EXPECT_TRUE(r.out.contains("Status Código: 107")) << r.out.constData() << r.err.constData();
}

TEST(DfeCli, PostMostraARespostaOuOErro) {
  Servidor srv;
  ASSERT_TRUE(srv.Iniciar(Cenario(Resultado(kRet))));
  const QString dir = zuntest::makeTempDir(QStringLiteral("clipost"));
  const QString envelope = dir + QStringLiteral("/env.xml");
  zuntest::writeFile(envelope, "<env/>");
  const auto& t = zuntest::testCerts();
  qputenv("ZUN_CERT_SENHA", t.senha);
  const QString cli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");
  const auto ok = zuntest::run(
      cli, {"post", srv.Url(), envelope, "--soap-action", "acao", "--pfx", t.loja.pfx, "--ca", t.ca.certPem});
  // The same command without --pfx: the server asks for a client certificate, so this run must
  // fail.
  const auto semCert = zuntest::run(cli, {"post", srv.Url(), envelope, "--ca", t.ca.certPem});
  qunsetenv("ZUN_CERT_SENHA");
  EXPECT_EQ(ok.exitCode, 0) << ok.err.constData();
  EXPECT_TRUE(ok.out.contains("<cStat>107</cStat>")) << ok.out.constData();
  // Entry 0 is the first run. The file's bytes arrive as they are, with no envelope put around
  // them.
  EXPECT_EQ(srv.s.requests().at(0).toObject().value("body").toString(), QStringLiteral("<env/>"));
  // A failed send gives exit code 1, and its message goes to the error stream.
  EXPECT_EQ(semCert.exitCode, 1);
  EXPECT_TRUE(semCert.err.startsWith("Erro Interno: ")) << semCert.err.constData();
}

// With the send on a worker, the caller stops waiting at the time-out and the transfer is cut.
TEST(TransporteHttps, EnvioPorThreadInterrompidoNoTempoLimite) {
  Servidor srv;
  // The answer is held back for 6 seconds while the limit below is 1 second, so the send cannot
  // succeed in time.
  ASSERT_TRUE(srv.Iniciar(Cenario(QJsonObject{{"status", 200}, {"result", kRet}, {"delay", 6}})));
  TOvNFe nfe;
  Configurar(nfe, srv.Url());
  nfe.Configuracoes().WebServices().SetTimeOut(1000);
  nfe.Configuracoes().WebServices().SetTimeOutPorThread(true);
  const QString m = Mensagem([&] { nfe.SSL().Enviar(QByteArray("<x/>"), srv.Url(), QString()); });
  // Either of two limits may fire first, the caller's wait or the transfer's own time-out inside
  // the worker, so both messages are accepted.
  EXPECT_TRUE(m.contains(QStringLiteral("Timeout")) ||
              m.startsWith(QStringLiteral("Erro na thread de envio: Erro Interno: ")))
      << m;
}
