#pragma once
// Server certificates for the tax-authority stand-in, made once per test program: one issued by
// the test CA of testcerts.h (the CA the engine trusts in the tests) and one issued by the other
// CA (a server the engine must refuse). Both name 127.0.0.1 and localhost.
#include <QString>

namespace zuntest {

struct StandInCerts {
  QString serverPem, serverKey;    // issued by testCerts().ca
  QString foreignPem, foreignKey;  // issued by testCerts().outraCa
  QString caPem;                   // testCerts().ca.certPem
};

const StandInCerts& standInCerts();

}  // namespace zuntest
