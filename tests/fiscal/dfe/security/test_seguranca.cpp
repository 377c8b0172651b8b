// Security facade: settings rules, back-end choice and refusals, certificate texts, timed sends.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "fiscal/dfe/security/assinaturaxml.h"
#include "fiscal/dfe/security/seguranca.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

// Pins the rules of the TDFeSSL facade without a network. The early tests use a default object,
// whose base back ends refuse each operation by name, or load a generated certificate. The send
// tests register a transport that blocks on a gate, Portao, so that the test decides whether the
// answer comes before or after the time-out. That gate must be open before the fixture goes away,
// because an abandoned worker may still be waiting on it. Mensagem catches EOvDFeException alone;
// another exception type escapes and fails the test.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvDFeException& e) {
    return e.Message();
  }
  return {};
}

TEST(TDFeSSL, FontesDoCertificadoSaoExclusivas) {
  TDFeSSL ssl;
  ssl.SetDadosPFX("dados");
  // The serial is normalised on the way in: blanks go, including inner ones, and letters become
  // upper case, so "  ab 12 cd " is kept as "AB12CD". Setting it also drops the PFX bytes given
  // before.
  ssl.SetNumeroSerie("  ab 12 cd ");
  EXPECT_EQ(ssl.NumeroSerie(), "AB12CD");
  EXPECT_TRUE(ssl.DadosPFX().isEmpty());
  ssl.SetArquivoPFX("/x.pfx");
  EXPECT_TRUE(ssl.NumeroSerie().isEmpty());
  ssl.SetSenha("segredo");
  EXPECT_EQ(ssl.Senha(), "segredo");
}

TEST(TDFeSSL, MesmaSenhaNaoDescarregaOCertificado) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetArquivoPFX(zuntest::testCerts().loja.pfx);
  ssl.SetSenha(zuntest::testCerts().senha);
  ssl.CarregarCertificado();
  // Setting an equal password must keep the loaded certificate, or code that reapplies its
  // settings would force a reload each time.
  ssl.SetSenha(zuntest::testCerts().senha);
  EXPECT_TRUE(ssl.CertificadoLido());
  // A different password unloads it, since the loaded certificate was opened with the old one.
  ssl.SetSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());
}

TEST(TDFeSSL, BackEndsBaseRecusamComONomeDaClasse) {
  TDFeSSL ssl;
  QString msg;
  // Each entry pairs a call with its expected text; the calls run later, in the loop, and reach
  // ssl and msg by reference. The last three entries give argument errors instead of the class
  // refusal, which shows that null or empty input is rejected before the back end is asked.
  const std::pair<std::function<void()>, QString> casos[] = {
      {[&] { ssl.CalcHash(QByteArray("x"), dgstSHA1); }, "\"CalcHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.ValidarHash(QByteArray("x"), dgstSHA1, "h"); },
       "\"ValidarHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.LerCertificadosStore(); }, "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.SelecionarCertificado(); }, "\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.CarregarCertificadoPublico("eA=="); },
       "\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.Assinar("<a/>", "a", ""); }, "TDFeSSLXmlSignClass.Assinar, não implementado"},
      {[&] { ssl.VerificarAssinatura("<a/>", msg); },
       "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"},
      {[&] { ssl.Enviar("<a/>", "https://127.0.0.1/", "acao"); },
       "Método \"Enviar\" não implementado em: TDFeSSLHttpClass"},
      {[&] { ssl.CalcHash(nullptr, dgstSHA1); }, "Stream inválido"},
      {[&] { ssl.CalcHash(QByteArray(), dgstSHA1); }, "Stream vazio"},
      {[&] { ssl.ValidarHash(QByteArray("x"), dgstSHA1, {}); }, "Hash vazio"},
  };
  // No certificate is configured here, so the send is told not to use one and gets as far as the
  // transport class's own refusal.
  ssl.UseCertificateHTTP = false;
  for (const auto& [f, esperado] : casos) EXPECT_EQ(Mensagem(f), esperado);
}

TEST(TDFeSSL, XmlSecRecusadoMantemOBackEndAtual) {
  TDFeSSL ssl;
  // Starts from a library other than the default state, so that the checks after the failed switch
  // can tell "kept" from "reset".
  ssl.SetSSLXmlSignLib(xsLibXml2);
  const QString msg = Mensagem([&] { ssl.SetSSLXmlSignLib(xsXmlSec); });
  EXPECT_TRUE(msg.startsWith("Suporte a \"xsXmlSec\" foi desativado por compilação"));
  EXPECT_TRUE(msg.contains("DFE_SEM_OPENSSL") && msg.contains("DFE_SEM_XMLSEC"));
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsLibXml2);
  // Checks the object as well as the setting: a failed switch must not leave the two out of step.
  EXPECT_NE(dynamic_cast<TDFeSSLXmlSignLibXml2*>(ssl.SSLXmlSignClass()), nullptr);
}

