#pragma once
// The units of the current store that the unit picker lists (codunidade, unidade, by unit).
class TRQDados;
class TLXQuery;

class TSelecionaUnidade {
 public:
  explicit TSelecionaUnidade(TRQDados& dados);
  ~TSelecionaUnidade();
  TLXQuery* TBUnidades = nullptr;
  // The chosen unit: the current row's CODUNIDADE (0 without rows).
  int CODUNIDADE() const;
};
