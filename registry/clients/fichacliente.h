#pragma once
// The client file ("Ficha do cliente"): the statement of the template "rel/fichacliente.xml",
// one row of CLIENTES for the parameter :codigo under the names the template reads.
#include <QString>

QString SqlFichaCliente();
// Shows the client file of the code (a missing template gives the warning).
void ImprimeFichaCliente(int codcli);
