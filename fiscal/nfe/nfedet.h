/*
 * Data holders for one item line of the note, with the product on one side and its taxes on the
 * other. TDetCollection is the top: each entry owns a TProd and a TImposto by value, and groups
 * that repeat are TNFeColecao lists nested inside them. Copying an item therefore copies its whole
 * tree, down to the additions of an import declaration, and shares nothing with the source. Groups
 * held by value exist even when the note has no such data, so their presence has to be judged from
 * their contents. Apart from the fuel wording of a vehicle, the structs hold no logic.
 */
#pragma once
// The items of the NF-e model: product, its specific sub-groups and the item taxes.
#include <QString>

#include "base/currency.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/nfecolecao.h"
#include "fiscal/nfe/nfeenums.h"

// ---------- Product sub-groups ----------

struct TNVECollectionItem {
  QString NVE;
};
using TNVECollection = TNFeColecao<TNVECollectionItem>;

struct TAdiCollectionItem {
  int nAdicao = 0;
  int nSeqAdi = 0;
  QString cFabricante;
  Currency vDescDI;
  QString nDraw;
};
using TAdiCollection = TNFeColecao<TAdiCollectionItem>;

struct TDICollectionItem {
  QString nDi;
  TDateTime dDi;
  QString xLocDesemb;
  QString UFDesemb;
  TDateTime dDesemb;
  TfisTipoViaTransp tpViaTransp{};
  Currency vAFRMM;
  TfisTipoIntermedio tpIntermedio{};
  QString CNPJ;
  QString UFTerceiro;
  QString cExportador;
  // A list inside a list item: copying a declaration clones its additions too, and deleting the
  // declaration frees them.
  TAdiCollection adi;
};
using TDICollection = TNFeColecao<TDICollectionItem>;

struct TdetExportCollectionItem {
  QString nDraw;
  QString nRE;
  QString chNFe;
  Currency qExport;
};
using TdetExportCollection = TNFeColecao<TdetExportCollectionItem>;

struct TRastroCollectionItem {
  QString nLote;
  Currency qLote;
  TDateTime dFab;
  TDateTime dVal;
  QString cAgreg;
};
using TRastroCollection = TNFeColecao<TRastroCollectionItem>;

struct TveicProd {
  // The braces start the enumeration at its zero value. Without them a plain local variable of
  // this type would hold an indeterminate value.
  TfisTipoOperacao tpOP{};
  QString chassi;
  QString cCor;
  QString xCor;
  QString pot;
  QString Cilin;
  QString pesoL;
  QString pesoB;
  QString nSerie;
  QString tpComb;
  QString nMotor;
  QString CMT;
  QString dist;
  int anoMod = 0;
  int anoFab = 0;
  QString tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  QString VIN;
  TfisCondicaoVeiculo condVeic{};
  QString cMod;
  QString cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;
  // The fuel wording of tpComb ("02 - GASOLINA"); tpComb itself when it has none.
  QString CombDescricao() const;
};

// Holds the fields of both shapes of text record K: up to 3.10 it brings batch, quantity, dates
// and vPMC, while in 4.00 it brings cProdANVISA, xMotivoIsencao and vPMC.
struct TmedCollectionItem {
  QString cProdANVISA;
  QString xMotivoIsencao;
  QString nLote;
  Currency qLote;
  TDateTime dFab;
  TDateTime dVal;
  Currency vPMC;
};
using TmedCollection = TNFeColecao<TmedCollectionItem>;

struct TarmaCollectionItem {
  TfisTipoArma tpArma{};
  QString nSerie;
  QString nCano;
  QString descr;
};
using TarmaCollection = TNFeColecao<TarmaCollectionItem>;

struct TCIDE {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;
};

// The records for this group and for the next two, L109, L114 and L117, exist only in the 1.10 and
// 2.00 text layouts.
struct TICMSComb {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;
};

struct TICMSInter {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;
};

struct TICMSCons {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  QString UFcons;
};

struct Tencerrante {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;
};

struct TComb {
  int cProdANP = 0;
  Currency pMixGN;
  QString descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  QString CODIF;
  Currency qTemp;
  QString UFcons;
  TCIDE CIDE;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
};

struct TProd {
  QString cProd;
  int nItem = 0;
  QString cEAN;
  QString xProd;
  QString NCM;
  TNVECollection NVE;
  QString EXTIPI;
  QString CFOP;
  QString uCom;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  QString cEANTrib;
  QString uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TfisIndicadorTotal IndTot{};
  TDICollection DI;
  QString xPed;
  QString nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  QString nRECOPI;
  QString nFCI;
  QString CEST;
  TfisIndEscala indEscala = ieNenhum;
  QString CNPJFab;
  QString cBenef;
};

// ---------- Item taxes ----------

struct TICMS {
  TfisOrigemMercadoria orig{};
  // The text records N02 to N10b carry CST, and N10c to N10h carry CSOSN instead. Both members
  // start at zero, so a zero in one of them does not show that it was read.
  TfisCSTIcms CST{};
  TfisCSOSNIcms CSOSN{};
  TfisDeterminacaoBaseIcms modBC{};
  Currency pRedBC, vBC, pICMS, vICMS;
  TfisDeterminacaoBaseIcmsST modBCST{};
  Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
  QString UFST;
  Currency pBCOp, vBCSTRet, vICMSSTRet;
  TfisMotivoDesoneracaoICMS motDesICMS{};
  Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif;
  Currency vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST;
  Currency pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto;
};

struct TIPI {
  QString clEnq;
  QString CNPJProd;
  QString cSelo;
  int qSelo = 0;
  QString cEnq;
  TfisCstIpi CST{};
  Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

struct TII {
  Currency vBc, vDespAdu, vII, vIOF;
};

// Two ways of calculating share this struct: text record Q02 fills vBC and pPIS, Q03 fills qBCProd
// and vAliqProd, and both give vPIS.
struct TPIS {
  TfisCstPis CST{};
  Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST {
  Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
};

struct TCOFINS {
  TfisCstCofins CST{};
  Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

struct TCOFINSST {
  Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

struct TISSQN {
  Currency vBC, vAliq, vISSQN;
  int cMunFG = 0;
  QString cListServ;
  // Among the text layouts only 2.00 has this field in record U; from 3.10 on its place is taken
  // by the deductions, discounts and indicators.
  TfisISSQNcSitTrib cSitTrib{};
  Currency vDeducao, vOutro, vDescIncond, vDescCond;
  TfisindISSRet indISSRet{};
  Currency vISSRet;
  TfisindISS indISS{};
  QString cServico;
  int cMun = 0;
  int cPais = 0;
  QString nProcesso;
  TfisindIncentivo indIncentivo{};
};

struct TICMSUFDest {
  Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart;
  Currency vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

struct TImposto {
  Currency vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
};

struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;
  Currency vIPIDevol;
  // Text record H delivers this together with the item number, yet the number is kept in
  // Prod.nItem.
  QString infAdProd;
};
using TDetCollection = TNFeColecao<TDetCollectionItem>;
