// The quick registration offscreen: the search box's keys, the opener's one-product contract
// (F8 saves and returns OK with the key, Esc cancels), a missing NCM through its description
// dialog, the grid before the first save, blocking, and pictures of its cards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "../registry/captura.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "products/cadastro/cadastroprodutos.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/formulariosprodutos.h"
#include "products/precos/frmnovoncm.h"
#include "registry/base/gradelista.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class FormCadastroProdutos : public zuntest::DadosSuite {
 protected:
  // Registration lets abremodal create the form from its class name. The tax table is cut down to
  // a single 17 % ICMS row, which gives the combo the item "17,00 % ICMS" that preencheEGrava
  // looks up.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosProdutos();
    Executa(QStringLiteral("delete from tributos"));
    Executa(QStringLiteral("insert into tributos (codtributo, valor, tipo) values (1, 17, 'ICMS')"));
  }
  // Gives each test the same two products: ARROZ, code 10, active, and FEIJAO, code 11, blocked.
  // Tests rely on their keys 1 and 2, on their order by code and on there being just two.
  void SetUp() override {
    Executa(QStringLiteral("delete from produtos"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, "
                       "precovenda, desativado) values (1, '10', 'ARROZ', 0, 0, '1700', 5, 0)"));
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, "
                       "precovenda, desativado) values (2, '11', 'FEIJAO', 0, 0, '1700', 6, 1)"));
  }
  // Reads the database and not the form's edit table, so it shows what was really written.
  static QVariant coluna(const QString& codigo, const char* campo) {
    return Valor(
        QStringLiteral("select %1 from produtos where codigo='%2'").arg(QLatin1String(campo), codigo));
  }
  // Fills what a new product needs and saves it with F8.
  static int preencheEGrava(QDialog& d, const QString& nome) {
    // The caller must have the form on a product in edit. The returned result is the dialog's own,
    // Accepted when the save has also closed the form.
    auto& f = static_cast<TfrmCad_Produtos_Fast&>(d);
    f.show();
    f.edNome->setFocus();
    QTest::keyClicks(f.edNome, nome);
    QTest::keyClick(f.edNome, Qt::Key_Return);  // Enter moves on: the short name is filled
    f.cbICMS->setCurrentIndex(f.cbICMS->findText(QStringLiteral("17,00 % ICMS")));
    // setCurrentIndex does not emit activated, which Qt sends when the user picks an item. Sending
    // it by hand makes the form react as to a real choice.
    emit f.cbICMS->activated(f.cbICMS->currentIndex());
    QTest::keyClick(f.edNome, Qt::Key_F8);
    return f.result();
  }
};

