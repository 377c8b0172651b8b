// The postal-code lookup against the loopback stand-in in place of the public service.
#include <gtest/gtest.h>

#include "../ajudantes.h"
#include "httpstandin.h"
#include "platform/registroestacao.h"
#include "qt_gtest_print.h"
#include "services/lookups/ovcep.h"
#include "services/lookups/servicocependerecos.h"
#include "testenv.h"

using zuntest::HttpStandIn;

namespace {

// The literal is UTF-8 here, while its XML header declares iso-8859-1. It has to be converted
// before it is served, or the accent in the city name would reach the parser as two wrong
// characters.
const char* kEncontrado =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep>\n<resultado>1</resultado>\n"
    "<resultado_txt>sucesso - cep completo</resultado_txt>\n<uf>SP</uf>\n<cidade>São Paulo</cidade>\n"
    "<bairro>Bela "
    "Vista</bairro>\n<tipo_logradouro>Avenida</tipo_logradouro>\n<logradouro>Paulista</logradouro>\n"
    "<complemento>- de 612 a 1510 - lado par</complemento>\n</webservicecep>\n";
// Plain ASCII, so the same bytes are valid in the declared encoding and need no conversion.
const char* kNaoEncontrado =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep>\n<resultado>0</resultado>\n"
    "<resultado_txt>servico indisponivel/cep inexistente</resultado_txt>\n</webservicecep>\n";

// Joins a local HTTP server, the station settings that point to it and the component under test.
// Each test starts with its own server, request log and event list.
class OvCEP : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the station registry at a temporary file, so that the address written below does not
    // go into the real settings.
    zun::platform::TRegistroEstacao::DefinirArquivo(zuntest::makeTempDir("cep") + "/registro.ini");
    // Only these two paths have an answer. A request for any other CEP gets the 500, which is how
    // the tests provoke an HTTP error.
    ASSERT_TRUE(s.Iniciar({{"/cep/web_cep.php?cep=01310100&formato=xml",
                            {HttpStandIn::RespostaBytes(200, QString::fromUtf8(kEncontrado).toLatin1(),
                                                        {{"Content-Type", "text/xml; charset=iso-8859-1"}})}},
                           {"/cep/web_cep.php?cep=99999999&formato=xml",
                            {HttpStandIn::Resposta(200, kNaoEncontrado, {{"Content-Type", "text/xml"}})}}},
                          HttpStandIn::Tls::Nenhum, nullptr, HttpStandIn::Resposta(500, "erro interno")));
    zun::platform::TRegistroEstacao::GravarValor("software\\ri_quarta\\rq_comercio\\3.0\\config",
                                                 "URL CEP Republica Virtual", s.Url("/cep"));
    cep.SetWebService(wsRepublicaVirtual);
    cep.ParseText = true;
    // Notes how many addresses each finished search had, so the tests can tell an event with an
    // empty list from no event.
    cep.OnBuscaEfetuada = [this](TOvCEP& c) { eventos << c.Enderecos.Count(); };
  }
  // The file chosen is state of the whole process and would otherwise stay set for the tests that
  // follow.
  void TearDown() override { zun::platform::TRegistroEstacao::DefinirArquivo({}); }
  HttpStandIn s;
  TOvCEP cep;
  QList<int> eventos;
};

}  // namespace

// Typed with or without the hyphen, the CEP must be sent as the same eight digits, and the address
// found carries those digits too.
TEST_F(OvCEP, BuscaPeloServicoConfigurado) {
  // The address was stored without the final slash; the component adds it before it appends the
  // page name.
  EXPECT_EQ(cep.URL(), s.Url("/cep/"));
  for (const char* digitado : {"01310-100", "01310100"}) {
    ASSERT_EQ(cep.BuscarPorCEP(QString::fromLatin1(digitado)), 1) << digitado;
    const TOvCEPEndereco& e = cep.Enderecos.Objects(0);
    EXPECT_EQ(e.CEP, "01310100");
    EXPECT_EQ(e.Tipo_Logradouro, "Avenida");
    EXPECT_EQ(e.Logradouro, "Paulista");
    EXPECT_EQ(e.Complemento, "- de 612 a 1510 - lado par");
    EXPECT_EQ(e.Bairro, "Bela Vista");
    EXPECT_EQ(e.Municipio, "São Paulo");
    EXPECT_EQ(e.UF, "SP");
    // The service's answer has no such field, so it stays empty.
    EXPECT_EQ(e.IBGE_Municipio, "");
  }
  const QJsonArray log = s.Pedidos();
  // Two searches for one CEP make two requests: nothing is kept from the first.
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0].toObject()["path"].toString(), "/cep/web_cep.php?cep=01310100&formato=xml");
  EXPECT_EQ(log[1].toObject()["path"].toString(), log[0].toObject()["path"].toString());
  EXPECT_EQ(eventos, QList<int>({1, 1}));
}

