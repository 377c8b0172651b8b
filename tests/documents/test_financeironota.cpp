// The receivables and payables of a note from its instalments: the booking rules (cash today,
// cash later, down payment and instalments of a purchase), the plan codes, the guard against a
// second set of rows, the invoice columns (four at most, NULL beyond, none for a single payment),
// kind 13, and the removal that keeps settled rows.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/financeironota.h"
#include "documents/parcelasnota.h"
#include "documents/venda.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// A fixed moment handed to the booking calls, so that "due today" does not depend on the day the
// tests run.
const QDateTime agora(QDate(2026, 3, 10), QTime(14, 30, 0));

class FinanceiroNota : public zuntest::DadosSuite {
 protected:
  // This static method hides the one of the base class, which therefore has to be called by name.
  // The three plan codes differ from each other so that a test can tell which rule picked the code
  // of a row.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(
        QStringLiteral("update confsistema set contapadrao = 5, pc_r_venda_prod = '1.1', pc_r_entradavenda = "
                       "'1.2', pc_r_vendaprazo = '1.3'"));
    Executa(QStringLiteral("delete from planocontas"));
    int id = 1;
    for (const char* c : {"1.1", "1.2", "1.3"})
      Executa(
          QStringLiteral("insert into planocontas (id_plan, codplanc, codplancorigem) values (%1, '%2', '1')")
              .arg(id++)
              .arg(QLatin1String(c)));
    // Reopening makes the configuration dataset read the row again; left open, it could still hold
    // the values from before the update above.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  // Also called inside a test, between the cases of a loop, to start each one with empty tables.
  void SetUp() override {
    Executa(QStringLiteral("delete from parcelnte"));
    Executa(QStringLiteral("delete from contaspr"));
    Executa(QStringLiteral("delete from venda"));
  }
  // Creates the document twice: as a row, which the invoice columns are written to, and as the
  // object passed to the booking. Later changes to the object do not reach the row.
  static TVenda venda(int cod, int saida) {
    Executa(QStringLiteral("insert into venda (codvenda, saidaentrada, tiporegistro) values (%1, %2, 0)")
                .arg(cod)
                .arg(saida));
    TVenda v;
    v.Definir(QStringLiteral("CODVENDA"), cod);
    v.Definir(QStringLiteral("SAIDAENTRADA"), saida);
    v.Definir(QStringLiteral("TIPOCLIFORN"), saida);
    v.Definir(QStringLiteral("COD_CLI"), 44);
    v.Definir(QStringLiteral("TIPOREGISTRO"), 0);
    return v;
  }
  // Number 0 stands for the single cash payment or the down payment, and instalments count from 1.
  // The down payment's amount goes in entrada and is repeated on each line of its document.
  static void parcela(int cod, int p, int total, QDate data, double valor, double entrada = 0) {
    TLinhaParcela l;
    l.PARCELA = p;
    l.TOTALPARCELAS = total;
    l.DATA = data;
    l.VALOR = valor;
    l.VALORENTRADA = entrada;
    l.CODFINALIZADORA = 1;
    TRepositorioParcelas(Dados()).Insere(cod, l);
  }
  struct Conta {
    QString descricao;
    int recebido, fechoucaixa, rd, parcela;
    QString plano;
  };
  // Reads the rows one at a time, a column per query. All the queries share the same filter and
  // order, so the columns belong to one row as long as no two rows tie on due date and instalment
  // number.
  static QList<Conta> contas(int cod) {
    QList<Conta> r;
    for (int i = 0;; ++i) {
      const QString onde =
          QStringLiteral(
              " from contaspr where numerodoc = '%1' order by vencimento_data, parcela_atual rows %2 to %2")
              .arg(cod)
              .arg(i + 1);
      // The coalesce keeps a row without description from looking like the end of the list: NULL
      // then only means that there is no row at that position.
      const QVariant desc = Valor(QStringLiteral("select coalesce(descricao, '')") + onde);
      if (desc.isNull()) break;
      r.append({desc.toString(), Valor(QStringLiteral("select recebido") + onde).toInt(),
                Valor(QStringLiteral("select fechoucaixa") + onde).toInt(),
                Valor(QStringLiteral("select rd") + onde).toInt(),
                Valor(QStringLiteral("select parcela_atual") + onde).toInt(),
                Valor(QStringLiteral("select codcontcont") + onde).toString()});
    }
    return r;
  }
};

