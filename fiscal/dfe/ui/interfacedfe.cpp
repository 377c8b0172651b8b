/*
 * Passes the start-up registration on to the certificate picker, the one form installed here.
 */
#include "fiscal/dfe/ui/interfacedfe.h"

#include "fiscal/dfe/ui/frmselecionarcertificado.h"

void RegistrarInterfaceDFe() { RegistrarSeletorCertificadoQt(); }
