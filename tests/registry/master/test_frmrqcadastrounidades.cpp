// The units registry offscreen: its keys (Page Down, F3, F8), the OK refusal of an empty list,
// and the picker of the item editor through the form registry.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../captura.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "registry/formularioscadastros.h"
#include "registry/master/cadastrounidades.h"
#include "registry/master/frmrqcadastrounidades.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// The tests delete, edit and add units, so the rows are rebuilt before each one, while the forms
// are registered once for the suite.
class FormUnidades : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
  }
  // Three units with fixed codes 1 to 3. Clearing the table first is what lets the tests rely on
  // row positions and on new keys being above 3.
  void SetUp() override {
    Executa(QStringLiteral("delete from unidades"));
    for (const char* l :
         {"(1, 'CX', 'CAIXA', 12, 0, 0)", "(2, 'KG', 'QUILO', 1, 0, 1)", "(3, 'UN', 'UNIDADE', 1, 0, 0)"})
      Executa(QStringLiteral("insert into unidades (codunidade, unidade, descricaosped, fator, codloja, "
                             "particionar) values %1")
                  .arg(QLatin1String(l)));
  }
};

// Page Down and Page Up move one row at a time here. The second half opens the form on an empty
// table to reach the refusal.
TEST_F(FormUnidades, PageDownNoFimFicaEOkSemUnidadesRecusa) {
  zuntest::TRoteiroUI ui;
  tfrmrqcadastrounidades f;
  f.show();
  TLXQuery* t = f.Unidades().TBUnidades;
  QTest::keyClick(f.gradeLista, Qt::Key_PageDown);
  // RecNo counts from zero: the form opens on row 0, and one press leads to row 1.
  EXPECT_EQ(t->RecNo(), 1);
  QTest::keyClick(f.gradeLista, Qt::Key_PageDown);
  // One press too many on purpose: row 2 is the last of three, and the cursor must stay there
  // without a message.
  QTest::keyClick(f.gradeLista, Qt::Key_PageDown);
  EXPECT_EQ(t->RecNo(), 2);
  QTest::keyClick(f.gradeLista, Qt::Key_PageUp);
  EXPECT_EQ(t->RecNo(), 1);
  EXPECT_TRUE(ui.Vistos().isEmpty());

  Executa(QStringLiteral("delete from unidades"));
  // A second form is opened after the delete, so its list starts out empty; the first one had
  // already loaded three rows.
  tfrmrqcadastrounidades vazio;
  vazio.show();
  ui.Responder(mrOk);
  // With nothing being edited, F8 acts as OK, which is refused because there is no unit to choose.
  QTest::keyClick(vazio.gradeLista, Qt::Key_F8);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("É necessário escolher uma unidade primeiro."));
  EXPECT_TRUE(vazio.isVisible());
}

// The edit panel and the OK panel take turns with the editing state. F3 saves while editing, and a
// refused save must leave the record in edit with the focus on the wrong field.
TEST_F(FormUnidades, PaineisSeguemOEstadoERecusaNaMensagem) {
  zuntest::TRoteiroUI ui;
  tfrmrqcadastrounidades f;
  f.show();
  EXPECT_FALSE(f.pnEdicao->isVisible());
  EXPECT_TRUE(f.pnOK->isVisible());
  QTest::keyClick(f.gradeLista, Qt::Key_F2);
  EXPECT_TRUE(f.pnEdicao->isVisible());
  EXPECT_FALSE(f.pnOK->isVisible());
  EXPECT_EQ(f.focusWidget(), f.edUnidade);
  // Selects the current factor so that the typed 0 replaces it; otherwise the 12 of CX would
  // become a valid number such as 120.
  f.edFator->selectAll();
  QTest::keyClicks(f.edFator, QStringLiteral("0"));
  ui.Responder(mrOk);
  QTest::keyClick(f.edFator, Qt::Key_F3);
  ASSERT_EQ(ui.Mensagens(), QStringList{QStringLiteral("O valor do fator é inválido")});
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::Mensagem);
  EXPECT_EQ(f.focusWidget(), f.edFator);
  EXPECT_TRUE(f.Logica().Editando());
  // F8 saves first: a refused save keeps the form open.
  ui.Responder(mrOk);
  QTest::keyClick(f.edFator, Qt::Key_F8);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ui.Mensagens().size(), 2);
  f.edFator->selectAll();
  QTest::keyClicks(f.edFator, QStringLiteral("1.5"));
  // The point shows as a comma in the edit, yet the column receives 1.5.
  EXPECT_EQ(f.edFator->text(), QStringLiteral("1,5"));
  QTest::keyClick(f.edFator, Qt::Key_F3);
  EXPECT_FALSE(f.Logica().Editando());
  // The form opened on the first row and F2 edited that one, so the saved factor belongs to unit
  // 1.
  EXPECT_EQ(Valor(QStringLiteral("select fator from unidades where codunidade = 1")).toDouble(), 1.5);
}

// The note item editor's unit picker: preset search, the item's unit located, F3 to add one,
// F8 saves it and closes with OK, and the caller reads codunidade.
TEST_F(FormUnidades, SeletorDoEditorDeItens) {
  zuntest::TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    d.show();
    zuntest::Captura(d, QStringLiteral("unidades-seletor"));
    // Unit 2 is current before anything is pressed, so the position comes from the preparation
    // below and not from the operator.
    EXPECT_EQ(d.property("codunidade").toInt(), 2);
    d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    return d.result();
  });
  TPreparoFormulario p;
  // As the editor does it: its unit text in the search box, then the item's unit located.
  p.preparar = [](QWidget& w) {
    w.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))->setText(QStringLiteral("un"));
    // Called by name with its arguments, so the caller needs no access to the form's class. KG
    // contains no "un", yet it is still the unit located.
    ChamarRotina(w, "Localizar", {QStringLiteral("codunidade"), 2});
  };
  p.ler = {QStringLiteral("codunidade")};
  TResultadoFormulario r = abremodal(QStringLiteral("tfrmrqcadastrounidades"), p);
  EXPECT_EQ(r.resultado, QDialog::Accepted);
  EXPECT_EQ(r.lidos.value(QStringLiteral("codunidade")).toInt(), 2);

  // In this second opening F3 on the list starts a new unit. There is no OK click: the single F8
  // in the edit has to save and accept the dialog, or the result below would not be Accepted.
  ui.Responder([](QDialog& d) {
    d.show();
    QWidget* grade = d.findChild<QWidget*>(QStringLiteral("gradeLista"));
    QTest::keyClick(grade, Qt::Key_F3);
    auto* unidade = d.findChild<QLineEdit*>(QStringLiteral("edUnidade"));
    // Typed in lower case; the query below looks for FD, so the edit must have made it capitals.
    QTest::keyClicks(unidade, QStringLiteral("fd"));
    QTest::keyClick(unidade, Qt::Key_F8);
    return d.result();
  });
  r = abremodal(QStringLiteral("tfrmrqcadastrounidades"), {{}, {}, {}, {QStringLiteral("codunidade")}});
  EXPECT_EQ(r.resultado, QDialog::Accepted);
  EXPECT_EQ(r.lidos.value(QStringLiteral("codunidade")).toInt(),
            Valor(QStringLiteral("select codunidade from unidades where unidade = 'FD'")).toInt());
  // Also guards the comparison above: if the unit had not been saved, the query would give 0 and a
  // caller reading nothing would match it.
  EXPECT_GT(r.lidos.value(QStringLiteral("codunidade")).toInt(), 3);
  EXPECT_TRUE(ui.Mensagens().isEmpty());
}

}  // namespace
