// The company-registry lookup: the page reader on pages made by the tests, and the query
// against the HTTPS stand-in (the post, its cookies and Referer, the error pages).
#include <gtest/gtest.h>

#include <QBuffer>

#include "../ajudantes.h"
#include "httpstandin.h"
#include "paginacnpj.h"
#include "qt_gtest_print.h"
#include "services/lookups/ovconsultacnpj.h"

using zuntest::HttpStandIn;

namespace {

QString ErroDaPagina(const QString& pagina) {
  TDadosConsultaCNPJ d;
  return zuntest::MensagemDaFalha<EOvConsultaCNPJException>([&] { LerPaginaConsultaCNPJ(pagina, false, d); });
}

}  // namespace

TEST(PaginaConsultaCNPJ, LeOsCamposPeloRotulo) {
  TDadosConsultaCNPJ d;
  LerPaginaConsultaCNPJ(zuntest::PaginaCNPJ(zuntest::CamposEmpresa()), false, d);
  EXPECT_EQ(d.CNPJ, "11.222.333/0001-81");
  EXPECT_EQ(d.EmpresaTipo, "MATRIZ");
  EXPECT_EQ(d.Abertura, TDateTime::EncodeDate(2001, 3, 5));
  EXPECT_EQ(d.RazaoSocial, "EMPRESA  TESTE   LTDA") << "blanks kept without the option";
  EXPECT_EQ(d.Fantasia, "LOJA TESTE");
  EXPECT_EQ(d.Porte, "ME");
  EXPECT_EQ(d.CNAE1, "47.11-3-02 - Comércio varejista");
  EXPECT_EQ(d.CNAE2, QStringList({"47.12-1-00 - Minimercados", "56.11-2-03 - Lanchonetes"}));
  EXPECT_EQ(d.NaturezaJuridica, "206-2 - Sociedade Empresária Limitada");
  EXPECT_EQ(d.Endereco, "R  DAS FLORES");
  EXPECT_EQ(d.Numero, "100");
  EXPECT_EQ(d.Complemento, "SALA 2");
  EXPECT_EQ(d.CEP, "12345-678");
  EXPECT_EQ(d.Bairro, "CENTRO");
  EXPECT_EQ(d.Cidade, "SAO PAULO");
  EXPECT_EQ(d.UF, "SP");
  EXPECT_EQ(d.EndEletronico, "contato@teste.com.br");
  EXPECT_EQ(d.Telefone, "(11) 3333-4444");
  EXPECT_EQ(d.EFR, "*****");
  EXPECT_EQ(d.Situacao, "ATIVA");
  EXPECT_EQ(d.DataSituacao, TDateTime::EncodeDate(2001, 3, 5));
  EXPECT_EQ(d.MotivoSituacaoCad, "x");
  EXPECT_EQ(d.CodigoIBGE, "");

  TDadosConsultaCNPJ semEmail;
  LerPaginaConsultaCNPJ(zuntest::PaginaCNPJ(zuntest::CamposEmpresa(false)), true, semEmail);
  EXPECT_EQ(semEmail.EndEletronico, "");
  EXPECT_EQ(semEmail.Telefone, "(11) 3333-4444");
  EXPECT_EQ(semEmail.RazaoSocial, "EMPRESA TESTE LTDA") << "double blanks removed with the option";
  EXPECT_EQ(semEmail.Endereco, "R DAS FLORES");

  // No secondary activities: one empty entry; a missing date is 0.
  TDadosConsultaCNPJ curta;
  LerPaginaConsultaCNPJ(zuntest::PaginaCNPJ({{"NOME EMPRESARIAL", "X"}, {"DATA DE ABERTURA", "31/02/2001"}}),
                        false, curta);
  EXPECT_EQ(curta.CNAE2, QStringList{""});
  EXPECT_TRUE(curta.Abertura.isNull());
}

TEST(PaginaConsultaCNPJ, PaginasDeErroNaOrdem) {
  struct Caso {
    QString contem, mensagem;
  } casos[] = {
      {"Imagem com os caracteres anti robô", "Catpcha errado."},
      {"Erro na Consulta", "Erro na Consulta. Atualize o Captcha"},
      {"Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi "
       "digitado corretamente.",
       "Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi "
       "digitado corretamente."},
      {"a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.",
       "Erro no site da receita federal. Tente mais tarde."},
      {"NOME", "Não foi possível obter os dados."},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ErroDaPagina("<html><body><p>" + c.contem + "</p></body></html>"), c.mensagem);
  // The first match wins.
  EXPECT_EQ(ErroDaPagina("Erro na Consulta ... Imagem com os caracteres anti robô"), "Catpcha errado.");
}

