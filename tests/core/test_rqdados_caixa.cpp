// The data module's cash-closing routines and the record of supervisor actions, on a database
// of their own.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include "core/atualizacaoestrutura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"

namespace {

// Exercises the cash routines of the data module on real tables and checks what they return and
// what they leave stored. A test starts from the tables SetUp empties, prepares rows or columns
// through Executa, calls a routine on Dados() and reads the outcome back with Valor or a TLXQuery.
// SetUp clears rows and nothing else, so module fields and schema objects that a test changes are
// not put back by it. Two tests plant a trigger that raises an exception partway through a
// routine, to show that its writes are undone together.
class Caixa : public zuntest::DadosSuite {
 protected:
  // The tests sum, count and look for open rows over whole tables, so a row left behind by an
  // earlier test would change their results.
  void SetUp() override {
    for (const char* t : {"contaspr", "supervisoracoes", "fechacaixamaster", "fechamentocaixafilha",
                          "contasprfixas", "clientes", "fornecedores", "usuarios", "transportadora"})
      Executa(QStringLiteral("delete from ") + QLatin1String(t));
  }
  // The rows of CONTASPR as text, in key order: what a transaction that failed must leave.
  static QString Dump() {
    TLXQuery q(&Dados(), Dados().ZConnection1);
    // Selecting all columns makes a change in a surviving row show up as well as a missing or
    // extra row. The fixed order lets two dumps be compared as plain strings.
    q.SetSQL(QStringLiteral("select * from contaspr order by codconta"));
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next()) {
      QStringList l;
      for (int i = 0; i < q.FieldCount(); ++i) l << q.Fields(i).AsString();
      linhas << l.join(u'|');
    }
    return linhas.join(u'\n');
  }
  // An account of the bank or cash account codcc; rd null stands for a revenue.
  static void Conta(int codconta, int codcc, const QString& rd, const QString& total, int fechoucaixa) {
    // rd goes into the statement without quotes, so the text null becomes an SQL NULL. The amount
    // travels as text and reaches the database with the decimals written in the test.
    Executa(QStringLiteral("insert into contaspr (codconta, codcc, rd, total, fechoucaixa, codloja) "
                           "values (%1, %2, %3, %4, %5, 0)")
                .arg(codconta)
                .arg(codcc)
                .arg(rd, total)
                .arg(fechoucaixa));
  }
};

TEST_F(Caixa, TotaisCaixaSomaSoOsLancamentosFechadosDaConta) {
  // Starting both at 7 shows that the routine sets its output arguments to zero when the account
  // has no entries, instead of leaving them as they came.
  Currency receita = 7, despesa = 7;
  EXPECT_EQ(Dados().TotaisCaixa(3, receita, despesa), Currency());
  EXPECT_EQ(receita, Currency());
  EXPECT_EQ(despesa, Currency());

  // These three closed entries of account 3 are the ones that count. The null rd is taken as
  // revenue, giving 100.00 + 50.25 = 150.25, against an expense of 30.10.
  Conta(1, 3, QStringLiteral("0"), QStringLiteral("100.00"), 1);
  Conta(2, 3, QStringLiteral("null"), QStringLiteral("50.25"), 1);
  Conta(3, 3, QStringLiteral("1"), QStringLiteral("30.10"), 1);
  Conta(4, 3, QStringLiteral("0"), QStringLiteral("999"), 0);  // open
  Conta(5, 4, QStringLiteral("0"), QStringLiteral("500"), 1);  // another account
  Conta(6, 3, QStringLiteral("1"), QStringLiteral("77"), 0);   // open expense
  // The result is revenue less expense, 150.25 - 30.10 = 120.15. Letting in any of the 999, 500 or
  // 77 rows would move at least one of the three figures.
  EXPECT_EQ(Dados().TotaisCaixa(3, receita, despesa), Currency(120.15));
  EXPECT_EQ(receita, Currency(150.25));
  EXPECT_EQ(despesa, Currency(30.10));
}

