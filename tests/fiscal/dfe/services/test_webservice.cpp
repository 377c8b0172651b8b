// Steps of one SOAP call with a scripted transmission: envelope form, saved files, bounded
// retries, handled failures and the answer files of a failed treatment.
#include <gtest/gtest.h>

#include <QDir>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/webservice.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

// Replaces the overridable steps of the base call with fixed texts, so a test can predict the
// envelope, the file names and the messages exactly. The public fields are the knobs a test turns
// before Executar.
class TServicoTeste : public TDFeWebService {
 public:
  using TDFeWebService::TDFeWebService;
  QString ClassName() const override { return QStringLiteral("TServicoTeste"); }
  QString acao = QStringLiteral("urn:acao");
  QString dados = QStringLiteral("<pedido>ação</pedido>");
  bool falharTratamento = false;
  int tratamentos = 0;

 protected:
  // Only a label here: the tests answer through OnTransmit, and the retry test checks that this
  // same text reaches the error handler.
  void DefinirURL() override { URL = QStringLiteral("https://127.0.0.1:1/ws"); }
  void DefinirServicoEAction() override {
    Servico = QStringLiteral("urn:servico");
    SoapAction = acao;
  }
  void DefinirDadosMsg() override { DadosMsg = dados.toUtf8(); }
  QString GerarVersaoDadosSoap() override { return QStringLiteral("<versaoDados>3.10</versaoDados>"); }
  // The count and RetWS are set before the possible throw. That order lets the failure test find
  // the answer available for its file even though treatment ended with an exception.
  bool TratarResposta() override {
    ++tratamentos;
    RetWS = RetornoWS;
    if (falharTratamento) throw EOvDFeException(QStringLiteral("resposta ruim"));
    return true;
  }
  QString TextoDoResultado() override { return QStringLiteral("resultado"); }
  // Becomes the first line of the exception text, with the underlying reason after a line break.
  QString TextoDoErro(const std::exception&) override { return QStringLiteral("falhou"); }
  // A fixed prefix in place of a varying one, so that saved file names can be compared literally.
  QString PrefixoArquivo() override { return QStringLiteral("20261216120000"); }
};

// Both handlers capture this, so an instance must stay where it was built and not be copied or
// moved while its component is in use.
struct Ambiente {
  TOvNFe nfe;
  QString pasta = zuntest::makeTempDir(QStringLiteral("ws"));
  QStringList log;
  QList<QByteArray> enviados;
  Ambiente() {
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta);
    nfe.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    nfe.OnGerarLog = [this](const QString& l, bool&) { log << l; };
    // The answer and the HTTP status go back through reference parameters. Tests that need a
    // failure or want to see the action assign their own handler over this one.
    nfe.OnTransmit = [this](const QByteArray& d, const QString&, const QString&, const QString&,
                            QByteArray& r, int& http, int&) {
      enviados << d;
      r = "<ret/>";
      http = 200;
    };
  }
  // Looks only at the top folder and sorts by name, so expected lists have to be written in
  // alphabetical order.
  QStringList Arquivos() const { return QDir(pasta).entryList(QDir::Files, QDir::Name); }
};

}  // namespace

TEST(ChamadaSoap, EnvelopeComESemCabecalho) {
  // The comparison below is byte for byte, so the order and spacing of these attributes matter as
  // much as their values.
  const QString atributos = QStringLiteral(
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
  const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  const QString corpo = QStringLiteral(
      "<soap12:Body><nfeDadosMsg xmlns=\"urn:servico\"><pedido>ação</pedido>"
      "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
  for (bool comCabecalho : {true, false}) {
    Ambiente a;
    TServicoTeste s(&a.nfe);
    // An empty element name drops the whole soap12:Header, state code and version included,
    // instead of leaving an empty one.
    if (!comCabecalho) s.HeaderElement.clear();
    ASSERT_TRUE(s.Executar());
    ASSERT_EQ(a.enviados.size(), 1);
    const QString cab = comCabecalho ? QStringLiteral(
                                           "<soap12:Header><nfeCabecMsg xmlns=\"urn:servico\"><cUF>35</cUF>"
                                           "<versaoDados>3.10</versaoDados></nfeCabecMsg></soap12:Header>")
                                     : QString();
    // Sent as its UTF-8 bytes, behind the declaration.
    EXPECT_EQ(a.enviados.first(), (decl + "<soap12:Envelope " + atributos + ">" + cab + corpo).toUtf8());
    EXPECT_EQ(a.log.first(), QStringLiteral("Inicio TServicoTeste"));
  }
}

TEST(ChamadaSoap, AcaoAsteriscoEFaltas) {
  Ambiente a;
  TServicoTeste s(&a.nfe);
  // An asterisk satisfies the check for a defined action but is handed to the transmission as an
  // empty text.
  s.acao = QStringLiteral("*");
  // Starts with a value the call cannot produce, so an empty result proves that the handler ran.
  QString acaoRecebida = QStringLiteral("?");
  a.nfe.OnTransmit = [&](const QByteArray&, const QString&, const QString& acao, const QString&,
                         QByteArray& r, int&, int&) {
    acaoRecebida = acao;
    r = "<ret/>";
  };
  EXPECT_TRUE(s.Executar());
  EXPECT_TRUE(acaoRecebida.isEmpty());
  // An empty action, unlike the asterisk, is an error, and the message names the class through
  // ClassName().
  s.acao.clear();
  try {
    s.Executar();
    FAIL();
  } catch (const EOvDFeException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("SoapAction não definido para: TServicoTeste"));
  }
  // The plain base class has no steps of its own; the URL step is the one that reports first.
  TDFeWebService base(&a.nfe);
  try {
    base.Executar();
    FAIL();
  } catch (const EOvDFeException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("DefinirURL não implementado para: TDFeWebService"));
  }
}

