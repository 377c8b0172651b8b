#pragma once
// The money values of a note's items as the NF-e carries them (rounded to cents, ICMS and ICMS-ST
// by the item's own tax code), their sums, and the document's totals recomputed from them, so
// that the header always equals the sum of what the items carry.
#include <QString>
#include <vector>

class TRQDados;
class TProdVenda;
class ICamposVenda;

// The two-digit ICMS situation of an item (characters 2 and 3 of SITUACAOTRIBUTARIA; "00" when
// empty).
QString CodigoICMSItem(const QString& situacaotributaria);
// ICMS situations whose own ICMS counts in the item and the header: 00, 10, 20, 51, 70.
bool CodigoComICMSProprio(const QString& cst);
// Codes under tax substitution: CST 10, 30, 70, 90 (normal regime); CSOSN 201, 202, 203, 900
// (Simples Nacional).
bool CodigoComST(const QString& cst, int csosn, bool simples);

// Rounding to cents (half away from zero) and the cut to cents.
double Arredonda2Casas(double v);
double Trunca2Casas(double v);

struct TValoresItemNota {
  double vUnCom = 0;  // PRECOCUSTO × F
  double qCom = 0, qTrib = 0, vUnTrib = 0;
  double vProd = 0;  // vUnCom × qCom, to cents
  double vDesc = 0, vOutro = 0, vFrete = 0, vSeg = 0;
  QString cst;  // two digits
  double vBC = 0, pICMS = 0, vICMS = 0;
  bool temST = false;
  double vBCST = 0, vICMSST = 0, pICMSST = 0, pRedBCST = 0, pRedBC = 0, pMVAST = 0;
  double vBCIPI = 0, pIPI = 0, vIPI = 0;
  double vBCPIS = 0, pPIS = 0, vPIS = 0;
  double vBCCOFINS = 0, pCOFINS = 0, vCOFINS = 0;
  double vTotTrib = 0;
  double baseDevolucao = 0, icmsDevolucao = 0;
  double baseIPIDocumento = 0;  // IPIVALORBASECALCULO
};

// An item row of the item view (PRODVENDA with TOTALTRIBUTO). semAproximados: the store shows no
// approximate taxes (vTotTrib 0).
TValoresItemNota ValoresItemNota(const TProdVenda& item, bool simples, bool semAproximados);

struct TSomasItens {
  double vValorTotalProdutosServicos = 0, varDespAcessorias = 0, vTotalDescontoProdutos = 0,
         vTotalTributo_TransparenciaAproximados = 0, vTotalProdutos = 0, vValorTotal_ICMS = 0,
         vValorBaseCalculoICMS = 0, vValorTotal_ICMSSubst = 0, vValorBASE_ICMSSubst = 0, vValorTotal_IPI = 0,
         varPIS = 0, varCOFINS = 0, varBaseCalculoDevolucao = 0, varImpostoCalculadoDevolucao = 0,
         vTotalvICMSUFDest = 0, vTotalvICMSUFRemet = 0;
  double frete = 0, seguro = 0, baseIPI = 0;
};

// SomaBasesItens: the sums of the items' values. devolucao: a return note (its ICMS bases and
// values are summed apart for the additional information).
TSomasItens SomaBasesItens(const std::vector<TValoresItemNota>& itens, bool devolucao);

// The header's totals from the sums: freight, insurance, IPI base, products, ICMS and ST bases
// and values, IPI, other expenses, discount, PIS and VALORTOTALNOTA (products − discount + ST +
// freight + insurance + other expenses + IPI).
void AplicaTotaisNota(ICamposVenda& cabecalho, const TSomasItens& s);

// The items of a document as the item view reads them (every PRODVENDA column, the product's
// NF-e code, the unit texts, TOTALTRIBUTO), in item order.
std::vector<TProdVenda> ItensDaNota(TRQDados& dados, int codvenda);

// AtualizaTotaisNota: the document's items summed and the header (being edited or inserted)
// given its totals; returns the sums.
TSomasItens AtualizaTotaisNota(TRQDados& dados, ICamposVenda& cabecalho, bool simples, bool semAproximados);
