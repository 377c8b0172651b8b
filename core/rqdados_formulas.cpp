// The store's pricing formulas: evaluation over named numbers, the stored formula texts with
// their defaults, tax-rate codes and the payment-form lookups.
#include <muParser.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/excecoes.h"
#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {

// Default texts, written in the names that the calcula_ methods bind; a name not bound there makes
// avalia throw. This one turns eight percentages into one fraction: rates that add up to 50 give
// 0.5.
const char* kFormCustoComer =
    "(pis + cofins + imposto_de_renda + contrib_social + desp_operacionais + comissao + margem_lucro + "
    "tributo_saida) / 100";
// comercializacao is a fraction here, not a percentage: a calculated purchase price of 100 with
// 0.5 gives 100 + 100 * 0.5 = 150.
const char* kFormPrecoSuger = "preco_compra_calculado+(preco_compra_calculado * comercializacao)";
// The rates are percentages of the purchase price: 100 with 18 of ICMS, 10 of IPI and 5 of
// operating expenses gives 100 - 18 + 10 + 5 = 97.
const char* kFormPrecoCusto =
    "preco_compra - (preco_compra * icms_entrada / 100) + (preco_compra * ipi_entrada / 100) + (preco_compra "
    "* "
    "desp_operacionais / 100)";
// Margin as a percentage of the sale price: bought at 80 and sold at 100 gives (80 - 100) * 100 /
// 100 * -1 = 20.
const char* kFormMargBruta = "(((preco_compra - preco_venda) * 100 / preco_venda) * -1)";

using Variaveis = std::vector<std::pair<const char*, double>>;

// Chooses what avalia returns for an infinite result: 0 or -1. It has no say over a result that is
// not a number, which gives -1 in both cases.
enum class Falha { Zero, MenosUm };

// Compiles and evaluates one formula. Names match without regard to letter case: the values
// are bound in lower case and the formula is read in lower case. They are bound as constants,
// so that a formula cannot assign them ("total_produtos = 5" is an error, not 5). A value that is not a
// number gives -1; one that cannot be written as a number (infinite) gives the failure value.
double avalia(const QString& funcao, const Variaveis& vars, Falha falha) {
  mu::Parser p;
  double resultado = 0;
  try {
    // Binding sits inside the try because DefineConst throws the same exception type as the
    // evaluation. A bound name that the formula does not use is no error, so callers bind every
    // value they have.
    for (const auto& [nome, valor] : vars)
      p.DefineConst(QString::fromLatin1(nome).toLower().toStdString(), valor);
    p.SetExpr(funcao.toLower().toStdString());
    // muParser parses at the first Eval, so a syntax error or an unknown name normally surfaces
    // here and not at SetExpr.
    resultado = p.Eval();
  } catch (const mu::Parser::exception_type& e) {
    // The message quotes the formula as it was passed, not the lowered copy. The two-argument
    // arg() replaces both markers in one pass, so a "%2" inside the formula stays plain text.
    throw EOvException(
        QStringLiteral("Erro na fórmula \"%1\": %2").arg(funcao, QString::fromStdString(e.GetMsg())));
  }
  // 0 / 0 ends here; 5 / 0 is infinite and ends on the next line.
  if (std::isnan(resultado)) return -1;
  if (std::isinf(resultado)) return falha == Falha::MenosUm ? -1 : 0;
  return resultado;
}

// The stored formula of the current store; a blank column gets the default written back.
QString formulaDaLoja(TRQDados& dm, const QString& coluna, const char* padrao) {
  TLXQuery q(&dm, dm.ZConnection1);
  // A column name cannot be a bound parameter, hence the concatenation; coluna has to be a fixed
  // name from the code, as in the four getters below.
  q.SetSQL(QStringLiteral("select ") + coluna + QStringLiteral(" from confsistema where codloja=:codloja"));
  q.ParamByName(QStringLiteral("codloja")).SetAsInteger(dm.varcodigolojaatual);
  q.Open();
  // Without a row for the store an update would match nothing, so the default is returned but not
  // stored.
  if (q.IsEmpty()) {
    q.Close();
    return QString::fromLatin1(padrao);
  }
  QString valor = q.Fields(0).AsString();
  q.Close();
  // Blanks alone count as no formula. Other text is returned untouched and unchecked, so a formula
  // that does not compile only fails later, in avalia.
  if (valor.trimmed().isEmpty()) {
    TLXCommand c(&dm, dm.ZConnection1);
    c.SetCommandText(QStringLiteral("update confsistema set ") + coluna +
                     QStringLiteral("=:formula where codloja=:codloja"));
    c.ParamByName(QStringLiteral("formula")).SetAsString(QString::fromLatin1(padrao));
    c.ParamByName(QStringLiteral("codloja")).SetAsInteger(dm.varcodigolojaatual);
    // There is no handler here: a failed update reaches the caller, so reading a formula can fail
    // on a write.
    c.Execute();
    valor = QString::fromLatin1(padrao);
  }
  return valor;
}

}  // namespace

