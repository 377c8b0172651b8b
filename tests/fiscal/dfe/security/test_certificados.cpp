// OpenSSL certificate back end: loading PKCS#12, the certificate description, digests and RSA.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QTimeZone>

#include "fiscal/dfe/security/certificados.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

using zuntest::testCerts;

// Runs TDFeSSL with its OpenSSL back end on test certificates and compares the results with the
// openssl command line, published HMAC vectors or known certificate data. Facade selects the back
// end first and can then hand over a PFX path and password; a bad path or password surfaces only
// at the load. That load happens through CarregarCertificado, or on demand when a getter such as
// CertCNPJ is called. Digests and HMACs need no certificate, while signing uses the loaded key.
struct Facade {
  TDFeSSL ssl;
  Facade() { ssl.SetSSLCryptLib(cryOpenSSL); }
  Facade(const QString& pfx, const QByteArray& senha) : Facade() {
    ssl.SetArquivoPFX(pfx);
    ssl.SetSenha(senha);
  }
};

// Returns an empty text when f does not throw, so comparing with an expected message also catches
// a missing exception. Exceptions of other types pass through and fail the test.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvDFeException& e) {
    return e.Message();
  }
  return {};
}

// The extra options go before the file name because openssl dgst takes what follows the first file
// as more files. The result is the raw output, not hex.
QByteArray OpensslDgst(const char* alg, const QByteArray& dados, const QStringList& extra = {}) {
  const QString arq = zuntest::makeTempDir() + "/dados.bin";
  zuntest::writeFile(arq, dados);
  const auto r =
      zuntest::run("openssl", QStringList{"dgst", QString("-") + alg, "-binary"} + extra + QStringList{arq});
  return r.out;
}

TEST(TDFeOpenSSL, DescreveOCertificadoDaLoja) {
  const auto& c = testCerts().loja;
  Facade f(c.pfx, testCerts().senha);
  f.ssl.CarregarCertificado();
  const TDadosCertificado& d = f.ssl.DadosCertificado();
  EXPECT_TRUE(f.ssl.CertificadoLido());
  EXPECT_EQ(d.NumeroSerie, c.serial);
  // The common name joins company and number with a colon; RazaoSocial keeps only the part before
  // it.
  EXPECT_EQ(d.CNPJ, "12345678000195");
  EXPECT_EQ(d.RazaoSocial, "EMPRESA TESTE LTDA");
  EXPECT_EQ(d.SubjectName(), "CN=EMPRESA TESTE LTDA:12345678000195");
  EXPECT_EQ(d.Certificadora, "AC TESTE ZUN");
  // Forty hex characters are 20 bytes, the size of a SHA-1 digest.
  EXPECT_EQ(d.ThumbPrint.size(), 40);
  EXPECT_FALSE(d.DERBase64.isEmpty());
  // The end of validity is read as UTC and kept as local time.
  const auto r = zuntest::run("openssl", {"x509", "-in", c.certPem, "-noout", "-enddate"});
  // openssl prints a line such as "notAfter=May  1 10:00:00 2030 GMT". The part after "=" is kept,
  // simplified() folds the double space before a one-digit day, and the four characters " GMT" are
  // cut off below before parsing.
  const QString fim = QString::fromLatin1(r.out.trimmed()).section('=', 1).simplified();
  QDateTime utc = QLocale::c().toDateTime(fim.left(fim.size() - 4), "MMM d HH:mm:ss yyyy");
  // The parsed time carries no zone and would count as local time. Setting UTC keeps the clock
  // reading and fixes the instant, so the comparison in seconds holds in any time zone.
  utc.setTimeZone(QTimeZone::utc());
  EXPECT_EQ(d.DataVenc.toQDateTime().toSecsSinceEpoch(), utc.toLocalTime().toSecsSinceEpoch());
  // After the load the file's bytes replace the file name.
  EXPECT_TRUE(f.ssl.ArquivoPFX().isEmpty());
  EXPECT_EQ(f.ssl.DadosPFX(), zuntest::readFile(c.pfx));
}

