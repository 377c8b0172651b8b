/*
 * Computes a document's payment plan, stores it in PARCELNTE and reads it back.
 * CalculaParcelasNota loads the controller from the panel, the payment method and the document;
 * LancaParcelas passes those fields to CalculaPlanoParcelas, which touches no database, and then
 * replaces the stored rows. The adjusted values return to the controller's fields, so they are the
 * starting point if LancaParcelas is called again without refilling them. LancaParcelaAVista
 * bypasses the controller and inserts its single row directly.
 */
#include "documents/parcelasnota.h"

#include <cmath>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/venda.h"
#include "platform/data/dbdataset.h"
#include "platform/data/transacao.h"

namespace {

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

// Halves round away from zero, as std::round does: 33.3333 with 2 places gives 33.33.
double arredonda(double v, int casas) {
  const double f = std::pow(10.0, casas);
  return std::round(v * f) / f;
}

// The k-th due date after `base`: k months later on the same day (clamped to the month's end)
// with a fixed day, else k intervals of days later.
QDate vencimento(const QDate& base, int k, bool fixo, int intervalo) {
  // Counting from base rather than from the previous due date keeps the clamping from adding up:
  // from 31 January, k = 1 gives the end of February and k = 2 gives 31 March again. The qint64
  // cast keeps the product of days from overflowing an int.
  return fixo ? base.addMonths(k) : base.addDays(qint64(k) * intervalo);
}

}  // namespace