// The formula may use these five names. All are bound although the default needs only two, because
// a stored text may use the others.
double TRQDados::calcula_preco_venda(const QString& funcao, double varpreco_compra,
                                     double varpreco_compra_calculado, double varipi_entrada,
                                     double varicms_entrada, double varcomercializacao) {
  return avalia(funcao,
                {{"preco_compra", varpreco_compra},
                 {"preco_compra_calculado", varpreco_compra_calculado},
                 {"ipi_entrada", varipi_entrada},
                 {"icms_entrada", varicms_entrada},
                 {"comercializacao", varcomercializacao}},
                Falha::Zero);
}

// With the default formula, 2 + 8 + 1 + 1 + 5 + 3 + 12 + 18 = 50 gives 0.5, the kind of fraction
// the default price formula expects as comercializacao.
double TRQDados::calcula_custo_comercializacao(const QString& funcao, double varpis, double varcofins,
                                               double varimposto_de_renda, double varcontrib_social,
                                               double vardesp_operacionais, double varcomissao,
                                               double varmargem_lucro, double vartributo_saida) {
  // A zero cost stays 0: turning it into 1 would double the suggested price.
  return avalia(funcao,
                {{"pis", varpis},
                 {"cofins", varcofins},
                 {"imposto_de_renda", varimposto_de_renda},
                 {"contrib_social", varcontrib_social},
                 {"desp_operacionais", vardesp_operacionais},
                 {"comissao", varcomissao},
                 {"margem_lucro", varmargem_lucro},
                 {"tributo_saida", vartributo_saida}},
                Falha::Zero);
}

// Asks for -1 on an infinite result, which a sale price of 0 produces with the default formula; a
// 0 would read as a sale at cost.
double TRQDados::calcula_margem_bruta(const QString& funcao, double varpreco_compra, double varicms_entrada,
                                      double varpreco_venda, double varipi_entrada) {
  return avalia(funcao,
                {{"preco_compra", varpreco_compra},
                 {"icms_entrada", varicms_entrada},
                 {"preco_venda", varpreco_venda},
                 {"ipi_entrada", varipi_entrada}},
                Falha::MenosUm);
}

// Operating expenses come before the purchase price in this signature. All the numbers are double,
// so the compiler does not notice a swapped pair.
double TRQDados::calcula_preco_custo(const QString& funcao, double vardesp_operacionais,
                                     double varpreco_compra, double varicms_entrada, double varipi_entrada) {
  return avalia(funcao,
                {{"desp_operacionais", vardesp_operacionais},
                 {"preco_compra", varpreco_compra},
                 {"icms_entrada", varicms_entrada},
                 {"ipi_entrada", varipi_entrada}},
                Falha::Zero);
}

// The last three names are bound with capitals and reach the parser as desconto_nota, valor_ii and
// valor_servicos, so a formula may write them in either case.
double TRQDados::calcula_total_nota(const QString& funcao, double varbase_calc_icms, double varvalor_icms,
                                    double varbase_icms_subst, double varvalor_icms_subst,
                                    double vartotal_produtos, double varvalor_frete, double varvalor_seguro,
                                    double varoutras_despesas, double varbase_calc_ipi, double varvalor_ipi,
                                    double varValor_Desconto, double varValor_II, double varValor_Servicos) {
  return avalia(funcao,
                {{"base_calc_icms", varbase_calc_icms},
                 {"valor_icms", varvalor_icms},
                 {"base_icms_subst", varbase_icms_subst},
                 {"valor_icms_subst", varvalor_icms_subst},
                 {"total_produtos", vartotal_produtos},
                 {"valor_frete", varvalor_frete},
                 {"valor_seguro", varvalor_seguro},
                 {"outras_despesas", varoutras_despesas},
                 {"base_calc_ipi", varbase_calc_ipi},
                 {"valor_ipi", varvalor_ipi},
                 {"Desconto_Nota", varValor_Desconto},
                 {"Valor_II", varValor_II},
                 {"Valor_Servicos", varValor_Servicos}},
                Falha::Zero);
}

double TRQDados::calcula_base_calculo_icms(const QString& funcao, double vartotal_dos_produtos,
                                           double vartotal_de_produtos_com_icms,
                                           double vartotal_de_produtos_com_isencao,
                                           double vartotal_de_produtos_com_substituicao) {
  return avalia(funcao,
                {{"total_dos_produtos", vartotal_dos_produtos},
                 {"total_de_produtos_com_icms", vartotal_de_produtos_com_icms},
                 {"total_de_produtos_com_isencao", vartotal_de_produtos_com_isencao},
                 {"total_de_produtos_com_substituicao", vartotal_de_produtos_com_substituicao}},
                Falha::Zero);
}

// The four getters query the database on each call and keep nothing, so a changed formula counts
// from the next call on.
QString TRQDados::formulacustocomercializacao() {
  return formulaDaLoja(*this, QStringLiteral("formcustocomer"), kFormCustoComer);
}
QString TRQDados::formulaprecosugerido() {
  return formulaDaLoja(*this, QStringLiteral("formprecosuger"), kFormPrecoSuger);
}
QString TRQDados::formulaprecocusto() {
  return formulaDaLoja(*this, QStringLiteral("formprecocusto"), kFormPrecoCusto);
}
QString TRQDados::formulamargembruta() {
  return formulaDaLoja(*this, QStringLiteral("formmargbruta"), kFormMargBruta);
}

