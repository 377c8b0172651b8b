// The small pickers offscreen on a real database: what each hands back to its caller, and the
// refused closes that keep it open with the focus where the operator must correct.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/pickers/frmrq_selecionar_geral.h"
#include "registry/pickers/frmrq_selecionar_pdv.h"
#include "registry/pickers/frmrq_selecionarmesano.h"
#include "registry/pickers/frmselecionafornecedores.h"
#include "registry/pickers/frmselecionar_data_loja.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// The suite's rows are inserted once and shared by its tests. A test builds its picker, sets the
// widgets in place of the operator, presses OK, F8 or Esc, and reads the choice back through the
// picker's own methods. Message boxes are answered by a TRoteiroUI whose answers are queued
// beforehand.
class Seletores : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    // Inserted against name order, and with the lower code on the later name: a list kept in
    // insertion or code order would put ZULMIRA first, while the operator test wants ANTONIO at
    // item 1.
    Executa(QStringLiteral("insert into usuarios (codusuario, nome) values (7, 'ZULMIRA')"));
    Executa(QStringLiteral("insert into usuarios (codusuario, nome) values (8, 'ANTONIO')"));
    Executa(QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial) values (31, 'BETA LTDA')"));
    Executa(QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial) values (32, 'ALFA SA')"));
    // Code and name order agree for these two, so the PDV test only shows that the list does not
    // follow insertion order.
    Executa(QStringLiteral("insert into pdv (codpdv, nome) values (3, 'CAIXA 3')"));
    Executa(QStringLiteral("insert into pdv (codpdv, nome) values (1, 'CAIXA 1')"));
  }
};

TEST_F(Seletores, MesDevolvePosicaoENomeMesmoComAnoQueNaoENumero) {
  tfrmrq_selecionarmesano f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Selecionar Ano/Mês"));
  // A new picker starts on the current month, so the expected value comes from the clock and not
  // from a constant.
  EXPECT_EQ(f.Mes(), QDate::currentDate().month());
  EXPECT_EQ(f.Ano(), QString::number(QDate::currentDate().year()));
  f.show();
  // Mes() is the combo position plus one: position 2 gives 3, "Março".
  f.cbMes->setCurrentIndex(2);
  // The year is handed back as the typed text, so OK accepts letters too and a caller that needs a
  // number must check the conversion itself.
  f.edAno->setText(QStringLiteral("abc"));
  // "Fechar" and "Relatório" do nothing.
  f.btFechar->click();
  f.btRelatorio->click();
  EXPECT_TRUE(f.isVisible());
  f.btOK->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.Mes(), 3);
  EXPECT_EQ(f.NomeMes(), QStringLiteral("Março"));
  EXPECT_EQ(f.Ano(), QStringLiteral("abc"));
}