QString NomeDiaSemana(const QDate& data) {
  static const char* const nomes[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
  if (!data.isValid()) return {};
  // Qt numbers Monday as 1 and Sunday as 7; the remainder by 7 moves Sunday to index 0 and leaves
  // the other days in place.
  return QString::fromUtf8(nomes[data.dayOfWeek() % 7]);
}

TResultadoPlano CalculaPlanoParcelas(const TPlanoParcelas& plano, const QDate& hoje) {
  TResultadoPlano r;
  // Zero or a negative count becomes 1, which also keeps the division below away from zero.
  r.Parcelas = plano.Parcelas <= 0 ? 1 : plano.Parcelas;
  r.TipoPagamento = plano.TipoPagamento;
  // From here on a Vista plan has exactly one instalment; asking for more turns it into Prazo.
  if (r.TipoPagamento == FTipoPagamento::Vista && r.Parcelas > 1) r.TipoPagamento = FTipoPagamento::Prazo;
  r.Entrada = arredonda(plano.Entrada, 2);
  r.DataPrimeiraParcela = plano.DataPrimeiraParcela;
  r.NumerodoDocumento = plano.NumerodoDocumento;
  const double total = arredonda(plano.ValorTotal, 2);

  if (total < r.Entrada) {
    // The old plan would become receivables: it goes, and nothing replaces it.
    r.Entrada = 0;
    // The caller gets an empty list, which Substitui treats as a plain removal. The document
    // number is returned without advancing.
    r.EntradaInvalida = true;
    r.Aviso = TextoEntradaInvalida();
    return r;
  }
  // Only PrazoComEntrada keeps a down payment and sets the label. A zero down payment there shows
  // the warning, yet the instalments are still generated, without a row 0.
  if (r.TipoPagamento != FTipoPagamento::PrazoComEntrada)
    r.Entrada = 0;
  else
    r.Aviso = r.Entrada > 0 ? QString() : TextoEntradaInvalida();

  const double taxa = plano.JurosMes / 100.0;
  // A date before 2000 is treated like a missing one and replaced by today.
  if (!r.DataPrimeiraParcela.isValid() || r.DataPrimeiraParcela < QDate(2000, 1, 1))
    r.DataPrimeiraParcela = hoje;
  const QDate primeira = r.DataPrimeiraParcela;
  const bool comEntrada = r.Entrada > 0;
  const bool entradaNoPlano = comEntrada && r.TipoPagamento == FTipoPagamento::PrazoComEntrada;
  const double aParcelar = entradaNoPlano ? arredonda(total - r.Entrada, 2) : total;
  // For 100.00 in 3 instalments, valor is 33.33 and the last one is 100.00 - 66.66 = 33.34.
  const double valor = arredonda(aParcelar / r.Parcelas, 2);
  // The last instalment takes what the rounding of the others left.
  const double ultima = arredonda(aParcelar - valor * (r.Parcelas - 1), 2);

  const int tipoentrada = int(r.TipoPagamento);
  // A down payment adds row 0 in front, so the plan has Parcelas + 1 rows while TOTALPARCELAS
  // still holds Parcelas.
  for (int atual = comEntrada ? 0 : 1; atual <= r.Parcelas; ++atual) {
    TLinhaParcela l;
    l.CODFINALIZADORA = plano.Finalizadora;
    l.PARCELA = atual;
    l.TIPOENTRADA = tipoentrada;
    switch (r.TipoPagamento) {
      case FTipoPagamento::Vista:
        l.DATA = primeira;
        break;
      case FTipoPagamento::PrazoComEntrada:
        // With a down payment, instalment 1 falls one interval after primeira; in a Prazo plan it
        // falls on primeira itself. With a fixed day and primeira on 10 May, that is 10 June
        // against 10 May.
        l.DATA = atual == 0 ? hoje : vencimento(primeira, atual, plano.VencimentoFixo, plano.IntervalodeDias);
        break;
      case FTipoPagamento::Prazo:
        l.DATA = vencimento(primeira, atual - 1, plano.VencimentoFixo, plano.IntervalodeDias);
        break;
    }
    l.TOTALPARCELAS = r.Parcelas;
    l.VALORTOTAL = total;
    l.VALORENTRADA = r.Entrada;
    if (atual == 0) {
      l.VALOR = r.Entrada;
      l.JUROS = 0;
    } else {
      l.VALOR = atual == r.Parcelas ? ultima : valor;
      // Interest is kept beside VALOR, not added to it. At 2 percent on 100.00, instalment 2 gets
      // 100 * (1.02^2 - 1) = 4.04 when compound; otherwise the rate is applied once whatever the
      // instalment number, giving 2.00.
      l.JUROS = arredonda(
          plano.TipodeJuros != 0 ? l.VALOR * (std::pow(1.0 + taxa, atual) - 1.0) : l.VALOR * taxa, 4);
    }
    r.TotalGeralResultado += l.TotalParcela();
    l.NUMDOC = plano.NumerodoDocumentoPrefixo + QString::number(r.NumerodoDocumento);
    r.Linhas.append(l);
    // Ends at the next unused number: three rows starting at 10 take 10, 11 and 12, and 13 is
    // returned.
    ++r.NumerodoDocumento;
  }
  // Renumbered only after the loop, because inside it number 0 would be taken for a down payment,
  // with an amount of 0 and no interest.
  if (r.TipoPagamento == FTipoPagamento::Vista && !r.Linhas.isEmpty()) r.Linhas.last().PARCELA = 0;
  return r;
}

// --- repository

QList<TLinhaParcela> TRepositorioParcelas::Linhas(int codnota) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  // GravaFaturasNota depends on this order, both for the last row and for the first four. The
  // fields below are read by position, so a change in the column list must be repeated there.
  q.SetSQL(QStringLiteral(
      "select PARCELA, BANCONUMCHEQUE, CHEQUE_AGENCIA, TOTALPARCELAS, IDBANCO, VALORENTRADA, VALOR, "
      "TIPOENTRADA, JUROS, VALORTOTAL, NUMDOC, CODFINALIZADORA, DATA from PARCELNTE where COD_NOTA = :c "
      "order by DATA, PARCELA"));
  q.ParamByName(QStringLiteral("c")).SetAsInteger(codnota);
  q.Open();
  QList<TLinhaParcela> r;
  for (q.First(); !q.Eof(); q.Next()) {
    TLinhaParcela l;
    l.PARCELA = q.Fields(0).AsInteger();
    l.BANCONUMCHEQUE = q.Fields(1).AsString();
    l.CHEQUE_AGENCIA = q.Fields(2).AsString();
    l.TOTALPARCELAS = q.Fields(3).AsInteger();
    l.IDBANCO = q.Fields(4).AsInteger();
    l.VALORENTRADA = q.Fields(5).AsFloat();
    l.VALOR = q.Fields(6).AsFloat();
    l.TIPOENTRADA = q.Fields(7).AsInteger();
    l.JUROS = q.Fields(8).AsFloat();
    l.VALORTOTAL = q.Fields(9).AsFloat();
    l.NUMDOC = q.Fields(10).AsString();
    l.CODFINALIZADORA = q.Fields(11).AsInteger();
    l.DATA = q.Fields(12).Value().toDate();
    r.append(l);
  }
  return r;
}

