#pragma once
// Builds fixture notes: a complete layout 4.00 NF-e of a store in São Paulo selling to a
// company in Rio de Janeiro, with the product sub-groups the tests look at.
#include "fiscal/nfe/nfe.h"

namespace zuntest {

// The fixed moment of the fixture notes: 2024-03-15 10:30:00.
TDateTime momentoFixture();

// Fills a note with issuer, recipient, places, parties, `itens` plain items with their ICMS,
// PIS and COFINS, the totals, no freight and one cash payment. The key's numeric code is
// fixed, so the key and the XML are the same at every run.
void preencherNotaFixture(TNFe& nfe, int itens = 2);

// Adds to the first item an import declaration with one addition, an export detail, a batch
// and a medicine; a second item gets a vehicle, a third the fuel group (when there are items).
void acrescentarGruposDeProduto(TNFe& nfe);

// Adds one referenced document of each kind, a pick-up place and the contingency entry.
void acrescentarReferenciasELocais(TNFe& nfe);

// The program-wide time zone set to the fixed "-03:00" for the duration of a test.
class FusoFixo {
 public:
  FusoFixo();
  ~FusoFixo();

 private:
  int modo_;
  QString texto_;
};

}  // namespace zuntest
