#pragma once
// The NF-e component as the tests and benchmarks set it up: OpenSSL, the given certificate with
// the test password, the fixtures' layout 4.00 schemas, homologation in SP and the test CA as the
// trusted issuer of the HTTPS servers.
class TOvNFe;

namespace zuntest {

struct TestCert;

void ConfigurarComponenteNFe(TOvNFe& nfe, const TestCert& certificado);

}  // namespace zuntest
