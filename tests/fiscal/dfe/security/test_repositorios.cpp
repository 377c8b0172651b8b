// Certificate store back ends: a folder of PKCS#12 files in place of the system stores.
#include <gtest/gtest.h>

#include "fiscal/dfe/security/assinaturaxmloutras.h"
#include "fiscal/dfe/security/repositorios.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

using zuntest::testCerts;

// Drives TDFeSSL through listing, picking, loading and signing with the certificates of a store
// folder, and pins the exact text of each refusal. The fixture points ZUN_CERT_STORE at that
// folder before each test and afterwards removes both the variable and the registered selector,
// because they belong to the process and would leak into the next test. Failing calls run inside
// Mensagem, which turns the exception into its text and gives a null string when nothing was
// thrown, so a missing exception shows up as a mismatch.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvDFeException& e) {
    return e.Message();
  }
  return {};
}

struct Store : ::testing::Test {
  TDFeSSL ssl;
  void SetUp() override {
    qputenv("ZUN_CERT_STORE", testCerts().storeBase.toUtf8());
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.SetSenha(testCerts().senha);
  }
  // The selector is static and may hold references to a test's local variables, so it has to go
  // before another test can trigger it.
  void TearDown() override {
    TDFeSSL::RegistrarSeletorCertificado(nullptr);
    qunsetenv("ZUN_CERT_STORE");
  }
};

TEST_F(Store, ListaECarregaPeloNumeroDeSerie) {
  ssl.LerCertificadosStore();
  // A fatal check, because the loop below indexes entries 0 and 1.
  ASSERT_EQ(ssl.ListaCertificados().Count(), 2);
  QStringList cnpjs;
  for (int i = 0; i < 2; ++i) cnpjs << ssl.ListaCertificados().Objects(i)->CNPJ;
  // Sorted so that the result does not depend on the order in which the store lists its files.
  cnpjs.sort();
  EXPECT_EQ(cnpjs, (QStringList{"11222333000181", "12345678000195"}));
  // The serial goes in lower case to show that the lookup does not depend on letter case.
  ssl.SetNumeroSerie(testCerts().outra.serial.toLower());
  ssl.CarregarCertificado();
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
  EXPECT_EQ(ssl.CertTipo(), tpcA1);
  // It signs and checks like any certificate.
  const QByteArray assinatura = ssl.CalcHash(QByteArray("abc"), dgstSHA256, outBinary, true);
  EXPECT_TRUE(ssl.ValidarHash(QByteArray("abc"), dgstSHA256, assinatura, true));
}