class ConsultaCNPJ : public ::testing::Test {
 protected:
  static QByteArray Png() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5E"
        "rkJggg==");
  }
  bool Iniciar(const QList<QJsonObject>& respostas) {
    const bool ok = s.Iniciar(
        {{TOvConsultaCNPJ::CaminhoCaptcha(),
          {HttpStandIn::RespostaBytes(
              200, Png(), {{"Content-Type", "image/png"}, {"Set-Cookie", "ASPSESSION=abc; Path=/"}})}},
         {TOvConsultaCNPJ::CaminhoConsulta(), respostas}},
        HttpStandIn::Tls::CaTeste);
    c.Host = s.Url();
    c.ArquivoCAs = HttpStandIn::CaTestePem();
    return ok;
  }
  static QJsonObject Pagina(const QString& html) {
    return HttpStandIn::RespostaBytes(200, html.toLatin1(),
                                      {{"Content-Type", "text/html; charset=iso-8859-1"}});
  }
  QString Erro(const QString& cnpj, const QString& captcha) {
    return zuntest::MensagemDaFalha([&] { c.Consulta(cnpj, captcha); });
  }
  HttpStandIn s;
  TOvConsultaCNPJ c;
};

TEST_F(ConsultaCNPJ, CaptchaEPostComCookiesEReferer) {
  ASSERT_TRUE(Iniciar({Pagina(zuntest::PaginaCNPJ(zuntest::CamposEmpresa()))}));
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  c.Captcha(b);
  EXPECT_EQ(b.pos(), 0);
  EXPECT_EQ(b.data(), Png());

  ASSERT_TRUE(c.Consulta("11.222.333/0001-81", " ab12C "));
  EXPECT_EQ(c.RazaoSocial, "EMPRESA  TESTE   LTDA");
  EXPECT_EQ(c.CEP, "12345-678");

  const QJsonArray log = s.Pedidos();
  ASSERT_EQ(log.size(), 2);
  const QJsonObject post = log[1].toObject();
  EXPECT_EQ(post["method"].toString(), "POST");
  EXPECT_EQ(post["path"].toString(), TOvConsultaCNPJ::CaminhoConsulta());
  EXPECT_EQ(post["body"].toString(),
            "cnpj=11222333000181&origem=comprovante&search_type=cnpj&submit1=Consultar&"
            "txtTexto_captcha_serpro_gov_br=ab12C");
  EXPECT_EQ(HttpStandIn::Cabecalho(post, "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(HttpStandIn::Cabecalho(post, "Referer"), s.Url(TOvConsultaCNPJ::CaminhoFormulario()));
  const QString cookies = HttpStandIn::Cabecalho(post, "Cookie");
  EXPECT_TRUE(cookies.contains("flag=1")) << cookies;
  EXPECT_TRUE(cookies.contains("ASPSESSION=abc")) << "the captcha's cookie ties it to the query: " << cookies;
}

TEST_F(ConsultaCNPJ, FormularioDeVoltaAteTresPostsEErros) {
  const QString formulario =
      "<html><body>Captcha Sonoro<br>Digite o número de CNPJ da empresa e clique em Consultar</body></html>";
  ASSERT_TRUE(Iniciar({Pagina(formulario)}));
  EXPECT_EQ(Erro("11222333000181", "X"), "Não foi possível obter os dados.");
  EXPECT_EQ(s.Pedidos().size(), 3);

  const int antes = int(s.Pedidos().size());
  EXPECT_TRUE(Erro("11222333000182", "X").startsWith("CNPJ inválido.")) << "the validator's message";
  EXPECT_EQ(s.Pedidos().size(), antes) << "nothing is sent for an invalid CNPJ";

  // An answer page of the site's errors.
  s.Parar();
  ASSERT_TRUE(Iniciar({Pagina("<p>Imagem com os caracteres anti robô</p>")}));
  EXPECT_EQ(Erro("11222333000181", "X"), "Catpcha errado.");
  EXPECT_EQ(s.Pedidos().size(), 1);
}

TEST_F(ConsultaCNPJ, FalhaDoCaptchaEServidorDeOutraCa) {
  ASSERT_TRUE(s.Iniciar({}, HttpStandIn::Tls::OutraCa));
  c.Host = s.Url();
  c.ArquivoCAs = HttpStandIn::CaTestePem();
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  try {
    c.Captcha(b);
    ADD_FAILURE();
  } catch (const EOvConsultaCNPJException& e) {
    EXPECT_TRUE(
        e.Message().startsWith("Erro na hora de fazer o download da imagem do captcha.\nErro HTTP: 0 "))
        << e.Message();
  }
  EXPECT_TRUE(s.Pedidos().isEmpty());
}