// Adds a row without looking for an existing one with the same PARCELA; the values must stay in
// the order of the columns.
void TRepositorioParcelas::Insere(int codnota, const TLinhaParcela& l) {
  Executa(
      dados_,
      QStringLiteral(
          "insert into PARCELNTE (COD_NOTA, PARCELA, BANCONUMCHEQUE, CHEQUE_AGENCIA, TOTALPARCELAS, IDBANCO, "
          "VALORENTRADA, VALOR, TIPOENTRADA, JUROS, VALORTOTAL, NUMDOC, CODFINALIZADORA, DATA) values "
          "(:a, :b, :c, :d, :e, :f, :g, :h, :i, :j, :k, :l, :m, :n)"),
      {codnota, l.PARCELA, l.BANCONUMCHEQUE, l.CHEQUE_AGENCIA, l.TOTALPARCELAS, l.IDBANCO, l.VALORENTRADA,
       l.VALOR, l.TIPOENTRADA, l.JUROS, l.VALORTOTAL, l.NUMDOC, l.CODFINALIZADORA, l.DATA});
}

// The delete and the inserts share one scope, committed after the last row. An empty list just
// removes the old plan.
void TRepositorioParcelas::Substitui(int codnota, const QList<TLinhaParcela>& linhas) {
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  Apaga(codnota);
  for (const TLinhaParcela& l : linhas) Insere(codnota, l);
  escopo.Commit();
}

void TRepositorioParcelas::Apaga(int codnota) {
  Executa(dados_, QStringLiteral("delete from PARCELNTE where COD_NOTA = :c"), {codnota});
}

double TRepositorioParcelas::Total(int codnota) const {
  const QVariant v = ValorConsulta(
      dados_, QStringLiteral("select sum(VALOR) from PARCELNTE where COD_NOTA = :c"), {codnota});
  // The sum over no rows is NULL, read here as 0. JUROS is not part of the total.
  return v.isNull() ? 0.0 : arredonda(v.toDouble(), 4);
}

bool TRepositorioParcelas::TemParcelas(int codnota) const {
  return !ValorConsulta(dados_, QStringLiteral("select first 1 1 from PARCELNTE where COD_NOTA = :c"),
                        {codnota})
              .isNull();
}

// --- controller

TControllerParcelas::TControllerParcelas(TRQDados& dados, zun::data::TDataSet* tabela,
                                         std::function<void(const QString&)> label)
    : Tabela(tabela), FLabel(std::move(label)), dados_(dados) {
  if (Tabela && !Tabela->Active()) Tabela->Open();
  // Relogio cannot be set yet at this point, so this first value comes from the system date; a
  // clock assigned later does not change it.
  DataPrimeiraParcela = hoje();
}

QDate TControllerParcelas::hoje() const { return Relogio ? Relogio() : QDate::currentDate(); }

int TControllerParcelas::FinalizadoraParcelas() {
  // The looked-up code is kept, so a positive result is not searched for again until a code of 0
  // or less is set.
  if (FFinalizadoraParcelas <= 0)
    FFinalizadoraParcelas = dados_.retorna_codigo_forma_pagamento(QStringLiteral("DINHEIRO"));
  return FFinalizadoraParcelas;
}

void TControllerParcelas::SetFinalizadoraParcelas(int codigo) {
  FFinalizadoraParcelas = codigo;
  if (codigo <= 0) FinalizadoraParcelas();
}

