// The "Produtos" page in the workbench: the items grid of the document with its captions and
// "<Sem itens na nota>", the cut card shown only for an item with cut lines, an item inserted by
// its code through the real editor, and pictures of the items tab and of the cut card.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/frminseriralterarprodutosnota.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/itensnota.h"
#include "workbench/painelitens.h"
#include "workbench/visaodesossa.h"

namespace {

// Works on the items page of the workbench window over two documents written once for the suite:
// 201 has three items, the first with cut lines, and 202 starts empty. Each test finds its
// document in the list, presses F2 to edit it and turns to the items tab, where the grid's current
// row decides whether the cut panel is offered. The second test leaves an item in 202, so that
// document is empty only until then. The pictures go to a folder of the build tree, made when
// missing.
QString PastaDasFotos() {
  const QString pasta = QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-32");
  QDir().mkpath(pasta);
  return pasta;
}

class BancadaItens : public zuntest::DadosSuite {
 public:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    // The window's list opens on today's date, so the documents are dated today for Locate to find
    // them.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    for (int v : {201, 202})
      Executa(QStringLiteral(
                  "insert into venda (codvenda, codloja, tiporegistro, tipocliforn, cod_cli, saidaentrada, "
                  "nota_emissao_data, entradasaida, cefop) values (%1, 0, 6, 0, 5, 0, '%2', '%2', 1102)")
                  .arg(v)
                  .arg(hoje));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'KG', 1, 0)"));
    struct P {
      int cod;
      const char* codigo;
      const char* nome;
      int unidade;
      double preco;
    };
    // Products 1 to 3 are the items of document 201; 11 and 12 are the cuts of the first one and
    // have no purchase price of their own.
    for (const P& p :
         {P{1, "100", "BOI CASADO", 2, 18.5}, P{2, "200", "CERVEJA LATA", 1, 3.2},
          P{3, "300", "CARVAO 5KG", 1, 12}, P{11, "110", "PICANHA", 2, 0}, P{12, "120", "OSSO", 2, 0}})
      Executa(QStringLiteral(
                  "insert into produtos (codproduto, codigo, nome, codunidade, precocompra, codigoncm, "
                  "precovenda) values (%1, '%2', '%3', %4, %5, '02012000', 40)")
                  .arg(p.cod)
                  .arg(QLatin1String(p.codigo), QLatin1String(p.nome))
                  .arg(p.unidade)
                  .arg(p.preco));
    // Each total is quantity times cost times package: 120 x 18.5 = 2220, 24 x 3.2 = 76.8 and 5 x
    // 12 = 60. The %1 left in each row is the date, filled in by the loop below.
    const char* itens[] = {"(201, -1, 1, 1, -1, '%1', 'BOI CASADO', 120, 18.5, 1, 2220, 2, 1102)",
                           "(201, -1, 2, 2, -1, '%1', 'CERVEJA LATA', 24, 3.2, 1, 76.8, 1, 1102)",
                           "(201, -1, 3, 3, -1, '%1', 'CARVAO 5KG', 5, 12, 1, 60, 1, 1102)"};
    for (const char* i : itens)
      Executa(QStringLiteral(
                  "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
                  "nome, quantidade, precocusto, itembalagen, total, codunidade, cefop) values ") +
              QString::fromLatin1(i).arg(hoje));
    // Both cut lines carry index 1, the item index of BOI CASADO. The other two items have none,
    // which is what makes the panel come and go as the row changes.
    Executa(QStringLiteral(
        "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendaatual) "
        "values (201, 1, 11, 13.2, 69.9)"));
    Executa(QStringLiteral(
        "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendaatual) "
        "values (201, 1, 12, 36, 0)"));
  }
};

