#pragma once
// The addresses of the online services and the certificates trusted for them, read from the
// workstation settings of the "config" key (a missing or empty value writes its default back).
#include <QString>

namespace zun::servicos {

// Base address of the postal-code service ("URL CEP Republica Virtual"; ends in "/").
QString EnderecoServicoCEP();
// Host of the federal company-registry service ("Host Consulta CNPJ"), as "https://host".
QString EnderecoConsultaCNPJ();
// The published IBPT CSV table ("URL Tabela IBPT").
QString EnderecoTabelaIBPT();
// CA file or folder for the HTTPS lookups ("Certificados CA consultas"); empty: the system's store.
QString ArquivoCAsConsultas();

}  // namespace zun::servicos