// Mode "r" divides the cost by what the rates leave over. With configured rates adding up to 12,
// commission 5, margin 15 and tax code "1800" (18), the sum is 50 and the divisor 0.5, so a cost
// of 97 gives 194.
double TRQDados::calcula_preco_sugerido(double comissao, double margemideal, const QString& aliquota_banco,
                                        double preco_compra, double icms_entrada, double ipi_entrada) {
  const QString f = formulaprecocusto();
  double soma = 0;
  QString modo;
  {
    TLXQuery q(this, ZConnection1);
    q.SetSQL(
        QStringLiteral("select pis, cofins, imp_renda, calcmarg_real_estimado, contr_social, despe_operar "
                       "from confsistema where codloja=:codloja"));
    q.ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    q.Open();
    // calcmarg_real_estimado stays out of the loop: it holds the mode as text, not a rate to add.
    for (const char* c : {"pis", "cofins", "imp_renda", "contr_social", "despe_operar"})
      soma += q.FieldByName(QLatin1String(c)).AsFloat();
    modo = q.FieldByName(QStringLiteral("calcmarg_real_estimado")).AsString();
    q.Close();
  }
  // The tax code is converted in both modes, so an invalid one throws even when the result would
  // not use it.
  soma += comissao + margemideal + retornavaloraliquota(aliquota_banco);
  double divisor = (100 - soma) / 100;
  // Rates adding up to exactly 100 would divide by zero; with 1 the price is the cost itself.
  if (divisor == 0) divisor = 1;
  const double custo = calcula_preco_custo(f, CampoConfigReal(QStringLiteral("despe_operar")), preco_compra,
                                           icms_entrada, ipi_entrada);
  // The match is exact, in lower case. Any other value takes the plain markup on the purchase
  // price: 100 with a margin of 15 gives 115.
  if (modo == QLatin1String("r")) return custo / divisor;
  return preco_compra * margemideal / 100 + preco_compra;
}

// Reads a code with two implied decimals: "1800" gives 18, "700" is padded to "0700" and gives 7,
// "7" becomes "00.07" and gives 0.07.
double TRQDados::retornavaloraliquota(const QString& aliquota) {
  // The exempt, non-taxed and substituted codes stand for 0 %; they are recognised exactly.
  static const QStringList isentos = {QStringLiteral("F"),  QStringLiteral("FF"), QStringLiteral("I"),
                                      QStringLiteral("II"), QStringLiteral("N"),  QStringLiteral("NN")};
  if (isentos.contains(aliquota)) return 0;
  QString t = aliquota;
  while (t.size() < 4) t.prepend(QLatin1Char('0'));
  // The padding guarantees two digits before the point; a longer code keeps its extra digits
  // there, so "12000" becomes "120.00".
  t.insert(t.size() - 2, QLatin1Char('.'));
  bool ok = false;
  // Only digits: a sign, blanks or letters make the code invalid.
  bool digitos = !aliquota.isEmpty();
  // isDigit also accepts the digits of other scripts, hence the limit of 128. Without this test
  // "-700" would become "-7.00" and pass as -7.
  for (QChar ch : aliquota) digitos = digitos && ch.isDigit() && ch.unicode() < 128;
  const double v = digitos ? t.toDouble(&ok) : 0;
  if (!ok) throw EConvertError(QStringLiteral("'%1' não é um código de alíquota válido").arg(aliquota));
  return v;
}

// An unknown form and a form whose fin_tipolancamentodatacartao is not 1 both find no row and give
// 0.
double TRQDados::percentualtaxa(int idfpag) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(
      QStringLiteral("select fin_valorperterceiro from formaspagam where codfmpag=:codfmpag and "
                     "fin_tipolancamentodatacartao = 1"));
  q.ParamByName(QStringLiteral("codfmpag")).SetAsInteger(idfpag);
  q.Open();
  const double v = q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
  q.Close();
  return v;
}

int TRQDados::retorna_codigo_forma_pagamento(const QString& forma) {
  QString maiusc = forma;
  // Only a to z are raised; accented letters keep their case, so "cartão" is searched as "CARTãO".
  for (QChar& ch : maiusc)
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 32);
  // IBOQuery1 is a shared member: a result that a caller still has open on it is lost here.
  IBOQuery1->Close();
  IBOQuery1->SetSQL(QStringLiteral(
      "select codfmpag from formaspagam where upper(forma)=:forma and codloja=:codloja order by forma"));
  IBOQuery1->ParamByName(QStringLiteral("forma")).SetAsString(maiusc);
  // With the configuration closed the search runs for store 0 instead of opening it.
  IBOQuery1->ParamByName(QStringLiteral("codloja"))
      .SetAsInteger(TBConfig->Active() ? TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger() : 0);
  IBOQuery1->Open();
  // 0 means not found; among several matches the first by name wins.
  const int v = IBOQuery1->IsEmpty() ? 0 : IBOQuery1->Fields(0).AsInteger();
  IBOQuery1->Close();
  return v;
}
