/*
 * Forwards the client statement and printout to the shared person file code.
 */
#include "registry/clients/fichacliente.h"

#include "registry/people/fichapessoa.h"

QString SqlFichaCliente() { return SqlFichaPessoa(TTabelaPessoas::Clientes); }

void ImprimeFichaCliente(int codcli) { ImprimeFichaPessoa(codcli, TTabelaPessoas::Clientes); }
