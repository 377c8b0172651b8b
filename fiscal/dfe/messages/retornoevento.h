#pragma once
// Reader of the authority's answer to an event batch (retEnvEvento), of a single answer
// (retEvento) and of a processed event (procEventoNFe: the event and its answer).
#include <QString>

#include "fiscal/dfe/messages/evento.h"
#include "fiscal/nfe/leitor.h"

class TRetInfEventoCollectionItem {
 public:
  TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TNFeColecao<TRetInfEventoCollectionItem>;

class TRetEventoNFe {
 public:
  int idLote = 0;
  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString verAplic;
  int cOrgao = 0;
  int cStat = 0;
  QString xMotivo;
  // The event itself, when the text holds one.
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEventoCollection retEvento;
  QString XML;

  // Reads Leitor.Arquivo; false when it holds neither an event nor an answer, or on an error.
  bool LerXml();
};
