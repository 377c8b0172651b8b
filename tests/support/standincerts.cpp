// Server certificates of the stand-in, signed with the test CAs by the openssl command.
#include "standincerts.h"

#include <gtest/gtest.h>

#include "testcerts.h"
#include "testenv.h"

namespace zuntest {

namespace {

// Makes nome.key and nome.csr, then signs the request with the given CA into nome.pem. Returns
// false at the first openssl command that fails.
bool Assinar(const QString& dir, const QString& nome, const TestCert& ca) {
  const QString key = dir + "/" + nome + ".key", csr = dir + "/" + nome + ".csr",
                pem = dir + "/" + nome + ".pem";
  auto r = run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj",
                           "/CN=127.0.0.1"});
  if (r.exitCode != 0) return false;
  // Clients match the address they dial against this list. Both certificates get the same names,
  // so they differ in their issuer and not in the host they stand for.
  writeFile(dir + "/san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
  r = run("openssl", {"x509", "-req", "-in", csr, "-CA", ca.certPem, "-CAkey", ca.keyPem, "-CAcreateserial",
                      "-days", "30", "-out", pem, "-extfile", dir + "/san.ext"});
  return r.exitCode == 0;
}

}  // namespace

const StandInCerts& standInCerts() {
  static StandInCerts c = [] {
    StandInCerts s;
    const TestCerts& t = testCerts();
    const QString dir = makeTempDir(QStringLiteral("standincerts"));
    // If the first certificate fails, the second is not attempted. The failure goes to the running
    // test, and the paths below are filled in regardless.
    if (!Assinar(dir, "server", t.ca) || !Assinar(dir, "foreign", t.outraCa))
      ADD_FAILURE() << "openssl could not make the stand-in's server certificates";
    s.serverPem = dir + "/server.pem";
    s.serverKey = dir + "/server.key";
    s.foreignPem = dir + "/foreign.pem";
    s.foreignKey = dir + "/foreign.key";
    s.caPem = t.ca.certPem;
    return s;
  }();
  return c;
}

}  // namespace zuntest
