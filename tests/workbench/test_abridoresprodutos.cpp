// The product forms as their callers open them, on Firebird offscreen: the one-item
// registration of a code (F8 returns OK with the new key, Esc cancels), the cut view's edit of a
// cut product taking the saved sale price into its line, and the note item editor's "..." beside
// the tax situation listing a code added in "Situação Tributária".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/cadastro/frmcadastrositributaria.h"
#include "products/formulariosprodutos.h"
#include "purchase/itemnota/cadastrorapido.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/frminseriralterarprodutosnota.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/visaodesossa.h"

namespace {

// Drives three dialogs through the calls and buttons that open them, and checks both what the
// dialog hands back and the rows left in the database. A responder is queued on TRoteiroUI before
// the opening call; it receives the dialog, types and clicks in it and returns its result, which
// lets the modal call return to the test. The fixture registers the product forms and one tax row
// once, then empties the product tables before each test, so that fixed keys can be inserted
// again.
class AbridoresProdutos : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    // This static hides the base's one of the same name, so the base has to be called explicitly,
    // and before the SQL that follows.
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosProdutos();
    Executa(QStringLiteral("delete from tributos"));
    // Gives the tax combo its "17,00 % ICMS" entry; without the row, findText in the first test
    // would return -1.
    Executa(QStringLiteral("insert into tributos (codtributo, valor, tipo) values (1, 17, 'ICMS')"));
  }
  void SetUp() override {
    for (const char* t : {"prodvenda", "proddesossa", "produtos"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The last test adds situation 160 through the form; a row left from an earlier run would
    // break its check that 160 is not listed yet.
    Executa(QStringLiteral("delete from clasfiscal where clfiscal = '160'"));
  }
  static QString valor(const QString& sql) { return Valor(sql).toString(); }
};

TEST_F(AbridoresProdutos, OneItemRegistrationOfACode) {
  zuntest::TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    // The cast is unchecked, so the responder must be queued right before the call that opens this
    // very form.
    auto& f = static_cast<TfrmCad_Produtos_Fast&>(d);
    f.show();
    EXPECT_EQ(f.lbCodigoProduto->text(), QStringLiteral("7891"));
    f.edNome->setFocus();
    QTest::keyClicks(f.edNome, QStringLiteral("ACUCAR"));
    f.cbICMS->setCurrentIndex(f.cbICMS->findText(QStringLiteral("17,00 % ICMS")));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to run the form's handler.
    emit f.cbICMS->activated(f.cbICMS->currentIndex());
    QTest::keyClick(f.edNome, Qt::Key_F8);
    return f.result();
  });
  // The list names the values wanted back from the form; r->lidos then holds them under the same
  // names, here UltimoID.
  std::optional<TResultadoFormulario> r =
      zun::itemnota::AbreCadastroRapido(QStringLiteral("7891"), {QStringLiteral("UltimoID")});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->resultado, QDialog::Accepted);
  EXPECT_EQ(r->lidos.value(QStringLiteral("UltimoID")).toString(),
            valor(QStringLiteral("select codproduto from produtos where codigo = '7891'")));

  ui.Responder([](QDialog& d) {
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  });
  r = zun::itemnota::AbreCadastroRapido(QStringLiteral("7892"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->resultado, QDialog::Rejected);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from produtos where codigo = '7892'")).toInt(), 0);
}

TEST_F(AbridoresProdutos, CutViewTakesTheSavedSalePrice) {
  Executa(QStringLiteral(
      "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, "
      "desativado) values (11, 'C11', 'PICANHA', 0, 0, '1700', 50, 0)"));
  Executa(QStringLiteral(
      "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
      "quantidade, precocusto, itembalagen) values (7, -1, 1, 1, -1, '2026-12-17', 100, 20, 1)"));
  // Sale 7 and index 1 tie this cut line to the item above. It starts at the product's own price,
  // 50, so 61.5 in either table can only come from the edit.
  Executa(QStringLiteral(
      "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendaatual) "
      "values (7, 1, 11, 11, 50)"));
  zuntest::TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<TfrmCad_Produtos_Fast&>(d);
    f.show();
    EXPECT_EQ(f.lbCodigoProduto->text(), QStringLiteral("C11"));
    f.edPrecoVenda->setFocus();
    // Selects the price shown so that the typed one replaces it; "61,5" uses the decimal comma and
    // is stored as 61.5.
    f.edPrecoVenda->selectAll();
    QTest::keyClicks(f.edPrecoVenda, QStringLiteral("61,5"));
    QTest::keyClick(f.edPrecoVenda, Qt::Key_F8);
    return f.result();
  });
  TVisaoDesossa v(Dados());
  ASSERT_TRUE(v.Abre(7, 1, 20, 1, 100));
  v.EditaProdutoDesossa();
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovenda from produtos where codproduto = 11")).toDouble(),
                   61.5);
  EXPECT_DOUBLE_EQ(
      Valor(QStringLiteral("select precovendaatual from proddesossa where idprodutodesossa = 11")).toDouble(),
      61.5);
}

TEST_F(AbridoresProdutos, ItemEditorListsATaxSituationAddedThere) {
  Executa(QStringLiteral(
      "insert into produtos (codproduto, codigo, nome, codloja, situacaotributaria) values (1, "
      "'100', 'PICANHA', 0, '000')"));
  zun::itemnota::TEditorItemNota editor(Dados());
  editor.codproduto = 1;
  editor.VendendoComprando = QLatin1Char('C');
  editor.atualizadadosproduto();
  editor.AtualizaBases();
  tfrminseriralterarprodutosnota d(nullptr, &editor);
  d.show();
  auto* situacoes = d.findChild<QComboBox*>(QStringLiteral("edSITTrib"));
  ASSERT_TRUE(situacoes);
  // findData returns -1 for a value that is not in the list, hence the check below zero here and
  // from zero up at the end.
  EXPECT_LT(situacoes->findData(QStringLiteral("160")), 0);
  zuntest::TRoteiroUI ui;
  ui.Responder([](QDialog& s) {
    auto& f = static_cast<tfrmcadastrositributaria&>(s);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Situação Tributária"));
    f.btNovo->click();
    // Origin "1" followed by taxation "60" gives the code "160" that the test looks for.
    f.cbOrigem->setCurrentIndex(f.cbOrigem->findData(QStringLiteral("1")));
    f.cbTributacao->setCurrentIndex(f.cbTributacao->findData(QStringLiteral("60")));
    f.btSalvar->click();
    f.btFechar->click();
    return f.result();
  });
  // The click returns only after the responder has closed the registration form, so the same
  // combo, still open in the item dialog, must have been filled again by then.
  d.findChild<QPushButton*>(QStringLiteral("btnSitTrib"))->click();
  EXPECT_GE(situacoes->findData(QStringLiteral("160")), 0);
}

}  // namespace
