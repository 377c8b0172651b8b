#pragma once
// Test certificates made at test time with the `openssl` command, once per test program, in a
// temporary folder. Every PKCS#12 file uses the password `senha`.
//
//   ca            a test CA ("CN=AC TESTE ZUN RFB v1"), PEM certificate and key
//   loja          the store's certificate, issued by ca: subject "CN=EMPRESA TESTE LTDA:12345678000195",
//                 otherName 2.16.76.1.3.3 = "12345678000195", valid for ten years
//   semCnpjNoCN   issued by ca, subject "CN=EMPRESA SEM DOCUMENTO NO NOME", CNPJ only in the otherName
//   pessoa        issued by ca, subject "CN=FULANO DE TAL", the CPF 11144477735 in otherName 2.16.76.1.3.1
//                 (after the birth date 01011980)
//   vencido       issued by ca, same subject as loja, expired on 2021-01-01
//   outraCa       a second CA ("CN=AC OUTRA ZUN") and a certificate it issued ("CN=OUTRA
//   EMPRESA:11222333000181") legado        the loja certificate in an old-style PKCS#12 (RC2/3DES, openssl
//   -legacy)
//
// Each certificate has `pfx` (PKCS#12 file), `certPem`, `keyPem` and `serial` (upper-case hex,
// as `openssl x509 -serial` prints it after "serial=").
#include <QByteArray>
#include <QString>

namespace zuntest {

struct TestCert {
  QString pfx;
  QString certPem;
  QString keyPem;
  QString serial;
};

struct TestCerts {
  QString dir;
  QByteArray senha;
  TestCert ca, loja, semCnpjNoCN, pessoa, vencido, outraCa, outra, legado;
  // A store folder (see TDFeWinCrypt::PastaStore) holding loja.pfx and outra.pfx under "My".
  QString storeBase;
};

// Makes the certificates on first use; fails the calling test (ADD_FAILURE) when openssl fails.
const TestCerts& testCerts();

}  // namespace zuntest
