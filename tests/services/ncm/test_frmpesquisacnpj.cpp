// "Consulta de CNPJ" offscreen against the HTTPS stand-in: the captcha at the first tick, the
// refusal of an empty captcha, Enter in the captcha field, an error page keeping it open.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../../registry/captura.h"
#include "../lookups/paginacnpj.h"
#include "httpstandin.h"
#include "platform/registroestacao.h"
#include "qt_gtest_print.h"
#include "qtapp.h"
#include "services/ncm/frmpesquisacnpj.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::HttpStandIn;

namespace {

const char* kChave = "software\\ri_quarta\\rq_comercio\\3.0\\config";

QByteArray Png() {
  QImage img(60, 20, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

class FrmPesquisaCNPJ : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    ui.ResponderSempre(mrOk);
    zun::platform::TRegistroEstacao::DefinirArquivo(zuntest::makeTempDir("frmcnpj") + "/registro.ini");
  }
  void TearDown() override { zun::platform::TRegistroEstacao::DefinirArquivo({}); }
  void Iniciar(const QList<QJsonObject>& respostas) {
    ASSERT_TRUE(s.Iniciar({{TOvConsultaCNPJ::CaminhoCaptcha(), {HttpStandIn::RespostaBytes(200, Png())}},
                           {TOvConsultaCNPJ::CaminhoConsulta(), respostas}},
                          HttpStandIn::Tls::CaTeste));
    zun::platform::TRegistroEstacao::GravarValor(kChave, "Host Consulta CNPJ", s.Url());
    zun::platform::TRegistroEstacao::GravarValor(kChave, "Certificados CA consultas",
                                                 HttpStandIn::CaTestePem());
  }
  HttpStandIn s;
  zuntest::TRoteiroUI ui;
};

}  // namespace

TEST_F(FrmPesquisaCNPJ, CaptchaConsultaEResultado) {
  Iniciar({HttpStandIn::RespostaBytes(200, zuntest::PaginaCNPJ(zuntest::CamposEmpresa()).toUtf8(),
                                      {{"Content-Type", "text/html; charset=utf-8"}})});
  TfrmPesquisaCNPJ f;
  EXPECT_EQ(f.windowTitle(), "Consulta de CNPJ");
  f.setProperty("CNPJ", "11.222.333/0001-81");
  f.show();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Image1->pixmap().isNull(), 10000);
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_EQ(f.Image1->pixmap().width(), 60);
  zuntest::Captura(f, "frmPesquisaCNPJ");

  f.ButBuscar->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"É necessário digitar o captcha."});
  EXPECT_EQ(s.Pedidos().size(), 1) << "only the captcha was asked";
  EXPECT_TRUE(f.isVisible());

  f.ckRemoveEspacosDuplos->setChecked(true);
  QTest::keyClicks(f.EditCaptcha, "ab1c");
  EXPECT_EQ(f.EditCaptcha->text(), "AB1C");
  QTest::keyClick(f.EditCaptcha, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.EditRazaoSocial->text(), "EMPRESA TESTE LTDA");
  EXPECT_EQ(f.EditCEP->text(), "12345-678");
  EXPECT_EQ(f.EditTipo->text(), "MATRIZ");
  EXPECT_EQ(f.ListCNAE2->count(), 2);
  EXPECT_EQ(f.EditEmail->text(), "contato@teste.com.br");
  EXPECT_FALSE(f.EditAbertura->text().isEmpty());
  EXPECT_EQ(f.property("RazaoSocial").toString(), "EMPRESA TESTE LTDA");
  EXPECT_EQ(f.property("Abertura").toDate(), QDate(2001, 3, 5));
  EXPECT_EQ(f.property("Telefone").toString(), "(11) 3333-4444");
  EXPECT_TRUE(s.Pedidos()[1].toObject()["body"].toString().endsWith("txtTexto_captcha_serpro_gov_br=AB1C"));
}

TEST_F(FrmPesquisaCNPJ, CaptchaErradoMantemODialogo) {
  Iniciar({HttpStandIn::Resposta(200, "<p>Imagem com os caracteres anti robô</p>",
                                 {{"Content-Type", "text/html; charset=utf-8"}})});
  TfrmPesquisaCNPJ f;
  f.EditCNPJ->setText("11222333000181");
  f.show();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Image1->pixmap().isNull(), 10000);
  f.EditCaptcha->setText("X");
  f.ButBuscar->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Catpcha errado."});
  EXPECT_TRUE(f.isVisible());
  EXPECT_NE(f.result(), QDialog::Accepted);

  // "Atualizar Captcha" asks again and empties the field.
  emit f.LabAtualizarCaptcha->linkActivated("#");
  EXPECT_TRUE(f.EditCaptcha->text().isEmpty());
  EXPECT_EQ(s.Pedidos().size(), 3);
}
