#pragma once
// Fixture notes for the tax, totals, transport, billing, payment and closing groups.
#include <QStringList>

#include "fiscal/nfe/nfe.h"

namespace zuntest {

// Every ICMS amount and rate of the item filled with a positive value (FCP, ST, retained,
// effective, exempted, deferred, Simples credit), so that each variant writes all its fields.
void preencherICMSCompleto(TICMS& icms);

// The items of a regular-regime note: one per CST that has a group in layout 4.00, each with
// IPI, PIS and COFINS of a different kind, import tax, substitution, destination-state ICMS,
// returned IPI, and one service item with ISSQN.
void acrescentarItensRegimeNormal(TNFe& nfe);

// The items of a Simples Nacional note (issuer CRT 1): one per CSOSN.
void acrescentarItensSimplesNacional(TNFe& nfe);

// Totals, transport with carrier, retention, vehicle, trailers and volumes with seals,
// billing with duplicates, payments (cash and card), observations (one whose field name
// holds a quote), referenced process, export, purchase, sugar cane and technical responsible.
void acrescentarGruposDeFechamento(TNFe& nfe);

}  // namespace zuntest
