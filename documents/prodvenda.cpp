/*
 * Keeps one item row as a map from column name to value and converts between the stored price of a
 * base unit and the price of the unit the item was entered in. Both price directions go through
 * FatorUnidade, so a factor that cannot be used counts as 1 and never zeroes a price or divides by
 * zero. Names are upper-cased on every read and write, so lookups do not depend on the caller's
 * spelling.
 */
#include "documents/prodvenda.h"

#include <cmath>

double FatorUnidade(double fator) { return std::isfinite(fator) && fator > 0 ? fator : 1.0; }

// A null and a text that does not parse both reach the other overload as 0, which it turns into 1,
// while the text "12" gives 12.
double FatorUnidade(const QVariant& fator) {
  bool ok = false;
  const double f = fator.isNull() ? 0 : fator.toDouble(&ok);
  return FatorUnidade(ok ? f : 0.0);
}

double PrecoUnitarioItem(double precocusto, const QVariant& itembalagen) {
  return precocusto * FatorUnidade(itembalagen);
}

double TotalTributoItem(double precocusto, const QVariant& itembalagen, double quantidade,
                        double descontovalor, double aliquotanacional) {
  // At 2.00 per base unit, factor 12, quantity 3, discount 2.00 and a rate of 10, this is (24.00 ×
  // 3 − 2.00) × 10 / 100 = 7.00. Nothing is rounded here; ValoresItemNota cuts the result to
  // cents.
  return (PrecoUnitarioItem(precocusto, itembalagen) * quantidade - descontovalor) * aliquotanacional / 100.0;
}

QVariant TProdVenda::Valor(const QString& coluna) const { return valores_.value(coluna.toUpper()); }

void TProdVenda::Definir(const QString& coluna, const QVariant& valor) {
  valores_.insert(coluna.toUpper(), valor);
}

// True also for a column that was set to null, which Valor alone cannot tell from a column never
// set.
bool TProdVenda::Tem(const QString& coluna) const { return valores_.contains(coluna.toUpper()); }

double TProdVenda::PrecoUnitario() const {
  return PrecoUnitarioItem(Valor(QStringLiteral("PRECOCUSTO")).toDouble(),
                           Valor(QStringLiteral("ITEMBALAGEN")));
}

void TProdVenda::DefinePrecoUnitario(double unitario, double fator) {
  const double f = FatorUnidade(fator);
  Definir(QStringLiteral("ITEMBALAGEN"), f);
  // The rounding can lose a little on the way back: 10.00 with factor 3 is stored as 3.3333, and
  // PrecoUnitario then reads 9.9999. The factor stored is the corrected one, so both directions
  // use the same F.
  Definir(QStringLiteral("PRECOCUSTO"), std::round(unitario / f * 10000.0) / 10000.0);
}

// Built on the first call and shared afterwards. PreparaItensNota puts each name into its select,
// so a name the table lacks makes that query fail.
const QStringList& ColunasProdVenda() {
  static const QStringList colunas = {
      QStringLiteral("CODVENDA"),
      QStringLiteral("CODPDV"),
      QStringLiteral("CODPRODUTO"),
      QStringLiteral("INDICEVENDA"),
      QStringLiteral("CODMOVPDV"),
      QStringLiteral("DATAVENDA"),
      QStringLiteral("NOME"),
      QStringLiteral("QUANTIDADE"),
      QStringLiteral("QUANTIDADETRIB"),
      QStringLiteral("CODUNIDADE"),
      QStringLiteral("UNIDADECOMPRA"),
      QStringLiteral("IDUNIDADETRIBUTAVEL"),
      QStringLiteral("ITEMBALAGEN"),
      QStringLiteral("PRECOCUSTO"),
      QStringLiteral("PRECOVENDA"),
      QStringLiteral("PRECOVENDANOVO"),
      QStringLiteral("TOTAL"),
      QStringLiteral("DESCONTOVALOR"),
      QStringLiteral("ACRESCIMOVALOR"),
      QStringLiteral("OUTROS"),
      QStringLiteral("FRETE"),
      QStringLiteral("SEGURO"),
      QStringLiteral("FORN_VALORFRETE"),
      QStringLiteral("FORN_SEGURO"),
      QStringLiteral("ESTOQUEANTERIOR"),
      QStringLiteral("CEFOP"),
      QStringLiteral("CODIGONCM"),
      QStringLiteral("CEST"),
      QStringLiteral("ORIGEM"),
      QStringLiteral("SITUACAOTRIBUTARIA"),
      QStringLiteral("CST"),
      QStringLiteral("CSOSN_I"),
      QStringLiteral("ALIQICMS"),
      QStringLiteral("ICMSENTRADA_PERCENTUAL"),
      QStringLiteral("BASEICMS"),
      QStringLiteral("PERCENTUALBASEICMS"),
      QStringLiteral("VALORICMS"),
      QStringLiteral("ICMSCALCULADO"),
      QStringLiteral("MODELOBASECALCST"),
      QStringLiteral("TEMSUBSTITUICAOTRIBUTARIA"),
      QStringLiteral("ICMSSUBST"),
      QStringLiteral("SUBSTITUICAO"),
      QStringLiteral("BASECALCULOICMSSUBST"),
      QStringLiteral("PERCENTUALBASEICMSST"),
      QStringLiteral("MVA"),
      QStringLiteral("IPIPERCENTUAL"),
      QStringLiteral("IPIENTRADA"),
      QStringLiteral("IPI_CST"),
      QStringLiteral("IPIBASECALCULO"),
      QStringLiteral("VALORIPI"),
      QStringLiteral("IPIVALORBASECALCULO"),
      QStringLiteral("IPI"),
      QStringLiteral("IPI_CNPJPROD"),
      QStringLiteral("IPI_CENQ"),
      QStringLiteral("PIS_CST"),
      QStringLiteral("PIS_BASE_VALOR"),
      QStringLiteral("PIS_PERCENTUAL"),
      QStringLiteral("PIS_VALOR"),
      QStringLiteral("COFINS_CST"),
      QStringLiteral("COFINS_VALOR_BC"),
      QStringLiteral("COFINS_PERCENTUAL"),
      QStringLiteral("COFINS_VALOR"),
      QStringLiteral("PRODESPECIFICO"),
      QStringLiteral("ANP"),
      QStringLiteral("CODIF"),
      QStringLiteral("QTEMP"),
      QStringLiteral("QTDGASNATURAL"),
      QStringLiteral("UFCONS"),
      QStringLiteral("CIDEBASECALCULO"),
      QStringLiteral("CIDEALIQUOTA"),
      QStringLiteral("MIXGN"),
      QStringLiteral("BAIXOUESTOQUE"),
      QStringLiteral("ALTEROUPRECOVENDA"),
      QStringLiteral("CANCELADO"),
      QStringLiteral("CODVENDA_ORIGEM"),
      QStringLiteral("SEQUENCIA_VENDAORIGEM"),
      QStringLiteral("INDICEICMS"),
  };
  return colunas;
}