TEST_F(Caixa, AcaoSupervisorGravaUmaLinhaComAHoraAtual) {
  // The second of slack on either side leaves room for the time being rounded when it is stored.
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
  // The amount has four decimals on purpose: 12.3456 is read back as 12.35, so it ends up rounded
  // to two places and not cut to 12.34.
  Dados().AcaoSupervisor(12, QStringLiteral("Cancelou item"), QStringLiteral("PDV"), Currency(12.3456), 345,
                         QStringLiteral("VENDA"));
  const QDateTime depois = QDateTime::currentDateTime().addSecs(1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from supervisoracoes")).toInt(), 1);
  // In SQL, joining with a null gives null, so a single column left unfilled makes the whole text
  // null and fails the comparison.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select idsupervisor || '|' || descricao || '|' || grupo || '|' || valor || '|' || "
                      "idorigem || '|' || tipoorigem from supervisoracoes"))
                .toString(),
            QStringLiteral("12|Cancelou item|PDV|12.35|345|VENDA"));
  const QDateTime data = Valor(QStringLiteral("select data from supervisoracoes")).toDateTime();
  EXPECT_GE(data, antes);
  EXPECT_LE(data, depois);
  // The caller passes no key for the row, so a positive id shows that one was assigned on the way
  // in.
  EXPECT_GT(Valor(QStringLiteral("select id from supervisoracoes")).toInt(), 0);
}

