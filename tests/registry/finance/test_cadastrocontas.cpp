// The accounts registry's rules on the data module's accounts: the opening-balance entry with
// its account (both or neither), the banks' values from the slip engine, the recalculated
// balance and the delete refused while entries point to the account.
#include <gtest/gtest.h>

#include "base/currency.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/finance/cadastrocontas.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Exercises the accounts registry first through TCadastroContas and then through its form, reading
// the results back from CONTACORREN and CONTASPR. Both work on the account dataset of the shared
// data module, so its state carries over from one object to the next, and SetUp closes it. A test
// opens the registry, fills a new row with NovaConta and stores it with Gravar, which also writes
// the opening-balance entry. Recalcular and Excluir then depend on the entries that point to the
// account.
class CadastroContas : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from CONTASPR"));
    Executa(QStringLiteral("delete from CONTACORREN"));
    // Just this user is replaced, and the other users stay. Code 41 is the person responsible for
    // the accounts and turns up again in the entry's COD_FORN.
    Executa(QStringLiteral("delete from USUARIOS where CODUSUARIO = 41"));
    Executa(QStringLiteral("insert into USUARIOS (CODUSUARIO, NOME, TIPO) values (41, 'ANA CAIXA', 'U')"));
    // The dataset outlives each test, so it is closed for the next Abrir to read the emptied
    // table.
    Dados().TBContas->Close();
  }
  static void NovaConta(TCadastroContas& c, const char* conta, const char* saldo) {
    c.NovaConta();
    auto& d = c.Contas();
    d.FieldByName(QStringLiteral("CONTA")).SetAsString(QString::fromLatin1(conta));
    d.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("CAIXA LOJA"));
    d.FieldByName(QStringLiteral("RESP")).SetAsInteger(41);
    d.FieldByName(QStringLiteral("SALDOINICIAL"))
        .SetAsCurrency(Currency::fromDouble(QString::fromLatin1(saldo).toDouble()));
  }
};

TEST_F(CadastroContas, SaldoInicialVaiComAConta) {
  zuntest::TRoteiroUI ui;
  TCadastroContas c(Dados());
  c.Abrir();
  NovaConta(c, "1234-5", "-150.00");
  c.Gravar(QStringLiteral("ANA CAIXA"));
  EXPECT_FALSE(c.Novo);
  const int conta = c.Contas().FieldByName(QStringLiteral("CODCC")).AsInteger();
  // The sign of the balance moves to RD: -150 is written as VALOR 150 with RD 1, while a positive
  // balance gets RD 0. The name passed to Gravar ends in NOMECREDOR, and the entry is stored as
  // already closed.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select VALOR || '/' || TOTAL || '/' || RD || '/' || TIPOCLIFORN || '/' || COD_FORN "
                      "|| '/' || DESCRICAO || '/' || NOMECREDOR || '/' || FECHOUCAIXA from CONTASPR where "
                      "CODCC = %1")
                      .arg(conta))
                .toString(),
            QStringLiteral("150.00/150.00/1/3/41/Valor Inicial da Conta/ANA CAIXA/1"));
  // Balance 0: no entry; an edited account never writes one.
  NovaConta(c, "999", "0");
  c.Gravar(QString());
  // Edits the account just stored with 0. Raising its balance to 80 adds no entry, so the count
  // stays at the one from the first account.
  c.Contas().Edit();
  c.Contas().FieldByName(QStringLiteral("SALDOINICIAL")).SetAsCurrency(Currency::fromDouble(80));
  c.Gravar(QString());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTASPR")).toInt(), 1);
}

TEST_F(CadastroContas, ContaEmBrancoEEntradaQueFalha) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  TCadastroContas c(Dados());
  c.Abrir();
  NovaConta(c, "", "200");
  // The refusal shows its message and also throws, so the reply had to be queued beforehand.
  EXPECT_ANY_THROW(c.Gravar(QString()));
  EXPECT_EQ(ui.Mensagens(), QStringList{"O número da conta é inválido."});
  // The row stays in insert with Novo set, and the user can correct it and save again.
  EXPECT_TRUE(c.Novo);
  EXPECT_EQ(c.Contas().State(), zun::data::TDataSetState::dsInsert);
  // An entry refused by the database leaves no account either, and the typed row stays.
  Executa(QStringLiteral("create exception E_TESTE_CONTAS 'entrada recusada'"));
  // Makes every insert into CONTASPR fail, to break the save at the entry rather than at the
  // account.
  Executa(
      QStringLiteral("create trigger T_TESTE_CONTAS for CONTASPR before insert as begin exception "
                     "E_TESTE_CONTAS; end"));
  // A valid number gets past the registry's own check, so the next failure comes from the
  // database.
  c.Contas().FieldByName(QStringLiteral("CONTA")).SetAsString(QStringLiteral("77"));
  EXPECT_ANY_THROW(c.Gravar(QString()));
  // Account and entry stand or fall together: the failed entry leaves no account stored.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTACORREN")).toInt(), 0);
  EXPECT_TRUE(c.Novo);
  EXPECT_EQ(c.Contas().State(), zun::data::TDataSetState::dsInsert);
  EXPECT_EQ(c.Contas().FieldByName(QStringLiteral("CONTA")).AsString(), QStringLiteral("77"));
  // The trigger uses the exception, so it has to be dropped first.
  Executa(QStringLiteral("drop trigger T_TESTE_CONTAS"));
  Executa(QStringLiteral("drop exception E_TESTE_CONTAS"));
  // The same row is saved again without retyping, which shows that the failed attempt left it
  // usable.
  c.Gravar(QString());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTASPR where VALOR = 200 and RD = 0")).toInt(), 1);
}