TEST(TDFeSSL, AntesDeAssinarQueAlteraSubstituiAAssinatura) {
  TDFeSSL ssl;  // base back ends: any call to them would raise
  // A handler that changes the XML counts as having signed it, and its result is returned as it
  // stands.
  ssl.AntesDeAssinar = [](QByteArray& xml, const QString&, const QString&, const QString&, const QString&,
                          const QString&) { xml += "<!-- assinado fora -->"; };
  EXPECT_EQ(ssl.Assinar("<a/>", "a", ""), "<a/><!-- assinado fora -->");
  // A handler that leaves the bytes untouched hands the work back to the back end, which here
  // raises.
  ssl.AntesDeAssinar = [](QByteArray&, const QString&, const QString&, const QString&, const QString&,
                          const QString&) {};
  EXPECT_EQ(Mensagem([&] { ssl.Assinar("<a/>", "a", ""); }), "TDFeSSLXmlSignClass.Assinar, não implementado");
}

TEST(TDFeSSL, RegrasDoNomeDoTitular) {
  // The CN is split at the colon into name and number. The number is kept when its check digits
  // hold: 12345678000195 passes, while 12345678000100 leaves CNPJ empty but still yields the name.
  // An 11-digit CPF goes into the same CNPJ field, and a subject without CN leaves both fields
  // empty.
  struct Caso {
    QString subject, razao, cnpj;
  } casos[] = {
      {"CN=EMPRESA TESTE LTDA:12345678000195, OU=AR", "EMPRESA TESTE LTDA", "12345678000195"},
      {"CN=FULANO DE TAL:11144477735, O=ICP", "FULANO DE TAL", "11144477735"},  // a CPF
      {"CN=SEM NUMERO, O=X", "SEM NUMERO", ""},
      {"CN=NUMERO INVALIDO:12345678000100", "NUMERO INVALIDO", ""},
      {"O=SEM CN", "", ""},
  };
  for (const auto& c : casos) {
    TDadosCertificado d;
    d.SetSubjectName(c.subject);
    EXPECT_EQ(d.RazaoSocial, c.razao) << c.subject.toStdString();
    EXPECT_EQ(d.CNPJ, c.cnpj) << c.subject.toStdString();
  }
  // The first issuer keeps its whole CN up to the comma, while the second is cut to a short name,
  // so callers cannot count on getting the CN back unchanged.
  EXPECT_EQ(GetCertificadoraFromIssuerName("CN=AC SOLUTI Multipla v5, OU=AC SOLUTI"),
            "AC SOLUTI Multipla v5");
  EXPECT_EQ(GetCertificadoraFromIssuerName("CN=AC SERASA RFB v5, O=ICP"), "AC SERASA");
}

