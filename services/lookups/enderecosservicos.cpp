/*
 * Supplies the service addresses and the CA path from the workstation settings, keeping no copy
 * here between calls. The two base addresses are normalised at the end because callers append to
 * them: the postal-code one leaves with a closing slash, the registry host without one.
 */
#include "services/lookups/enderecosservicos.h"

#include "platform/registroestacao.h"

namespace zun::servicos {

namespace {
QString Ler(const char* nome, const char* padrao) {
  return zun::platform::TRegistroEstacao::LerValor(
             QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config"), QString::fromLatin1(nome),
             QString::fromLatin1(padrao))
      .trimmed();
}
}  // namespace

QString EnderecoServicoCEP() {
  // The operator offers this service over plain HTTP only.
  QString url = Ler("URL CEP Republica Virtual", "http://cep.republicavirtual.com.br/");
  if (!url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
  return url;
}

QString EnderecoConsultaCNPJ() {
  QString host = Ler("Host Consulta CNPJ", "https://servicos.receita.fazenda.gov.br");
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return host;
}

QString EnderecoTabelaIBPT() {
  return Ler("URL Tabela IBPT", "https://www.ibpt.org.br/tabela/TabelaIBPTaxSP.csv");
}

QString ArquivoCAsConsultas() {
  return zun::platform::TRegistroEstacao::LerValor(
             QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config"),
             QStringLiteral("Certificados CA consultas"), QString())
      .trimmed();
}

}  // namespace zun::servicos
