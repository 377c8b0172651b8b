// NF-e writer: the TXT layout of the twin. The tax, totals, transport, billing, payment and
// closing groups are written in their own files (nfew_icms.cpp, nfew_impostos.cpp,
// nfew_totais.cpp, nfew_transporte.cpp, nfew_fechamento.cpp).
#include "fiscal/nfe/nfew.h"

QStringList TNFeW::LayoutTXT(const QString&) const { return {}; }