// Opens the form twice through abremodal with the same preparation. The first time, code 7891 is
// unknown and a new product starts; the second time, the product just saved is found and opened
// for editing.
TEST_F(FormCadastroProdutos, OpenerSavesWithF8AndCancelsWithEsc) {
  zuntest::TRoteiroUI ui;
  TPreparoFormulario p;
  // One-product mode: F8 and Esc end the dialog instead of going back to the search card, as they
  // do in the tests that build the form directly.
  p.propriedades = {{QStringLiteral("ApenasUmItem"), 1}};
  p.preparar = [](QWidget& w) {
    w.findChild<QLineEdit*>(QStringLiteral("edCodigo"))->setText(QStringLiteral("7891"));
    ChamarRotina(w, "EditaProdutodoCodigo", {QStringLiteral("7891")});
  };
  // These values are read from the form for the caller and come back in lidos, whether the dialog
  // was accepted or not.
  p.ler = {QStringLiteral("UltimoID"), QStringLiteral("TBPEditPRECOVENDA")};
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<TfrmCad_Produtos_Fast&>(d);
    EXPECT_EQ(f.cardPanel->currentWidget(), f.cardCadastro);
    EXPECT_EQ(f.lbCodigoProduto->text(), QStringLiteral("7891"));
    EXPECT_EQ(f.lbStatus->text(), QStringLiteral("Inserindo"));
    // The price is typed before the helper fills in the rest, so it also has to survive the later
    // field changes and the save.
    QTest::keyClicks(f.edPrecoVenda, QStringLiteral("4.5"));
    return preencheEGrava(d, QStringLiteral("ACUCAR CRISTAL"));
  });
  TResultadoFormulario r = abremodal(QStringLiteral("TfrmCad_Produtos_Fast"), p);
  EXPECT_EQ(r.resultado, QDialog::Accepted);
  const int id = r.lidos.value(QStringLiteral("UltimoID")).toInt();
  // Keys 1 and 2 belong to the products from SetUp, so a new one must be higher.
  EXPECT_GT(id, 2);
  EXPECT_DOUBLE_EQ(r.lidos.value(QStringLiteral("TBPEditPRECOVENDA")).toDouble(), 4.5);
  EXPECT_EQ(coluna(QStringLiteral("7891"), "CODPRODUTO").toInt(), id);
  EXPECT_EQ(coluna(QStringLiteral("7891"), "NOME").toString(), QStringLiteral("ACUCAR CRISTAL"));
  // The short name was never typed; Enter on the name field copied it. The CFOP 5102 and CST 000
  // checked below likewise come from choosing the 17 % rate.
  EXPECT_EQ(coluna(QStringLiteral("7891"), "NOMEPEQ").toString(), QStringLiteral("ACUCAR CRISTAL"));
  EXPECT_EQ(coluna(QStringLiteral("7891"), "TRIBUTOSAIDA").toString(), QStringLiteral("1700"));
  EXPECT_EQ(coluna(QStringLiteral("7891"), "CEFOP").toInt(), 5102);
  EXPECT_EQ(coluna(QStringLiteral("7891"), "SITUACAOTRIBUTARIA").toString(), QStringLiteral("000"));

  // The same product again, changed and then cancelled with Esc: nothing is written.
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<TfrmCad_Produtos_Fast&>(d);
    f.show();
    EXPECT_EQ(f.lbStatus->text(), QStringLiteral("Em edição"));
    EXPECT_EQ(f.edNome->text(), QStringLiteral("ACUCAR CRISTAL"));
    f.edNome->setFocus();
    QTest::keyClicks(f.edNome, QStringLiteral("X"));
    QTest::keyClick(f.edNome, Qt::Key_Escape);
    return f.result();
  });
  r = abremodal(QStringLiteral("TfrmCad_Produtos_Fast"), p);
  EXPECT_EQ(r.resultado, QDialog::Rejected);
  // UltimoID still holds the key after Esc: it names the product that was opened, not only one
  // that was saved.
  EXPECT_EQ(r.lidos.value(QStringLiteral("UltimoID")).toInt(), id);
  EXPECT_EQ(coluna(QStringLiteral("7891"), "NOME").toString(), QStringLiteral("ACUCAR CRISTAL"));
  // No reply is left over, so both dialogs really did open.
  EXPECT_EQ(ui.Pendentes(), 0);
}