TResultadoPlano TControllerParcelas::LancaParcelas() {
  TPlanoParcelas p;
  p.TipoPagamento = TipoPagamento;
  p.TipodeJuros = TipodeJuros;
  p.VencimentoFixo = VencimentoFixo;
  p.IntervalodeDias = IntervalodeDias;
  p.NumerodoDocumentoPrefixo = NumerodoDocumentoPrefixo;
  p.NumerodoDocumento = NumerodoDocumento;
  p.JurosMes = JurosMes;
  p.Entrada = Entrada;
  p.ValorTotal = ValorTotal;
  p.DataPrimeiraParcela = DataPrimeiraParcela;
  p.Finalizadora = FinalizadoraParcelas();
  p.Parcelas = Parcelas;
  TResultadoPlano r = CalculaPlanoParcelas(p, hoje());

  TRepositorioParcelas(dados_).Substitui(CodNota, r.Linhas);

  TipoPagamento = r.TipoPagamento;
  Parcelas = r.Parcelas;
  Entrada = r.Entrada;
  DataPrimeiraParcela = r.DataPrimeiraParcela;
  NumerodoDocumento = r.NumerodoDocumento;
  TotalGeralResultado = r.TotalGeralResultado;
  // The number after the last row: 4 after three instalments, 1 after a Vista plan, whose row is
  // numbered 0.
  ParcelAatual = r.Linhas.isEmpty() ? 0 : r.Linhas.last().PARCELA + 1;
  ArredondaParcela = 0;
  if (r.Aviso && FLabel) FLabel(*r.Aviso);
  if (Tabela) {
    // The rows were rewritten through separate statements, so the dataset is reopened to read
    // them.
    Tabela->Close();
    Tabela->Open();
    Tabela->First();
  }
  return r;
}

// Inserts without deleting, so rows the document already has stay beside the new one. The down
// payment and interest keep their default of 0.
void LancaParcelaAVista(TRQDados& dados, const ICamposVenda& venda) {
  TLinhaParcela l;
  l.PARCELA = 1;
  l.TOTALPARCELAS = 1;
  l.IDBANCO = 1;
  l.VALOR = venda.Valor(QStringLiteral("VALORTOTALNOTA")).toDouble();
  l.VALORTOTAL = l.VALOR;
  l.TIPOENTRADA = 0;
  l.CODFINALIZADORA = dados.retorna_codigo_forma_pagamento(QStringLiteral("DINHEIRO"));
  l.DATA = venda.Valor(QStringLiteral("NOTA_EMISSAO_DATA")).toDate();
  TRepositorioParcelas(dados).Insere(venda.Inteiro(QStringLiteral("CODVENDA")), l);
}

TResultadoPlano CalculaParcelasNota(TRQDados& dados, TControllerParcelas& c,
                                    const TPainelParcelasValores& painel, const ICamposVenda& venda) {
  c.CodNota = venda.Inteiro(QStringLiteral("CODVENDA"));
  // Clamped so that the cast gives a declared type: -1 becomes Vista and 5 becomes Prazo.
  c.TipoPagamento = FTipoPagamento(qBound(0, painel.TipoPagamento, 2));
  // Reset first, since the controller may still hold the previous method's interest when no method
  // is chosen or its code is not found.
  c.TipodeJuros = 0;
  c.JurosMes = 0;
  if (painel.IDFPAG > 0) {
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(QStringLiteral("select TIPOJUROS, JUROSMES from FORMASPAGAM where CODFMPAG = :c"));
    q.ParamByName(QStringLiteral("c")).SetAsInteger(painel.IDFPAG);
    q.Open();
    if (!q.IsEmpty()) {
      c.TipodeJuros = q.Fields(0).AsInteger();
      c.JurosMes = q.Fields(1).AsFloat();
    }
  }
  c.VencimentoFixo = painel.VencimentoFixo;
  c.IntervalodeDias = painel.IntervalodeDias;
  c.NumerodoDocumentoPrefixo = painel.Prefixo;
  c.NumerodoDocumento = painel.Contador;
  c.Entrada = painel.Entrada;
  c.ValorTotal = venda.Valor(QStringLiteral("VALORTOTALNOTA")).toDouble();
  c.DataPrimeiraParcela = painel.Inicio;
  c.SetFinalizadoraParcelas(painel.IDFPAG);
  c.ArredondaParcela = dados.CampoConfigInteger(QStringLiteral("ARREDONDAPARCELA"));
  c.Parcelas = painel.Parcelas;
  return c.LancaParcelas();
}