TEST_F(FinanceiroNota, RegrasDeLancamento) {
  // Cash due today: settled; due tomorrow: open.
  TVenda hoje = venda(1234, 1);
  parcela(1234, 0, 1, agora.date(), 150);
  // The third argument follows the shape of the payment in these tests: 0 for a single one, 1 for
  // a down payment with instalments, 2 for instalments alone.
  EXPECT_EQ(LancaFinanceiroNota(Dados(), hoje, 0, agora), 1);
  QList<Conta> c = contas(1234);
  ASSERT_EQ(c.size(), 1);
  // The visible text has 14 characters, while the length counted in the database below is 15: the
  // stored description carries one more blank.
  EXPECT_EQ(c[0].descricao.trimmed(), QStringLiteral("VENDA  A VISTA"));
  EXPECT_EQ(c[0].recebido, 1);
  EXPECT_EQ(c[0].fechoucaixa, 1);
  EXPECT_EQ(c[0].rd, 0);
  EXPECT_EQ(c[0].plano, QStringLiteral("1.1"));
  EXPECT_EQ(Valor(QStringLiteral("select recebido_data from contaspr where numerodoc = '1234'")).toDate(),
            agora.date());
  // The account comes from contapadrao, set to 5 for the whole suite.
  EXPECT_EQ(Valor(QStringLiteral("select codcc from contaspr where numerodoc = '1234'")).toInt(), 5);
  // The data layer trims texts on reading: the blanks are counted in the database.
  EXPECT_EQ(
      Valor(QStringLiteral("select char_length(descricao) from contaspr where numerodoc = '1234'")).toInt(),
      15);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from contaspr where numerodoc = '1234' and codconc = ' ' and "
                           "char_length(codconc) = 1"))
          .toInt(),
      1);

  TVenda amanha = venda(1235, 1);
  parcela(1235, 0, 1, agora.date().addDays(1), 150);
  LancaFinanceiroNota(Dados(), amanha, 0, agora);
  c = contas(1235);
  ASSERT_EQ(c.size(), 1);
  EXPECT_EQ(c[0].descricao, QStringLiteral("VENDA  A PRAZO"));
  EXPECT_EQ(c[0].recebido, 0);
  EXPECT_EQ(c[0].fechoucaixa, 0);
  // Cash due later leaves the code of cash sales (1.1) and takes 1.2, the code that the down
  // payment below also gets.
  EXPECT_EQ(c[0].plano, QStringLiteral("1.2"));

  // A purchase with a down payment and two instalments: three payables.
  TVenda compra = venda(1236, 0);
  // The purchase adds up to 200: 100 down and two instalments of 50. The different due dates fix
  // the order in which contas() returns the rows.
  parcela(1236, 0, 2, agora.date(), 100, 100);
  parcela(1236, 1, 2, agora.date().addDays(30), 50, 100);
  parcela(1236, 2, 2, agora.date().addDays(60), 50, 100);
  EXPECT_EQ(LancaFinanceiroNota(Dados(), compra, 1, agora), 3);
  c = contas(1236);
  ASSERT_EQ(c.size(), 3);
  EXPECT_EQ(c[0].descricao, QStringLiteral("ENTRADA COMPRA :1236"));
  EXPECT_EQ(c[1].descricao, QStringLiteral("parc 1/2 COMPRA :1236"));
  // The texts are compared exactly: the last instalment has a blank after the colon, the one
  // before it has none.
  EXPECT_EQ(c[2].descricao, QStringLiteral("parc 2/2 COMPRA : 1236"));
  EXPECT_EQ(c[0].plano, QStringLiteral("1.2"));
  EXPECT_EQ(c[1].plano, QStringLiteral("1.3"));
  // A purchase books rd 1, where the sale above booked 0.
  for (const Conta& x : c) EXPECT_EQ(x.rd, 1);
  EXPECT_EQ(c[0].recebido, 1);
  // One sum covers four flags: it is 0 only if both instalments are open and outside the closed
  // cash, given that the flags are 0 or 1.
  EXPECT_EQ(c[1].recebido + c[2].recebido + c[1].fechoucaixa + c[2].fechoucaixa, 0);
}

