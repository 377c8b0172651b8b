#pragma once
// Local check of a note against the rejection rules of the authorisation service, so that a
// note that would be refused is caught before it is sent.
#include <QString>

#include "base/tdatetime.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/enumeracoes.h"

// What the check reads of the component's configuration.
struct TNFeRegrasConfig {
  int UFCodigo = 35;                          // WebServices.UFCodigo
  TfisTipoAmbiente Ambiente = taHomologacao;  // WebServices.Ambiente
  TfisTipoEmissao FormaEmissao = teNormal;    // Geral.FormaEmissao
};

// Runs every rule on the note. `agora` is the clock (the reception time assumed is agora plus
// 300 seconds). `erros` is overwritten: empty when no rule failed, otherwise the header line
// with the note number followed by each failed rule's message, each ending in CR LF.
bool ValidarRegrasdeNegocios(const TNFe& nfe, const TNFeRegrasConfig& config, TDateTime agora,
                             QString& erros);

// True when the access key in infNFe.ID agrees with the note's fields (the check digit is
// not compared).
bool ChaveConfere(const TNFe& nfe);
