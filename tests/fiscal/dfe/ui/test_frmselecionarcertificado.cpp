// The certificate picker form over the certificates of a store folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "fiscal/dfe/ui/frmselecionarcertificado.h"
#include "fiscal/dfe/ui/interfacedfe.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Tests a certificate picker dialog against a folder of test certificates, first built directly
// and then opened by TDFeSSL itself. The fixture points ZUN_CERT_STORE at the folder and reads the
// list into ssl, whose order gives the expected rows. The application is a function-local static,
// created by the first SetUp and shared afterwards; argc and argv are static too, because
// QApplication refers to them for its whole life.
QApplication& App() {
  static int argc = 1;
  static char nome[] = "teste";
  static char* argv[] = {nome, nullptr};
  static QApplication app(argc, argv);
  return app;
}

struct Picker : ::testing::Test {
  TDFeSSL ssl;
  void SetUp() override {
    App();
    qputenv("ZUN_CERT_STORE", zuntest::testCerts().storeBase.toUtf8());
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.SetSenha(zuntest::testCerts().senha);
    ssl.LerCertificadosStore();
  }
  void TearDown() override {
    // The selector is static state of TDFeSSL, so one left registered would still be there for the
    // next test.
    TDFeSSL::RegistrarSeletorCertificado(nullptr);
    qunsetenv("ZUN_CERT_STORE");
  }
};

TEST_F(Picker, MostraOsCertificadosEDevolveOEscolhido) {
  TfrmSelecionarCertificado f(ssl.ListaCertificados(), "Selecione um Certificado",
                              "Selecione o Certificado que deseja utilizar:");
  EXPECT_EQ(f.windowTitle(), "Selecione um Certificado");
  EXPECT_EQ(f.findChild<QLabel*>("lbTexto")->text(), "Selecione o Certificado que deseja utilizar:");
  auto* grade = f.findChild<QTableWidget*>("gdCertificados");
  ASSERT_EQ(grade->rowCount(), 2);
  int loja = -1;
  // No row order is assumed: the row is found by its number in column 1. Without a match loja
  // stays -1, and the assert stops the test before item() gets a bad row.
  for (int i = 0; i < 2; ++i)
    if (grade->item(i, 1)->text() == "12345678000195") loja = i;
  ASSERT_GE(loja, 0);
  EXPECT_EQ(grade->item(loja, 0)->text(), "EMPRESA TESTE LTDA");
  EXPECT_EQ(grade->item(loja, 2)->text(), zuntest::testCerts().loja.serial);
  grade->selectRow(loja);
  EXPECT_EQ(f.Escolhido(), loja);
}

TEST_F(Picker, SelecionarCertificadoPeloFormulario) {
  RegistrarInterfaceDFe();
  // The operator picks the second row and presses OK.
  zuntest::TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    EXPECT_NE(qobject_cast<TfrmSelecionarCertificado*>(&d), nullptr);
    d.findChild<QTableWidget*>("gdCertificados")->selectRow(1);
    d.findChild<QDialogButtonBox*>("btBotoes")->button(QDialogButtonBox::Ok)->click();
    return d.result();
  });
  // A second TDFeSSL does the choosing, so a certificate loaded at the end comes from the dialog
  // and not from the fixture's ssl.
  TDFeSSL escolha;
  escolha.SetSSLCryptLib(cryWinCrypt);
  escolha.SetSenha(zuntest::testCerts().senha);
  const QString serie = escolha.SelecionarCertificado();
  EXPECT_EQ(serie, ssl.ListaCertificados().Objects(1)->NumeroSerie);
  EXPECT_TRUE(escolha.CertificadoLido());
}

}  // namespace