// Tells apart the ways a search can give no address: not found returns 0 and fires the event, an
// HTTP error raises and does not, and a missing CEP or an unsupported search raises its own
// message.
TEST_F(OvCEP, NaoEncontradoErroHttpEFaltas) {
  EXPECT_EQ(cep.BuscarPorCEP("99999-999"), 0);
  EXPECT_EQ(eventos, QList<int>{0}) << "the event fires with an empty list";

  EXPECT_THROW(cep.BuscarPorCEP("12345-678"), EOvHTTPError);
  EXPECT_EQ(eventos.size(), 1) << "no event after an HTTP error";
  EXPECT_EQ(cep.Enderecos.Count(), 0);

  // Counted just before the call, since the searches above have already made requests.
  const int pedidos = int(s.Pedidos().size());
  EXPECT_EQ(zuntest::MensagemDaFalha<EOvCEPException>([&] { cep.BuscarPorCEP(" -. "); }),
            "CEP deve ser informado");
  EXPECT_EQ(s.Pedidos().size(), pedidos) << "nothing is asked without digits";

  EXPECT_EQ(zuntest::MensagemDaFalha<EOvCEPException>(
                [&] { cep.BuscarPorLogradouro("São Paulo", "Avenida", "Paulista", "SP", ""); }),
            "Busca por Logradouro não disponível no site Republica Virtual.");

  // The CEP is one the server does answer, so the failure comes from the chosen service. Both
  // choices end in the refusal of the base class, whose name is in the message.
  for (TOvCEPWebService ws : {wsNenhum, wsViaCep}) {
    cep.SetWebService(ws);
    EXPECT_EQ(zuntest::MensagemDaFalha<EOvCEPException>([&] { cep.BuscarPorCEP("01310100"); }),
              "WebService TOvCEPWSClass não implementa o método: BuscarPorCEP");
  }
}

TEST(OvCEPEndereco, IbgeUfECredenciais) {
  TOvCEPEndereco e;
  // The first two digits of the city code are the state's, so 3550308 gives 35.
  e.IBGE_Municipio = "3550308";
  EXPECT_EQ(e.IBGE_UF(), "35");

  // The credential checks of the services that need them.
  struct ServicoComLogin : TOvCEPWSClass {
    using TOvCEPWSClass::TOvCEPWSClass;
    // Runs the two checks and nothing else, so the message shows which one stopped it.
    void BuscarPorCEP(const QString&) override {
      VerificaChaveAcesso();
      VerificaUsuarioESenha();
    }
  };
  TOvCEP dono;
  ServicoComLogin servico(dono);
  // Each step below fills one more field of the owner and so moves the failure to the next check:
  // key, user, password. The empty message at the end means that nothing was raised.
  auto mensagem = [&] {
    return zuntest::MensagemDaFalha<EOvCEPException>([&] { servico.BuscarPorCEP("1"); });
  };
  EXPECT_EQ(mensagem(), "Chave de acesso não informada.");
  dono.ChaveAcesso = "k";
  EXPECT_EQ(mensagem(), "Usuario não informado.");
  dono.Usuario = "u";
  EXPECT_EQ(mensagem(), "Senha não informada.");
  dono.Senha = "s";
  EXPECT_EQ(mensagem(), "");
}

// The registries' postal-code lookup installed over the same service: the street with its
// kind, nothing for an unknown CEP, the service's error for a failing one.
TEST_F(OvCEP, ServicoDosCadastrosSobreOServicoConfigurado) {
  // The installed service is shared by the process, so this also fails if an earlier test left one
  // behind.
  EXPECT_EQ(ServicoCEP(), nullptr);
  // Takes no component: the fixture's cep is not used, and the server is reached through the
  // address in the station registry.
  InstalarServicoCEP();
  ASSERT_NE(ServicoCEP(), nullptr);
  const QList<TEnderecoCEP> e = ServicoCEP()->BuscarPorCEP(QStringLiteral("01310-100"));
  ASSERT_EQ(e.size(), 1);
  // The kind and the name of the street, separate fields in the component, are joined here with a
  // space.
  EXPECT_EQ(e[0].Logradouro, QStringLiteral("Avenida Paulista"));
  EXPECT_EQ(e[0].Complemento, QStringLiteral("- de 612 a 1510 - lado par"));
  EXPECT_EQ(e[0].Bairro, QStringLiteral("Bela Vista"));
  EXPECT_EQ(e[0].Municipio, QStringLiteral("São Paulo"));
  EXPECT_EQ(e[0].UF, QStringLiteral("SP"));
  // An unknown CEP is an empty list and a failing service an exception, so a caller can tell them
  // apart.
  EXPECT_TRUE(ServicoCEP()->BuscarPorCEP(QStringLiteral("99999-999")).isEmpty());
  EXPECT_THROW(ServicoCEP()->BuscarPorCEP(QStringLiteral("12345-678")), EOvException);
  // Removes the service again, so that later tests start without one.
  DefineServicoCEP(nullptr);
  EXPECT_EQ(ServicoCEP(), nullptr);
}
