/*
 * Works out the figures of one product from its prices and rates, first by built-in arithmetic and
 * then, when the store has a gross-margin formula, again by the store's own formulas.
 * CalculaFiguras runs both passes over one result, so a store without that formula keeps the
 * built-in values and gets no CST check. The evaluators come in as functions, which keeps the
 * arithmetic apart from the data module. The remaining functions turn output tax rates into combo
 * items and a chosen item into its fiscal codes.
 */
#include "products/cadastro/figurasproduto.h"

#include <QLocale>
#include <cmath>

#include "base/formato.h"
#include "core/rqdados.h"

namespace {

// Money fields keep four decimals.
double dinheiro(double v) { return std::round(v * 10000.0) / 10000.0; }

// Rounded to three significant digits.
double tresSignificativos(double v) {
  // Zero has no logarithm, so it returns unchanged, as do non-finite values. For 33.333 ordem is 2
  // and escala 10, giving 33.3; for 1234.5 they are 4 and 0.1, giving 1230.
  if (v == 0 || !std::isfinite(v)) return v;
  const int ordem = int(std::floor(std::log10(std::fabs(v)))) + 1;
  const double escala = std::pow(10.0, 3 - ordem);
  return std::round(v * escala) / escala;
}

}  // namespace

// The lambdas hold d by reference, so the data module must outlive the returned evaluators.
TAvaliadores TAvaliadores::Do(TRQDados& d) {
  TAvaliadores a;
  a.margemBruta = [&d](const QString& f, double c, double i, double v, double p) {
    return d.calcula_margem_bruta(f, c, i, v, p);
  };
  a.precoCusto = [&d](const QString& f, double desp, double c, double i, double p) {
    return d.calcula_preco_custo(f, desp, c, i, p);
  };
  a.custoComercializacao = [&d](const QString& f, double pis, double cofins, double ir, double cs,
                                double desp, double k, double m, double t) {
    return d.calcula_custo_comercializacao(f, pis, cofins, ir, cs, desp, k, m, t);
  };
  a.precoVenda = [&d](const QString& f, double c, double cc, double p, double i, double com) {
    return d.calcula_preco_venda(f, c, cc, p, i, com);
  };
  return a;
}

TFigurasProduto CalculaFiguras(const TValoresProduto& p, const TConfigFiguras& c, const TAvaliadores& a) {
  TFigurasProduto r;
  const double C = p.precoCompra, V = p.precoVenda, I = p.icmsEntrada, P = p.ipiEntrada, M = p.margemIdeal,
               K = p.comissao;
  r.impostoAproximado = dinheiro(p.aliquotaNacional / 100.0 * V);
  // Margin over the sale price: a cost of 6 and a price of 10 give 40. Without a positive price
  // the division has no meaning.
  if (V > 0)
    r.margemReal = FormatFloat(QStringLiteral("0.00"), tresSignificativos(((C - V) * 100.0 / V) * -1)) +
                   QStringLiteral(" %");
  else
    r.margemReal = QStringLiteral("erro");
  r.precoCustoCalc = dinheiro(C - C * I / 100.0 + C * P / 100.0);
  const double S = p.aliquotaSaida + c.pis + c.cofins + c.impRenda + c.contrSocial + c.despOperar + K + M;
  // D is the share of the price left after all percentages: S = 40 gives 0.6, so a cost of 87
  // suggests 145. At S = 100 the divisor becomes 1 and the suggestion equals the cost.
  double D = (100.0 - S) / 100.0;
  if (D == 0) D = 1;
  if (c.calcMargRealEstimado == QLatin1String("R"))
    r.precoSugerido = dinheiro(r.precoCustoCalc / D);
  else
    r.precoSugerido = dinheiro(C + C * M / 100.0);

  if (!c.aberta || c.formMargBruta.trimmed().isEmpty()) return r;
  try {
    const double m = a.margemBruta(c.formMargBruta, C, I, V, P);
    r.margemReal =
        m == -1 ? QStringLiteral("erro") : FormatFloat(QStringLiteral("#,##0.00"), m) + QLatin1Char('%');
  } catch (const std::exception&) {
    r.margemReal = QStringLiteral("erro");
  }
  // Each formula has its own try, so one that raises leaves -999 in its value and the next ones
  // still run.
  double custo = -999;
  try {
    custo = a.precoCusto(c.formPrecoCusto, c.despOperar, C, I, P);
  } catch (const std::exception&) {
    custo = -999;
  }
  r.precoCustoCalc = dinheiro(custo);
  double comercializacao = -999;
  try {
    comercializacao = a.custoComercializacao(c.formCustoComer, c.pis, c.cofins, c.impRenda, c.contrSocial,
                                             c.despOperar, K, M, p.aliquotaSaida);
  } catch (const std::exception&) {
    comercializacao = -999;
  }
  try {
    r.precoSugerido = dinheiro(a.precoVenda(c.formPrecoSuger, C, r.precoCustoCalc, P, I, comercializacao));
  } catch (const std::exception&) {
    r.precoSugerido = -999;
  }
  r.validaTributo = ValidaCST(p.situacaoTributaria, p.tributoSaida);
  return r;
}

QString ValidaCST(const QString& cst, const QString& tributoSaida) {
  QString c = cst.trimmed();
  if (c.isEmpty()) c = QStringLiteral("000");
  bool ok = false;
  double R = QLocale::c().toDouble(tributoSaida.trimmed(), &ok);
  R = ok ? R / 100.0 : 0;
  static const QStringList semIcms = {QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("41"),
                                      QStringLiteral("50"), QStringLiteral("60")};
  // Characters two and three are the taxation. "060" with "1800" gives R = 18 and the error; "FF"
  // is not a number, so R is 0 and passes.
  if (semIcms.contains(c.mid(1, 2)) && R > 0)
    return QStringLiteral("ERRO (Combinação CST com Tributo de Saída, errados)");
  return QStringLiteral("OK");
}

TItemTributo ItemTributo(double valor, const QString& tipo) {
  const QString taxa = FormatFloat(QStringLiteral("0.00"), valor);
  // Dropping the comma stores 18,00 as "1800", which ValidaCST divides by 100 again.
  return {taxa + QStringLiteral(" % ") + tipo, QString(taxa).remove(QLatin1Char(','))};
}

QList<TItemTributo> ItensTributoFixos() {
  return {{QStringLiteral("Substituição Trib."), QStringLiteral("FF")},
          {QStringLiteral("Isento"), QStringLiteral("II")},
          {QStringLiteral("Não Incidente"), QStringLiteral("NN")}};
}

std::optional<TEscolhaTributo> EscolhaTributo(const QString& textoCombo) {
  if (textoCombo == QStringLiteral("Substituição Trib."))
    return TEscolhaTributo{5405, 500, QStringLiteral("060")};
  if (textoCombo == QStringLiteral("Isento") || textoCombo == QStringLiteral("Não Incidente") ||
      textoCombo.trimmed().isEmpty())
    return std::nullopt;
  return TEscolhaTributo{5102, 102, QStringLiteral("000")};
}
