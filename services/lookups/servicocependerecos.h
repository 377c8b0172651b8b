#pragma once
// The postal-code lookup of the registries over the public postal-code service of the online
// lookups (its address is the workstation setting of enderecosservicos.h).
#include "core/servicocep.h"

class TServicoCEPOnline : public IServicoCEP {
 public:
  QList<TEnderecoCEP> BuscarPorCEP(const QString& cep) override;
};

// Installs TServicoCEPOnline as the program's postal-code lookup.
void InstalarServicoCEP();
