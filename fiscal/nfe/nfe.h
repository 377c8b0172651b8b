#pragma once
// The NF-e / NFC-e object model: one tree per note, groups as the published layout
// arranges them. It holds data only; the writer and the reader hold the layout rules.
#include <QString>

#include "base/currency.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/fusolido.h"
#include "fiscal/nfe/nfecolecao.h"
#include "fiscal/nfe/nfedet.h"
#include "fiscal/nfe/nfeenums.h"
#include "fiscal/nfe/procnfe.h"

// ---------- Identity and supplementary data ----------

class TInfNFe {
 public:
  QString ID;
  // Set by the XML reader: the access key of the Id as read (44 digits) and the key that the
  // read fields compose. While the fields still compose that key, the writer keeps the read
  // key, so a read note is written back with its own key even where that key does not agree
  // with its fields. Empty for notes built by the program.
  QString ChaveLida;
  QString ChaveDosCamposLidos;
  // Layout version; reads 2 while the stored value is 0 or less.
  double Versao() const { return versao_ > 0 ? versao_ : 2.0; }
  void setVersao(double v) { versao_ = v; }
  // The attribute text versao="N.NN" (the value starts at the ninth character).
  QString VersaoStr() const;

 private:
  double versao_ = 0;
};

struct TinfNFeSupl {
  QString qrCode;
  QString urlChave;
};

struct TinfRespTec {
  QString CNPJ;
  QString xContato;
  QString email;
  QString fone;
  int idCSRT = 0;
  QString hashCSRT;
};

// ---------- Identification and referenced documents ----------

struct TRefNF {
  int cUF = 0;
  QString AAMM;
  QString CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
};

struct TRefNFP {
  int cUF = 0;
  QString AAMM;
  QString CNPJCPF;
  QString IE;
  QString modelo;
  int serie = 0;
  int nNF = 0;
};

struct TRefECF {
  TfisECFModRef modelo{};
  QString nECF;
  QString nCOO;
};

struct TNFrefCollectionItem {
  QString refNFe;
  QString refCTe;
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;
};
using TNFrefCollection = TNFeColecao<TNFrefCollectionItem>;

struct TIde {
  int cUF = 0;
  int cNF = 0;
  QString natOp;
  TfisIndicadorPagamento indPag{};
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
  TDateTime dEmi;
  TDateTime dSaiEnt;
  TDateTime hSaiEnt;
  TfisTipoNFe tpNF{};
  TfisDestinoOperacao idDest{};
  int cMunFG = 0;
  TNFrefCollection NFref;
  TfisTipoImpressao tpImp{};
  TfisTipoEmissao tpEmis{};
  int cDV = 0;
  TfisTipoAmbiente tpAmb{};
  TfisFinalidadeNFe finNFe{};
  TfisConsumidorFinal indFinal{};
  TfisPresencaComprador indPres{};
  TfisProcessoEmissao procEmi{};
  QString verProc;
  TDateTime dhCont;
  QString xJust;
  // The offsets dhEmi, dhSaiEnt and dhCont were read with.
  TFusoLido dEmiFuso, dSaiEntFuso, dhContFuso;
};

// ---------- Parties and places ----------

struct TEndereco {
  QString xLgr;
  QString nro;
  QString xCpl;
  QString xBairro;
  int cMun = 0;
  QString xMun;
  QString UF;
  int CEP = 0;
  int cPais = 1058;
  QString xPais = QStringLiteral("BRASIL");
  QString fone;
};
using TenderEmit = TEndereco;
using TenderDest = TEndereco;

struct TEmit {
  QString CNPJCPF;
  QString xNome;
  QString xFant;
  TenderEmit EnderEmit;
  QString IE;
  QString IEST;
  QString IM;
  QString CNAE;
  TfisCRT CRT = crtRegimeNormal;
};

struct TAvulsa {
  QString CNPJ;
  QString xOrgao;
  QString matr;
  QString xAgente;
  QString fone;
  QString UF;
  QString nDAR;
  TDateTime dEmi;
  Currency vDAR;
  QString repEmi;
  TDateTime dPag;
};

struct TDest {
  QString CNPJCPF;
  QString idEstrangeiro;
  QString xNome;
  TenderDest EnderDest;
  TfisindIEDest indIEDest{};
  QString IE;
  QString ISUF;
  QString IM;
  QString Email;
};