TEST_F(Seletores, EnterAvancaEEscFecha) {
  tfrmrq_selecionarmesano f;
  f.show();
  // Qt reports a focus widget only within the active window; without this the focus checks below
  // would have nothing to compare.
  QApplication::setActiveWindow(&f);
  f.cbMes->setFocus();
  QTest::keyClick(f.cbMes, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.edAno);
  // The key goes to the edit box and not to the dialog, so this also shows that Esc gets from a
  // child to the form.
  QTest::keyClick(f.edAno, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

// The times of the period picker: whole days, or the store's hours with FILTROPORHORA 1.
TEST_F(Seletores, HorasDoPeriodo) {
  // The first three members are pasted into the update as SQL literals, which is why the times
  // carry their own quotes and null has none. In the last row a closing time of 00:00 must become
  // 23:59, otherwise the period would run from 07:15 back to midnight.
  const struct {
    const char* filtro;
    const char* abertura;
    const char* fechamento;
    QTime inicio, fim;
    bool visiveis;
  } casos[] = {
      {"null", "'08:00'", "'18:30'", QTime(0, 0), QTime(23, 59), false},
      {"0", "'08:00'", "'18:30'", QTime(0, 0), QTime(23, 59), false},
      {"1", "'08:00'", "'18:30'", QTime(8, 0), QTime(18, 30), true},
      {"1", "'07:15'", "'00:00'", QTime(7, 15), QTime(23, 59), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.filtro, c.abertura, c.fechamento).toStdString());
    Executa(
        QStringLiteral("update confsistema set filtroporhora = %1, horaabertura = %2, horafechamento = %3")
            .arg(QLatin1String(c.filtro), QLatin1String(c.abertura), QLatin1String(c.fechamento)));
    // A new picker for each row, built after the update, so that it starts from the settings just
    // written.
    TfrmSelecionar_Data_Loja f;
    f.show();
    EXPECT_EQ(f.HoraInicio(), c.inicio);
    EXPECT_EQ(f.HoraFim(), c.fim);
    // isVisible() is true only when the parent is shown as well, so show() has to come before
    // these two checks.
    EXPECT_EQ(f.tmInicio->isVisible(), c.visiveis);
    EXPECT_EQ(f.tmFim->isVisible(), c.visiveis);
  }
  // The database outlives this test. Null brings back whole days, whatever opening and closing
  // times the last row left behind.
  Executa(QStringLiteral("update confsistema set filtroporhora = null"));
}

TEST_F(Seletores, PeriodoInvertidoFicaAbertoComFocoNoInicio) {
  zuntest::TRoteiroUI ui;
  // The warning is modal, so its answer has to be queued before the click that raises it.
  ui.Responder(mrOk);
  TfrmSelecionar_Data_Loja f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Selecionar operador por data"));
  f.show();
  QApplication::setActiveWindow(&f);
  f.dtInicio->setDate(QDate(2025, 3, 10));
  f.dtFim->setDate(QDate(2025, 3, 9));
  // Focus starts on OK, so finding it on dtInicio afterwards proves that the refusal moved it.
  f.btOK->setFocus();
  f.btOK->click();
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("a data de início não pode ser maior que a data de fim")});
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), f.dtInicio);
  // A period of one day is accepted.
  f.dtFim->setDate(QDate(2025, 3, 10));
  f.btOK->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.DataInicio(), QDate(2025, 3, 10));
  EXPECT_EQ(f.DataFim(), QDate(2025, 3, 10));
}

TEST_F(Seletores, OperadorEscolhidoOuTodos) {
  TfrmSelecionar_Data_Loja f;
  f.show();
  // The "all" line plus the two seeded users.
  ASSERT_EQ(f.cbOperador->count(), 3);
  EXPECT_EQ(f.cbOperador->itemText(0), QStringLiteral("<Todos Operadores>"));
  EXPECT_EQ(f.cbOperador->itemText(1), QStringLiteral("ANTONIO"));
  EXPECT_EQ(f.CodOperador(), 0);
  // Item 2 is ZULMIRA with code 7: the value returned is the row's code, not the position.
  f.cbOperador->setCurrentIndex(2);
  EXPECT_EQ(f.CodOperador(), 7);
  // The choice also moves the dataset behind the combo, so its ID field and CodOperador() must
  // agree.
  EXPECT_EQ(f.TBOperador->FieldByName(QStringLiteral("ID")).AsInteger(), 7);
  f.cbOperador->setCurrentIndex(0);
  EXPECT_EQ(f.CodOperador(), 0);
  EXPECT_TRUE(f.cbOperador->isVisible());
  f.OcultaOperador();
  EXPECT_FALSE(f.cbOperador->isVisible());
  EXPECT_FALSE(f.lbOperador->isVisible());
  zuntest::Captura(f, QStringLiteral("selecionar_data_loja"));
}