TEST_F(CadastroContas, BancoPeloMotorDeBoletos) {
  // valor is the text key of the list and numero the bank's number in the slip engine. They can
  // differ, as "008" with 33 or "024" with 41, so neither can be derived from the other.
  const struct {
    const char *caption, *valor;
    int numero, digito, nossoNum;
  } casos[] = {{"Santander", "008", 33, 7, 12},       {"Banrisul", "024", 41, 8, 8},
               {"Banco do Brasil", "001", 1, 9, 0},   {"Caixa Econômica", "104", 104, 0, 15},
               {"Banco Mercantil", "389", 389, 1, 6}, {"", "", 0, 0, 10}};
  ASSERT_EQ(BancosDasContas().size(), 20);
  TCadastroContas c(Dados());
  c.Abrir();
  // AplicaBanco writes into the current row, which must be in insert or edit.
  c.NovaConta();
  auto& d = c.Contas();
  // All the cases go into the same row, so each one must overwrite what the one before left. The
  // empty choice comes last and has to bring number and digit back to 0 and the length to 10.
  for (const auto& k : casos) {
    c.AplicaBanco(QString::fromUtf8(k.caption), QString::fromLatin1(k.valor));
    EXPECT_EQ(d.FieldByName(QStringLiteral("NUMEROBANCO")).AsString(), QString::fromLatin1(k.valor));
    EXPECT_EQ(d.FieldByName(QStringLiteral("BANCO")).AsString(), QString::fromUtf8(k.caption));
    EXPECT_EQ(d.FieldByName(QStringLiteral("BANCO_NUMERO")).AsInteger(), k.numero) << k.caption;
    EXPECT_EQ(d.FieldByName(QStringLiteral("BANCO_DIGITO")).AsInteger(), k.digito) << k.caption;
    EXPECT_EQ(d.FieldByName(QStringLiteral("BANCO_TAMANHOMAXIMONOSSONUMERO")).AsInteger(), k.nossoNum)
        << k.caption;
  }
  // Drops the row that was never stored and takes the shared dataset out of insert.
  c.Cancelar();
}

TEST_F(CadastroContas, RecalcularEExcluir) {
  zuntest::TRoteiroUI ui;
  TCadastroContas c(Dados());
  c.Abrir();
  NovaConta(c, "1", "0");
  c.Gravar(QString());
  const int conta = c.Contas().FieldByName(QStringLiteral("CODCC")).AsInteger();
  // Without entries the sum is 0, not null.
  c.Recalcular();
  EXPECT_EQ(c.Contas().FieldByName(QStringLiteral("SALDOINICIAL")).AsCurrency(), Currency(0));
  c.Excluir();  // no entries: deleted
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTACORREN")).toInt(), 0);
  NovaConta(c, "2", "0");
  c.Gravar(QString());
  const int outra = c.Contas().FieldByName(QStringLiteral("CODCC")).AsInteger();
  // The code of the deleted account is not given to the new one.
  ASSERT_NE(outra, conta);
  const struct {
    int codigo, rd, fechou;
    const char* total;
  } entradas[] = {{901, 0, 1, "120"}, {902, 0, 1, "45.5"}, {903, 1, 1, "20.25"}, {904, 0, 0, "1000"}};
  // RD 0 adds and RD 1 subtracts: 120 + 45.5 - 20.25 = 145.25. The entry of 1000 has FECHOUCAIXA 0
  // and must stay out of the balance.
  for (const auto& e : entradas)
    Executa(QStringLiteral(
                "insert into CONTASPR (CODCONTA, CODCC, RD, FECHOUCAIXA, VALOR, TOTAL) values (%1, %2, %3, "
                "%4, %5, %5)")
                .arg(e.codigo)
                .arg(outra)
                .arg(e.rd)
                .arg(e.fechou)
                .arg(QString::fromLatin1(e.total)));
  c.Recalcular();
  EXPECT_EQ(c.Contas().FieldByName(QStringLiteral("SALDOINICIAL")).AsCurrency(),
            Currency::fromDouble(145.25));
  // Read from the table as well, because a value changed just in the dataset would pass the check
  // above.
  EXPECT_EQ(
      Valor(QStringLiteral("select SALDOINICIAL from CONTACORREN where CODCC = %1").arg(outra)).toString(),
      QStringLiteral("145.25"));
  try {
    c.Excluir();
    // Reached when Excluir does not throw, so a delete that goes through fails the test.
    ADD_FAILURE();
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("Esta conta possui lançamentos e não pode ser excluída."));
  }
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTACORREN")).toInt(), 1);
}

}  // namespace

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "../captura.h"
#include "core/grupoopcoes.h"
#include "registry/finance/frmrq_cadastro_contas.h"