TEST(ChamadaSoap, ArquivosGravadosConformeAsOpcoes) {
  struct Caso {
    bool geral, ws;
    QString arqEnv;
    QStringList esperados;
  };
  // The general switch governs the bare message files and the web service switch the -soap
  // envelopes. In the last case the empty ArqEnv removes the request file, leaving only the
  // answer.
  const Caso casos[] = {
      {true,
       true,
       "ped",
       {"20261216120000-ped-soap.xml", "20261216120000-ped.xml", "20261216120000-ret-soap.xml",
        "20261216120000-ret.xml"}},
      {false, true, "ped", {"20261216120000-ped-soap.xml", "20261216120000-ret-soap.xml"}},
      {true, false, "", {"20261216120000-ret.xml"}},
  };
  for (const Caso& c : casos) {
    Ambiente a;
    a.nfe.Configuracoes().Geral().Salvar = c.geral;
    a.nfe.Configuracoes().WebServices().Salvar = c.ws;
    TServicoTeste s(&a.nfe);
    s.ArqEnv = c.arqEnv;
    s.ArqResp = QStringLiteral("ret");
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(a.Arquivos(), c.esperados);
  }
  // The request message file is UTF-8 with its declaration.
  Ambiente a;
  // Salvar is not set in this block, so the request file depends on general saving being on by
  // default.
  TServicoTeste s(&a.nfe);
  s.ArqEnv = QStringLiteral("ped");
  s.Executar();
  // The accented letters are spelled as UTF-8 bytes. The escape \xA3 ends before the "o" because
  // that is not a hexadecimal digit.
  EXPECT_EQ(zuntest::readFile(a.pasta + "/20261216120000-ped.xml"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><pedido>a\xC3\xA7\xC3\xA3o</pedido>"));
}

TEST(ChamadaSoap, RetentativasLimitadasETratamento) {
  struct Caso {
    const char* nome;
    int retentarVezes;  // -1: always asks again
    bool tratar;
    int transmissoes;
    bool levanta;
  };
  // Two retries mean three transmissions before the error is raised. A handled failure stops after
  // one without raising. A handler that keeps asking is cut off at ten.
  const Caso casos[] = {
      {"duas retentativas e nada", 2, false, 3, true},
      {"tratado", 0, true, 1, false},
      {"sempre retentar", -1, false, 10, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Ambiente a;
    int transmissoes = 0, erros = 0;
    a.nfe.OnTransmit = [&](const QByteArray&, const QString&, const QString&, const QString&, QByteArray& r,
                           int& http, int& interno) {
      ++transmissoes;
      r = "parcial";
      http = 500;
      interno = 7;
    };
    a.nfe.OnTransmitError = [&](int http, int interno, const QString& url, const QByteArray& dados,
                                const QString&, bool& retentar, bool& tratado) {
      EXPECT_EQ(http, 500);
      EXPECT_EQ(interno, 7);
      EXPECT_EQ(url, QStringLiteral("https://127.0.0.1:1/ws"));
      EXPECT_FALSE(dados.isEmpty());
      ++erros;
      // erros has already been raised for this failure: with a limit of 2 the first and second
      // failures ask again and the third does not.
      retentar = c.retentarVezes < 0 || erros <= c.retentarVezes;
      tratado = c.tratar;
    };
    TServicoTeste s(&a.nfe);
    bool levantou = false;
    try {
      s.Executar();
    } catch (const EOvDFeException& e) {
      levantou = true;
      EXPECT_EQ(e.Message(), QStringLiteral("falhou\r\nErro ao Transmitir"));
    }
    EXPECT_EQ(levantou, c.levanta);
    EXPECT_EQ(transmissoes, c.transmissoes);
    // A handled failure goes on to the treatment step once, but with an empty answer: the text
    // "parcial" received with status 500 is discarded. A raised failure skips treatment.
    EXPECT_EQ(s.tratamentos, c.levanta ? 0 : 1);
    if (!c.levanta) EXPECT_TRUE(s.RetornoWS.isEmpty());
  }
}

// Treatment throws after the answer has arrived, and the result text, the error text and the
// answer file must all still appear.
TEST(ChamadaSoap, TratamentoQueFalhaAindaRegistraEGrava) {
  Ambiente a;
  TServicoTeste s(&a.nfe);
  s.falharTratamento = true;
  s.ArqResp = QStringLiteral("ret");
  EXPECT_THROW(s.Executar(), EOvDFeException);
  EXPECT_TRUE(a.log.contains(QStringLiteral("resultado")));
  EXPECT_TRUE(a.log.contains(QStringLiteral("ERRO: falhou\r\nresposta ruim")));
  EXPECT_TRUE(a.Arquivos().contains(QStringLiteral("20261216120000-ret.xml")));
}

// The same expired certificate is used in both rounds; only the validity option differs. With it
// off the call succeeds, since the scripted transmission answers.
TEST(ChamadaSoap, CertificadoVencidoSoComVerificacao) {
  for (bool verificar : {true, false}) {
    Ambiente a;
    TConfiguracoesNFe& c = a.nfe.Configuracoes();
    c.Geral().SetSSLLib(libOpenSSL);
    c.Certificados().SetArquivoPFX(zuntest::testCerts().vencido.pfx);
    c.Certificados().SetSenha(zuntest::testCerts().senha);
    c.Certificados().SetVerificarValidade(verificar);
    TServicoTeste s(&a.nfe);
    if (verificar) {
      try {
        s.Executar();
        FAIL();
      } catch (const EOvDFeException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("falhou\r\nData de Validade do Certificado já expirou: 01/01/2021"));
      }
    } else {
      EXPECT_TRUE(s.Executar());
    }
  }
}
