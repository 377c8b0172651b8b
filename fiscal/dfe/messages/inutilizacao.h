#pragma once
// Number voiding messages: the request inutNFe (a range of numbers of one model and series
// that will never be used) and the authority's answer retInutNFe. The request also reads a
// processed voiding file back, request, signature and answer.
#include <QString>

#include "base/tdatetime.h"
#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/enumeracoes.h"

class TRetInutNFe {
 public:
  TLeitor Leitor;
  QString versao;
  QString Id;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  QString xJust;
  int cUF = 0;
  int ano = 0;
  QString CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  TDateTime dhRecbto;
  QString nProt;

  // Reads Leitor.Arquivo; false when neither retInutNFe nor infInut is there or the text
  // does not read.
  bool LerXml();
};

class TinutNFe {
 public:
  TGerador Gerador;
  TLeitor Leitor;
  TfisTipoAmbiente tpAmb = taHomologacao;
  int cUF = 0;
  int ano = 0;
  QString CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  QString xJust;
  QString ID;
  QString Versao;
  TRetInutNFe RetInutNFe;
  TSignature signature;

  // Computes ID and writes the request into Gerador.ArquivoFormatoXML; true without alerts.
  bool GerarXML();
  // The identifier built by GerarXML.
  QString IDInutilizacao() const { return ID; }
  // The digits of ID followed by "-ped-inu.xml".
  QString ObterNomeArquivo() const;
  // Reads a request or processed voiding file (UTF-8, or Windows-1252 when it is not UTF-8).
  bool LerXML(const QString& CaminhoArquivo);
  bool LerXMLFromString(const QString& AXML);
};
