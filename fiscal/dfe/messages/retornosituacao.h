#pragma once
// Answer reader of the status of one access key (retConsSitNFe): the note's protocol, its
// cancellation and the events processed for it. The synchronous batch answer is read through it
// too.
#include <QString>
#include <memory>
#include <vector>

#include "base/tdatetime.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/enumeracoes.h"

class TRetCancNFe {
 public:
  QString versao;
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  QString chNFE;
  TDateTime dhRecbto;
  QString nProt;
};

class TRetConsSitNFe {
 public:
  TRetConsSitNFe();
  ~TRetConsSitNFe();
  bool LerXml();

  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  TDateTime dhRecbto;
  QString chNfe;
  TProcNFe protNFe;
  TRetCancNFe retCancNFe;
  QString nRec;
  QString XMLprotNFe;
};