// Follows one form through its search and edit cards. Enter has three outcomes here: changed text
// searches, unchanged text opens the current row, and a number that matches no product starts a
// new one.
TEST_F(FormCadastroProdutos, SearchBoxKeys) {
  zuntest::TRoteiroUI ui;
  TfrmCad_Produtos_Fast f;
  f.show();
  EXPECT_EQ(f.lbQuantidade->text(), QStringLiteral("Nenhum produto encontrado"));
  // A lone percent sign matches every product, the blocked one included.
  QTest::keyClicks(f.edCodigo, QStringLiteral("%"));
  QTest::keyClick(f.edCodigo, Qt::Key_Return);
  EXPECT_EQ(f.lbQuantidade->text(), QStringLiteral("2 produtos encontrados"));
  EXPECT_TRUE(f.Pesquisou());
  EXPECT_EQ(f.cardPanel->currentWidget(), f.cardPesquisa);
  zuntest::Captura(f, QStringLiteral("cadastro_produtos_pesquisa"));
  // Down moves the list; Enter on the unchanged text opens the current row.
  QTest::keyClick(f.edCodigo, Qt::Key_Down);
  QTest::keyClick(f.edCodigo, Qt::Key_Return);
  EXPECT_EQ(f.cardPanel->currentWidget(), f.cardCadastro);
  // The list is ordered by code with 10 current at first, so one Down lands on 11. FEIJAO is the
  // blocked product, hence the visible label and the button offering to unblock.
  EXPECT_EQ(f.lbCodigoProduto->text(), QStringLiteral("11"));
  EXPECT_TRUE(f.lbBloqueado->isVisible());
  EXPECT_EQ(f.btBloquear->text(), QStringLiteral("DESBLOQUEAR"));
  zuntest::Captura(f, QStringLiteral("cadastro_produtos_cartao"));
  f.btMais->click();
  EXPECT_EQ(f.cardCadastroInterno->currentWidget(), f.cardPrecos);
  EXPECT_EQ(f.lbRevendaA->text(), QStringLiteral("Revenda A"));
  zuntest::Captura(f, QStringLiteral("cadastro_produtos_precos"));
  f.btMenos->click();
  // Esc goes back one level at a time: from the edit card it returns to the search and the window
  // stays open. Only Esc on the search card closes it, as the end of the test shows.
  QTest::keyClick(f.edNome, Qt::Key_Escape);
  EXPECT_EQ(f.cardPanel->currentWidget(), f.cardPesquisa);
  EXPECT_TRUE(f.isVisible());

  // A name: the products whose name starts with it.
  f.edCodigo->clear();
  // Lower case finds ARROZ, so the search by name ignores case. A single hit is still shown as a
  // list and not opened by itself.
  QTest::keyClicks(f.edCodigo, QStringLiteral("arr"));
  QTest::keyClick(f.edCodigo, Qt::Key_Return);
  EXPECT_EQ(f.lbQuantidade->text(), QStringLiteral("1 produto encontrado"));
  EXPECT_EQ(f.cardPanel->currentWidget(), f.cardPesquisa);
  // F2 opens the current row; an unknown code starts a new product with it.
  QTest::keyClick(f.edCodigo, Qt::Key_F2);
  EXPECT_EQ(f.lbCodigoProduto->text(), QStringLiteral("10"));
  QTest::keyClick(f.edNome, Qt::Key_Escape);
  f.edCodigo->clear();
  QTest::keyClicks(f.edCodigo, QStringLiteral("4455"));
  QTest::keyClick(f.edCodigo, Qt::Key_Return);
  EXPECT_EQ(f.lbStatus->text(), QStringLiteral("Inserindo"));
  // The grid of a product not yet saved.
  ui.Responder(mrOk);
  QTest::keyClick(f.edNome, Qt::Key_F4);
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("Só é possível editar a grade depois de salvar um produto novo")});
  QTest::keyClick(f.edNome, Qt::Key_Escape);
  QTest::keyClick(f.edCodigo, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FormCadastroProdutos, BlockThenSaveOrCancel) {
  zuntest::TRoteiroUI ui;
  TfrmCad_Produtos_Fast f;
  f.show();
  f.EditaProdutodoCodigo(QStringLiteral("10"));
  // Two boxes follow one click: the question, answered yes, then the notice of success, answered
  // OK. Both replies have to be waiting before the click.
  ui.Responder(mrYes).Responder(mrOk);
  f.btBloquear->click();
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("Tem certeza que deseja bloquear \"ARROZ\" ?"));
  EXPECT_EQ(ui.Mensagens().value(1), QStringLiteral("Produto bloqueado com sucesso."));
  f.CancelaEdicao();
  // Despite the success message, the block lives only in the product being edited: cancelling
  // drops it and the column stays 0. Only GravaProduto, in the second round, writes the 1.
  EXPECT_EQ(coluna(QStringLiteral("10"), "DESATIVADO").toInt(), 0);
  f.EditaProdutodoCodigo(QStringLiteral("10"));
  ui.Responder(mrYes).Responder(mrOk);
  f.btBloquear->click();
  f.GravaProduto();
  EXPECT_EQ(coluna(QStringLiteral("10"), "DESATIVADO").toInt(), 1);
  // Outside one-product mode a save goes back to the search card and leaves the form open.
  EXPECT_EQ(f.cardPanel->currentWidget(), f.cardPesquisa);
}

