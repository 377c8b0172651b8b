// dfe-cli cert-info, sign, verify and validate, run as a program.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

using zuntest::testCerts;

// Runs cert-info, sign, verify and validate of dfe-cli with test certificates. The main path signs
// a sample note, has xmlsec1 confirm the signature independently, then verifies and validates the
// file and repeats both after altering it. The last test sends several notes through one process,
// where the signed files of one command are the input of the next. Calls go through Cli, which
// supplies the password.
const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");

// The option is added to every call, also for verify and validate; when no password is given the
// program just receives an empty line.
zuntest::ProcessResult Cli(const QStringList& args, const QByteArray& senha = {}) {
  // The password goes through the standard input, not the command line.
  return zuntest::run(kCli, args + QStringList{"--senha-stdin"}, 60000, senha + "\n");
}

TEST(DfeCliSign, CertInfoMostraCnpjNomeSerieEValidade) {
  const auto r = Cli({"cert-info", testCerts().loja.pfx}, testCerts().senha);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString out = QString::fromUtf8(r.out);
  EXPECT_TRUE(out.contains("CNPJ: 12345678000195"));
  EXPECT_TRUE(out.contains("Razão social: EMPRESA TESTE LTDA"));
  EXPECT_TRUE(out.contains("Número de série: " + testCerts().loja.serial));
  // The dates depend on when the certificate was made, so the form is checked and not the value.
  EXPECT_TRUE(QRegularExpression("Validade: \\d\\d/\\d\\d/20\\d\\d ").match(out).hasMatch())
      << out.toStdString();
  // A wrong password gives 1, with both the general error and its probable cause on the error
  // output.
  const auto errada = Cli({"cert-info", testCerts().loja.pfx}, "errada");
  EXPECT_EQ(errada.exitCode, 1);
  EXPECT_TRUE(errada.err.contains("Erro ao ler informações do Certificado."));
  EXPECT_TRUE(errada.err.contains("Provavelmente a senha está errada"));
}

