#pragma once
// The city picker of the system: the cities registry opened by name, searching the IBGE code
// with the text given; the chosen city's key and IBGE code come back.
#include <QString>
#include <optional>

struct TCidadeEscolhida {
  int codCidade = 0;     // CIDADES.COD_CIDADE
  int codMunicipio = 0;  // the IBGE code
};

// No value when the operator cancelled. Raises EFormularioIndisponivel while no library
// registered the cities registry.
std::optional<TCidadeEscolhida> EscolheCidade(const QString& texto);
