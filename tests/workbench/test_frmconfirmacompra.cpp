// The purchase confirmation's dialog: its caption, both boxes ticked with their texts, and the
// results of its buttons and keys (Enter on a box still confirms).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/ui/tiposmensagem.h"
#include "tests/support/qtapp.h"
#include "workbench/frmconfirmacompra.h"

// Checks the dialog in two steps: an instance that is never shown gives the captions and default
// ticks, then a table of keys and clicks is run, each on a dialog of its own, and the resulting
// code is compared.
TEST(FrmConfirmaCompra, CaixasMarcadasBotoesETeclas) {
  zuntest::qtApp();
  {
    TfrmConfirmaCompra f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Confirmar Compra"));
    EXPECT_TRUE(f.chkEstoque->isChecked());
    EXPECT_TRUE(f.chkPrecovenda->isChecked());
    EXPECT_EQ(f.chkEstoque->text(), QStringLiteral("Entrada de estoque"));
    EXPECT_EQ(f.chkPrecovenda->text(), QStringLiteral("Alterar preços de Compra"));
    EXPECT_EQ(f.btnOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(f.btnCancelar->text(), QStringLiteral("&Cancelar"));
  }
  struct Caso {
    const char* nome;
    // A function, so that one table can hold key presses as well as button clicks.
    std::function<void(TfrmConfirmaCompra&)> acao;
    int resultado;
  };
  const Caso casos[] = {
      {"Enter", [](TfrmConfirmaCompra& f) { QTest::keyClick(f.chkEstoque, Qt::Key_Return); }, mrOk},
      {"Esc", [](TfrmConfirmaCompra& f) { QTest::keyClick(f.chkPrecovenda, Qt::Key_Escape); }, mrNo},
      {"OK", [](TfrmConfirmaCompra& f) { f.btnOK->click(); }, mrOk},
      {"Cancelar", [](TfrmConfirmaCompra& f) { f.btnCancelar->click(); }, mrNo},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new dialog for each case, so no result is carried over from the one before.
    TfrmConfirmaCompra f;
    // The dialog is shown and a box given the focus before the action, as when an operator has
    // just been ticking.
    f.show();
    f.chkEstoque->setFocus();
    c.acao(f);
    // Esc and the Cancelar button both give mrNo here, not a cancel code, so callers must test for
    // that value.
    EXPECT_EQ(f.result(), c.resultado);
  }
}
