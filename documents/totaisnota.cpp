/*
 * Recomputes a note's totals from its stored items. AtualizaTotaisNota loads the items with
 * ItensDaNota, ValoresItemNota turns each into amounts in cents, SomaBasesItens adds them up and
 * AplicaTotaisNota writes the sums into the header, which the caller still has to save. Amounts
 * are rounded per item before they are added, so the header matches the sum of the rounded lines
 * and not a rounding of the raw sum.
 */
#include "documents/totaisnota.h"

#include <cmath>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/linhadataset.h"
#include "documents/prodvenda.h"
#include "documents/repositorioprodvenda.h"
#include "documents/venda.h"

namespace {

double num(const TProdVenda& i, const char* coluna) { return i.Valor(QLatin1String(coluna)).toDouble(); }

}  // namespace

// The small nudge away from zero repairs binary residue: 1.005 × 100 is held as 100.49999…, which
// would round to 1.00, but with the nudge gives 1.01. Negative values mirror this, so -1.005 gives
// -1.01.
double Arredonda2Casas(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0; }

// The same nudge keeps exact cents from losing one: 0.29 × 100 is held as 28.99999… and would be
// cut to 0.28. A true fraction is still cut, so 0.299 gives 0.29.
double Trunca2Casas(double v) { return std::trunc(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0; }

// Skips the first character and takes the next two, so "010" gives "10". A text with nothing after
// its first character reads as "00", which counts as having its own ICMS.
QString CodigoICMSItem(const QString& situacaotributaria) {
  const QString c = situacaotributaria.mid(1, 2).trimmed();
  return c.isEmpty() ? QStringLiteral("00") : c;
}

// Codes 10 and 70 are also in the list of CodigoComST, so such items carry both sets of amounts;
// 30 is only in that other list and leaves the own ICMS base unfilled.
bool CodigoComICMSProprio(const QString& cst) {
  static const QStringList codigos = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                      QStringLiteral("51"), QStringLiteral("70")};
  return codigos.contains(cst);
}

// Only one of the two codes decides: under simples the CST is ignored, otherwise the CSOSN is.
// CSOSN 202 gives true, 102 gives false.
bool CodigoComST(const QString& cst, int csosn, bool simples) {
  if (simples) return csosn == 201 || csosn == 202 || csosn == 203 || csosn == 900;
  static const QStringList codigos = {QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("70"),
                                      QStringLiteral("90")};
  return codigos.contains(cst);
}

// Fields of a branch that is not taken keep their initial values, so SomaBasesItens can add each
// item without looking at its code. The unit prices, pICMS, pMVAST, pIPI, pPIS and pCOFINS stay
// unrounded, unlike the amounts.
TValoresItemNota ValoresItemNota(const TProdVenda& item, bool simples, bool semAproximados) {
  TValoresItemNota v;
  v.vUnCom = item.PrecoUnitario();
  v.qCom = item.QUANTIDADE();
  const double qtrib = num(item, "QUANTIDADETRIB");
  // A missing or zero taxable quantity falls back to the commercial one.
  v.qTrib = qtrib != 0 ? qtrib : v.qCom;
  v.vProd = Arredonda2Casas(v.vUnCom * v.qCom);
  // Spreads the same value over the taxable quantity: 2 boxes at 24.00 with 24 taxable units give
  // 2.00 each. The test avoids dividing by zero when both quantities are 0.
  v.vUnTrib = v.qTrib != 0 ? v.vUnCom * v.qCom / v.qTrib : 0;
  v.vDesc = Arredonda2Casas(num(item, "DESCONTOVALOR"));
  v.vOutro = Arredonda2Casas(num(item, "OUTROS"));
  v.vFrete = Arredonda2Casas(num(item, "FRETE"));
  v.vSeg = Arredonda2Casas(num(item, "SEGURO"));
  v.cst = CodigoICMSItem(item.Valor(QStringLiteral("SITUACAOTRIBUTARIA")).toString());
  if (!simples && CodigoComICMSProprio(v.cst)) {
    v.vBC = Arredonda2Casas(num(item, "BASEICMS"));
    v.pICMS = num(item, "ALIQICMS");
    v.vICMS = Arredonda2Casas(num(item, "VALORICMS"));
  }
  v.temST = CodigoComST(v.cst, item.Valor(QStringLiteral("CSOSN_I")).toInt(), simples);
  if (v.temST) {
    v.vBCST = Arredonda2Casas(num(item, "BASECALCULOICMSSUBST"));
    v.pRedBCST = Arredonda2Casas(num(item, "PERCENTUALBASEICMSST"));
    v.pICMSST = Arredonda2Casas(num(item, "ICMSSUBST"));
    v.vICMSST = Arredonda2Casas(num(item, "SUBSTITUICAO"));
    v.pRedBC = Arredonda2Casas(num(item, "PERCENTUALBASEICMS"));
    v.pMVAST = num(item, "MVA");
  }
  v.vBCIPI = Arredonda2Casas(num(item, "IPIBASECALCULO"));
  v.pIPI = num(item, "IPIENTRADA");
  v.vIPI = Arredonda2Casas(num(item, "VALORIPI"));
  v.vBCPIS = Arredonda2Casas(num(item, "PIS_BASE_VALOR"));
  v.pPIS = num(item, "PIS_PERCENTUAL");
  v.vPIS = Arredonda2Casas(num(item, "PIS_VALOR"));
  v.vBCCOFINS = Arredonda2Casas(num(item, "COFINS_VALOR_BC"));
  v.pCOFINS = num(item, "COFINS_PERCENTUAL");
  v.vCOFINS = Arredonda2Casas(num(item, "COFINS_VALOR"));
  // The sign is dropped and the value cut, not rounded: -7.129 becomes 7.12.
  v.vTotTrib = semAproximados ? 0 : Trunca2Casas(std::fabs(num(item, "TOTALTRIBUTO")));
  // Read outside the ICMS branch, so they are filled whatever the code or regime; SomaBasesItens
  // counts them only for a return.
  v.baseDevolucao = Arredonda2Casas(num(item, "BASEICMS"));
  v.icmsDevolucao = Arredonda2Casas(num(item, "VALORICMS"));
  v.baseIPIDocumento = Arredonda2Casas(num(item, "IPIVALORBASECALCULO"));
  return v;
}

