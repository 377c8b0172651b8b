// Event operations of the NF-e component: the event request it owns.
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfeevento.h"

TEventoNFe& TOvNFe::EventoNFe() const {
  if (!FEventoNFe) FEventoNFe = std::make_shared<TEventoNFe>();
  return *FEventoNFe;
}