TEST_F(Store, FalhasDaStore) {
  ssl.SetNumeroSerie("DEADBEEF");
  EXPECT_EQ(Mensagem([&] { ssl.CarregarCertificado(); }), "Certificado \"DEADBEEF\" não encontrado!");
  // The bad name stays on ssl for the rest of the test; the later cases use a second object or
  // never need the store.
  ssl.StoreName = "NaoHa";
  EXPECT_EQ(Mensagem([&] { ssl.LerCertificadosStore(); }),
            "TDFeWinCrypt. Erro ao abrir StoreName: NaoHa Location: 2");
  // One object walks through the sources in turn: none, a missing file, unreadable bytes, then a
  // real file with a wrong password. Each message names the source set last, so an earlier one no
  // longer counts.
  TDFeSSL vazio;
  vazio.SetSSLCryptLib(cryWinCrypt);
  EXPECT_EQ(Mensagem([&] { vazio.CarregarCertificado(); }),
            "DadosPFX, ArquivoPFX ou NumeroSerie não especificados !");
  vazio.SetArquivoPFX("/nao/ha.pfx");
  EXPECT_EQ(Mensagem([&] { vazio.CarregarCertificado(); }), "Arquivo: /nao/ha.pfx não encontrado");
  vazio.SetDadosPFX("lixo");
  EXPECT_EQ(Mensagem([&] { vazio.CarregarCertificado(); }),
            "PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
  vazio.SetArquivoPFX(testCerts().loja.pfx);
  vazio.SetSenha("errada");
  EXPECT_EQ(Mensagem([&] { vazio.CarregarCertificado(); }),
            "PFXDataToCertContextWinApi: Senha informada está errada");
  EXPECT_EQ(Mensagem([&] { ssl.CalcHash(QByteArray("x"), dgstRMD160); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");
}

TEST_F(Store, SeletorComOsTitulosDoSistema) {
  QString titulo, texto;
  // The selector receives the list with the title and text of the dialog, and returns the chosen
  // index or -1 for none. It captures by reference, so the same registration also records the
  // texts of the second object below.
  TDFeSSL::RegistrarSeletorCertificado([&](const TListaCertificados& l, const QString& t, const QString& x) {
    titulo = t;
    texto = x;
    for (int i = 0; i < l.Count(); ++i)
      if (l.Objects(i)->CNPJ == "12345678000195") return i;
    return -1;
  });
  // Picking does more than return the serial: it also loads the certificate and keeps the serial
  // as the configured one, as the next checks show.
  EXPECT_EQ(ssl.SelecionarCertificado(), testCerts().loja.serial);
  EXPECT_EQ(titulo, "Selecione um Certificado");
  EXPECT_EQ(texto, "Selecione o Certificado que deseja utilizar:");
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.NumeroSerie(), testCerts().loja.serial);

  TDFeSSL capicom;
  capicom.SetSSLCryptLib(cryCapicom);
  capicom.SetSenha(testCerts().senha);
  EXPECT_EQ(capicom.SelecionarCertificado(), testCerts().loja.serial);
  EXPECT_EQ(titulo, "Certificado(s) Digital(is) disponível(is)");
  EXPECT_EQ(texto, "Selecione o Certificado Digital para uso no aplicativo");
  // Nothing picked: empty, and nothing loaded.
  TDFeSSL::RegistrarSeletorCertificado(
      [](const TListaCertificados&, const QString&, const QString&) { return -1; });
  // A fresh object, since ssl and capicom already picked a certificate and could not show that
  // nothing was loaded.
  TDFeSSL nada;
  nada.SetSSLCryptLib(cryWinCrypt);
  EXPECT_TRUE(nada.SelecionarCertificado().isEmpty());
  EXPECT_FALSE(nada.CertificadoLido());
}

TEST_F(Store, CapicomERegrasDeMsXml) {
  TDFeSSL c;
  c.SetSSLCryptLib(cryCapicom);
  // Raw bytes are accepted by the setter and refused when the certificate is loaded.
  c.SetDadosPFX(zuntest::readFile(testCerts().loja.pfx));
  c.SetSenha(testCerts().senha);
  EXPECT_EQ(Mensagem([&] { c.CarregarCertificado(); }),
            "TDFeCapicom não suporta carga de Certificado por DadosPFX.\r\nUtilize \"NumeroSerie\" ou "
            "\"ArquivoPFX\"");
  // The MSXML values sign through libxml2; the CAPICOM one only with the CAPICOM back end.
  TDFeSSL x;
  x.SetSSLCryptLib(cryOpenSSL);
  // The setter takes this combination without complaint; the mismatch with the OpenSSL back end is
  // reported when signing.
  x.SetSSLXmlSignLib(xsMsXmlCapicom);
  EXPECT_EQ(Mensagem([&] { x.Assinar("<a Id=\"1\"/>", "a", "a"); }),
            "Erro de configuração. SSLCryptClass não é TDFeCapicom");
  // The path takes the place of the refused bytes, so the same object can now load and sign.
  c.SetArquivoPFX(testCerts().loja.pfx);
  c.SetSenha(testCerts().senha);
  c.SetSSLXmlSignLib(xsMsXmlCapicom);
  const QByteArray assinado = c.Assinar("<a><b Id=\"B1\">1</b></a>", "a", "b");
  QString msg;
  EXPECT_TRUE(c.VerificarAssinatura(assinado, msg, "b")) << msg.toStdString();
}

}  // namespace
