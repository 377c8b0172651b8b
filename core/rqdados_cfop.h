#pragma once
// The built-in table of fiscal operation codes (CFOP).
#include <vector>

struct TEntradaCFOP {
  const char* operacao;  // "Entrada" or "Saída"
  const char* grupo;  // "", "Consignação", "Devolução", "IndustrializaçãoDemoouOutra", "Transferência"
  const char* destino;     // "Outro estado" or "Mesmo estado"
  const char* descricoes;  // when to use the code
  const char* descricao;   // the operation's title
  const char* codigo;
};

const std::vector<TEntradaCFOP>& TabelaCFOP();
