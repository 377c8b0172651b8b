/*
 * Adapts the online postal-code client to the lookup interface of the registries; each search uses
 * a fresh client and copies its addresses out before that client is destroyed.
 */
#include "services/lookups/servicocependerecos.h"

#include "services/lookups/ovcep.h"

QList<TEnderecoCEP> TServicoCEPOnline::BuscarPorCEP(const QString& cep) {
  TOvCEP busca;
  busca.SetWebService(wsRepublicaVirtual);
  busca.PesquisarIBGE = true;
  busca.ParseText = true;
  busca.BuscarPorCEP(cep);
  QList<TEnderecoCEP> enderecos;
  for (int i = 0; i < busca.Enderecos.Count(); ++i) {
    const TOvCEPEndereco& e = busca.Enderecos.Objects(i);
    // The street with its kind, as the service splits them ("Avenida" "Paulista").
    const QString logradouro =
        e.Tipo_Logradouro.isEmpty() ? e.Logradouro : e.Tipo_Logradouro + QLatin1Char(' ') + e.Logradouro;
    // Filled by position, so the order must follow the fields of TEnderecoCEP.
    enderecos << TEnderecoCEP{logradouro, e.Complemento, e.Bairro, e.Municipio, e.UF};
  }
  return enderecos;
}

void InstalarServicoCEP() { DefineServicoCEP(std::make_unique<TServicoCEPOnline>()); }
