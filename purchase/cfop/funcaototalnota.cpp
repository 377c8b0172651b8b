/*
 * Supplies the formula text that totals an entry note and reads, tests and stores it per CFOP in
 * CEFOP. The free functions are plain text work: the default formula, the button captions and the
 * insertion of a caption into an edit state. TFuncaoTotalNota adds the database: Abrir reads,
 * Testar evaluates through calcula_total_nota, and Gravar stores a formula only after Testar has
 * evaluated it.
 */
#include "purchase/cfop/funcaototalnota.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"

namespace zun::cfop {

QString FormulaPadraoTotalNota() {
  return QStringLiteral(
      "Total_Produtos - Desconto_Nota + Valor_ICMS_Subst + Valor_Frete + Valor_Seguro + Outras_Despesas + "
      "Valor_II + Valor_IPI + Valor_Servicos");
}

QStringList VariaveisFormula() {
  return {QStringLiteral("Base_Calc_ICMS"),  QStringLiteral("Valor_ICMS"),
          QStringLiteral("Base_ICMS_Subst"), QStringLiteral("Valor_ICMS_Subst"),
          QStringLiteral("Total_Produtos"),  QStringLiteral("Valor_Frete"),
          QStringLiteral("Valor_Seguro"),    QStringLiteral("Outras_Despesas"),
          QStringLiteral("Base_Calc_IPI"),   QStringLiteral("Valor_IPI"),
          QStringLiteral("Desconto_Nota"),   QStringLiteral("Valor_II"),
          QStringLiteral("Valor_Servicos")};
}

QStringList TokensFormula() {
  QStringList t;
  for (int i = 0; i <= 9; ++i) t << QString::number(i);
  // The word operators carry blanks on both sides, so that a click after a name gives "Valor_II
  // div " and not "Valor_IIdiv".
  t << QStringLiteral(".") << QStringLiteral("E") << QStringLiteral(" + ") << QStringLiteral(" - ")
    << QStringLiteral(" * ") << QStringLiteral(" / ") << QStringLiteral(" div ") << QStringLiteral(" mod ")
    << QStringLiteral("^") << QStringLiteral("%") << QStringLiteral("!") << QStringLiteral(" = ")
    << QStringLiteral(" <> ") << QStringLiteral(" < ") << QStringLiteral(" > ") << QStringLiteral(" <= ")
    << QStringLiteral(" >= ") << QStringLiteral(" and ") << QStringLiteral(" or ") << QStringLiteral(" xor ")
    << QStringLiteral(" not ") << QStringLiteral(" := ") << QStringLiteral("'") << QStringLiteral("(")
    << QStringLiteral(")");
  return t + VariaveisFormula();
}

TEdicaoTexto InsereToken(const TEdicaoTexto& e, const QString& token) {
  TEdicaoTexto r;
  const int abre = token.indexOf(QLatin1Char('('));
  // Start and length are clamped to the text, so a position past the end inserts at the end: with
  // 5 characters and a caret of 9, inicio is 5.
  const int inicio = std::clamp(e.tamanhoSelecao > 0 ? e.inicioSelecao : e.cursor, 0, int(e.texto.size()));
  const int tamanho = std::clamp(e.tamanhoSelecao, 0, int(e.texto.size()) - inicio);
  const QString selecionado = e.texto.mid(inicio, tamanho);
  if (abre >= 0 && tamanho > 0) {
    // With "A+B" wholly selected, the caption "(" gives "(A+B": antes is "(", depois is empty, and
    // the caret lands at 0 + 1 + 3 = 4.
    const QString antes = token.left(abre + 1), depois = token.mid(abre + 1);
    r.texto = e.texto.left(inicio) + antes + selecionado + depois + e.texto.mid(inicio + tamanho);
    r.cursor = inicio + int(antes.size() + selecionado.size());
  } else {
    r.texto = e.texto.left(inicio) + token + e.texto.mid(inicio + tamanho);
    r.cursor = inicio + int(token.size()) - (abre >= 0 ? 1 : 0);
  }
  r.inicioSelecao = r.cursor;
  return r;
}

}  // namespace zun::cfop

QString TFuncaoTotalNota::Abrir(int codcefop) {
  TLXQuery q(&dados_, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select FORMTOTALNOTAENTR from CEFOP where CODCEFOP = :codcefop"));
  q.ParamByName(QStringLiteral("codcefop")).SetAsInteger(codcefop);
  q.Open();
  // An unknown CFOP and a blank column end alike, in the default formula; a stored formula is
  // returned untrimmed.
  const QString formula = q.IsEmpty() ? QString() : q.Fields(0).AsString();
  return formula.trimmed().isEmpty() ? zun::cfop::FormulaPadraoTotalNota() : formula;
}

double TFuncaoTotalNota::Testar(const QString& formula, const TValores& v) {
  // The values go by position: v[0] is Base_Calc_ICMS and v[12] is Valor_Servicos, as in
  // VariaveisFormula.
  return dados_.calcula_total_nota(formula, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                                   v[11], v[12]);
}

void TFuncaoTotalNota::Gravar(int codcefop, const QString& formula, const TValores& valores) {
  const QString invalida = QStringLiteral("a formula digitada é inválida!");
  if (formula.trimmed().isEmpty()) throw ERecusa(invalida, QStringLiteral("edFormula"));
  try {
    // The value is dropped; only the absence of an error counts. An exception of another type than
    // EOvException passes through unchanged, and nothing is stored.
    Testar(formula, valores);
  } catch (const EOvException&) {
    throw ERecusa(invalida, QStringLiteral("edFormula"));
  }
  TLXCommand c(&dados_, dados_.ZConnection1);
  c.SetCommandText(
      QStringLiteral("update CEFOP set FORMTOTALNOTAENTR = :formula where CODCEFOP = :codcefop"));
  c.ParamByName(QStringLiteral("formula")).SetAsString(formula);
  c.ParamByName(QStringLiteral("codcefop")).SetAsInteger(codcefop);
  c.Execute();
}
