// Test certificates made with the openssl command.
#include "testcerts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "testenv.h"

namespace zuntest {

namespace {

// dir becomes the working directory, which lets the config file use relative paths. A failure is
// recorded in the running test without stopping it, and out is written only on success.
bool Openssl(const QStringList& args, const QString& dir, QByteArray* out = nullptr) {
  const ProcessResult r = run(QStringLiteral("openssl"), args, 60000, {}, dir);
  if (r.exitCode != 0) {
    ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << r.err.toStdString();
    return false;
  }
  if (out) *out = r.out;
  return true;
}

// Template for both CAs: FazerCA puts the CA's name in place of @CA@, giving each its own index
// and serial file. unique_subject = no lets loja and vencido share a subject under one CA.
// Extensions in a request are not copied, so a certificate gets those of the section named when it
// is signed.
const char* kConfig = R"(
[ca]
default_ca = zun
[zun]
dir = .
database = $dir/index-@CA@.txt
new_certs_dir = $dir/novos
serial = $dir/serial-@CA@
default_md = sha256
policy = livre
unique_subject = no
copy_extensions = none
[livre]
commonName = supplied
[req]
distinguished_name = dn
prompt = no
[dn]
CN = x
[v3_ca]
basicConstraints = critical,CA:true
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[loja]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth,emailProtection
subjectAltName = otherName:2.16.76.1.3.3;PRINTABLESTRING:12345678000195
[pessoa]
basicConstraints = CA:false
keyUsage = critical,digitalSignature
subjectAltName = otherName:2.16.76.1.3.1;PRINTABLESTRING:0101198011144477735000000000000000000000
[outra]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,keyEncipherment
subjectAltName = otherName:2.16.76.1.3.3;PRINTABLESTRING:11222333000181
)";

bool FazerCA(const QString& dir, const QString& nome, const QString& cn, TestCert& c) {
  c.keyPem = dir + "/" + nome + ".key";
  c.certPem = dir + "/" + nome + ".crt";
  // The ca command of openssl expects its index and serial files to exist, so they are written
  // before a leaf is signed. The serial file holds the next number: loja gets 1A2B3C01, semcnpj
  // 1A2B3C02, and the first leaf of the other CA 7F000001.
  writeFile(dir + "/index-" + nome + ".txt", {});
  writeFile(dir + "/serial-" + nome, nome == "ca" ? "1A2B3C01\n" : "7F000001\n");
  writeFile(dir + "/openssl-" + nome + ".cnf", QByteArray(kConfig).replace("@CA@", nome.toUtf8()));
  return Openssl(
      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", c.keyPem, "-out", c.certPem, "-days",
       "7300", "-subj", "/CN=" + cn, "-config", "openssl-" + nome + ".cnf", "-extensions", "v3_ca"},
      dir);
}

// Runs request, signature, PKCS#12 export and serial query in a chain that stops at the first
// failure. The CA's files must already be in dir, because its config, certificate and key are
// found by the name ca. The list validade is appended to the signing command as it is, so it can
// hold a number of days or a pair of dates.
bool FazerFolha(const QString& dir, const QString& ca, const QString& nome, const QString& cn,
                const QString& extensoes, const QStringList& validade, const QByteArray& senha, TestCert& c) {
  c.keyPem = dir + "/" + nome + ".key";
  c.certPem = dir + "/" + nome + ".crt";
  c.pfx = dir + "/" + nome + ".pfx";
  const QString csr = dir + "/" + nome + ".csr";
  const QString cnf = "openssl-" + ca + ".cnf";
  QByteArray serial;
  bool ok = Openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", c.keyPem, "-out", csr,
                     "-subj", "/CN=" + cn, "-config", cnf},
                    dir) &&
            Openssl(QStringList{"ca", "-batch", "-config", cnf, "-cert", ca + ".crt", "-keyfile", ca + ".key",
                                "-in", csr, "-out", c.certPem, "-extensions", extensoes, "-notext"} +
                        validade,
                    dir) &&
            Openssl({"pkcs12", "-export", "-inkey", c.keyPem, "-in", c.certPem, "-out", c.pfx, "-passout",
                     "pass:" + QString::fromUtf8(senha)},
                    dir) &&
            Openssl({"x509", "-in", c.certPem, "-noout", "-serial"}, dir, &serial);
  // The output "serial=1A2B3C01" is cut at the equals sign, leaving "1A2B3C01". When a step failed
  // there is no output and the serial stays empty.
  c.serial = QString::fromLatin1(serial.trimmed()).section('=', 1);
  return ok;
}

// The folder novos and the two CAs must be in place before the first leaf is signed. Results are
// not tested here because Openssl has already reported a failure to the running test.
TestCerts Fazer() {
  TestCerts t;
  t.senha = "senha";
  t.dir = makeTempDir(QStringLiteral("zuncerts"));
  const QString d = t.dir;
  QDir(d).mkpath("novos");
  const QStringList dezAnos{"-days", "3650"};
  // Fixed dates in the past make this certificate expired from the moment it is issued.
  const QStringList expirado{"-startdate", "20200101000000Z", "-enddate", "20210101000000Z"};
  FazerCA(d, "ca", "AC TESTE ZUN RFB v1", t.ca);
  FazerCA(d, "outraca", "AC OUTRA ZUN", t.outraCa);
  FazerFolha(d, "ca", "loja", "EMPRESA TESTE LTDA:12345678000195", "loja", dezAnos, t.senha, t.loja);
  FazerFolha(d, "ca", "semcnpj", "EMPRESA SEM DOCUMENTO NO NOME", "loja", dezAnos, t.senha, t.semCnpjNoCN);
  FazerFolha(d, "ca", "vencido", "EMPRESA TESTE LTDA:12345678000195", "loja", expirado, t.senha, t.vencido);
  FazerFolha(d, "ca", "pessoa", "FULANO DE TAL", "pessoa", dezAnos, t.senha, t.pessoa);
  FazerFolha(d, "outraca", "outra", "OUTRA EMPRESA:11222333000181", "outra", dezAnos, t.senha, t.outra);
  // The copy keeps the paths of loja's key and certificate and its serial; just the PKCS#12 file
  // is another one, exported again from the same pair.
  t.legado = t.loja;
  t.legado.pfx = d + "/legado.pfx";
  Openssl({"pkcs12", "-export", "-legacy", "-inkey", t.loja.keyPem, "-in", t.loja.certPem, "-out",
           t.legado.pfx, "-passout", "pass:" + QString::fromUtf8(t.senha)},
          d);
  t.storeBase = d + "/store";
  QDir(d).mkpath("store/My");
  // The store folder gets copies of the PKCS#12 files, so a test can change the store without
  // touching the originals.
  QFile::copy(t.loja.pfx, t.storeBase + "/My/loja.pfx");
  QFile::copy(t.outra.pfx, t.storeBase + "/My/outra.pfx");
  return t;
}

}  // namespace

// Generating the keys is slow, so the set is made on the first call and shared by later ones. A
// test that changes these files changes them for the tests after it.
const TestCerts& testCerts() {
  static const TestCerts t = Fazer();
  return t;
}

}  // namespace zuntest
