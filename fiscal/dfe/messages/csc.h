#pragma once
// Administration of the taxpayer's security code (CSC) of the NFC-e: the request admCscNFCe
// (query, new code, revocation) and its answer retAdmCscNFCe.
#include <QString>

#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/nfecolecao.h"
#include "fiscal/util/enumeracoes.h"

class TAdmCSCNFCe {
 public:
  TGerador Gerador;
  QString Versao;
  TfisTipoAmbiente tpAmb = taHomologacao;
  TfisIndOperacao indOP = ioConsultaCSC;
  // The first eight digits of the CNPJ.
  QString raizCNPJ;
  int idCsc = 0;
  // The code to revoke.
  QString codigoCsc;

  bool GerarXML();
  // The current local date-time stamp followed by "-ped-csc.xml".
  QString ObterNomeArquivo() const;
};

class TRetdadosCscCollectionItem {
 public:
  int idCsc = 0;
  QString codigoCsc;
};
using TRetdadosCscCollection = TNFeColecao<TRetdadosCscCollectionItem>;

class TRetAdmCSCNFCe {
 public:
  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taHomologacao;
  TfisIndOperacao indOP = ioConsultaCSC;
  int cStat = 0;
  QString xMotivo;
  TRetdadosCscCollection dadosCsc;

  // Reads Leitor.Arquivo; false without retAdmCscNFCe or on an error. An answer without codes
  // gives one empty item.
  bool LerXml();
};