TEST_F(FormCadastroProdutos, MissingNCMAsksItsDescription) {
  zuntest::TRoteiroUI ui;
  // SetUp does not touch tipi, so codes left by an earlier run are removed here; a known code
  // would not bring up the dialog.
  Executa(QStringLiteral("delete from tipi where ncm in ('12345678', '87654321')"));
  TfrmCad_Produtos_Fast f;
  f.show();
  f.EditaProdutodoCodigo(QStringLiteral("10"));
  // Cancel: nothing is written and the value is refused.
  ui.Responder(QVariant());
  f.cbNCM->setFocus();
  f.cbNCM->setEditText(QStringLiteral("87654321"));
  QTest::keyClick(f.cbNCM->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tipi where ncm='87654321'")).toInt(), 0);
  // Looks at the record in edit, since the product itself is not saved in this test.
  EXPECT_NE(f.Logica().TBPEdit->FieldByName(QStringLiteral("CODIGONCM")).AsString(),
            QStringLiteral("87654321"));
  // A description of blanks is refused in the dialog; a real one is written with the code.
  ui.Responder([&ui](QDialog& d) {
    auto& n = static_cast<TfrmNovoNCM&>(d);
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Novo Código NCM"));
    EXPECT_EQ(n.edNCM->text(), QStringLiteral("12345678"));
    n.edDescricao->setText(QStringLiteral("   "));
    // Queued from inside the dialog's reply because the refusal box opens within the click on OK.
    ui.Responder(mrOk);
    n.btOK->click();
    EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("A descrição é inválida"));
    // The refusal leaves the dialog without an accepted result, so the same window can take the
    // second description.
    EXPECT_EQ(n.result(), 0);
    n.edDescricao->setText(QStringLiteral("PRODUTO DE TESTE"));
    n.btOK->click();
    return n.result();
  });
  f.cbNCM->setEditText(QStringLiteral("12345678"));
  QTest::keyClick(f.cbNCM->lineEdit(), Qt::Key_Return);
  // The new code is already in tipi while the product is still being edited, so it does not depend
  // on saving the product and the CancelaEdicao below does not undo it.
  EXPECT_EQ(Valor(QStringLiteral("select descricao from tipi where ncm='12345678'")).toString(),
            QStringLiteral("PRODUTO DE TESTE"));
  EXPECT_EQ(f.Logica().TBPEdit->FieldByName(QStringLiteral("CODIGONCM")).AsString(),
            QStringLiteral("12345678"));
  // The drop-down lists the new code with its description.
  const int linha = f.cbNCM->findText(QStringLiteral("12345678"));
  ASSERT_GE(linha, 0);
  // Code and description are columns 0 and 1 of the same row in the combo's model, so the row
  // found by code also gives the description.
  EXPECT_EQ(f.cbNCM->model()->index(linha, 1).data().toString(), QStringLiteral("PRODUTO DE TESTE"));
  f.CancelaEdicao();
}

TEST_F(FormCadastroProdutos, EmitirEtiquetasIsKeptPerWorkstation) {
  // Starts from a known 0, as the setting outlives a form and may hold an earlier value. Note the
  // argument order: key path, value, then the value's name.
  Dados().gravachavestring(Dados().registromestre + QStringLiteral("config"), QStringLiteral("0"),
                           QStringLiteral("Cadastro Emitir Etiquetas"));
  {
    TfrmCad_Produtos_Fast f;
    EXPECT_FALSE(f.ckEmitirEtiquetas->isChecked());
    f.ckEmitirEtiquetas->setChecked(true);
  }
  TfrmCad_Produtos_Fast outro;
  EXPECT_TRUE(outro.ckEmitirEtiquetas->isChecked());
  // outro is still alive when terceiro is built, so the change must be stored at the moment the
  // box is toggled and not when the form is destroyed.
  outro.ckEmitirEtiquetas->setChecked(false);
  TfrmCad_Produtos_Fast terceiro;
  EXPECT_FALSE(terceiro.ckEmitirEtiquetas->isChecked());
}

}  // namespace
