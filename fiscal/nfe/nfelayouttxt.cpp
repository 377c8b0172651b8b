// Record layouts of the NF-e text format, one per layout version.
#include "fiscal/nfe/nfelayouttxt.h"

#include <iterator>

#include "fiscal/nfe/nfew.h"

namespace {

// One bit per layout version, so that one row of kLinhas can serve several: 3 is 1.10 and 2.00, 7
// adds 3.10, 12 is 3.10 and 4.00, 14 is all but 1.10, and 15 is all four. A fifth version would
// take bit 16, and no present row would match it until its mask is widened.
enum : unsigned { v110 = 1, v200 = 2, v310 = 4, v400 = 8 };

// One shape of one record. A record whose fields changed has a row for each shape, and the masks
// of those rows must not overlap, because linhaDoRegistro stops at the first match. N04, for
// instance, has rows with masks 3, 4 and 8; 3.10 (bit 4) gets the middle one, which adds
// VICMSDeson and MotDesICMS but has no FCP fields.
struct TLinhaLayout {
  // The lookup key, compared with case, so kOrdens has to spell it the same way ("B20a", not
  // "B20A"). Upper-casing happens later, when the line is appended.
  const char* registro;
  // Only printed between the angle brackets and never searched. It often differs from the record
  // name: C02, C02a and C all print <C01>.
  const char* id;
  unsigned versoes;    // mask of v110 ... v400
  // The order is part of the format, since a value is found by its position. Inserting or moving a
  // name shifts each field after it.
  const char* campos;  // comma-separated, in record order; empty for a record without fields
};

// Every record line of every version.
const TLinhaLayout kLinhas[] = {
    {"B", "B01", 1,
     "cUF,cNF,NatOp,indPag,mod,serie,nNF,dEmi,dSaiEnt,tpNF,cMunFG,TpImp,TpEmis,CDV,TpAmb,FinNFe,ProcEmi,"
     "VerProc"},
    {"B", "B01", 2,
     "cUF,cNF,NatOp,indPag,mod,serie,nNF,dEmi,dSaiEnt,hSaiEnt,tpNF,cMunFG,TpImp,TpEmis,CDV,TpAmb,FinNFe,"
     "ProcEmi,VerProc,dhCont,xJust"},
    {"B", "B01", 4,
     "cUF,cNF,NatOp,indPag,mod,serie,nNF,dhEmi,dhSaiEnt,tpNF,idDest,cMunFG,tpImp,tpEmis,CDV,tpAmb,finNFe,"
     "indFinal,indPres,procEmi,verProc,dhCont,xJust"},
    {"B", "B01", 8,
     "cUF,cNF,NatOp,mod,serie,nNF,dhEmi,dhSaiEnt,tpNF,idDest,cMunFG,tpImp,tpEmis,CDV,tpAmb,finNFe,indFinal,"
     "indPres,procEmi,verProc,dhCont,xJust"},
    {"B13", "B12a", 3, "refNFe"},
    {"B14", "B14", 3, "cUF,AAMM,CNPJ,Mod,serie,nNF"},
    {"B20a", "B20a", 2, "cUF,AAMM,IE,Mod,serie,nNF"},
    {"B20d", "B20d", 2, "CNPJ"},
    {"B20e", "B20e", 2, "CPF"},
    {"B20i", "B20i", 2, "refCTe"},
    {"B20j", "B20j", 2, "mod,nECF,nCOO"},
    {"BA02", "BA", 12, "refNFe"},
    {"BA03", "BA03", 12, "cUF,AAMM,CNPJ,Mod,serie,nNF"},
    {"BA10", "BA10", 12, "cUF,AAMM,IE,Mod,serie,nNF,refCTe"},
    {"BA13", "BA13", 12, "CNPJ"},
    {"BA14", "BA14", 12, "CPF"},
    {"BA20", "BA20", 12, "mod,nECF,nCOO"},
    {"C", "C01", 1, "XNome,XFant,IE,IEST,IM,CNAE"},
    {"C", "C01", 14, "XNome,XFant,IE,IEST,IM,CNAE,CRT"},
    {"C02", "C01", 15, "CNPJ"},
    {"C02a", "C01", 15, "CPF"},
    {"C05", "C05", 15, "XLgr,Nro,xCpl,xBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone"},
    {"D", "D01", 15, "CNPJ,XOrgao,Matr,XAgente,Fone,UF,NDAR,DEmi,VDAR,RepEmi,DPag"},
    {"E", "E01", 1, "XNome,IE,ISUF"},
    {"E", "E01", 2, "XNome,IE,ISUF,EMAIL"},
    {"E", "E01", 12, "XNome,indIEDest,IE,ISUF,IM,EMAIL"},
    {"E02", "E01", 15, "CNPJ"},
    {"E03", "E01", 15, "CPF"},
    {"E03a", "E01", 12, "idEstrangeiro"},
    {"E05", "E05", 15, "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone"},
    {"F", "F01", 1, "CNPJ,XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"F", "F01", 6, "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"F", "F01", 8, "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone,Email,IE"},
    {"F02", "F01", 14, "CNPJ"},
    {"F02a", "F01", 14, "CPF"},
    {"F02b", "F01", 8, "XNome"},
    {"G", "G01", 1, "CNPJ,XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"G", "G01", 6, "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"G", "G01", 8, "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone,Email,IE"},
    {"G02", "G01", 14, "CNPJ"},
    {"G02a", "G01", 14, "CPF"},
    {"G02b", "G01", 8, "XNome"},
    {"GA02", "G01", 12, "CNPJ"},
    {"GA03", "G01", 12, "CPF"},
    {"H", "H01", 15, "NItem,InfAdProd"},
    {"I", "I01", 1,
     "CProd,CEAN,XProd,NCM,EXTIPI,Genero,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,"
     "VSeg,VDesc"},
    {"I", "I01", 6,
     "CProd,CEAN,XProd,NCM,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc,"
     "VOutro,indTot,xPed,nItemPed,nFCI"},
    {"I", "I01", 8,
     "CProd,CEAN,XProd,NCM,CEST,indEscala,CNPJFab,cBenef,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,"
     "QTrib,VUnTrib,VFrete,VSeg,VDesc,VOutro,indTot,xPed,nItemPed,nFCI"},
    {"I05a", "I05A", 12, "NVE"},
    {"I05c", "I05c", 4, "CEST"},
    {"I05c", "I05c", 8, "CEST,indEscala,CNPJFab"},
    {"I18", "I18", 3, "NDI,DDI,XLocDesemb,UFDesemb,DDesemb,CExportador"},
    {"I18", "I18", 12,
     "NDI,DDI,XLocDesemb,UFDesemb,DDesemb,tpViaTransp,vAFRMM,tpIntermedio,CNPJ,UFTerceiro,CExportador"},
    {"I25", "I25", 3, "NAdicao,NSeqAdic,CFabricante,VDescDI"},
    {"I25", "I25", 12, "NAdicao,NSeqAdic,CFabricante,VDescDI,nDraw"},
    {"J", "J01", 1,
     "TpOp,Chassi,CCor,XCor,Pot,CM3,PesoL,PesoB,NSerie,TpComb,NMotor,CMKG,Dist,RENAVAM,AnoMod,AnoFab,TpPint,"
     "TpVeic,EspVeic,VIN,CondVeic,CMod"},
    {"J", "J01", 2,
     "tpOp,chassi,cCor,xCor,pot,Cilin,pesoL,pesoB,NSerie,TpComb,NMotor,CMT,Dist,AnoMod,AnoFab,TpPint,TpVeic,"
     "EspVeic,VIN,CondVeic,CMod,cCorDENATRAN,lota,tpRest"},
    {"I50", "I50", 12, "nDraw"},
    {"I52", "I52", 12, "nRE,chNFe,qExport"},
    {"I80", "I80", 8, "nLote,qLote,dFab,dVal,cAgreg"},
    {"JA", "J01", 12,
     "tpOp,chassi,cCor,xCor,pot,Cilin,pesoL,pesoB,NSerie,TpComb,NMotor,CMT,Dist,AnoMod,AnoFab,TpPint,TpVeic,"
     "EspVeic,VIN,CondVeic,CMod,cCorDENATRAN,lota,tpRest"},
    {"K", "K01", 7, "NLote,QLote,DFab,DVal,VPMC"},
    {"K", "K01", 8, "cProdANVISA,xMotivoIsencao,vPMC"},
    {"L", "L00", 3, "TpArma,NSerie,NCano,Descr"},
    {"L", "L01", 12, "TpArma,NSerie,NCano,Descr"},
    {"L01", "L01", 1, "CProdANP,CODIF,QTemp"},
    {"L01", "L01", 2, "CProdANP,CODIF,QTemp,UFCons"},
    {"L105", "L105", 3, "QBCProd,VAliqProd,VCIDE"},
    {"L109", "L109", 3, "VBCICMS,VICMS,VBCICMSST,VICMSST"},
    {"L114", "L114", 3, "VBCICMSSTDest,VICMSSTDest"},
    {"L117", "L117", 3, "VBCICMSSTCons,VICMSSTCons,UFCons"},
    {"LA", "LA", 4, "CProdANP,pMixGN,CODIF,QTemp,UFCons"},
    {"LA", "LA", 8, "cProdANP,descANP,pGLP,pGNn,pGNi,vPart,CODIF,qTemp,UFCons"},
    {"LA07", "LA07", 12, "QBCProd,VAliqProd,VCIDE"},
    {"LA11", "LA11", 8, "nBico,nBomba,nTanque,vEncIni,vEncFin"},
    {"LB", "LB", 12, "nRECOPI"},
    {"M", "M01", 15, "VTotTrib"},
    {"N", "N01", 15, ""},
    {"N02", "N02", 7, "Orig,CST,ModBC,VBC,PICMS,VICMS"},
    {"N02", "N02", 8, "Orig,CST,ModBC,VBC,PICMS,VICMS,pFCP,vFCP"},
    {"N03", "N03", 7, "Orig,CST,ModBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N03", "N03", 8,
     "Orig,CST,ModBC,VBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,vBCFCPST,"
     "pFCPST,vFCPST"},
    {"N04", "N04", 3, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS"},
    {"N04", "N04", 4, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,VICMSDeson,MotDesICMS"},
    {"N04", "N04", 8, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,VICMSDeson,MotDesICMS"},
    {"N05", "N05", 3, "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N05", "N05", 4, "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,VICMSDeson,MotDesICMS"},
    {"N05", "N05", 8,
     "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,vBCFCPST,pFCPST,vFCPST,VICMSDeson,MotDesICMS"},
    {"N06", "N06", 3, "Orig,CST"},
    {"N06", "N06", 12, "Orig,CST,vICMSDeson,MotDesICMS"},
    {"N07", "N07", 3, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS"},
    {"N07", "N07", 4, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMSOp,PDif,VICMSDif,VICMS"},
    {"N07", "N07", 8, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMSOp,PDif,VICMSDif,VICMS,vBCFCP,pFCP,vFCP"},
    {"N08", "N08", 1, "Orig,CST,VBCST,VICMSST"},
    {"N08", "N08", 6, "Orig,CST,VBCSTRet,VICMSSTRet"},
    {"N08", "N08", 8,
     "Orig,CST,VBCSTRet,pST,vICMSSubstituto,vICMSSTRet,vBCFCPSTRet,pFCPSTRet,vFCPSTRet,pRedBCEfet,vBCEfet,"
     "pICMSEfet,vICMSEfet"},
    {"N09", "N09", 3, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N09", "N09", 4,
     "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,VICMSDeson,"
     "MotDesICMS"},
    {"N09", "N09", 8,
     "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,"
     "vBCFCPST,pFCPST,vFCPST,VICMSDeson,MotDesICMS"},
    {"N10", "N10", 1, "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N10", "N10", 2, "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N10", "N10", 4,
     "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,VICMSDeson,"
     "MotDesICMS"},
    {"N10", "N10", 8,
     "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,"
     "vBCFCPST,pFCPST,vFCPST,VICMSDeson,MotDesICMS"},
    {"N10a", "N10a", 2,
     "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,pBCOp,UFST"},
    {"N10a", "N10a", 12,
     "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,pBCOp,UFST"},
    {"N10b", "N10b", 6, "Orig,CST,vBCSTRet,vICMSSTRet,vBCSTDest,vICMSSTDest"},
    {"N10b", "N10b", 8,
     "Orig,CST,vBCSTRet,pST,vICMSSubstituto,vICMSSTRet,vBCFCPSTRet,pFCPSTRet,vFCPSTRet,vBCSTDest,vICMSSTDest,"
     "pRedBCEfet,vBCEfet,pICMSEfet,vICMSEfet"},
    {"N10c", "N10c", 14, "Orig,CSOSN,pCredSN,vCredICMSSN"},
    {"N10d", "N10d", 14, "Orig,CSOSN"},
    {"N10e", "N10e", 6, "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,pCredSN,vCredICMSSN"},
    {"N10e", "N10e", 8,
     "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,vBCFCPST,pFCPST,vFCPST,pCredSN,vCredICMSSN"},
    {"N10f", "N10f", 6, "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST"},
    {"N10f", "N10f", 8, "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,vBCFCPST,pFCPST,vFCPST"},
    {"N10g", "N10g", 2, "Orig,CSOSN,modBCST,vBCSTRet,vICMSSTRet"},
    {"N10g", "N10g", 4, "Orig,CSOSN,vBCSTRet,vICMSSTRet"},
    {"N10g", "N10g", 8,
     "Orig,CSOSN,vBCSTRet,pST,vICMSSubstituto,vICMSSTRet,vBCFCPSTRet,pFCPSTRet,vFCPSTRet,pRedBCEfet,vBCEfet,"
     "pICMSEfet,vICMSEfet"},
    {"N10h", "N10h", 6,
     "Orig,CSOSN,modBC,vBC,pRedBC,pICMS,vICMS,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,pCredSN,"
     "vCredICMSSN"},
    {"N10h", "N10h", 8,
     "Orig,CSOSN,modBC,vBC,pRedBC,pICMS,vICMS,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,vBCFCPST,pFCPST,"
     "vFCPST,pCredSN,vCredICMSSN"},
    {"NA", "NA", 4,
     "vBCUFDest,pFCPUFDest,pICMSUFDest,pICMSInter,pICMSInterPart,vFCPUFDest,vICMSUFDest,vICMSUFRemet"},
    {"NA", "NA", 8,
     "vBCUFDest,vBCFCPUFDest,pFCPUFDest,pICMSUFDest,pICMSInter,pICMSInterPart,vFCPUFDest,vICMSUFDest,"
     "vICMSUFRemet"},
    {"O", "O01", 7, "ClEnq,CNPJProd,CSelo,QSelo,CEnq"},
    {"O", "O01", 8, "CNPJProd,CSelo,QSelo,CEnq"},
    {"O07", "O07", 15, "CST,VIPI"},
    {"O10", "O07", 3, "VBC,PIPI"},
    {"O10", "O07", 12, "VBC,PIPI,VIPI"},
    {"O11", "O07", 3, "QUnid,VUnid"},
    {"O11", "O07", 12, "QUnid,VUnid,VIPI"},
    {"O08", "O08", 15, "CST"},
    {"P", "P01", 15, "VBC,VDespAdu,VII,VIOF"},
    {"Q", "Q01", 15, ""},
    {"Q02", "Q02", 15, "CST,VBC,PPIS,VPIS"},
    {"Q03", "Q03", 15, "CST,QBCProd,VAliqProd,VPIS"},
    {"Q04", "Q04", 15, "CST"},
    {"Q05", "Q05", 15, "CST,VPIS"},
    {"Q07", "Q05", 3, "VBC,PPIS"},
    {"Q07", "Q05", 12, "VBC,PPIS,VPIS"},
    {"Q10", "Q05", 15, "QBCProd,VAliqProd"},
    {"R", "R01", 15, "VPIS"},
    {"R02", "R01", 7, "VBC,PPIS"},
    {"R02", "R01", 8, "VBC,PPIS,VPIS"},
    {"R04", "R01", 7, "QBCProd,VAliqProd"},
    {"R04", "R01", 8, "QBCProd,VAliqProd,VPIS"},
    {"S", "S01", 15, ""},
    {"S02", "S02", 15, "CST,VBC,PCOFINS,VCOFINS"},
    {"S03", "S03", 15, "CST,QBCProd,VAliqProd,VCOFINS"},
    {"S04", "S04", 15, "CST"},
    {"S05", "S05", 15, "CST,VCOFINS"},
    {"S07", "S05", 15, "VBC,PCOFINS"},
    {"S09", "S05", 15, "QBCProd,VAliqProd"},
    {"T", "T01", 15, "VCOFINS"},
    {"T02", "T01", 15, "VBC,PCOFINS"},
    {"T04", "T01", 15, "QBCProd,VAliqProd"},
    {"U", "U01", 1, "VBC,VAliq,VISSQN,CMunFG,CListServ"},
    {"U", "U01", 2, "VBC,VAliq,VISSQN,CMunFG,CListServ,CSitTrib"},
    {"U", "U01", 12,
     "VBC,VAliq,VISSQN,CMunFG,CListServ,VDeducao,VOutro,VDescIncond,VDescCond,VISSRet,IndISS,CServico,CMun,"
     "CPais,NProcesso,IndIncentivo"},
    {"UA", "UA", 12, "ImpostoDevol,PDevol,IPI,VIPIDevol"},
    {"W", "W01", 15, ""},
    {"W02", "W02", 3,
     "VBC,VICMS,VBCST,VST,VProd,VFrete,VSeg,VDesc,VII,VIPI,VPIS,VCOFINS,VOutro,VNF,VTotTrib"},
    {"W02", "W02", 4,
     "vBC,vICMS,vICMSDeson,vBCST,vST,vProd,vFrete,vSeg,vDesc,vII,vIPI,vPIS,vCOFINS,vOutro,vNF,vTotTrib"},
    {"W02", "W02", 8,
     "vBC,vICMS,vICMSDeson,vFCP,vFCPUFDest,vICMSUFDest,vICMSUFRemet,vBCST,vST,vFCPST,vFCPSTRet,vProd,vFrete,"
     "vSeg,vDesc,vII,vIPI,vIPIDevol,vPIS,vCOFINS,vOutro,vNF,vTotTrib"},
    {"W04c", "W04c", 4, "vFCPUFDest"},
    {"W04e", "W04e", 4, "vICMSUFDest"},
    {"W04g", "W04g", 4, "vICMSUFRemet"},
    {"W17", "W17", 3, "VServ,VBC,VISS,VPIS,VCOFINS"},
    {"W17", "W17", 12,
     "VServ,VBC,VISS,VPIS,VCOFINS,dCompet,vDeducao,vOutro,vDescIncond,vDescCond,vISSRet,cRegTrib"},
    {"W23", "W23", 15, "VRetPIS,VRetCOFINS,VRetCSLL,VBCIRRF,VIRRF,VBCRetPrev,VRetPrev"},
    {"X", "X01", 15, "ModFrete"},
    {"X03", "X03", 3, "XNome,IE,XEnder,UF,XMun"},
    {"X03", "X03", 12, "XNome,IE,XEnder,XMun,UF"},
    {"X04", "X03", 15, "CNPJ"},
    {"X05", "X03", 15, "CPF"},
    {"X11", "X11", 15, "VServ,VBCRet,PICMSRet,VICMSRet,CFOP,CMunFG"},
    {"X18", "X18", 15, "Placa,UF,RNTC"},
    {"X22", "X22", 3, "Placa,UF,RNTC"},
    {"X22", "X22", 12, "Placa,UF,RNTC,Vagao,Balsa"},
    {"X26", "X26", 15, "QVol,Esp,Marca,NVol,PesoL,PesoB"},
    {"X33", "X33", 3, "NLacre"},
    {"X33", "X26", 12, "NLacre"},
    {"Y", "Y01", 15, ""},
    {"Y02", "Y02", 15, "NFat,VOrig,VDesc,VLiq"},
    {"Y07", "Y07", 15, "NDup,DVenc,VDup"},
    {"YA", "YA", 4, "TPag,VPag,Card,CNPJ,TBand,CAut"},
    {"YA", "YA", 8, "indPag,TPag,VPag,Card,CNPJ,TBand,CAut"},
    {"YA09", "YA09", 8, "vTroco"},
    {"Z", "Z01", 15, "InfAdFisco,InfCpl"},
    {"Z04", "Z04", 15, "XCampo,XTexto"},
    {"Z07", "Z07", 14, "XCampo,XTexto"},
    {"Z10", "Z10", 15, "NProc,IndProc"},
    {"ZA", "ZA01", 3, "UFEmbarq,XLocEmbarq"},
    {"ZA", "ZA", 12, "UFSaidaPais,XLocExporta,XLocDespacho"},
    {"ZB", "ZB01", 3, "XNEmp,XPed,XCont"},
    {"ZB", "ZB", 12, "XNEmp,XPed,XCont"},
    {"ZC", "ZC", 12, "Safra,Ref,QTotMes,QTotAnt,QTotGer,VFor,VTotDed,VLiqFor"},
    {"ZC04", "ZC04", 12, "Dia,Qtde"},
    {"ZC10", "ZC10", 12, "XDed,VDed"},
    {"ZD01", "ZD01", 8, "CNPJ,xContato,email,fone"},
    {"ZD07", "ZD07", 8, "idCSRT,hashCSRT"},
};

// Decides which records a layout text holds and in what sequence; the row order of kLinhas plays
// no part in that.
struct TOrdemLayout {
  const char* versao;
  // A name without a kLinhas row for the version is skipped silently, and a row whose name is not
  // listed here is not written to the layout text. Adding a record therefore takes an entry in
  // both tables.
  const char* registros;  // comma-separated, in file order
};

// The version texts here must equal those in mascaraDaVersao. A version known there but absent
// here would give a layout of just the two opening lines.
const TOrdemLayout kOrdens[] = {
    {"1.10",
     "B,B13,B14,C,C02,C02a,C05,D,E,E02,E03,E05,F,G,H,I,I18,I25,J,K,L,L01,L105,L109,L114,L117,M,N,N02,N03,N04,"
     "N05,N06,N07,N08,N09,N10,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,S,S02,S03,S04,S05,S07,"
     "S09,T,T02,T04,U,W,W02,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,Z,Z04,Z10,ZA,ZB"},
    {"2.00",
     "B,B13,B14,B20a,B20d,B20e,B20i,B20j,C,C02,C02a,C05,D,E,E02,E03,E05,F,F02,F02a,G,G02,G02a,H,I,I18,I25,J,"
     "K,L,L01,L105,L109,L114,L117,M,N,N02,N03,N04,N05,N06,N07,N08,N09,N10,N10a,N10b,N10c,N10d,N10e,N10f,N10g,"
     "N10h,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,S,S02,S03,S04,S05,S07,S09,T,T02,T04,U,W,"
     "W02,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,Z,Z04,Z07,Z10,ZA,ZB"},
    {"3.10",
     "B,BA02,BA03,BA10,BA13,BA14,BA20,C,C02,C02a,C05,D,E,E02,E03,E03a,E05,F,F02,F02a,G,G02,G02a,GA02,GA03,H,"
     "I,I05a,I05c,I18,I25,I50,I52,JA,K,L,LA,LA07,LB,M,N,N02,N03,N04,N05,N06,N07,N08,N09,N10,N10a,N10b,N10c,"
     "N10d,N10e,N10f,N10g,N10h,NA,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,S,S02,S03,S04,S05,"
     "S07,S09,T,T02,T04,U,UA,W,W02,W04c,W04e,W04g,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,YA,Z,"
     "Z04,Z07,Z10,ZA,ZB,ZC,ZC04,ZC10"},
    {"4.00",
     "B,BA02,BA03,BA10,BA13,BA14,BA20,C,C02,C02a,C05,D,E,E02,E03,E03a,E05,F,F02,F02a,F02b,G,G02,G02a,G02b,"
     "GA02,GA03,H,I,I05a,I05c,I18,I25,I50,I52,I80,JA,K,L,LA,LA07,LA11,LB,M,N,N02,N03,N04,N05,N06,N07,N08,N09,"
     "N10,N10a,N10b,N10c,N10d,N10e,N10f,N10g,N10h,NA,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,"
     "S,S02,S03,S04,S05,S07,S09,T,T02,T04,U,UA,W,W02,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,YA,"
     "YA09,Z,Z04,Z07,Z10,ZA,ZB,ZC,ZC04,ZC10,ZD01,ZD07"},
};

// Turns the version text into its single bit. The match is exact, so "4.0" and "4,00" give 0,
// which CarregarLayoutTXT takes as an unknown version.
unsigned mascaraDaVersao(const QString& versao) {
  if (versao == QLatin1String("1.10")) return v110;
  if (versao == QLatin1String("2.00")) return v200;
  if (versao == QLatin1String("3.10")) return v310;
  if (versao == QLatin1String("4.00")) return v400;
  return 0;
}

// Finds the shape of a record for one version. The result points into the constant table, so the
// caller must not free it, and it is null when the version has no such record. Passing several
// bits at once would return whichever matching row stands first, so callers pass exactly one.
const TLinhaLayout* linhaDoRegistro(const QString& registro, unsigned versao) {
  for (const TLinhaLayout& l : kLinhas)
    if ((l.versoes & versao) && registro == QLatin1String(l.registro)) return &l;
  return nullptr;
}

// "<id>", blanks up to column 11 for the record name, the name and its fields.
QString montarLinha(const TLinhaLayout& l, unsigned versao) {
  // The brackets count towards the column: "<C01>" is five characters long, "<N10a>" six.
  const QString id = QLatin1Char('<') + QLatin1String(l.id) + QLatin1Char('>');
  const QString registro = QLatin1String(l.registro);
  // Pads so that the record name ends in column 11. For C with id C01 that is 11 - 5 - 1 = 5
  // blanks, for C02a under the same id 11 - 5 - 4 = 2, and for N10a 11 - 6 - 4 = 1. The lower
  // bound of 1 keeps id and name apart should longer names ever be added. E03a would get 2 by this
  // sum; the next step forces 1, so its name ends in column 10.
  qsizetype brancos = qMax<qsizetype>(1, 11 - id.size() - registro.size());
  // The foreign id of the recipient stands one column to the left in the later layouts.
  if (registro == QLatin1String("E03a") && (versao & (v310 | v400))) brancos = 1;
  QString linha = id + QString(brancos, QLatin1Char(' ')) + registro;
  const QString campos = QLatin1String(l.campos);
  // Records such as N, Q, S, W and Y have no fields. The test is needed because splitting an empty
  // text still yields one empty piece, which would add a stray "|" and mark to the line.
  if (!campos.isEmpty())
    for (const QString& campo : campos.split(QLatin1Char(',')))
      linha += QLatin1Char('|') + campo + QChar(0x00A8);
  return linha;
}

}  // namespace

// The single place that settles letter case and line ending, used both for whole layouts and,
// through montarRevisoes, for single revision lines. A change to the ending must be followed by
// montarRevisoes, which cuts it off again, and by LayoutTXT, which splits on it.
void AdicionarLinhaLayout(const QString& linha, QString& texto) {
  QString maiusculas = linha;
  // Only a to z are shifted, by 32 ("a" is 97, "A" is 65). The field mark and accented letters
  // stay as they are, and the length cannot change, which a full Unicode upper-casing does not
  // promise.
  for (QChar& c : maiusculas)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  // LF comes before CR, the reverse of the usual pair. A reader that splits on LF finds the CR at
  // the start of the following piece.
  texto += maiusculas + QLatin1Char('\n') + QLatin1Char('\r');
}

// Builds the text in three steps: the count line, the version line, then each record named in
// kOrdens, looked up in kLinhas and formatted by montarLinha. The text is composed anew on each
// call and is not cached.
QString CarregarLayoutTXT(const QString& versao) {
  const unsigned mascara = mascaraDaVersao(versao);
  // Leaving here keeps an unknown version from producing a text with the two opening lines but no
  // records.
  if (mascara == 0) return QString();
  QString texto;
  // The opening line carries the id <B01> in 1.10 and 2.00 and <B> from 3.10 on.
  const bool antigo = mascara & (v110 | v200);
  AdicionarLinhaLayout(
      (antigo ? QStringLiteral("<B01>") : QStringLiteral("<B>")) + QStringLiteral("       NOTA FISCAL|1"),
      texto);
  // Written by hand because A has no row in kLinhas. Five blanks put the A in column 11 like the
  // other record names. The version and the placeholder stand without the field mark, and the
  // placeholder comes out as ^ID^ after the upper-casing.
  AdicionarLinhaLayout(QStringLiteral("<B01>     A|") + versao + QStringLiteral("|^id^"), texto);
  for (const TOrdemLayout& o : kOrdens) {
    if (versao != QLatin1String(o.versao)) continue;
    // The names are taken in the listed order, each with the version's single bit, so every name
    // adds at most one line.
    for (const QString& registro : QString::fromLatin1(o.registros).split(QLatin1Char(',')))
      if (const TLinhaLayout* l = linhaDoRegistro(registro, mascara))
        AdicionarLinhaLayout(montarLinha(*l, mascara), texto);
  }
  return texto;
}

namespace {

// Table form of TRevisaoLayoutTXT, with the fields as a plain comma list. montarRevisoes turns
// each row into the finished line once, at the first request.
struct TRevisaoFonte {
  // Copied as it stands, while the line built from the row is upper-cased. New rows must therefore
  // write the name in capitals, as the present ones do (W04C, YA01).
  const char* registro;
  int minCampos, maxCampos;
  // May differ from the record found in the file: a YA line with one field is read as YA09, and a
  // YA01 line as YA.
  const char* lidoComo;
  const char* campos;
  // Needed where counting fails. The 4.00 line of W02 and its revision both have 23 fields, but
  // the revision moves the three destination-state values from the fifth to seventh place to the
  // end. Only the shape of record B in the same file can tell which order applies. Rows that omit
  // the value get false.
  bool soComIntermediador = false;
};

// Lines of the later revisions of the 4.00 text layout: the identification record with the
// intermediary indicator after indPres; the product record with the 3.10 shape (CEST and
// the scale fields left to I05C), with cBenef alone before EXTIPI, or with every prod field
// up to EXTIPI in the order of the XML (NVE first); the ICMS totals without the
// destination-state values (which go to W04C, W04E and W04G), or with them at its end in the
// files whose B carries the intermediary indicator; the payment group split into the change
// (YA) and one YA01 record per payment, the 3.10 payment record, or the payment record with
// the card fields in the order CNPJ, tBand, cAut, tpIntegra.
const TRevisaoFonte kRevisoes400[] = {
    {"B", 23, 23, "B",
     "cUF,cNF,NatOp,mod,serie,nNF,dhEmi,dhSaiEnt,tpNF,idDest,cMunFG,tpImp,tpEmis,CDV,tpAmb,finNFe,indFinal,"
     "indPres,indIntermed,procEmi,verProc,dhCont,xJust"},
    {"I", 22, 22, "I",
     "CProd,CEAN,XProd,NCM,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc,"
     "VOutro,indTot,xPed,nItemPed,nFCI"},
    {"I", 23, 23, "I",
     "CProd,CEAN,XProd,NCM,cBenef,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,"
     "VSeg,VDesc,VOutro,indTot,xPed,nItemPed,nFCI"},
    {"I", 27, 27, "I",
     "CProd,CEAN,XProd,NCM,NVE,CEST,indEscala,CNPJFab,cBenef,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,"
     "UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc,VOutro,indTot,xPed,nItemPed,nFCI"},
    {"W02", 20, 20, "W02",
     "vBC,vICMS,vICMSDeson,vFCP,vBCST,vST,vFCPST,vFCPSTRet,vProd,vFrete,vSeg,vDesc,vII,vIPI,vIPIDevol,vPIS,"
     "vCOFINS,vOutro,vNF,vTotTrib"},
    {"W02", 23, 23, "W02",
     "vBC,vICMS,vICMSDeson,vFCP,vBCST,vST,vFCPST,vFCPSTRet,vProd,vFrete,vSeg,vDesc,vII,vIPI,vIPIDevol,vPIS,"
     "vCOFINS,vOutro,vNF,vTotTrib,vFCPUFDest,vICMSUFDest,vICMSUFRemet",
     true},
    {"W04C", 0, 9999, "W04C", "vFCPUFDest"},
    {"W04E", 0, 9999, "W04E", "vICMSUFDest"},
    {"W04G", 0, 9999, "W04G", "vICMSUFRemet"},
    {"YA", 1, 1, "YA09", "vTroco"},
    {"YA", 2, 6, "YA", "TPag,VPag,Card,CNPJ,TBand,CAut"},
    {"YA", 8, 8, "YA", "indPag,TPag,VPag,CNPJ,TBand,CAut,Card"},
    {"YA01", 0, 9999, "YA", "indPag,TPag,VPag,Card,CNPJ,TBand,CAut"},
};

// Expands the rows from inicio up to, but not including, fim and keeps their order. The row for YA
// with one field, for example, becomes the line "YA09|VTROCO¨".
QList<TRevisaoLayoutTXT> montarRevisoes(const TRevisaoFonte* inicio, const TRevisaoFonte* fim) {
  QList<TRevisaoLayoutTXT> r;
  for (const TRevisaoFonte* f = inicio; f != fim; ++f) {
    // The line opens with the name of the record whose rule reads it, without the "<id>" and
    // blanks that montarLinha puts in front. There is no test for an empty field list here, so
    // each row must name at least one field.
    QString linha = QLatin1String(f->lidoComo);
    for (const QString& campo : QString::fromLatin1(f->campos).split(QLatin1Char(',')))
      linha += QLatin1Char('|') + campo + QChar(0x00A8);
    QString texto;
    AdicionarLinhaLayout(linha, texto);
    // Takes off the LF and CR just appended, two characters, leaving only the upper-cased line.
    texto.chop(2);
    // The values fill the struct by position, so their order must follow the member order of
    // TRevisaoLayoutTXT.
    r.append({QLatin1String(f->registro), f->minCampos, f->maxCampos, QLatin1String(f->lidoComo), texto,
              f->soComIntermediador});
  }
  return r;
}

}  // namespace

// Both lists are static, so they are built once, on the first call, and the returned reference
// stays valid afterwards. The empty list is static for the same reason: a temporary would be gone
// when the caller reads it.
const QList<TRevisaoLayoutTXT>& RevisoesLayoutTXT(const QString& versao) {
  static const QList<TRevisaoLayoutTXT> nenhuma;
  static const QList<TRevisaoLayoutTXT> r400 =
      montarRevisoes(std::begin(kRevisoes400), std::end(kRevisoes400));
  // Compared exactly, as in mascaraDaVersao, so "4.0" gets the empty list.
  return versao == QLatin1String("4.00") ? r400 : nenhuma;
}

// Gives the layout as separate lines without their endings. An unknown version yields an empty
// list, because the only piece of an empty text is itself empty and is dropped.
QStringList TNFeW::LayoutTXT(const QString& versao) const {
  QStringList linhas;
  // Each line is taken by value because it is edited in the loop.
  for (QString linha : CarregarLayoutTXT(versao).split(QLatin1Char('\n'))) {
    // After the split every piece but the first starts with the CR of the line before it.
    linha.remove(QLatin1Char('\r'));
    // The last piece holds nothing but the final CR and is empty once that is removed; without
    // this test the list would end in a blank line.
    if (!linha.isEmpty()) linhas.append(linha);
  }
  return linhas;
}