TSomasItens SomaBasesItens(const std::vector<TValoresItemNota>& itens, bool devolucao) {
  TSomasItens s;
  for (const TValoresItemNota& v : itens) {
    s.vValorTotalProdutosServicos += v.vProd;
    s.vTotalProdutos += v.vProd;
    s.varDespAcessorias += v.vOutro;
    s.vTotalDescontoProdutos += v.vDesc;
    s.vTotalTributo_TransparenciaAproximados += v.vTotTrib;
    s.vValorTotal_ICMS += v.vICMS;
    s.vValorBaseCalculoICMS += v.vBC;
    s.vValorTotal_ICMSSubst += v.vICMSST;
    s.vValorBASE_ICMSSubst += v.vBCST;
    s.vValorTotal_IPI += v.vIPI;
    s.varPIS += v.vPIS;
    s.varCOFINS += v.vCOFINS;
    s.frete += v.vFrete;
    s.seguro += v.vSeg;
    s.baseIPI += v.baseIPIDocumento;
    if (devolucao) {
      s.varBaseCalculoDevolucao += v.baseDevolucao;
      s.varImpostoCalculadoDevolucao += v.icmsDevolucao;
    }
  }
  // Sums of cents kept in cents (no binary residue).
  for (double* x :
       {&s.vValorTotalProdutosServicos, &s.vTotalProdutos, &s.varDespAcessorias, &s.vTotalDescontoProdutos,
        &s.vTotalTributo_TransparenciaAproximados, &s.vValorTotal_ICMS, &s.vValorBaseCalculoICMS,
        &s.vValorTotal_ICMSSubst, &s.vValorBASE_ICMSSubst, &s.vValorTotal_IPI, &s.varPIS, &s.varCOFINS,
        &s.frete, &s.seguro, &s.baseIPI, &s.varBaseCalculoDevolucao, &s.varImpostoCalculadoDevolucao})
    *x = Arredonda2Casas(*x);
  return s;
}

void AplicaTotaisNota(ICamposVenda& c, const TSomasItens& s) {
  c.Definir(QStringLiteral("VALORFRETE"), s.frete);
  c.Definir(QStringLiteral("VALORSEGURO"), s.seguro);
  c.Definir(QStringLiteral("BASECALCIPI"), s.baseIPI);
  c.Definir(QStringLiteral("VALORTOTALPRODUTOS"), s.vValorTotalProdutosServicos);
  c.Definir(QStringLiteral("BASECALCULOICMS"), s.vValorBaseCalculoICMS);
  c.Definir(QStringLiteral("VALORICMS"), s.vValorTotal_ICMS);
  c.Definir(QStringLiteral("VALORTOTALIPI"), s.vValorTotal_IPI);
  c.Definir(QStringLiteral("OUTRASDESPACESSORIAS"), s.varDespAcessorias);
  c.Definir(QStringLiteral("VALORICMSSUBST"), s.vValorTotal_ICMSSubst);
  c.Definir(QStringLiteral("BASECALCICMSSUBST"), s.vValorBASE_ICMSSubst);
  c.Definir(QStringLiteral("DESCONTO_VAL"), s.vTotalDescontoProdutos);
  c.Definir(QStringLiteral("VALORPIS"), s.varPIS);
  // Products 100.00, discount 10.00, ST 5.00, freight 8.00, insurance 2.00, other expenses 1.00
  // and IPI 4.00 give 110.00. ICMS and PIS are written to the header above but not added to this
  // total.
  c.Definir(
      QStringLiteral("VALORTOTALNOTA"),
      Arredonda2Casas(s.vValorTotalProdutosServicos - s.vTotalDescontoProdutos + s.vValorTotal_ICMSSubst +
                      s.frete + s.seguro + s.varDespAcessorias + s.vValorTotal_IPI));
}

// Uses the joined view and not TRepositorioProdVenda::Itens, because TOTALTRIBUTO, needed by
// ValoresItemNota, is calculated there.
std::vector<TProdVenda> ItensDaNota(TRQDados& dados, int codvenda) {
  TLXQuery q(nullptr, dados.ZConnection1);
  PreparaItensNota(q);
  q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codvenda);
  q.Open();
  std::vector<TProdVenda> r;
  for (q.First(); !q.Eof(); q.Next()) r.push_back(zun::documentos::LeLinha<TProdVenda>(q));
  return r;
}

// The items are read from the database, so they must be saved before this is called, and the
// header must already hold its CODVENDA. FINALIDADEDAEMISSAO 3 turns on the return sums, which
// reach the caller only in the returned value.
TSomasItens AtualizaTotaisNota(TRQDados& dados, ICamposVenda& cabecalho, bool simples, bool semAproximados) {
  std::vector<TValoresItemNota> valores;
  for (const TProdVenda& i : ItensDaNota(dados, cabecalho.Inteiro(QStringLiteral("CODVENDA"))))
    valores.push_back(ValoresItemNota(i, simples, semAproximados));
  const TSomasItens s =
      SomaBasesItens(valores, cabecalho.Inteiro(QStringLiteral("FINALIDADEDAEMISSAO")) == 3);
  AplicaTotaisNota(cabecalho, s);
  return s;
}
