// The payment plan: the rows of each plan shape (cash, with and without down payment, fixed day
// and intervals, rounding with the remainder on the last row, interest, numbering, an invalid
// down payment), the weekday names, and the controller writing the rows of a document on a real
// database with the current store's "DINHEIRO".
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/parcelasnota.h"
#include "documents/venda.h"
#include "tests/support/dados/dadossuite.h"

namespace {

// Takes the day first, as the tables below write dates, and turns it round for QDate: d(10, 3) is
// 10 March 2026. Only the leap-year and old-date rows pass a year of their own.
QDate d(int dia, int mes, int ano = 2026) { return QDate(ano, mes, dia); }

// Filled by position in the table, so the order of the fields (number, due date, value) is part of
// how each row reads.
struct LinhaEsperada {
  int parcela;
  QDate data;
  double valor;
};

// Each case states the whole plan that must come out, so number, date and value are checked
// together. The current day is an argument of the calculation, which keeps the expected dates
// independent of the day the test runs.
TEST(PlanoParcelas, LinhasDeCadaFormaDoPlano) {
  struct Caso {
    const char* nome;
    TPlanoParcelas plano;
    QDate hoje;
    QList<LinhaEsperada> linhas;
  };
  // Sets just the fields that shape the rows; interest and document numbering keep their defaults,
  // which other tests cover. The defaults here describe a plan due on a fixed day without a down
  // payment.
  auto plano = [](FTipoPagamento t, double total, int n, QDate primeira, bool fixo = true, double entrada = 0,
                  int intervalo = 30) {
    TPlanoParcelas p;
    p.TipoPagamento = t;
    p.ValorTotal = total;
    p.Parcelas = n;
    p.DataPrimeiraParcela = primeira;
    p.VencimentoFixo = fixo;
    p.Entrada = entrada;
    p.IntervalodeDias = intervalo;
    return p;
  };
  // The down payment is row 0, dated today, and the rest is split: (400 - 100) / 3 = 100. With a
  // down payment plan the first instalment falls one step after DataPrimeiraParcela: 5 March plus
  // 30 days is 4 April, then 4 May and 3 June. Without one, the first row falls on the date
  // itself. Monthly dates count from the original day, so 31 January gives 28 February and then 31
  // March, not 28 March. Cents left by the division go to the last row: 100 - 2 x 33.33 = 33.34.
  const QList<Caso> casos = {
      {"à vista", plano(FTipoPagamento::Vista, 150, 1, d(10, 3)), d(1, 3), {{0, d(10, 3), 150}}},
      {"sem entrada, dia fixo",
       plano(FTipoPagamento::Prazo, 300, 3, d(10, 3)),
       d(1, 3),
       {{1, d(10, 3), 100}, {2, d(10, 4), 100}, {3, d(10, 5), 100}}},
      {"com entrada, 30 dias",
       plano(FTipoPagamento::PrazoComEntrada, 400, 3, d(5, 3), false, 100),
       d(1, 3),
       {{0, d(1, 3), 100}, {1, d(4, 4), 100}, {2, d(4, 5), 100}, {3, d(3, 6), 100}}},
      {"resto na última",
       plano(FTipoPagamento::Prazo, 100, 3, d(10, 3)),
       d(1, 3),
       {{1, d(10, 3), 33.33}, {2, d(10, 4), 33.33}, {3, d(10, 5), 33.34}}},
      {"dia 31, mês a mês",
       plano(FTipoPagamento::Prazo, 300, 3, d(31, 1)),
       d(1, 1),
       {{1, d(31, 1), 100}, {2, d(28, 2), 100}, {3, d(31, 3), 100}}},
      {"dia 31 em ano bissexto",
       plano(FTipoPagamento::Prazo, 300, 3, d(31, 1, 2028)),
       d(1, 1, 2028),
       {{1, d(31, 1, 2028), 100}, {2, d(29, 2, 2028), 100}, {3, d(31, 3, 2028), 100}}},
      {"à vista com 3 parcelas vira sem entrada",
       plano(FTipoPagamento::Vista, 90, 3, d(10, 3)),
       d(1, 3),
       {{1, d(10, 3), 30}, {2, d(10, 4), 30}, {3, d(10, 5), 30}}},
      {"com entrada zero: 1..n",
       plano(FTipoPagamento::PrazoComEntrada, 200, 2, d(10, 3)),
       d(1, 3),
       {{1, d(10, 4), 100}, {2, d(10, 5), 100}}},
      {"data antiga vira hoje",
       plano(FTipoPagamento::Vista, 10, 0, d(1, 1, 1999)),
       d(7, 3),
       {{0, d(7, 3), 10}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TResultadoPlano r = CalculaPlanoParcelas(c.plano, c.hoje);
    // Stops the case on a wrong count, because the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(r.Linhas.size(), c.linhas.size());
    double soma = 0;
    for (int i = 0; i < c.linhas.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(r.Linhas[i].PARCELA, c.linhas[i].parcela);
      EXPECT_EQ(r.Linhas[i].DATA, c.linhas[i].data);
      EXPECT_NEAR(r.Linhas[i].VALOR, c.linhas[i].valor, 1e-9);
      // Compared with the result and not with the input, since the calculation may change the
      // plan: cash with 3 instalments comes back as another payment type, and cash with 0
      // instalments still gives one row.
      EXPECT_EQ(r.Linhas[i].TOTALPARCELAS, r.Parcelas);
      EXPECT_EQ(r.Linhas[i].TIPOENTRADA, int(r.TipoPagamento));
      soma += r.Linhas[i].VALOR;
    }
    // Holds for every shape: the values, down payment included, add up to the document total, so
    // rounding neither loses nor creates a cent.
    EXPECT_NEAR(soma, c.plano.ValorTotal, 1e-9);
  }
}

// Aviso has three states that a caller must tell apart: no value leaves the label as it is, an
// empty string clears it, and a text is shown. One plan object is changed step by step, so each
// step depends on the values left by the one before.
TEST(PlanoParcelas, TipoEntradaEAviso) {
  TPlanoParcelas p;
  p.TipoPagamento = FTipoPagamento::Vista;
  p.Parcelas = 3;
  p.ValorTotal = 90;
  p.DataPrimeiraParcela = d(10, 3);
  TResultadoPlano r = CalculaPlanoParcelas(p, d(1, 3));
  EXPECT_EQ(r.TipoPagamento, FTipoPagamento::Prazo);
  EXPECT_FALSE(r.Aviso.has_value());  // the label is left alone outside "Com entrada"

  // Entrada has not been set yet, so this is a down payment plan with nothing paid down. It brings
  // the warning, although the table above shows that such a plan still gets its instalment rows.
  p.TipoPagamento = FTipoPagamento::PrazoComEntrada;
  r = CalculaPlanoParcelas(p, d(1, 3));
  ASSERT_TRUE(r.Aviso.has_value());
  EXPECT_EQ(*r.Aviso, TextoEntradaInvalida());
  p.Entrada = 30;
  r = CalculaPlanoParcelas(p, d(1, 3));
  ASSERT_TRUE(r.Aviso.has_value());
  EXPECT_TRUE(r.Aviso->isEmpty());
  // One down payment row plus three instalments of (90 - 30) / 3 = 20.
  EXPECT_EQ(r.Linhas.size(), 4);
  EXPECT_DOUBLE_EQ(r.Linhas[0].VALORENTRADA, 30);

  // A down payment outside "Com entrada" is dropped.
  p.TipoPagamento = FTipoPagamento::Prazo;
  // The plan still carries Entrada = 30 here; the result reports 0 and has no row 0, so callers
  // should read the down payment back from the result.
  r = CalculaPlanoParcelas(p, d(1, 3));
  EXPECT_DOUBLE_EQ(r.Entrada, 0);
  EXPECT_EQ(r.Linhas.size(), 3);
}

// A down payment of 500 on a total of 400 would leave a negative amount to split. The result is
// then an empty plan with EntradaInvalida set and Entrada back at 0, unlike a zero down payment,
// which warns but keeps its rows.
TEST(PlanoParcelas, EntradaAcimaDoTotalNaoDaLinhas) {
  TPlanoParcelas p;
  p.TipoPagamento = FTipoPagamento::PrazoComEntrada;
  p.ValorTotal = 400;
  p.Entrada = 500;
  p.Parcelas = 3;
  p.DataPrimeiraParcela = d(10, 3);
  const TResultadoPlano r = CalculaPlanoParcelas(p, d(1, 3));
  EXPECT_TRUE(r.Linhas.isEmpty());
  EXPECT_TRUE(r.EntradaInvalida);
  EXPECT_DOUBLE_EQ(r.Entrada, 0);
  ASSERT_TRUE(r.Aviso.has_value());
  EXPECT_EQ(*r.Aviso, QStringLiteral("VALOR DA ENTRADA É INVÁLIDO"));
}

// Three rows of 100 at 2% a month. With TipodeJuros 1 the interest compounds over the row's
// position: 100 x 1.02 - 100 = 2, 100 x 1.02² - 100 = 4.04, 100 x 1.02³ - 100 = 6.1208. With 0
// each row bears a flat 2. The four decimals of the third row show that interest is not rounded to
// cents.
TEST(PlanoParcelas, JurosSimplesECompostos) {
  TPlanoParcelas p;
  p.TipoPagamento = FTipoPagamento::Prazo;
  p.ValorTotal = 300;
  p.Parcelas = 3;
  p.JurosMes = 2;
  p.DataPrimeiraParcela = d(10, 3);
  p.TipodeJuros = 1;
  TResultadoPlano r = CalculaPlanoParcelas(p, d(1, 3));
  ASSERT_EQ(r.Linhas.size(), 3);
  EXPECT_NEAR(r.Linhas[0].JUROS, 2.0, 1e-9);
  EXPECT_NEAR(r.Linhas[1].JUROS, 4.04, 1e-9);
  EXPECT_NEAR(r.Linhas[2].JUROS, 6.1208, 1e-9);
  // The grand total is the document value plus the interest of the rows: 312.1608.
  EXPECT_NEAR(r.TotalGeralResultado, 300 + 2 + 4.04 + 6.1208, 1e-9);
  p.TipodeJuros = 0;
  r = CalculaPlanoParcelas(p, d(1, 3));
  for (const TLinhaParcela& l : r.Linhas) EXPECT_NEAR(l.JUROS, 2.0, 1e-9);
}

// The prefix stays and the number rises by one a row. The result hands back the next free number,
// 10 + 3 = 13, so a following plan can go on from there.
TEST(PlanoParcelas, NumeroDoDocumento) {
  TPlanoParcelas p;
  p.TipoPagamento = FTipoPagamento::Prazo;
  p.ValorTotal = 30;
  p.Parcelas = 3;
  p.DataPrimeiraParcela = d(10, 3);
  p.NumerodoDocumentoPrefixo = QStringLiteral("NF");
  p.NumerodoDocumento = 10;
  const TResultadoPlano r = CalculaPlanoParcelas(p, d(1, 3));
  ASSERT_EQ(r.Linhas.size(), 3);
  EXPECT_EQ(r.Linhas[0].NUMDOC, QStringLiteral("NF10"));
  EXPECT_EQ(r.Linhas[1].NUMDOC, QStringLiteral("NF11"));
  EXPECT_EQ(r.Linhas[2].NUMDOC, QStringLiteral("NF12"));
  EXPECT_EQ(r.NumerodoDocumento, 13);
}

// The dates are a Sunday, a Tuesday and a Saturday: both ends of the week and one day between,
// with the weekday in its short form, without "-feira".
TEST(PlanoParcelas, NomeDiaSemana) {
  EXPECT_EQ(NomeDiaSemana(QDate(2026, 12, 13)), QStringLiteral("Domingo"));
  EXPECT_EQ(NomeDiaSemana(QDate(2026, 12, 15)), QStringLiteral("Terça"));
  EXPECT_EQ(NomeDiaSemana(QDate(2026, 12, 19)), QStringLiteral("Sábado"));
}

// Two stores have their own cash form under different codes, and the second is spelled in another
// case, so finding it must ignore case. Form 3 carries compound interest of 2% a month for the
// test that takes its rate from the payment form.
class ParcelasNota : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from parcelnte"));
    Executa(QStringLiteral("delete from formaspagam"));
    Executa(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja) values (1, 'DINHEIRO', 0)"));
    Executa(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja) values (2, 'Dinheiro', 2)"));
    Executa(
        QStringLiteral("insert into formaspagam (codfmpag, forma, codloja, tipojuros, jurosmes) values (3, "
                       "'CARNE', 0, 1, 2)"));
    usaLoja(0);
  }
  // Makes a store current. Its confsistema row is written first, with an update-or-insert so
  // repeated calls work, and TBConfig is reopened last so that it reads with the row and the store
  // number already in place.
  static void usaLoja(int loja) {
    Executa(
        QStringLiteral("update or insert into confsistema (codloja, nomefantasia) values (%1, 'L') matching "
                       "(codloja)")
            .arg(loja));
    Dados().varcodigolojaatual = loja;
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  static int linhas(int cod) {
    return Valor(QStringLiteral("select count(*) from parcelnte where cod_nota = %1").arg(cod)).toInt();
  }
  // Puts store 0 back, since a test may end on store 2 and the store number lives in Dados(),
  // outside the fixture.
  void TearDown() override { usaLoja(0); }
};

// Both passes use document 7, so the second store also has to replace the rows the first one left,
// with their old payment code.
TEST_F(ParcelasNota, ControladorSubstituiAsLinhasEDaDinheiroDaLoja) {
  for (int loja : {0, 2}) {
    SCOPED_TRACE(loja);
    usaLoja(loja);
    TControllerParcelas c(Dados(), nullptr);
    // Fixes the controller's current day, so the plan does not depend on the real date.
    c.Relogio = [] { return d(1, 3); };
    c.CodNota = 7;
    c.TipoPagamento = FTipoPagamento::Prazo;
    c.Parcelas = 3;
    c.ValorTotal = 300;
    c.DataPrimeiraParcela = d(10, 3);
    c.LancaParcelas();
    c.LancaParcelas();  // replaces, never adds
    EXPECT_EQ(linhas(7), 3);
    // The lowest and the highest code are both checked: when they are equal to the store's cash
    // code, each row has it and none is left from the other store.
    EXPECT_EQ(Valor(QStringLiteral("select min(codfinalizadora) from parcelnte where cod_nota = 7")).toInt(),
              loja == 0 ? 1 : 2);
    EXPECT_EQ(Valor(QStringLiteral("select max(codfinalizadora) from parcelnte where cod_nota = 7")).toInt(),
              loja == 0 ? 1 : 2);
    EXPECT_GT(Valor(QStringLiteral("select min(id) from parcelnte")).toInt(), 0);
  }
  const QList<TLinhaParcela> l = TRepositorioParcelas(Dados()).Linhas(7);
  ASSERT_EQ(l.size(), 3);
  // The third row is two months after 10 March.
  EXPECT_EQ(l[2].DATA, d(10, 5));
  EXPECT_DOUBLE_EQ(TRepositorioParcelas(Dados()).Total(7), 300);
}

TEST_F(ParcelasNota, EntradaInvalidaApagaAsLinhasEAvisa) {
  // A starting text that the controller would not send, so an empty aviso afterwards proves that
  // the callback ran and cleared the label.
  QString aviso = QStringLiteral("?");
  TControllerParcelas c(Dados(), nullptr, [&aviso](const QString& t) { aviso = t; });
  c.CodNota = 8;
  c.TipoPagamento = FTipoPagamento::PrazoComEntrada;
  c.Parcelas = 2;
  c.ValorTotal = 400;
  c.Entrada = 100;
  c.LancaParcelas();
  // One down payment row and two instalments. The dates play no part here, so neither the clock
  // nor the first date is set.
  EXPECT_EQ(linhas(8), 3);
  EXPECT_TRUE(aviso.isEmpty());
  c.Entrada = 500;
  c.LancaParcelas();
  // The invalid plan has no rows, and storing it removes the three saved before. The controller's
  // own Entrada also goes back to 0, so a later launch does not repeat the rejected value.
  EXPECT_EQ(linhas(8), 0);
  EXPECT_EQ(aviso, TextoEntradaInvalida());
  EXPECT_DOUBLE_EQ(c.Entrada, 0);
}

// The panel gives the payment form but no rate: type 1 and 2% come from row 3 of formaspagam,
// which makes the third instalment of 100 bear 6.1208. The form chosen in the panel is stored in
// the rows in place of the cash default.
TEST_F(ParcelasNota, CalculaParcelasNotaUsaJurosDaFormaEAVistaDaNota) {
  TVenda v;
  v.Definir(QStringLiteral("CODVENDA"), 9);
  v.Definir(QStringLiteral("VALORTOTALNOTA"), 300);
  v.Definir(QStringLiteral("NOTA_EMISSAO_DATA"), d(12, 3));
  TControllerParcelas c(Dados(), nullptr);
  TPainelParcelasValores painel;
  painel.TipoPagamento = 2;
  painel.Parcelas = 3;
  painel.IDFPAG = 3;
  painel.Inicio = d(10, 3);
  const TResultadoPlano r = CalculaParcelasNota(Dados(), c, painel, v);
  ASSERT_EQ(r.Linhas.size(), 3);
  EXPECT_NEAR(r.Linhas[2].JUROS, 6.1208, 1e-9);
  EXPECT_EQ(Valor(QStringLiteral("select max(codfinalizadora) from parcelnte where cod_nota = 9")).toInt(),
            3);

  // The cash shortcut writes one row straight from the document: its total, its issue date and the
  // current store's cash form, code 1 at store 0. The row is numbered 1, while a calculated cash
  // plan numbers its row 0.
  TVenda avista;
  avista.Definir(QStringLiteral("CODVENDA"), 10);
  avista.Definir(QStringLiteral("VALORTOTALNOTA"), 55.5);
  avista.Definir(QStringLiteral("NOTA_EMISSAO_DATA"), d(12, 3));
  LancaParcelaAVista(Dados(), avista);
  const QList<TLinhaParcela> l = TRepositorioParcelas(Dados()).Linhas(10);
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].PARCELA, 1);
  EXPECT_EQ(l[0].IDBANCO, 1);
  EXPECT_EQ(l[0].CODFINALIZADORA, 1);
  EXPECT_EQ(l[0].DATA, d(12, 3));
  EXPECT_DOUBLE_EQ(l[0].VALOR, 55.5);
  EXPECT_TRUE(TRepositorioParcelas(Dados()).TemParcelas(10));
  // Nothing was written for document 11, and SetUp emptied the table.
  EXPECT_FALSE(TRepositorioParcelas(Dados()).TemParcelas(11));
}

}  // namespace
