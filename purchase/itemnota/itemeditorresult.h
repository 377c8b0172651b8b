#pragma once
// What the note item editor holds and hands back to its caller: one member per control of the
// dialog, under the control's name, the one-row item record TBProduto, the entry unit's factor
// and the cut preview's lines.
#include <QString>
#include <QVector>

namespace zun::itemnota {

// The item record TBProduto: the item's units, fiscal class and fuel data.
struct TRegistroItem {
  int UNIDADEENTRADA = 0;
  int UNIDADESAIDA = 0;
  QString UNIDADEENTRADA_STR;
  int IDUNIDADETRIBUTAVEL = 0;
  QString UNIDADETRIBUTAVEL_STR;
  double FATORNOTA = 0;  // factor of the taxable unit
  QString CLASFISCAL;
  QString SITTRIBUTARIA;
  int ORIGEM = 0;
  QString CEFOP;
  int PRODESPECIFICO = 0;
  qint64 ANP = 0;
  QString descANP;
  QString CODIF;
  double QTEMP = 0;
  double QTDGASNATURAL = 0;
  double MIXGN = 0;
  QString UFCONS;
  int CSTPIS = 0;
  int CSTCOFINS = 0;
  double PIS_BASE = 0, PIS_ALIQUOTA = 0, COFINS_BASE = 0, COFINS_ALIQUOTA = 0;
  double PIS_VALOR = 0, COFINS_VALOR = 0;
  double CIDEBASECALCULO = 0, CIDEALIQUOTA = 0, CIDEVALOR = 0;
  QString CODIGONCM;
};

// One line of the cut preview TBDesossa.
struct TLinhaDesossa {
  double PERCENTUAL = 0;
  double QUEBRA = 0;
  QString ITEM;
  double CUSTO = 0;
  double QUANTIDADE = 0;
  double PRECOVENDAATUAL = 0;
  double PRECOVENDANOVO = 0;
  double LUCRO = 0;
  double LUCROPERCENTUAL = 0;
  int IDPRODUTO = 0;
};

struct ItemEditorResult {
  // Description
  QString edNome, edNomeResumido, lbNomeCadastro, lbNomeCadastroR;
  bool chkMudaNomeCadastro = false, chkNomeResumidoMuda = false, chkNomeResumido = false;
  // Quantities and prices (in the entry unit)
  double edQuantidade = 1, edUnitario = 0, edDesconto = 0, edOutros = 0, edFrete = 0, edSeguro = 0;
  double edQuantidadeTrib = 1, edTotal = 0;
  // Codes (edCodigoNCM shows TBProduto.CODIGONCM)
  QString edCEST, edEAN, edEANTrib;
  // General: edClasFiscal, edCEFOP, cbEspecifico, edSITTrib and the fuel page show TBProduto's
  // CLASFISCAL, CEFOP, PRODESPECIFICO, SITTRIBUTARIA, ANP, descANP, CODIF, UFCONS, QTEMP,
  // QTDGASNATURAL, CIDEBASECALCULO and CIDEALIQUOTA.
  // ICMS (cbCSOSN holds the code: 0 for "Vazio")
  bool chkMudatodosCST = false;
  int cbCSOSN = 0;
  double edAliquota = 7, edBaseICMS = 100, edBaseICMSValor = 0, edValorICMS = 0;
  int cbModBaseCST = 0;
  // ICMS substitution
  bool chkICMSSubstituicao = false;
  double edAliquotaSubst = 0, edBaseICMSSubstPercentual = 100, edBaseICMSSubstValor = 0, edMVA = 0;
  double edValorICMSSubst = 0;
  // IPI (the CST combo's value, "99"...)
  QString cbCSTIPI;
  double edAliquotaIPI = 0, edBaseIPI_Percentual = 100, edBaseIPI_VALOR = 0, edValorIPI = 0;
  // PIS and COFINS (the CST combos' values, "01"...)
  QString cbCSTPIS, cbCSTCOFINS;
  double edBASEPIS = 0, edPISPercentual = 0, edPISValor = 0;
  double edCOFINSBase = 0, edCOFINSPercentual = 0, edCOFINSValor = 0;
  // Product details
  double edEstoque = 0, edCompra = 0, edCustoMedio = 0, edVenda = 0, edPrecoVendaNOVO = 0,
         edUnitarioDestino = 0;

  TRegistroItem TBProduto;
  // The factor of the entry unit (UNIDADEENTRADA) when the editor closed: F of the item.
  double FatorEntrada = 1;
  QVector<TLinhaDesossa> TBDesossa;
};

}  // namespace zun::itemnota