TEST(DfeCliSign, AssinaConfereEValida) {
  const QString dir = zuntest::makeTempDir();
  const QString assinada = dir + "/assinada.xml";
  const QString amostra = zuntest::fixturesDir() + "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml";
  auto r = Cli({"sign", testCerts().loja.pfx, amostra, "--saida", assinada}, testCerts().senha);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The independent check.
  r = zuntest::run("xmlsec1",
                   {"--verify", "--id-attr:Id", "infNFe", "--trusted-pem", testCerts().ca.certPem, assinada});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Verifying needs neither the certificate file nor its password, as the signed note carries what
  // is used.
  r = Cli({"verify", assinada});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.trimmed(), "true");
  r = Cli({"validate", assinada, zuntest::fixturesDir() + "/schemas"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

  QByteArray xml = zuntest::readFile(assinada);
  // One edit serves two checks: it changes content covered by the signature, and 99 is not a state
  // code the schema accepts. The sample must contain cUF 43, or nothing would change and the
  // checks below would fail.
  xml.replace("<cUF>43</cUF>", "<cUF>99</cUF>");
  zuntest::writeFile(assinada, xml);
  r = Cli({"verify", assinada});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.trimmed(), "false");
  // The message names the digest, which tells changed content apart from a bad signature value.
  EXPECT_EQ(QString::fromUtf8(r.err.trimmed()),
            "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  r = Cli({"validate", assinada, zuntest::fixturesDir() + "/schemas"});
  EXPECT_EQ(r.exitCode, 1);
  // A schema error begins with a number and a dash, then the element with its namespace in braces.
  // The number itself is left open.
  EXPECT_TRUE(QRegularExpression("^\\d+ - Element '\\{http://www.portalfiscal.inf.br/nfe\\}cUF'")
                  .match(QString::fromUtf8(r.err))
                  .hasMatch())
      << r.err.toStdString();
}

TEST(DfeCliSign, ValidaAmostraProcessadaReal) {
  const auto r = Cli({"validate", zuntest::fixturesDir() + "/nfe-samples/nfe/uninfe_NF-e_Servico.xml",
                      zuntest::fixturesDir() + "/schemas"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The file is a note with its protocol, so the schema for processed notes has to be chosen; the
  // signed notes below get nfe_v4.00.xsd.
  EXPECT_TRUE(r.out.contains("procNFe_v4.00.xsd"));
}

// Several notes in one process: each signed note goes to the folder under its input's name; a
// file that fails is named and the others are still done, and the exit code says one failed.
TEST(DfeCliSign, VariasNotasNumaSoExecucao) {
  const QString dir = zuntest::makeTempDir();
  const QByteArray amostra =
      zuntest::readFile(zuntest::fixturesDir() + "/nfe-samples/nfe/spednfe_signNFe_modelo_55.xml");
  const QString a = dir + "/a.xml", b = dir + "/b.xml", ruim = dir + "/ruim.xml";
  zuntest::writeFile(a, amostra);
  // Puts a 9 in front of the number, so b is a different note from a. The replacement works on a
  // copy, and the sample stays as it was for later use.
  zuntest::writeFile(b, QByteArray(amostra).replace("<nNF>", "<nNF>9"));
  zuntest::writeFile(ruim, "<NFe><infNFe");
  const QString pasta = dir + "/assinadas";
  // The broken file stands between the two good ones, so a signed b.xml proves that the run went
  // on after the failure.
  auto r = Cli({"sign", testCerts().loja.pfx, "--saida", pasta, a, ruim, b}, testCerts().senha);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith((ruim + ": Erro: Falha ao interpretar o XML").toUtf8()))
      << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(pasta + "/ruim.xml"));
  for (const QString& nome : {"a.xml", "b.xml"})
    EXPECT_EQ(zuntest::run("xmlsec1", {"--verify", "--id-attr:Id", "infNFe", "--trusted-pem",
                                       testCerts().ca.certPem, pasta + "/" + nome})
                  .exitCode,
              0)
        << nome.toStdString();

  r = Cli({"verify", pasta + "/a.xml", pasta + "/b.xml"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // With several files each result follows its path, in the order given; the single file above
  // printed a bare "true".
  EXPECT_EQ(QString::fromUtf8(r.out), pasta + "/a.xml: true\n" + pasta + "/b.xml: true\n");
  // The unsigned original is used as the failing file: its result is false on the standard output,
  // with the reason on the error output.
  r = Cli({"verify", pasta + "/a.xml", a});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.endsWith((a + ": false\n").toUtf8())) << r.out.toStdString();
  EXPECT_TRUE(r.err.startsWith((a + ": Erro: Falha ao localizar o nó de Assinatura").toUtf8()))
      << r.err.toStdString();

  // Here the schemas folder comes by option, leaving the positional arguments free for the notes;
  // in the single form above it was the second argument.
  r = Cli({"validate", "--schemas", zuntest::fixturesDir() + "/schemas", pasta + "/a.xml", ruim,
           pasta + "/b.xml"});
  EXPECT_EQ(r.exitCode, 1);
  // Only the valid files are on the standard output, each with the schema used; the broken one
  // goes to the error output.
  EXPECT_EQ(QString::fromUtf8(r.out),
            pasta + "/a.xml: válido: nfe_v4.00.xsd\n" + pasta + "/b.xml: válido: nfe_v4.00.xsd\n");
  EXPECT_TRUE(r.err.startsWith((ruim + ": ").toUtf8())) << r.err.toStdString();

  // Two inputs of the same name cannot both go to the folder: the second is refused.
  const QString outra = dir + "/outra/a.xml";
  zuntest::writeFile(outra, amostra);
  // Both inputs are called a.xml, so the second would overwrite the first in the folder.
  r = Cli({"sign", testCerts().loja.pfx, "--saida", dir + "/mesmo", a, outra}, testCerts().senha);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains((outra + ": outro arquivo de entrada tem o mesmo nome").toUtf8()))
      << r.err.toStdString();
  // The clash affects the second file alone; the first is signed and kept.
  EXPECT_TRUE(QFile::exists(dir + "/mesmo/a.xml"));
  // Several notes need a folder.
  r = Cli({"sign", testCerts().loja.pfx, a, b}, testCerts().senha);
  // This is a usage error with 2, unlike the 1 given when some file fails.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.startsWith("uso: sign ")) << r.err.toStdString();
}

}  // namespace