TEST_F(FinanceiroNota, SegundoLancamentoNaoDuplica) {
  TVenda v = venda(20, 1);
  parcela(20, 1, 2, agora.date(), 50);
  parcela(20, 2, 2, agora.date().addDays(30), 50);
  EXPECT_EQ(LancaFinanceiroNota(Dados(), v, 2, agora), 2);
  // The instalments are still there, so the 0 comes from the rows already booked for this
  // document.
  EXPECT_EQ(LancaFinanceiroNota(Dados(), v, 2, agora), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from contaspr where numerodoc = '20'")).toInt(), 2);
}

TEST_F(FinanceiroNota, ColunasDeFatura) {
  struct Caso {
    int parcelas;
    int preenchidas;  // -1: nothing written
  };
  for (const Caso& k : {Caso{1, -1}, Caso{2, 2}, Caso{5, 4}}) {
    SCOPED_TRACE(k.parcelas);
    SetUp();
    venda(30, 1);
    // The old 9s tell three outcomes apart: kept when nothing is written, replaced by a new
    // number, or cleared to NULL.
    Executa(QStringLiteral("update venda set fat1 = 9, fat3 = 9, fatvalor4 = 9 where codvenda = 30"));
    // Instalment p is worth 10 × p and falls due 30 × p days on, so a value in the wrong column is
    // noticed.
    for (int p = 1; p <= k.parcelas; ++p) parcela(30, p, k.parcelas, agora.date().addDays(30 * p), 10 * p);
    GravaFaturasNota(Dados(), 30);
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      const QVariant fat = Valor(QStringLiteral("select fat%1 from venda where codvenda = 30").arg(i));
      const QVariant valor = Valor(QStringLiteral("select fatvalor%1 from venda where codvenda = 30").arg(i));
      if (k.preenchidas < 0) {
        // fat2 and fat4 were not filled beforehand and are NULL, which toInt() turns into 0; fat1
        // and fat3 must still hold their 9.
        EXPECT_EQ(fat.toInt(), i == 1 || i == 3 ? 9 : 0);  // untouched
      } else if (i <= k.preenchidas) {
        EXPECT_EQ(fat.toInt(), i);
        EXPECT_DOUBLE_EQ(valor.toDouble(), 10 * i);
        EXPECT_EQ(Valor(QStringLiteral("select fatvenc%1 from venda where codvenda = 30").arg(i)).toDate(),
                  agora.date().addDays(30 * i));
      } else {
        // With two instalments this covers the old 9s in fat3 and fatvalor4: unused columns are
        // cleared, not left with stale values.
        EXPECT_TRUE(fat.isNull());
        EXPECT_TRUE(valor.isNull());
      }
    }
  }
}

TEST_F(FinanceiroNota, DocumentoDoTipo13NaoLanca) {
  TVenda v = venda(40, 1);
  parcela(40, 1, 2, agora.date(), 50);
  parcela(40, 2, 2, agora.date().addDays(30), 50);
  // Only the object becomes kind 13 while the row keeps 0, so the decision is taken from the
  // object passed in.
  v.Definir(QStringLiteral("TIPOREGISTRO"), 13);
  LancaFinanceiroDocumento(Dados(), v, 2, agora);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from contaspr")).toInt(), 0);
  v.Definir(QStringLiteral("TIPOREGISTRO"), 0);
  LancaFinanceiroDocumento(Dados(), v, 2, agora);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from contaspr")).toInt(), 2);
  // Besides the two receivables, this call fills the invoice columns, here the second of two.
  EXPECT_EQ(Valor(QStringLiteral("select fat2 from venda where codvenda = 40")).toInt(), 2);
}

TEST_F(FinanceiroNota, ApagaMantemQuitadas) {
  TVenda v = venda(50, 1);
  // Due on the day of booking, the down payment is settled at once; the two later instalments stay
  // open and are the ones to be removed.
  parcela(50, 0, 2, agora.date(), 20, 20);
  parcela(50, 1, 2, agora.date().addDays(30), 40, 20);
  parcela(50, 2, 2, agora.date().addDays(60), 40, 20);
  LancaFinanceiroNota(Dados(), v, 1, agora);
  // Same document number but another origin: the removal must not match on the number alone.
  Executa(
      QStringLiteral("insert into contaspr (codconta, numerodoc, origemdocumento) values (999, '50', 3)"));
  const QList<TContaQuitada> mantidas = ApagaFinanceiroNota(Dados(), 50);
  // The list holds just the settled down payment. Row 999 survives too, but is not reported, as it
  // does not belong to this note; together they make the count of 2 below.
  ASSERT_EQ(mantidas.size(), 1);
  EXPECT_EQ(mantidas[0].DESCRICAO, QStringLiteral("ENTRADA VENDA :50"));
  EXPECT_DOUBLE_EQ(mantidas[0].VALOR, 20);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from contaspr where numerodoc = '50'")).toInt(), 2);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from contaspr where codconta = 999")).toInt(), 1);
}

}  // namespace