TEST_F(BancadaItens, PaginaProdutosECartaoDaDesossa) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  w.resize(1200, 760);
  // F2 edits the list's current record, so the document has to be located first.
  ASSERT_TRUE(w.TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 201));
  QTest::keyClick(&w, Qt::Key_F2);
  w.pgEdicao->setCurrentWidget(w.tabProdutos);
  QTableView* grade = w.PainelItens->grdItens;
  ASSERT_EQ(grade->model()->rowCount(), 3);
  EXPECT_EQ(grade->model()->columnCount(), 13);
  EXPECT_EQ(grade->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço"));
  EXPECT_EQ(grade->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Total"));
  // isHidden looks at the widget's own flag, while isVisible also needs its parents on screen.
  EXPECT_TRUE(w.PainelItens->lbSemItens->isHidden());
  // Making the row current is enough to load the cut data; nothing is clicked in the grid.
  grade->setCurrentIndex(grade->model()->index(0, 0));
  EXPECT_TRUE(w.pnDesossa->isVisible());
  EXPECT_EQ(w.PainelDesossa->lbProduto->text(), QStringLiteral("BOI CASADO"));
  EXPECT_TRUE(grade->editTriggers() == QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(w.grab().save(PastaDasFotos() + QStringLiteral("/bancada-itens.png")));

  QTest::mouseClick(w.pnDesossa, Qt::LeftButton);
  EXPECT_EQ(w.cardItens->currentWidget(), w.cardDesossa);
  EXPECT_EQ(w.PainelDesossa->wwDBGrid2->model()->rowCount(), 2);
  // The label is compared with the view's own text, so the test does not fix a margin figure, only
  // that the panel shows what the view worked out.
  EXPECT_EQ(w.PainelDesossa->lbMargemGeral->text(), w.VisaoDesossa->TextoMargemGeral());
  EXPECT_TRUE(w.PainelDesossa->lbMargemGeral->text().endsWith(QStringLiteral(" %")));
  EXPECT_TRUE(w.grab().save(PastaDasFotos() + QStringLiteral("/bancada-desossa.png")));

  // Another item: no cut lines, no "Desossa" tab, back to the items card.
  grade->setCurrentIndex(grade->model()->index(1, 0));
  EXPECT_FALSE(w.pnDesossa->isVisible());
  EXPECT_EQ(w.cardItens->currentWidget(), w.cardItensPrincipal);
  // The messages are joined into the failure text, so an unexpected warning can be read in the
  // test's output.
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
}

// A code typed in the search box and Enter: the real editor, a quantity typed, F8; the row is
// the document's and the grid shows it.
TEST_F(BancadaItens, ItemPeloCodigoComOEditorDeVerdade) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  ASSERT_TRUE(w.TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 202));
  QTest::keyClick(&w, Qt::Key_F2);
  w.pgEdicao->setCurrentWidget(w.tabProdutos);
  EXPECT_FALSE(w.PainelItens->lbSemItens->isHidden());
  EXPECT_EQ(w.PainelItens->lbSemItens->text(), QStringLiteral("<Sem itens na nota>"));
  ui.Responder([](QDialog& d) {
    d.show();
    auto* q = d.findChild<QLineEdit*>(QStringLiteral("edQuantidade"));
    q->selectAll();
    QTest::keyClicks(q, QStringLiteral("3"));
    // Checked before F8, so the total must follow the typing: 3 x 3.2 = 9.6, written with a comma
    // and two decimals.
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edTotal"))->text(), QStringLiteral("9,60"));
    QTest::keyClick(&d, Qt::Key_F8);
    return d.result();
  });
  QLineEdit* busca = w.PainelItens->edPesquisaProduto;
  busca->setText(QStringLiteral("200"));
  // Enter runs the whole editor through the responder before it returns, so the row can be checked
  // right after.
  QTest::keyClick(busca, Qt::Key_Return);
  // The code stays selected after the item is added, so the next one typed replaces it.
  EXPECT_EQ(busca->selectedText(), QStringLiteral("200"));
  ASSERT_EQ(w.PainelItens->grdItens->model()->rowCount(), 1);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select quantidade from prodvenda where codvenda = 202")).toDouble(),
                   3);
  // The cost was never typed: 3.2 is the purchase price of product 200.
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precocusto from prodvenda where codvenda = 202")).toDouble(),
                   3.2);
  EXPECT_TRUE(w.PainelItens->lbSemItens->isHidden());
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
}

}  // namespace
