// The grid of a product on Firebird: F2 adds and saves (a blank description and a negative
// quantity refused), F6 deletes after a question, F9 clears the whole grid after a question and
// only while browsing, Esc asks to save a row being edited; and the registration's grid button
// takes the grid's total stock back into the product.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../registry/captura.h"
#include "core/lxquery.h"
#include "products/cadastro/cadastroprodutos.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/ferramentas/frmgradeprodutos.h"
#include "products/ferramentas/gradeprodutos.h"
#include "products/formulariosprodutos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class GradeProdutos : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosProdutos();
  }
  void SetUp() override {
    Executa(QStringLiteral("delete from gradeprod"));
    Executa(QStringLiteral("delete from produtos"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, "
        "desativado, estoque, idgrade) values (7, '70', 'CAMISETA', 0, 0, 'F', 5, 0, 3, 0)"));
  }
  static int linhas() {
    return Valor(QStringLiteral("select count(*) from gradeprod where codproduto = 7")).toInt();
  }
  static void digita(QLineEdit* e, const QString& t) {
    e->setText(t);
    emit e->textEdited(t);
  }
  // Adds one row through the form's keys.
  static void adiciona(TfrmGradeProdutos& f, const QString& descricao, const QString& quantidade) {
    QTest::keyClick(&f, Qt::Key_F2);
    digita(f.edDescricao, descricao);
    digita(f.edQuantidade, quantidade);
    QTest::keyClick(&f, Qt::Key_F2);
  }
};

TEST_F(GradeProdutos, KeysQuestionsAndRefusals) {
  zuntest::TRoteiroUI ui;
  TfrmGradeProdutos f;
  f.SetIDProduto(7);
  f.AbreGrade(7);
  f.show();
  EXPECT_EQ(f.btNovo->text(), QStringLiteral("[F2] Novo"));
  // A negative quantity and a blank description are refused; the row stays open.
  QTest::keyClick(&f, Qt::Key_F2);
  EXPECT_EQ(f.btNovo->text(), QStringLiteral("[F2] Salvar"));
  EXPECT_TRUE(f.edDescricao->isEnabled());
  EXPECT_EQ(f.edQuantidade->text().toDouble(), 0);
  digita(f.edDescricao, QStringLiteral("P"));
  digita(f.edQuantidade, QStringLiteral("-1"));
  ui.Responder(mrOk).Responder(mrOk);
  QTest::keyClick(&f, Qt::Key_F2);
  digita(f.edDescricao, QStringLiteral("  "));
  digita(f.edQuantidade, QStringLiteral("0"));
  QTest::keyClick(&f, Qt::Key_F2);
  EXPECT_EQ(ui.Mensagens(),
            (QStringList{QStringLiteral("Quantidade inválida"), QStringLiteral("Descrição inválida")}));
  EXPECT_EQ(linhas(), 0);
  // Quantity 0 is kept; F9 while editing asks nothing.
  digita(f.edDescricao, QStringLiteral("P"));
  QTest::keyClick(&f, Qt::Key_F9);
  QTest::keyClick(&f, Qt::Key_F2);
  EXPECT_EQ(linhas(), 1);
  adiciona(f, QStringLiteral("M"), QStringLiteral("4"));
  adiciona(f, QStringLiteral("G"), QStringLiteral("2"));
  EXPECT_EQ(Valor(QStringLiteral("select sum(quantidade) from gradeprod where codproduto = 7")).toDouble(),
            6);
  f.resize(640, 420);
  zuntest::Captura(f, QStringLiteral("grade_produtos"));

  // F6 deletes the current row after a question; No keeps it.
  ui.Limpar();
  ui.Responder(mrNo).Responder(mrYes);
  QTest::keyClick(&f, Qt::Key_F6);
  EXPECT_EQ(linhas(), 3);
  QTest::keyClick(&f, Qt::Key_F6);
  EXPECT_EQ(linhas(), 2);
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("Confirma apagar o item de grade?"));
  // F9 clears everything after its question.
  ui.Limpar();
  ui.Responder(mrNo).Responder(mrYes);
  QTest::keyClick(&f, Qt::Key_F9);
  EXPECT_EQ(linhas(), 2);
  QTest::keyClick(&f, Qt::Key_F9);
  EXPECT_EQ(linhas(), 0);
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("Deseja apagar toda a grade deste produto?"));

  // Esc while editing asks to save: Yes saves and closes.
  ui.Limpar();
  QTest::keyClick(&f, Qt::Key_F2);
  digita(f.edDescricao, QStringLiteral("GG"));
  digita(f.edQuantidade, QStringLiteral("1"));
  ui.Responder(mrYes);
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Deseja salvar antes de sair? ")});
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(linhas(), 1);
}

TEST_F(GradeProdutos, TheRegistrationTakesTheGridStock) {
  zuntest::TRoteiroUI ui;
  TfrmCad_Produtos_Fast cadastro;
  cadastro.show();
  cadastro.EditaProdutodoCodigo(QStringLiteral("70"));
  ui.Responder([](QDialog& d) {
    auto& g = static_cast<TfrmGradeProdutos&>(d);
    EXPECT_EQ(g.IDProduto(), 7);
    EXPECT_EQ(g.CodigoProduto(), QStringLiteral("70"));
    EXPECT_EQ(g.NomeProduto(), QStringLiteral("CAMISETA"));
    EXPECT_EQ(g.varNovaGrade, 1);
    adiciona(g, QStringLiteral("P"), QStringLiteral("2"));
    adiciona(g, QStringLiteral("M"), QStringLiteral("5"));
    return 0;
  });
  cadastro.AbreGrade();
  TLXQuery* p = cadastro.Logica().TBPEdit;
  EXPECT_DOUBLE_EQ(p->FieldByName(QStringLiteral("ESTOQUE")).AsFloat(), 7);
  EXPECT_EQ(p->FieldByName(QStringLiteral("IDGRADE")).AsInteger(), 1);
  cadastro.GravaProduto();
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select estoque from produtos where codproduto = 7")).toDouble(), 7);
  EXPECT_EQ(Valor(QStringLiteral("select idgrade from produtos where codproduto = 7")).toInt(), 1);
  // Closing with no rows: the flag goes back to 0 and the stock stays.
  cadastro.EditaProdutodoCodigo(QStringLiteral("70"));
  ui.Responder([&ui](QDialog& d) {
    auto& g = static_cast<TfrmGradeProdutos&>(d);
    EXPECT_EQ(g.varNovaGrade, 0);
    g.show();
    ui.Responder(mrYes);
    QTest::keyClick(&g, Qt::Key_F9);
    return 0;
  });
  cadastro.AbreGrade();
  EXPECT_DOUBLE_EQ(p->FieldByName(QStringLiteral("ESTOQUE")).AsFloat(), 7);
  EXPECT_EQ(p->FieldByName(QStringLiteral("IDGRADE")).AsInteger(), 0);
  cadastro.CancelaEdicao();
}

}  // namespace