TEST_F(Caixa, TipoMovimentoPeloTipoEPelasContasNulasDaContraparte) {
  // Code 5 exists in four tables, with contasnulas 1 in all but fornecedores. The kind must
  // therefore pick the right table for the supplier case to differ from the others.
  Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, contasnulas) values (5, 'C', 1)"));
  Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, contasnulas) values (6, 'D', 0)"));
  Executa(QStringLiteral("insert into usuarios (codusuario, nome, contasnulas) values (5, 'U', 1)"));
  Executa(QStringLiteral(
      "insert into fornecedores (cod_forn, nome_razaosocial, contasnulas) values (5, 'F', 0)"));
  Executa(QStringLiteral(
      "insert into transportadora (cod_forn, nome_razaosocial, contasnulas) values (5, 'T', 1)"));
  struct Caso {
    int rd, tipo, codigo, esperado;
  };
  // The expected value is rd, plus 2 when the counterpart has contasnulas set. For {1, 4, 5, 3}
  // the row in transportadora has it set, so 1 + 2 = 3; for {1, 1, 6, 1} client 6 does not, so rd
  // stays 1. A kind with no table of its own, such as 7, adds nothing.
  const Caso casos[] = {
      {0, 0, 5, 2},                                             // kind 0 reads the clients
      {1, 0, 5, 3}, {0, 1, 6, 0}, {1, 1, 6, 1}, {0, 1, 99, 0},  // not found: not null
      {0, 3, 5, 2},                                             // a user with null accounts
      {0, 2, 5, 0},                                             // a supplier without
      {1, 4, 5, 3}, {0, 7, 5, 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(Dados().tipomovimentocaixa(c.rd, c.tipo, c.codigo), c.esperado)
        << c.rd << " " << c.tipo << " " << c.codigo;
}

TEST_F(Caixa, SaldoDoMovimentoEFechamentosAbertos) {
  // saldocontamovimento takes no store argument, so the rows must carry the module's current store
  // to be counted.
  const int loja = Dados().varcodigolojaatual;
  // Unlike the fixture's Conta, this helper also sets the movement, the store and the master
  // closing, which the routines below filter or decide by.
  auto conta = [&](int cod, int mov, int cc, int rd, const char* total, int fechou, int loja_, int master) {
    Executa(
        QStringLiteral("insert into contaspr (codconta, idmovimento, codcc, rd, total, fechoucaixa, codloja, "
                       "idfechamentomaster) values (%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(cod)
            .arg(mov)
            .arg(cc)
            .arg(rd)
            .arg(QLatin1String(total))
            .arg(fechou)
            .arg(loja_)
            .arg(master));
  };
  // The first two rows match on all conditions and give 80.50 - 30.25 = 50.25. The four rows of
  // 1000 that follow miss one condition apiece, so dropping a filter shifts the balance by 1000.
  conta(1, 7, 2, 0, "80.50", 1, loja, 3);
  conta(2, 7, 2, 1, "30.25", 1, loja, 0);
  conta(3, 7, 2, 0, "1000", 0, loja, 0);      // open
  conta(4, 7, 9, 0, "1000", 1, loja, 0);      // another account
  conta(5, 8, 2, 0, "1000", 1, loja, 0);      // another movement
  conta(6, 7, 2, 0, "1000", 1, loja + 1, 0);  // another store
  EXPECT_EQ(Dados().saldocontamovimento(7, 2), Currency(50.25));
  EXPECT_EQ(Dados().saldocontamovimento(70, 2), Currency());
  // Accounts 1 and 2 both have fechoucaixa 1 and differ in idfechamentomaster, 3 against 0. The
  // answer thus follows the link to a master closing, and an unknown account counts as not closed.
  EXPECT_TRUE(Dados().verificaSeCaixaFechado(1));
  EXPECT_FALSE(Dados().verificaSeCaixaFechado(2));
  EXPECT_FALSE(Dados().verificaSeCaixaFechado(999));

  // Zero stands for no open closing, so it cannot serve as the id of a real one.
  EXPECT_EQ(Dados().pegaCaixaAbertoMaster(), 0);
  EXPECT_EQ(Dados().pegaCaixaAbertoFilho(), 0);
  // The open ids are 9 and 6, inserted with the higher first, and 4 is closed. The expected 6 is
  // therefore the lowest open id, neither the first inserted nor the lowest overall.
  Executa(QStringLiteral("insert into fechacaixamaster (id, fechado) values (9, 0)"));
  Executa(QStringLiteral("insert into fechacaixamaster (id, fechado) values (4, 1)"));
  Executa(QStringLiteral("insert into fechacaixamaster (id, fechado) values (6, 0)"));
  Executa(QStringLiteral("insert into fechamentocaixafilha (id, fechado) values (12, 0)"));
  Executa(QStringLiteral("insert into fechamentocaixafilha (id, fechado) values (11, 1)"));
  EXPECT_EQ(Dados().pegaCaixaAbertoMaster(), 6);
  EXPECT_EQ(Dados().pegaCaixaAbertoFilho(), 12);
}

TEST_F(Caixa, AberturaInicialUmaVezETudoOuNada) {
  const int loja = Dados().varcodigolojaatual;
  // The opening takes the earliest lanc_data of the current store. That is 2025-11-20 and not
  // 2026-03-05, while the 2020-01-01 row is older but belongs to another store.
  Executa(QStringLiteral("insert into contaspr (codconta, codloja, lanc_data) values (1, %1, '2026-03-05')")
              .arg(loja));
  Executa(QStringLiteral("insert into contaspr (codconta, codloja, lanc_data) values (2, %1, '2025-11-20')")
              .arg(loja));
  Executa(QStringLiteral("insert into contaspr (codconta, codloja, lanc_data) values (3, %1, '2020-01-01')")
              .arg(loja + 1));
  // A child closing that cannot be written leaves no master behind.
  Executa(QStringLiteral("create exception zun_teste_filha 'filha recusada'"));
  // The trigger refuses the child row, so the routine fails with its work half done. It refers to
  // the exception, which is why the exception is created before it and dropped after it.
  Executa(
      QStringLiteral("create trigger zun_teste_filha for fechamentocaixafilha before insert as begin "
                     "exception zun_teste_filha; end"));
  // The failure has to reach the caller, and the count of zero that follows shows that no master
  // row survived it.
  EXPECT_ANY_THROW(Dados().VerificaAberturadeCaixa());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fechacaixamaster")).toInt(), 0);
  Executa(QStringLiteral("drop trigger zun_teste_filha"));
  Executa(QStringLiteral("drop exception zun_teste_filha"));

  // The second call finds an opening already there and must add nothing, so both counts stay at 1.
  Dados().VerificaAberturadeCaixa();
  Dados().VerificaAberturadeCaixa();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fechacaixamaster")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fechamentocaixafilha")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral(
                      "select abertura || '|' || abertura_hora || '|' || fechado || '|' || codcc || '|' || "
                      "saldoinicial || '|' || descricao || '|' || codloja from fechacaixamaster"))
                .toString(),
            QStringLiteral("2025-11-20|00:00:00.0000|0|-1|0.00|ABERTURA INICIAL DO SISTEMA|%1").arg(loja));
  const int master = Valor(QStringLiteral("select id from fechacaixamaster")).toInt();
  // The master's id was generated, so it is read first and then expected in both idmaster and
  // idmovcaixa of the child.
  EXPECT_EQ(
      Valor(QStringLiteral("select idmaster || '|' || idmovcaixa || '|' || codcaixa || '|' || data || '|' || "
                           "aberturahora || '|' || fechado || '|' || saldoinicial || '|' || descricao from "
                           "fechamentocaixafilha"))
          .toString(),
      QStringLiteral("%1|%1|-1|2025-11-20|00:00:00.0000|0|0.00|ABERTURA INICIAL DO SISTEMA").arg(master));
  // The two ids must differ, otherwise a child that stored its own id in idmaster would pass the
  // check above.
  EXPECT_NE(Valor(QStringLiteral("select id from fechamentocaixafilha")).toInt(), master);
}