// No test step loads the certificate explicitly; the check has to obtain it from the configured
// file itself.
TEST(TDFeSSL, ValidarCNPJCertificado) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetArquivoPFX(zuntest::testCerts().loja.pfx);
  ssl.SetSenha(zuntest::testCerts().senha);
  // Punctuation is ignored and the eight-digit root decides: 12345678 is shared by branch 0002 and
  // the certificate's 0001, whereas 11222333 below is refused.
  EXPECT_EQ(Mensagem([&] { ssl.ValidarCNPJCertificado("12.345.678/0002-76"); }), "");  // another branch
  EXPECT_EQ(Mensagem([&] { ssl.ValidarCNPJCertificado("1234567800019"); }), "");       // 13 digits: no check
  EXPECT_EQ(Mensagem([&] { ssl.ValidarCNPJCertificado("11.222.333/0001-81"); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  // The root matches here, but wrong check digits are still an error, so the number is validated
  // as well as compared.
  EXPECT_TRUE(
      Mensagem([&] { ssl.ValidarCNPJCertificado("12345678000100"); }).startsWith("Erro CNPJ Documento: "));
}

// A transport that answers only when the test releases it.
struct Portao {
  // Guards aberto for the condition variable. The counter and the abort flag are atomic instead,
  // so they can be read without taking it.
  std::mutex m;
  std::condition_variable cv;
  bool aberto = false;
  std::atomic<int> envios{0};
  std::atomic<bool> abortado{false};
  // Tests write this without the lock, so change it only while no send is running. The value
  // "falha" makes the transport throw instead of answering.
  QByteArray resposta = "<resposta/>";
  // Nothing closes the gate again: once open, later sends pass straight through.
  void Abrir() {
    std::lock_guard<std::mutex> g(m);
    aberto = true;
    cv.notify_all();
  }
};

class TransportePortao : public TDFeSSLHttpClass {
 public:
  TransportePortao(TDFeSSL* ssl, Portao* p) : TDFeSSLHttpClass(ssl), p_(p) {}
  QByteArray Enviar(const QByteArray&, const QString&, const QString&, const QString&) override {
    // Counted before the wait, so a test can tell that a send has arrived while it is still
    // blocked.
    ++p_->envios;
    std::unique_lock<std::mutex> l(p_->m);
    // The predicate covers a gate that was opened before the wait began, as well as spurious
    // wake-ups.
    p_->cv.wait(l, [&] { return p_->aberto; });
    if (p_->resposta == "falha") throw EOvDFeException("conexão recusada");
    return p_->resposta;
  }
  // Records the request and does not open the gate, so an abandoned send stays blocked until the
  // test calls Abrir.
  void Abortar() override { p_->abortado = true; }

 private:
  // Borrowed from the fixture, which must keep it alive as long as a send can run.
  Portao* p_;
};

struct EnvioPorThread : ::testing::Test {
  // Declared before ssl so that it is destroyed after it: the transport held by ssl points here.
  Portao portao;
  TDFeSSL ssl;
  void SetUp() override {
    Portao* p = &portao;
    // Registered before the library is chosen below, so that the choice picks up this transport.
    TDFeSSL::RegistrarHttpClass(httpOpenSSL, [p](TDFeSSL* s) { return new TransportePortao(s, p); });
    ssl.SetSSLHttpLib(httpOpenSSL);
    ssl.UseCertificateHTTP = false;
    ssl.TimeOutPorThread = true;
  }
  void TearDown() override {
    // Opens the gate first, to release a worker that a timed-out test left waiting.
    portao.Abrir();
    // The registered factory holds a pointer to this fixture's gate and must not outlive it.
    TDFeSSL::RegistrarHttpClass(httpOpenSSL, nullptr);
  }
};

TEST_F(EnvioPorThread, RespostaQueChegaAntesDoPrazo) {
  ssl.TimeOut = 30000;
  // Opens the gate once a send has been counted, so the answer really arrives while the caller is
  // waiting, well inside the 30 seconds.
  std::thread abre([&] {
    while (portao.envios == 0) std::this_thread::yield();
    portao.Abrir();
  });
  EXPECT_EQ(ssl.Enviar("<x/>", "https://127.0.0.1/ws", "acao"), "<resposta/>");
  abre.join();
}

TEST_F(EnvioPorThread, SemRespostaNoPrazoEAbandonado) {
  ssl.TimeOut = 999;  // below one second: no wait past the first poll
  // The gate is still closed, so the time-out is the one way out of this call.
  EXPECT_EQ(Mensagem([&] { ssl.Enviar("<x/>", "https://127.0.0.1/ws", "acao"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  // The abandoned worker still holds the send lock; the next send waits for it.
  portao.Abrir();
  // The second send runs on the caller's own thread, so the 999 ms limit does not end its wait for
  // the lock. With the gate open, both the abandoned send and this one can finish.
  ssl.TimeOutPorThread = false;
  EXPECT_EQ(ssl.Enviar("<x/>", "https://127.0.0.1/ws", "acao"), "<resposta/>");
}

TEST_F(EnvioPorThread, FalhasDoTransporte) {
  ssl.TimeOut = 30000;
  // Opened in advance: the transport answers at once and the time limit plays no part in these
  // cases.
  portao.Abrir();
  portao.resposta = "falha";
  // The exception is raised on the worker and reaches the caller with a prefix in front of its own
  // text.
  EXPECT_EQ(Mensagem([&] { ssl.Enviar("<x/>", "https://127.0.0.1/ws", "acao"); }),
            "Erro na thread de envio: conexão recusada");
  // An empty answer that came in time is an empty answer, for the service to name: not a time-out.
  portao.resposta = "";
  EXPECT_EQ(ssl.Enviar("<x/>", "https://127.0.0.1/ws", "acao"), "");
  // Nothing leaves for an address that is not https://, whatever the transport.
  const int envios = portao.envios;
  EXPECT_EQ(Mensagem([&] { ssl.Enviar("<x/>", "http://127.0.0.1/ws", "acao"); }),
            "Endereço recusado: somente endereços https:// são aceitos para o envio ao autorizador "
            "(http://127.0.0.1/ws).");
  EXPECT_EQ(portao.envios, envios);
  // An empty message is refused before a send is attempted, with a text that names the sending
  // thread's class.
  EXPECT_EQ(Mensagem([&] { ssl.Enviar("", "https://127.0.0.1/ws", "acao"); }),
            "TDFeSendThread, parâmetros inválidos");
}

}  // namespace
