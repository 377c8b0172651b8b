// NF-e writer: the groups that follow the product group in the layout (item taxes, totals,
// transport, billing, payment, additional information, export, purchase, sugar cane,
// technical responsible) and the TXT layout of the twin. Each group that is written in a file
// of its own leaves this file; those still here write nothing.
#include "fiscal/nfe/nfew.h"

void TNFeW::GerarICMS(int) {}
void TNFeW::GerarIPI(int) {}
void TNFeW::GerarII(int) {}
void TNFeW::GerarPIS(int) {}
void TNFeW::GerarPISST(int) {}
void TNFeW::GerarCOFINS(int) {}
void TNFeW::GerarCOFINSST(int) {}
void TNFeW::GerarISSQN(int) {}
void TNFeW::GerarICMSUFDest(int) {}
void TNFeW::GerarImpostoDevol(int) {}
void TNFeW::GerarTotal() {}
void TNFeW::GerarTransp() {}
void TNFeW::GerarCobr() {}
void TNFeW::GerarPag() {}
void TNFeW::GerarInfAdic() {}
void TNFeW::GerarExporta() {}
void TNFeW::GerarCompra() {}
void TNFeW::GerarCana() {}
void TNFeW::GerarInfRespTec() {}

QStringList TNFeW::LayoutTXT(const QString&) const { return {}; }
