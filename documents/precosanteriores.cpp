#include "documents/precosanteriores.h"

// The confirmation and pricing fill this in; until then no earlier price is kept.
void GuardaPrecosAnteriores(TRQDados& /*dados*/, int /*codproduto*/) {}
