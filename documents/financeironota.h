#pragma once
// The receivables and payables of a note (CONTASPR rows of origin 8) made from its instalments,
// the invoice columns of the document (fat1 ... fatvalor4), and their removal when a note is
// cancelled.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TRQDados;
class ICamposVenda;

// LancaFinanceiroNota: one CONTASPR row per instalment of the document (in DATA, PARCELA order),
// receivables for an output document, payables for an entry one, all in one transaction. A
// document that already has rows of origin 8 gets none (completing or confirming again never
// doubles them). tipoPagamento: the payment type of the plan (0 "À vista", 1 "Com entrada",
// 2 "Sem Entrada"; another value leaves the plan columns and the description empty). Returns the
// number of rows written.
int LancaFinanceiroNota(TRQDados& dados, const ICamposVenda& venda, int tipoPagamento,
                        const QDateTime& agora = QDateTime::currentDateTime());

// GravaFaturasNota: the first four instalments into the invoice columns of the document (NULL for
// instalments that do not exist); a single payment without down payment writes nothing.
void GravaFaturasNota(TRQDados& dados, int codvenda);

// LancaFinanceiroDocumento: unless the document is of kind 13, its receivables or payables and
// then its invoice columns.
void LancaFinanceiroDocumento(TRQDados& dados, const ICamposVenda& venda, int tipoPagamento,
                              const QDateTime& agora = QDateTime::currentDateTime());

// A settled row that the removal kept.
struct TContaQuitada {
  int CODCONTA = 0;
  QString DESCRICAO;
  double VALOR = 0;
  QDate VENCIMENTO;
};

// ApagaFinanceiroNota: deletes the open origin-8 rows of the document and returns the settled
// ones, which stay.
QList<TContaQuitada> ApagaFinanceiroNota(TRQDados& dados, int codvenda);
