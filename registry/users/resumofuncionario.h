#pragma once
// An employee's financial summary over his rows of CONTASPR: purchases (open rows whose
// document number names a sale), vouchers and others (open rows that name none) and expenses
// (settled rows, by receipt date), their totals, the limit and the balance against the salary.
// Pure: the rows and the sale keys come in, the lists and the money go out.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "base/currency.h"

namespace zun::usuarios {

// One CONTASPR row of the employee (TIPOCLIFORN 3).
struct TLancamentoFuncionario {
  QDate vencimento;   // VENCIMENTO_DATA
  QDate recebido;     // RECEBIDO_DATA
  QString descricao;  // DESCRICAO
  Currency valor;     // VALOR
  QString numerodoc;  // NUMERODOC
  int fechoucaixa = 0;
  int rd = 0;
};

// NUMERODOC as a sale key: all digits (empty reads as 0); anything else names no sale.
std::optional<qint64> VendaDoDocumento(const QString& numerodoc);

struct TResumoFuncionario {
  QList<TLancamentoFuncionario> compras, vales, despesas;  // by due date, due date, receipt date
  Currency totalCompras, totalVales, totalDespesas, limite, salario, saldo;
  Currency TotalAdiantamentos() const { return totalCompras + totalVales; }
};

// The summary of the rows for the period (both ends included), given the keys of the sales
// that exist, the credit limit and the salary.
TResumoFuncionario ResumeFuncionario(const QList<TLancamentoFuncionario>& linhas, const QSet<qint64>& vendas,
                                     const QDate& inicio, const QDate& fim, Currency limite,
                                     Currency salario);
// The balance again for another salary (typed in the salary box).
void RecalculaSaldo(TResumoFuncionario& resumo, Currency salario);

}  // namespace zun::usuarios