TEST_F(Caixa, MensalidadesDeNovembroAFevereiro) {
  // The fixed account has to exist beforehand, because the generated period is read back from its
  // row further down.
  Executa(QStringLiteral("insert into contasprfixas (rd, id) values (0, 40)"));
  // This user number is expected in lanc_resp of the generated accounts.
  Dados().codigousuarioatual = 3;
  // November 2026 to February 2027 crosses the year end and gives four months, due on day 15. The
  // suffix B comes before the prefix A in the argument list, and the number starts at 10 and rises
  // by one a month, hence A10B to A13B.
  Dados().InsereEditaMensalidades(40, Currency(99.9), 2026, 11, 2027, 2, QStringLiteral("B"),
                                  QStringLiteral("A"), QStringLiteral("10"), 15, 0, 21, 1, 2,
                                  QStringLiteral("Aluguel"), QStringLiteral("1.1"), QStringLiteral("1.1.2"));
  TLXQuery q(&Dados(), Dados().ZConnection1);
  q.SetSQL(
      QStringLiteral("select numerodoc, vencimento_data, valor, total, rd, cod_forn, tipocliforn, codcc, "
                     "descricao, planocontas, codcontcont, lanc_resp, fechoucaixa, codloja from contaspr "
                     "where fixadeorigem = 40 order by vencimento_data"));
  q.Open();
  QStringList docs, vencimentos;
  for (; !q.Eof(); q.Next()) {
    docs << q.FieldByName(QStringLiteral("numerodoc")).AsString();
    vencimentos
        << q.FieldByName(QStringLiteral("vencimento_data")).AsDateTime().toQDate().toString(Qt::ISODate);
    EXPECT_EQ(q.FieldByName(QStringLiteral("total")).AsCurrency(), Currency(99.9));
    EXPECT_EQ(q.FieldByName(QStringLiteral("cod_forn")).AsInteger(), 21);
    EXPECT_EQ(q.FieldByName(QStringLiteral("codcc")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("codcontcont")).AsString(), QStringLiteral("1.1.2"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("lanc_resp")).AsInteger(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("fechoucaixa")).AsInteger(), 0);
  }
  EXPECT_EQ(docs, (QStringList{"A10B", "A11B", "A12B", "A13B"}));
  EXPECT_EQ(vencimentos, (QStringList{"2026-11-15", "2026-12-15", "2027-01-15", "2027-02-15"}));
  // The fixed account keeps the first and last due dates generated, as full dates with the day and
  // not just the months asked for.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select periodogeradoinicial || '|' || periodogeradofinal from contasprfixas where "
                      "id = 40"))
                .toString(),
            QStringLiteral("2026-11-15|2027-02-15"));

  // Again with another amount: the settled month stays, the open ones take the new amount.
  Executa(
      QStringLiteral("update contaspr set fechoucaixa = 1 where fixadeorigem = 40 and vencimento_data = "
                     "'2026-12-15'"));
  // The start number x is not numeric and the prefix and suffix are empty, so the rewritten
  // accounts end up with no document number.
  Dados().InsereEditaMensalidades(40, Currency(120), 2026, 11, 2027, 2, {}, {}, QStringLiteral("x"), 15, 0,
                                  21, 1, 2, QStringLiteral("Aluguel novo"), {}, {});
  // Closing and opening again runs the same statement anew; the rows fetched earlier would not
  // show the rewrite.
  q.Close();
  q.Open();
  QStringList depois;
  for (; !q.Eof(); q.Next())
    depois << q.FieldByName(QStringLiteral("total")).AsCurrency().toString(2) + u' ' +
                  q.FieldByName(QStringLiteral("numerodoc")).AsString() + u' ' +
                  q.FieldByName(QStringLiteral("descricao")).AsString();
  // The two spaces in the 120.00 entries surround an empty document number. December was settled,
  // so it keeps its amount, number and description from the first run.
  EXPECT_EQ(depois, (QStringList{"120.00  Aluguel novo", "99.90 A11B Aluguel", "120.00  Aluguel novo",
                                 "120.00  Aluguel novo"}));
}