TEST_F(Seletores, FornecedorSituacaoETipoDeData) {
  TfrmSelecionaFornecedores f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Compras/Orçamentos por Fornecedores"));
  // The dialog is not shown yet, and isVisible() would be false for every child; isVisibleTo()
  // tells whether the box would appear with it.
  EXPECT_FALSE(f.chkExibirItens->isVisibleTo(&f));
  EXPECT_EQ(f.cbFornecedor->itemText(0), QStringLiteral("<Todos fornecedores>"));
  EXPECT_EQ(f.cbFornecedor->itemText(1), QStringLiteral("ALFA SA"));
  EXPECT_EQ(f.CodFornecedor(), 0);
  EXPECT_TRUE(f.NomeFornecedor().isEmpty());
  EXPECT_EQ(f.Situacao(), TfrmSelecionaFornecedores::sitTodas);
  EXPECT_EQ(f.TipoData(), TfrmSelecionaFornecedores::dataEntrada);
  const QStringList situacoes{QStringLiteral("Orçamento"), QStringLiteral("Compra (Confirmada)"),
                              QStringLiteral("Cancelada"), QStringLiteral("Nota Fiscal Eletrônica Importada"),
                              QStringLiteral("<Todas situações>")};
  // The combo position is itself the situation code, 0 for "Orçamento" up to 4 for all, the
  // numbering the report filter in test_relatoriosfornecedor.cpp uses. Reordering the items would
  // change what callers receive.
  for (int i = 0; i < situacoes.size(); ++i) {
    EXPECT_EQ(f.cbSituacao->itemText(i), situacoes[i]);
    f.cbSituacao->setCurrentIndex(i);
    EXPECT_EQ(f.Situacao(), i);
  }
  f.cbFornecedor->setCurrentIndex(2);
  f.rbEmissao->setChecked(true);
  EXPECT_EQ(f.CodFornecedor(), 31);
  EXPECT_EQ(f.NomeFornecedor(), QStringLiteral("BETA LTDA"));
  EXPECT_EQ(f.TipoData(), TfrmSelecionaFornecedores::dataEmissao);
  f.show();
  zuntest::Captura(f, QStringLiteral("selecionafornecedores"));
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(Seletores, PdvSemEscolhaERecusado) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  tfrmrq_selecionar_pdv f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Selecionar PDV Local"));
  // There is no "all" line here, and nothing is chosen at first although two rows exist, which is
  // why the first OK is refused.
  ASSERT_EQ(f.cbPDV->count(), 2);
  EXPECT_EQ(f.cbPDV->itemText(0), QStringLiteral("CAIXA 1"));
  f.show();
  QApplication::setActiveWindow(&f);
  f.btOK->setFocus();
  f.btOK->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("o pdv selecionado é inválido")});
  EXPECT_EQ(ui.Vistos().value(0).tipo, mtError);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), f.cbPDV);
  f.cbPDV->setCurrentIndex(1);
  f.btOK->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.CodPDV(), 3);
}

TEST_F(Seletores, GeralRecusaPeriodoInvertidoSoComPainelDeDatas) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  tfrmrq_selecionar_geral f;
  f.setWindowTitle(QStringLiteral("Período"));
  // The caller shapes this dialog by hiding the panel it does not need before showing it.
  f.pnTexto->hide();
  f.show();
  f.dtInicio->setDate(QDate(2025, 1, 2));
  f.dtFim->setDate(QDate(2025, 1, 1));
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("a data de início não pode ser maior que a data de fim")});
  EXPECT_TRUE(f.isVisible());
  // The dates stay inverted, but with their panel hidden the second F8 must not check them.
  f.pnData->hide();
  f.pnTexto->show();
  // Real key events, so the upper-casing is tested as the operator would meet it.
  QTest::keyClicks(f.edTexto, QStringLiteral("abc"));
  EXPECT_EQ(f.edTexto->text(), QStringLiteral("ABC"));
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // Still the one message of the first F8.
  EXPECT_EQ(ui.Mensagens().size(), 1);
}

}  // namespace