TEST(TDFeOpenSSL, CnpjSoNaExtensaoEPfxLegado) {
  // No explicit load is made here: the getters trigger it. With no number in the common name, the
  // whole name is the company name.
  Facade semCn(testCerts().semCnpjNoCN.pfx, testCerts().senha);
  EXPECT_EQ(semCn.ssl.CertCNPJ(), "12345678000195");
  EXPECT_EQ(semCn.ssl.CertRazaoSocial(), "EMPRESA SEM DOCUMENTO NO NOME");
  Facade pessoa(testCerts().pessoa.pfx, testCerts().senha);
  // The same getter returns the 11-digit number of a person's certificate.
  EXPECT_EQ(pessoa.ssl.CertCNPJ(), "11144477735");
  // The raw-bytes reading of the extensions finds the same numbers.
  for (const auto& [pfx, esperado] : {std::pair{testCerts().loja.pfx, QString("12345678000195")},
                                      std::pair{testCerts().pessoa.pfx, QString("11144477735")}}) {
    Facade f(pfx, testCerts().senha);
    f.ssl.CarregarCertificado();
    EXPECT_EQ(dfeossl::CNPJDoX509(f.ssl.SSLCryptClass()->CertificadoX509()), esperado);
    EXPECT_NE(f.ssl.SSLCryptClass()->ChavePrivadaX509(), nullptr);
  }
  // Old RC2/3DES files need the legacy provider.
  Facade legado(testCerts().legado.pfx, testCerts().senha);
  // The expected serial is that of loja, so the old container has to yield the same serial as the
  // modern one.
  EXPECT_EQ(legado.ssl.CertNumeroSerie(), testCerts().loja.serial);
}

TEST(TDFeOpenSSL, FalhasDeCarga) {
  const QString pfx = testCerts().loja.pfx;
  const QByteArray dados = zuntest::readFile(pfx);
  // preparar brings a new object to the state just before the load, and mensagem is the full
  // expected text. The last two cases share one message: a wrong password and bytes that are no
  // PKCS#12 are not told apart.
  struct Caso {
    std::function<void(TDFeSSL&)> preparar;
    QString mensagem;
  } casos[] = {
      {[](TDFeSSL&) {}, "Certificado não informado.\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\""},
      {[](TDFeSSL& s) { s.SetNumeroSerie("12 ab"); },
       "TDFeOpenSSL não suporta carga de Certificado pelo número de série.\r\nUtilize \"ArquivoPFX\" ou "
       "\"DadosPFX\""},
      {[](TDFeSSL& s) { s.SetArquivoPFX("/nao/existe.pfx"); },
       "Arquivo: /nao/existe.pfx não encontrado, e DadosPFX não informado"},
      {[&](TDFeSSL& s) {
         s.SetArquivoPFX(pfx);
         s.SetSenha("errada");
       },
       "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"},
      {[](TDFeSSL& s) { s.SetDadosPFX("isto nao e um pfx"); },
       "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"},
  };
  for (const auto& caso : casos) {
    Facade f;
    caso.preparar(f.ssl);
    EXPECT_EQ(Mensagem([&] { f.ssl.CarregarCertificado(); }), caso.mensagem);
    // A failed load must not leave the object marked as loaded.
    EXPECT_FALSE(f.ssl.CertificadoLido());
  }
}

TEST(TDFeOpenSSL, ArquivoAusenteComDadosCarregaDosDados) {
  Facade f;
  f.ssl.SetDadosPFX(zuntest::readFile(testCerts().loja.pfx));
  f.ssl.SetSenha(testCerts().senha);
  f.ssl.CarregarCertificado();
  EXPECT_EQ(f.ssl.CertCNPJ(), "12345678000195");
}

TEST(TDFeOpenSSL, DigestsConferemComOComandoOpenssl) {
  Facade f;
  // One repetition is 19 bytes in UTF-8, so the input has 95,000 bytes: two full blocks of 32,768
  // and a rest of 29,464. This covers both the block loop and a partial last block.
  const QByteArray dados = QByteArray("conteúdo de teste ").repeated(5000);  // several 32 KB blocks
  const struct {
    TSSLDgst d;
    const char* nome;
  } casos[] = {{dgstMD5, "md5"},
               {dgstSHA1, "sha1"},
               {dgstSHA256, "sha256"},
               {dgstSHA512, "sha512"},
               {dgstRMD160, "ripemd160"}};
  for (const auto& c : casos) {
    const QByteArray esperado = OpensslDgst(c.nome, dados);
    // An openssl that refuses an algorithm writes no digest; stopping here keeps that apart from a
    // wrong result of the class.
    ASSERT_FALSE(esperado.isEmpty()) << c.nome;
    EXPECT_EQ(f.ssl.CalcHash(dados, c.d, outBinary), esperado) << c.nome;
    // The hex form is upper case, while toHex gives lower case.
    EXPECT_EQ(f.ssl.CalcHash(dados, c.d, outHexa), esperado.toHex().toUpper()) << c.nome;
    EXPECT_EQ(f.ssl.CalcHash(dados, c.d, outBase64), esperado.toBase64()) << c.nome;
    // The digest is accepted with other bytes around it, so ValidarHash searches the text and does
    // not test for equality.
    EXPECT_TRUE(f.ssl.ValidarHash(dados, c.d, "xx" + esperado + "yy")) << c.nome;
  }
  EXPECT_EQ(Mensagem([&] { f.ssl.CalcHash(dados, dgstMD2, outBinary); }), "Erro ao carregar Digest: md2");
  const QString arq = zuntest::makeTempDir() + "/dados.bin";
  zuntest::writeFile(arq, dados);
  EXPECT_EQ(f.ssl.CalcHashArquivo(arq, dgstSHA256, outBinary), OpensslDgst("sha256", dados));
  // Every line of a list is hashed with a CR LF behind it, the last one included.
  EXPECT_EQ(f.ssl.CalcHash(QStringList{"linha 1", "linha 2"}, dgstSHA1, outBinary),
            OpensslDgst("sha1", "linha 1\r\nlinha 2\r\n"));
}

