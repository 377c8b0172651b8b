#pragma once
// Taxpayer registry query: the request ConsCad (one state, one document: state registration,
// CNPJ or CPF) and its answer, whose infCons holds one infCad per registration found.
#include <QString>

#include "base/tdatetime.h"
#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/nfecolecao.h"

class TConsCad {
 public:
  TGerador Gerador;
  QString UF;
  QString IE;
  QString CNPJ;
  QString CPF;
  QString Versao;

  // Writes the request into Gerador.ArquivoFormatoXML; true without alerts.
  bool GerarXML();
};

// One registration of the answer.
class TInfCadCollectionItem {
 public:
  QString IE, CNPJ, CPF, UF;
  int cSit = 0;
  int indCredNFe = 0;
  int indCredCTe = 0;
  QString xNome, xFant, xRegApur;
  int CNAE = 0;
  TDateTime dIniAtiv, dUltSit, dBaixa;
  QString IEUnica, IEAtual;
  QString xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  QString xMun;
  int CEP = 0;
};

using TInfCadCollection = TNFeColecao<TInfCadCollectionItem>;

class TRetConsCad {
 public:
  TLeitor Leitor;
  QString versao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  QString UF;
  QString IE;
  QString CNPJ;
  QString CPF;
  TDateTime dhCons;
  int cUF = 0;
  TInfCadCollection InfCad;

  // Reads Leitor.Arquivo; false when infCons is missing or the text does not read. After a
  // reading InfCad holds at least one entry.
  bool LerXML();
};