namespace {

TEST_F(CadastroContas, FormularioCartoesPaginasEBanco) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_contas f;
  f.show();
  EXPECT_EQ(f.CardPanel1->currentWidget(), f.cardLista);
  // There is no account to recalculate yet; the second form below, opened with one stored, has the
  // button enabled.
  EXPECT_FALSE(f.btnRecalcula->isEnabled());
  f.actNovo->trigger();
  EXPECT_EQ(f.CardPanel1->currentWidget(), f.cardEditar);
  EXPECT_TRUE(f.Logica().Novo);
  EXPECT_TRUE(f.pgBanco->isVisible());  // new rows are bank accounts
  EXPECT_FALSE(f.actNovo->isEnabled());
  EXPECT_TRUE(f.actGravar->isEnabled());
  zuntest::Captura(f, QStringLiteral("contas-detalhes"));
  f.pgBanco->setCurrentIndex(1);
  zuntest::Captura(f, QStringLiteral("contas-boleto"));
  f.pgBanco->setCurrentIndex(0);
  const int santander = f.cbBanco->findText(QStringLiteral("Santander"));
  f.cbBanco->setCurrentIndex(santander);
  // Qt emits activated when a user picks an item, not on setCurrentIndex, so the signal is sent by
  // hand to run the form's handler.
  emit f.cbBanco->activated(santander);
  EXPECT_EQ(f.edBancoNumero->text(), QStringLiteral("33"));
  QTest::keyClicks(f.edConta, QStringLiteral("4321"));
  // Typed with a decimal comma, as on screen; the database gives it back as 10.50.
  QTest::keyClicks(f.edSaldoInicial, QStringLiteral("10,5"));
  f.ComboResp->setCurrentIndex(f.ComboResp->findText(QStringLiteral("ANA CAIXA")));
  // F8 goes to the edit that has the account number, yet it saves the whole form and returns to
  // the list card.
  QTest::keyClick(f.edConta, Qt::Key_F8);
  EXPECT_EQ(f.CardPanel1->currentWidget(), f.cardLista);
  EXPECT_EQ(Valor(QStringLiteral(
                      "select NUMEROBANCO || '/' || BANCO_NUMERO || '/' || SALDOINICIAL from CONTACORREN"))
                .toString(),
            QStringLiteral("008/33/10.50"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTASPR where TOTAL = 10.5 and RD = 0")).toInt(), 1);
  zuntest::Captura(f, QStringLiteral("contas-lista"));
  // A cash account hides the bank pages.
  f.actEdita->trigger();
  // The first button of the group is the cash account.
  f.suiDBRadioGroup1->findChildren<QAbstractButton*>().value(0)->click();
  EXPECT_FALSE(f.pgBanco->isVisible());
  // Closing cancels the edit; the account with its entry cannot be deleted.
  f.reject();
  // Back in browse, so the second form does not inherit an open edit from the shared dataset.
  EXPECT_EQ(f.Logica().Contas().State(), zun::data::TDataSetState::dsBrowse);
  tfrmrq_cadastro_contas g;
  g.show();
  // Two replies in order: Yes to the confirmation, OK to the refusal. The refusal is therefore the
  // second message, at index 1, and value gives an empty text if it was not shown.
  ui.Responder(mrYes).Responder(mrOk);
  g.actExcluir->trigger();
  EXPECT_EQ(ui.Mensagens().value(1),
            QStringLiteral("Esta conta possui lançamentos e não pode ser excluída."));
  EXPECT_TRUE(g.btnRecalcula->isEnabled());
}

}  // namespace
