// NF-e writer: the tax, totals, transport, billing, payment and
// closing groups are written in their own files (nfew_icms.cpp, nfew_impostos.cpp,
// nfew_totais.cpp, nfew_transporte.cpp, nfew_fechamento.cpp); the TXT layout of the twin is in nfelayouttxt.cpp.
#include "fiscal/nfe/nfew.h"
