/*
 * Applies the shared test settings to the component in place. The PFX comes from the caller but
 * its password from testCerts(), so the certificate passed in must be protected by that same
 * password.
 */
#include "componentenfe.h"

#include "fiscal/dfe/ovnfe.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"

namespace zuntest {

void ConfigurarComponenteNFe(TOvNFe& nfe, const TestCert& certificado) {
  const auto& t = testCerts();
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(libOpenSSL);
  c.Certificados().SetArquivoPFX(certificado.pfx);
  c.Certificados().SetSenha(t.senha);
  c.Arquivos().SetPathSchemas(fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
  c.WebServices().SetUF(QStringLiteral("SP"));
  c.WebServices().Ambiente = taHomologacao;
  nfe.SSL().ArquivoCAsHTTP = t.ca.certPem;
}

}  // namespace zuntest
