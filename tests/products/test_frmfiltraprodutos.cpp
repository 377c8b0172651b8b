// The product filter offscreen: its drop-downs narrow the store's active, non-kit products,
// the total follows, the categories follow the sector, and F8/Esc close it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "products/ferramentas/frmfiltraprodutos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Builds a small product table and drives the filter dialog over it, comparing the rows left and
// the total label after choices in the drop-downs. The fixture inserts the rows once for the
// suite, and nomes() reads the dialog's own dataset. Choices accumulate: a drop-down keeps
// filtering until it is changed or put back to index 0, so the steps depend on their order.
class FiltraProdutos : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    // Empties the table first, so that the expected lists can hold only the rows inserted below.
    Executa(QStringLiteral("delete from produtos"));
    Executa(QStringLiteral("insert into setor (codsetor, nomesetor, codloja) values (71, 'ACOUGUE', 0)"));
    Executa(QStringLiteral("insert into setor (codsetor, nomesetor, codloja) values (72, 'BEBIDAS', 0)"));
    Executa(QStringLiteral(
        "insert into categoria (codcategoria, categoria, codsetor) values (81, 'BOVINOS', 71)"));
    Executa(QStringLiteral("insert into fabricante (codfab, nome) values (91, 'FRIGORIFICO')"));
    Executa(QStringLiteral("insert into unidades (codunidade, unidade) values (61, 'ZZ')"));
    // COSTELA, KIT CHURRASCO and MAMINHA are each ruled out by one column alone (blocked, kit,
    // store 2). All three are weighed products of sector 71, so losing one of those conditions
    // would also break the weighed list.
    const char* linhas[] = {// key, code, name, sector, category, maker, weighed, blocked, kit, store
                            "(1, '1', 'PICANHA', 71, 81, 91, 1, 0, 0, 0)",
                            "(2, '2', 'ALCATRA', 71, 81, null, 1, 0, 0, 0)",
                            "(3, '3', 'CARVAO', 71, null, null, 0, 0, 0, 0)",
                            "(4, '4', 'COSTELA', 71, 81, null, 1, 1, 0, 0)",
                            "(5, '5', 'KIT CHURRASCO', 71, null, null, 1, 0, 1, 0)",
                            "(6, '6', 'CERVEJA', 72, null, null, 0, 0, 0, 0)",
                            "(7, '7', 'MAMINHA', 71, 81, null, 1, 0, 0, 2)"};
    for (const char* l : linhas)
      Executa(
          QStringLiteral("insert into produtos (codproduto, codigo, nome, codsetor, codcategoria, codfab, "
                         "pesagem, desativado, kit, codloja) values ") +
          QLatin1String(l));
  }

  // Moves the dialog's own cursor and leaves it at the end. Names come in dataset order, so the
  // comparisons check the sorting too.
  static QStringList nomes(TfrmFiltraProdutos& f) {
    QStringList r;
    TLXQuery* p = f.Produtos();
    for (p->First(); !p->Eof(); p->Next()) r << p->FieldByName(QStringLiteral("NOME")).AsString();
    return r;
  }
};

TEST_F(FiltraProdutos, DropDownsNarrowTheList) {
  TfrmFiltraProdutos f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Filtrar produtos"));
  EXPECT_EQ(f.cbSetor->currentText(), QStringLiteral("{Todos setores}"));
  EXPECT_EQ(f.cbCategoria->currentText(), QStringLiteral("{Filtrar categoria}"));
  // Blocked products, kits and other stores never appear.
  EXPECT_EQ(nomes(f), (QStringList{QStringLiteral("ALCATRA"), QStringLiteral("CARVAO"),
                                   QStringLiteral("CERVEJA"), QStringLiteral("PICANHA")}));
  EXPECT_EQ(f.lbTotal->text(), QStringLiteral("Total encontrado: 4"));

  f.cbSetor->setCurrentIndex(f.cbSetor->findText(QStringLiteral("ACOUGUE")));
  f.cbPesagem->setCurrentIndex(f.cbPesagem->findText(QStringLiteral("Pesagem")));
  EXPECT_EQ(nomes(f), (QStringList{QStringLiteral("ALCATRA"), QStringLiteral("PICANHA")}));
  EXPECT_EQ(f.lbTotal->text(), QStringLiteral("Total encontrado: 2"));
  // Both remaining rows are weighed, so the expected text does not depend on which one is current
  // after the walk.
  EXPECT_EQ(f.Produtos()->FieldByName(QStringLiteral("PESAGEM")).AsString(), QStringLiteral("Sim"));
  // The categories follow the sector; a maker narrows further.
  ASSERT_EQ(f.cbCategoria->count(), 2);
  f.cbFabricante->setCurrentIndex(f.cbFabricante->findText(QStringLiteral("FRIGORIFICO")));
  EXPECT_EQ(nomes(f), QStringList{QStringLiteral("PICANHA")});
  // CARVAO has no maker, so the maker condition has to go before it can be found.
  f.cbFabricante->setCurrentIndex(0);
  f.cbPesagem->setCurrentIndex(f.cbPesagem->findText(QStringLiteral("Sem pesagem")));
  EXPECT_EQ(nomes(f), QStringList{QStringLiteral("CARVAO")});

  // "{Todos setores}" removes the sector condition; a sector without categories leaves only the
  // empty text; nothing found shows 0.
  f.cbSetor->setCurrentIndex(0);
  EXPECT_EQ(nomes(f), (QStringList{QStringLiteral("CARVAO"), QStringLiteral("CERVEJA")}));
  f.cbSetor->setCurrentIndex(f.cbSetor->findText(QStringLiteral("BEBIDAS")));
  EXPECT_EQ(f.cbCategoria->count(), 1);
  // With BEBIDAS and "Sem pesagem" chosen only CERVEJA is left, and it was inserted without a
  // unit, so ZZ takes the total from 1 to 0.
  f.cbUnidade->setCurrentIndex(f.cbUnidade->findText(QStringLiteral("ZZ")));
  EXPECT_EQ(f.lbTotal->text(), QStringLiteral("Total encontrado: 0"));

  f.show();
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // Accepting hid the dialog, so it is shown again; the result is now Accepted, which makes
  // Rejected a real change.
  f.show();
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

}  // namespace