TEST(TDFeOpenSSL, AssinaturaRsaConfereComOComandoOpenssl) {
  Facade f(testCerts().loja.pfx, testCerts().senha);
  const QByteArray dados = "<SignedInfo>texto assinado</SignedInfo>";
  // The last argument turns the digest into an RSA signature with the certificate's private key.
  const QByteArray assinatura = f.ssl.CalcHash(dados, dgstSHA1, outBinary, true);
  // 256 bytes is the signature size of a 2048-bit RSA key.
  EXPECT_EQ(assinatura.size(), 256);
  // Comparing bytes works because PKCS#1 v1.5 signatures are deterministic; a randomised padding
  // would differ on each run.
  EXPECT_EQ(assinatura, OpensslDgst("sha1", dados, {"-sign", testCerts().loja.keyPem}));
  EXPECT_TRUE(f.ssl.ValidarHash(dados, dgstSHA1, assinatura, true));
  EXPECT_FALSE(f.ssl.ValidarHash(QByteArray("outra mensagem"), dgstSHA1, assinatura, true));
}

TEST(TDFeOpenSSL, HmacDosVetoresDaRfc4231) {
  Facade f;
  const QByteArray chave(20, '\x0b');
  EXPECT_EQ(f.ssl.CalcHMAC("Hi There", chave, dgstSHA256).toHex(),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  // At 131 bytes the key exceeds the 128-byte block of SHA-512, so HMAC must hash it first.
  const QByteArray chaveLonga(131, '\xaa');
  EXPECT_EQ(f.ssl.CalcHMAC("Test Using Larger Than Block-Size Key - Hash Key First", chaveLonga, dgstSHA512)
                .toHex(),
            "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e52"
            "95e64f73"
            "f63f0aec8b915a985d786598");
  // This MD5 vector comes from RFC 2202, as RFC 4231 covers only SHA-2. Its four-byte key is
  // shorter than the block and gets padded.
  EXPECT_EQ(f.ssl.CalcHMAC("what do ya want for nothing?", "Jefe", dgstMD5).toHex(),
            "750c783e6ab0b503eaa86e310a5db738");
}

TEST(TDFeOpenSSL, CertificadoPublicoNaoMarcaCarregado) {
  Facade origem(testCerts().loja.pfx, testCerts().senha);
  // Despite its name, der holds Base64 text. If the description is still empty, the comma operator
  // loads the certificate first and only then reads the field.
  const QByteArray der =
      origem.ssl.DadosCertificado().DERBase64.isEmpty()
          ? (origem.ssl.CarregarCertificado(), origem.ssl.DadosCertificado().DERBase64.toLatin1())
          : origem.ssl.DadosCertificado().DERBase64.toLatin1();
  Facade f;
  EXPECT_TRUE(f.ssl.CarregarCertificadoPublico(der));
  // The description is filled although CertificadoLido stays false, so that flag does not tell
  // whether DadosCertificado has content.
  EXPECT_FALSE(f.ssl.CertificadoLido());
  EXPECT_EQ(f.ssl.DadosCertificado().CNPJ, "12345678000195");
  // Input that is no certificate, or is empty, gives false and not an exception, unlike a failed
  // PFX load.
  EXPECT_FALSE(f.ssl.CarregarCertificadoPublico("bm90IGEgY2VydA=="));
  EXPECT_FALSE(f.ssl.CarregarCertificadoPublico({}));
}

}  // namespace