struct TLocal {
  QString CNPJCPF;
  QString xNome;
  QString xLgr;
  QString nro;
  QString xCpl;
  QString xBairro;
  int cMun = 0;
  QString xMun;
  QString UF;
  int CEP = 0;
  int cPais = 0;
  QString xPais;
  QString fone;
  QString Email;
  QString IE;
};
using TRetirada = TLocal;
using TEntrega = TLocal;

struct TautXMLCollectionItem {
  QString CNPJCPF;
};
using TautXMLCollection = TNFeColecao<TautXMLCollectionItem>;

// ---------- Totals ----------

struct TICMSTot {
  Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST;
  Currency vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS;
  Currency vOutro, vNF, vTotTrib;
};

struct TISSQNtot {
  Currency vServ, vBC, vISS, vPIS, vCOFINS;
  TDateTime dCompet;
  Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
  TfisRegTribISSQN cRegTrib{};
};

struct TretTrib {
  Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
};

// ---------- Transport, billing and payment ----------

struct TTransporta {
  QString CNPJCPF;
  QString xNome;
  QString IE;
  QString xEnder;
  QString xMun;
  QString UF;
};

struct TretTransp {
  Currency vServ, vBCRet, pICMSRet, vICMSRet;
  QString CFOP;
  int cMunFG = 0;
};

struct TveicTransp {
  QString placa;
  QString UF;
  QString RNTC;
};
using TreboqueCollectionItem = TveicTransp;
using TreboqueCollection = TNFeColecao<TreboqueCollectionItem>;

struct TLacresCollectionItem {
  QString nLacre;
};
using TLacresCollection = TNFeColecao<TLacresCollectionItem>;

struct TVolCollectionItem {
  int qVol = 0;
  QString esp;
  QString marca;
  QString nVol;
  Currency pesoL;
  Currency pesoB;
  TLacresCollection Lacres;
};
using TVolCollection = TNFeColecao<TVolCollectionItem>;

struct TTransp {
  TfisModalidadeFrete modFrete{};
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection Vol;
  TreboqueCollection Reboque;
  QString vagao;
  QString balsa;
};

struct TFat {
  QString nFat;
  Currency vOrig, vDesc, vLiq;
};

struct TDupCollectionItem {
  QString nDup;
  TDateTime dVenc;
  Currency vDup;
};
using TDupCollection = TNFeColecao<TDupCollectionItem>;

struct TCobr {
  TFat Fat;
  TDupCollection Dup;
};

struct TpagCollectionItem {
  TfisIndicadorPagamento indPag = ipNenhum;
  TfisFormaPagamento tPag{};
  QString xPag;  // description of the payment means (written when not empty)
  Currency vPag;
  TtpIntegra tpIntegra{};
  QString CNPJ;
  TfisBandeiraCartao tBand{};
  QString cAut;
};

// The payment list carries the change given besides its items.
class TpagCollection : public TNFeColecao<TpagCollectionItem> {
 public:
  Currency vTroco;
};

// ---------- Additional information, export, purchase, sugar cane ----------

struct TobsCollectionItem {
  QString xCampo;
  QString xTexto;
};
using TobsContCollectionItem = TobsCollectionItem;
using TobsFiscoCollectionItem = TobsCollectionItem;
using TobsContCollection = TNFeColecao<TobsContCollectionItem>;
using TobsFiscoCollection = TNFeColecao<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
  QString nProc;
  TfisIndicadorProcesso indProc{};
};
using TprocRefCollection = TNFeColecao<TprocRefCollectionItem>;

struct TInfAdic {
  QString infAdFisco;
  QString infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

struct TExporta {
  QString UFembarq;
  QString xLocEmbarq;
  QString UFSaidaPais;
  QString xLocExporta;
  QString xLocDespacho;
};

struct TCompra {
  QString xNEmp;
  QString xPed;
  QString xCont;
};

struct TForDiaCollectionItem {
  int dia = 0;
  Currency qtde;
};
using TForDiaCollection = TNFeColecao<TForDiaCollectionItem>;

struct TDeducCollectionItem {
  QString xDed;
  Currency vDed;
};
using TDeducCollection = TNFeColecao<TDeducCollectionItem>;

struct TCana {
  QString safra;
  QString ref;
  TForDiaCollection fordia;
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor, vTotDed, vLiqFor;
};

// ---------- The note ----------

class TNFe {
 public:
  TNFe();
  TNFe(const TNFe& o) = default;
  TNFe& operator=(const TNFe& o) = default;

  // Copies every group of another note into this one (lists deep-copied).
  void Assign(const TNFe& source) { *this = source; }

  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TinfNFeSupl infNFeSupl;
  TSignature signature;
  TProcNFe procNFe;
  TinfRespTec infRespTec;
};
