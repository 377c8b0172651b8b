// The tax codes registry offscreen: the decimal entry of its value, and its refusals through
// messagedlgs with the offending edit focused and selected.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/master/frmrqcadastro_tributos_saida.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Adds no shared rows; the test clears the table and builds its own.
class FormTributos : public zuntest::DadosSuite {};

// Covers both ways of typing a decimal, first in a new record and then in an existing one, and
// reads the stored number back from the table.
TEST_F(FormTributos, PontoOuVirgulaGravam12e5) {
  zuntest::TRoteiroUI ui;
  Executa(QStringLiteral("delete from tributos"));
  Executa(QStringLiteral(
      "insert into tributos (codtributo, indice, tipo, valor, padrao) values (1, 1, 'ICMS', 17, 1)"));
  TfrmRQCadastro_Tributos_Saida f;
  f.show();
  // F8 on the list starts a new record with the focus on the value; pressed again while editing,
  // it saves.
  QTest::keyClick(f.gradeLista, Qt::Key_F8);
  EXPECT_EQ(f.focusWidget(), f.edValor);
  QTest::keyClicks(f.edValor, QStringLiteral("12.5"));
  // The typed point becomes a comma at once, so both keys give the same text.
  EXPECT_EQ(f.edValor->text(), QStringLiteral("12,5"));
  ui.Responder(mrOk);
  QTest::keyClick(f.edValor, Qt::Key_F8);
  // The new record came with index 1, which the row inserted above already uses, so the save is
  // refused.
  ASSERT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Já existe um índice \"1\" cadastrado")});
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::Mensagem);
  EXPECT_EQ(f.focusWidget(), f.edIndice);
  EXPECT_EQ(f.edIndice->selectedText(), QStringLiteral("1"));
  // The refusal left the old index selected, so this key replaces it and gives 2, not 12 or 21.
  QTest::keyClicks(f.edIndice, QStringLiteral("2"));
  QTest::keyClick(f.edIndice, Qt::Key_F8);
  const int codigo = Valor(QStringLiteral("select codtributo from tributos where indice = 2")).toInt();
  EXPECT_EQ(Valor(QStringLiteral("select valor from tributos where codtributo = %1").arg(codigo)).toDouble(),
            12.5);
  zuntest::Captura(f, QStringLiteral("tributos"));

  // Sets the value to 1 behind the form's back, so the 12.5 read at the end can only come from the
  // second save. Refresh and Localizar then bring the form to the changed row.
  Executa(QStringLiteral("update tributos set valor = 1 where codtributo = %1").arg(codigo));
  f.Logica().Tabela().Refresh();
  ASSERT_TRUE(f.Localizar(QStringLiteral("CODTRIBUTO"), codigo));
  f.edValor->selectAll();
  QTest::keyClicks(f.edValor, QStringLiteral("12,5"));
  QTest::keyClick(f.edValor, Qt::Key_F8);
  EXPECT_FALSE(f.Logica().Editando());
  EXPECT_EQ(Valor(QStringLiteral("select valor from tributos where codtributo = %1").arg(codigo)).toDouble(),
            12.5);
  // Still only the duplicate index message: neither successful save opened a box.
  EXPECT_EQ(ui.Mensagens().size(), 1);
}

}  // namespace
