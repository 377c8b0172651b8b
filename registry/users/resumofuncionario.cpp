/*
 * Splits an employee's entries into three lists in one pass, adding up the totals on the way; a
 * row that fits neither the open nor the settled test is dropped. Sorting follows, and the balance
 * comes last because it needs the finished totals. A new salary needs only that last step.
 */
#include "registry/users/resumofuncionario.h"

#include <algorithm>

namespace zun::usuarios {

namespace {
const QString kAbertura = QStringLiteral("ABERTURA D");
bool noPeriodo(const QDate& d, const QDate& inicio, const QDate& fim) {
  return d.isValid() && d >= inicio && d <= fim;
}
}  // namespace

std::optional<qint64> VendaDoDocumento(const QString& numerodoc) {
  const QString t = numerodoc.trimmed();
  if (t.isEmpty()) return 0;
  // Eighteen digits always fit in qint64, whose maximum has 19, so the conversion below cannot
  // overflow.
  if (t.size() > 18) return std::nullopt;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return t.toLongLong();
}

TResumoFuncionario ResumeFuncionario(const QList<TLancamentoFuncionario>& linhas, const QSet<qint64>& vendas,
                                     const QDate& inicio, const QDate& fim, Currency limite,
                                     Currency salario) {
  TResumoFuncionario r;
  for (const TLancamentoFuncionario& l : linhas) {
    if (l.fechoucaixa == 0 && l.rd == 0 && noPeriodo(l.vencimento, inicio, fim)) {
      const std::optional<qint64> venda = VendaDoDocumento(l.numerodoc);
      // An empty document number gives key 0, so the row counts as a purchase only if the set
      // holds 0.
      if (venda && vendas.contains(*venda)) {
        r.compras << l;
        r.totalCompras += l.valor;
      } else {
        r.vales << l;
        // The cash openings are listed but are no voucher.
        if (!l.descricao.contains(kAbertura)) r.totalVales += l.valor;
      }
    } else if (l.fechoucaixa == 1 && l.rd == 1 && noPeriodo(l.recebido, inicio, fim) &&
               !l.descricao.contains(kAbertura)) {
      r.despesas << l;
      r.totalDespesas += l.valor;
    }
  }
  auto porVencimento = [](const TLancamentoFuncionario& a, const TLancamentoFuncionario& b) {
    return a.vencimento < b.vencimento;
  };
  // Stable, so rows with the same due date keep their input order.
  std::stable_sort(r.compras.begin(), r.compras.end(), porVencimento);
  std::stable_sort(r.vales.begin(), r.vales.end(), porVencimento);
  std::stable_sort(r.despesas.begin(), r.despesas.end(),
                   [](const TLancamentoFuncionario& a, const TLancamentoFuncionario& b) {
                     return a.recebido < b.recebido;
                   });
  r.limite = limite;
  RecalculaSaldo(r, salario);
  return r;
}

void RecalculaSaldo(TResumoFuncionario& r, Currency salario) {
  r.salario = salario;
  // Salary 1000 with purchases 300, vouchers 200 and expenses 100 leaves 400; overspending gives a
  // negative balance. The limit plays no part.
  r.saldo = salario - r.totalCompras - r.totalVales - r.totalDespesas;
}

}  // namespace zun::usuarios