TEST_F(Caixa, MensalidadesNoFimDoMesEFalhaNoMeio) {
  Executa(QStringLiteral("insert into contasprfixas (rd, id) values (1, 41)"));
  // Day 30 does not exist in February 2027, so that month falls back to 28. March returns to 30,
  // which shows that a due date is worked out from the day asked for and not from the previous
  // month's date.
  Dados().InsereEditaMensalidades(41, Currency(10), 2026, 12, 2027, 3, {}, {}, {}, 30, 1, 0, 2, 1,
                                  QStringLiteral("Luz"), {}, {});
  TLXQuery q(&Dados(), Dados().ZConnection1);
  q.SetSQL(QStringLiteral(
      "select vencimento_data from contaspr where fixadeorigem = 41 order by vencimento_data"));
  q.Open();
  QStringList v;
  for (; !q.Eof(); q.Next()) v << q.Fields(0).AsDateTime().toQDate().toString(QStringLiteral("dd/MM"));
  EXPECT_EQ(v, (QStringList{"30/12", "30/01", "28/02", "30/03"}));

  // A second insert that fails leaves the accounts as they were.
  const QString antes = Dump();
  Executa(QStringLiteral("create exception zun_teste_conta 'conta recusada'"));
  // The trigger lets December through and refuses the January account, so the failure comes after
  // the rewrite has begun. The amount is 11 this time instead of 10, which makes a partial rewrite
  // visible in the dump.
  Executa(QStringLiteral(
      "create trigger zun_teste_conta for contaspr before insert as begin if (new.vencimento_data "
      "= '2027-01-30') then exception zun_teste_conta; end"));
  EXPECT_ANY_THROW(Dados().InsereEditaMensalidades(41, Currency(11), 2026, 12, 2027, 3, {}, {}, {}, 30, 1, 0,
                                                   2, 1, QStringLiteral("Luz"), {}, {}));
  Executa(QStringLiteral("drop trigger zun_teste_conta"));
  Executa(QStringLiteral("drop exception zun_teste_conta"));
  EXPECT_EQ(Dump(), antes);
}

// The configuration form's columns, the accounts' closing keys and the closing's posted amount:
// the base schema has each with the upgrade's type, so a second start sends none of them, and a
// database without them gets them.
TEST_F(Caixa, EsquemaDaConfiguracaoEDoCaixa) {
  // With these four columns gone, the upgrade has real work in all three tables, while the other
  // steps in the range meet columns that already exist.
  Executa(QStringLiteral("alter table CONFSISTEMA drop CONTAD_NOME"));
  Executa(QStringLiteral("alter table CONFSISTEMA drop BALANCA_LIMITEPESO"));
  Executa(QStringLiteral("alter table CONTASPR drop IDMOVIMENTO"));
  Executa(QStringLiteral("alter table FECHAMENTOCAIXAFILHA drop SALDOLANCADO"));
  Dados().ExecutaAtualizacaoEstrutura();
  // The catalogue is loaded after the upgrade has run, so it describes the columns as the upgrade
  // left them.
  TCatalogoBanco c;
  ASSERT_TRUE(c.Carregar(*Dados().ZConnection1));
  // The three groups are table, column and type: ALTER TABLE CONFSISTEMA ADD SUFRAMA VARCHAR(20)
  // gives CONFSISTEMA, SUFRAMA and VARCHAR(20).
  const QRegularExpression passo(QStringLiteral(R"(^ALTER TABLE (\w+) ADD (\w+) (.+)$)"));
  // The steps from the first configuration column to the closing's amount.
  bool dentro = false;
  int vistos = 0;
  for (const char* p : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(p);
    // The flag turns on at this exact text and stays on. If the step is reworded in the script,
    // nothing is visited and the final count fails.
    dentro = dentro || sql == QLatin1String("ALTER TABLE CONFSISTEMA ADD SUFRAMA VARCHAR(20)");
    if (!dentro) continue;
    const auto m = passo.match(sql);
    // Steps inside the range must all add a column; another kind of statement placed among them
    // stops the test here.
    ASSERT_TRUE(m.hasMatch()) << p;
    ++vistos;
    const auto coluna = c.DadosColuna(m.captured(1), m.captured(2));
    ASSERT_TRUE(coluna) << p;
    EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*coluna, m.captured(3))) << p;
    EXPECT_FALSE(c.PrecisaExecutar(sql)) << p;
    if (m.captured(2) == QLatin1String("SALDOLANCADO")) break;
  }
  // The sum is 64 configuration columns, 3 closing keys and 1 posted amount, 68 steps in all.
  // Adding a step inside the range means changing this count.
  EXPECT_EQ(vistos, 64 + 3 + 1);
}

}  // namespace
