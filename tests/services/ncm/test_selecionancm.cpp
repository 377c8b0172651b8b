// The NCM picker: its logic on a real Firebird file (searches, checks, the first fill from
// "ncm_inicial.sql") and the form offscreen (F8, OK, the counts, the delete question).
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../registry/captura.h"
#include "../ajudantes.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "qt_gtest_print.h"
#include "services/ncm/frmselecionancm.h"
#include "services/ncm/selecionancm.h"
#include "testenv.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Exercises the NCM picker at two levels: TSelecionaNCM called directly, then the form driven by
// keys and clicks. Tests start from four tipi rows, three with 8-character codes and one with ten,
// 2202100001, which is left out of the first list but found by a search. NovoOuGravar and
// ExcluirOuCancelar change meaning with the state, so a new row must be saved or cancelled before
// the next one is begun. A refusal is an ERecusa from the class and a message box from the form.
class SelecionaNCM : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa("delete from tipi");
    for (const char* linha :
         {"'22021000', 'AGUAS MINERAIS COM ACUCAR', '0300700'",
          "'22011000', 'AGUAS MINERAIS E GASEIFICADAS', NULL",
          "'2202100001', 'EXCECAO DE CODIGO LONGO', NULL", "'84713012', 'MAQUINAS PORTATEIS', NULL"})
      Executa(
          QStringLiteral("insert into tipi (ncm, descricao, cest) values (%1)").arg(QLatin1String(linha)));
  }
  // A script left in the folder would let the "no script" case of a later run fill the table.
  void TearDown() override { QFile::remove(Pasta() + "/ncm_inicial.sql"); }
  template <class F>
  static QString Recusa(F&& f) {
    return zuntest::MensagemDaFalha<ERecusa>(f);
  }
};

}  // namespace

TEST_F(SelecionaNCM, ListaPesquisaEContagem) {
  TSelecionaNCM s(Dados());
  s.Abrir();
  EXPECT_EQ(s.IBQuery1->RecordCount(), 3) << "only the 8-character codes at first";
  // Finds 22021000 and 2202100001 but not 22011000, which differs in the fourth digit.
  EXPECT_EQ(s.Pesquisa("2202", TSelecionaNCM::pesqNCM), 2);
  EXPECT_EQ(s.IBQuery1->FieldByName("NCM").AsString(), "22021000");
  // Only one description goes on with "E" after MINERAIS; the other has "COM". Searching "aguas"
  // gets both, and COM sorts before E, which puts 22021000 first.
  EXPECT_EQ(s.Pesquisa("MINERAIS E", TSelecionaNCM::pesqDescricao), 1);
  EXPECT_EQ(s.Pesquisa("aguas", TSelecionaNCM::pesqDescricao), 2) << "containment ignores case";
  EXPECT_EQ(s.IBQuery1->FieldByName("NCM").AsString(), "22021000") << "ordered by description";
  EXPECT_EQ(s.Pesquisa("9999", TSelecionaNCM::pesqNCM), 0);
  EXPECT_EQ(TSelecionaNCM::TextoContagem(2), "Encontrado(s) 2 items");
  EXPECT_EQ(TSelecionaNCM::TextoContagem(0), "Nenhum item encontrado");
}

TEST_F(SelecionaNCM, ChecagensAntesDeGravar) {
  TSelecionaNCM s(Dados());
  s.Abrir();
  // Seven characters, nine characters, a code that exists, and one that is nine characters as
  // typed but seven once trimmed, which shows that the length is taken after trimming.
  struct Caso {
    const char *codigo, *mensagem;
  } casos[] = {{"2202100", "Código NCM inválido"},
               {"220210001", "Código NCM inválido"},
               {"22021000", "O código NCM 22021000 já está cadastrado"},
               {" 3926909 ", "Código NCM inválido"}};
  for (const Caso& c : casos) {
    // Opens a new row; the call inside Recusa is the one that tries to save it.
    s.NovoOuGravar();
    ASSERT_TRUE(s.Editando());
    s.IBQuery1->FieldByName("NCM").SetAsString(c.codigo);
    EXPECT_EQ(Recusa([&] { s.NovoOuGravar(); }), c.mensagem) << c.codigo;
    EXPECT_TRUE(s.Editando()) << "the refused row stays in edit";
    // Leaves edit, so that the next round's first NovoOuGravar opens a row instead of saving the
    // refused one.
    s.ExcluirOuCancelar();
  }
  s.NovoOuGravar();
  // Eight characters once trimmed, so it is accepted and stored without the spaces.
  s.IBQuery1->FieldByName("NCM").SetAsString(" 39269090 ");
  s.IBQuery1->FieldByName("DESCRICAO").SetAsString("OUTRAS OBRAS DE PLASTICO");
  s.NovoOuGravar();
  EXPECT_FALSE(s.Editando());
  EXPECT_EQ(Valor("select descricao from tipi where ncm = '39269090'").toString(),
            "OUTRAS OBRAS DE PLASTICO");
  // An edit keeps its code: the duplicate check is for new rows only.
  ASSERT_TRUE(s.IBQuery1->Locate("NCM", "22021000"));
  s.Editar();
  s.IBQuery1->FieldByName("DESCRICAO").SetAsString("AGUAS");
  // Nothing saved the edit before this call, so Confirmar itself writes it and then returns the
  // code of the row.
  EXPECT_EQ(s.Confirmar(), "22021000");
  EXPECT_EQ(Valor("select descricao from tipi where ncm = '22021000'").toString(), "AGUAS");

  // The search leaves the list empty, so there is no current row to confirm.
  s.Pesquisa("NADA", TSelecionaNCM::pesqNCM);
  EXPECT_EQ(Recusa([&] { s.Confirmar(); }), "É necessário escolher um código NCM primeiro");
}

TEST_F(SelecionaNCM, SementeSoComTabelaVaziaEArquivoPresente) {
  TSelecionaNCM s(Dados());
  s.Abrir();
  EXPECT_FALSE(s.SemearSeVazia()) << "TIPI has rows";
  Executa("delete from tipi");
  EXPECT_FALSE(s.SemearSeVazia()) << "no script beside the program";
  EXPECT_EQ(Valor("select count(*) from tipi").toInt(), 0);
  ASSERT_TRUE(zuntest::writeFile(
      Pasta() + "/ncm_inicial.sql",
      "INSERT INTO TIPI (NCM, DESCRICAO, ALIQUOTA, ID_CF) VALUES ('10100000', 'CAVALOS', '0', 1);\n"
      "INSERT INTO TIPI (NCM, DESCRICAO, ALIQUOTA, ID_CF) VALUES ('10110000', 'ASININOS', '', 2);\n"));
  EXPECT_TRUE(s.SemearSeVazia());
  // The list shows the seeded rows without a new search.
  EXPECT_EQ(s.IBQuery1->RecordCount(), 2);
  EXPECT_FALSE(s.SemearSeVazia()) << "not again once TIPI has rows";
  EXPECT_EQ(Valor("select count(*) from tipi").toInt(), 2);
}

TEST_F(SelecionaNCM, FormularioPesquisaGravaEOk) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmSelecionaNCM f;
  EXPECT_EQ(f.windowTitle(), "Cadastro de NCM");
  // Pesquisa takes its text from this dynamic property, so it has to be set before the call.
  f.setProperty("TextoPesquisa", "2202");
  f.Pesquisa();
  EXPECT_EQ(f.lbResultado->text(), "Encontrado(s) 2 items");
  f.show();
  zuntest::Captura(f, "frmSelecionaNCM");
  EXPECT_FALSE(f.pnEdicao->isVisible());
  EXPECT_TRUE(f.btFechar->isEnabled());

  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.btNovo->text(), "&Gravar - [F8]");
  EXPECT_EQ(f.btExcluir->text(), "&Cancelar");
  EXPECT_TRUE(f.pnEdicao->isVisible());
  EXPECT_FALSE(f.pnPesquisa->isVisible());
  EXPECT_TRUE(f.edNCM->isEnabled());
  EXPECT_FALSE(f.btFechar->isEnabled());
  QTest::keyClicks(f.edNCM, "2202100");
  // The refusal keeps the row open and the typed text in place, so the "9" typed below completes
  // 2202100 to 22021009.
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens(), QStringList{"Código NCM inválido"});
  // Focus is required only when the window is active, which an offscreen run may not give.
  EXPECT_TRUE(f.edNCM->hasFocus() || !f.isActiveWindow());
  QTest::keyClicks(f.edNCM, "9");
  QTest::keyClicks(f.edDescricao, "NOVA");
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.btNovo->text(), "&Novo - [F8]");
  EXPECT_EQ(Valor("select descricao from tipi where ncm = '22021009'").toString(), "NOVA");

  // The delete asks first; No keeps the row.
  ui.Limpar();
  // The queued No is used before the standing OK set at the start of the test.
  ui.Responder(mrNo);
  f.btExcluir->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Tem certeza que deseja excluir este registro?"});
  EXPECT_EQ(Valor("select count(*) from tipi where ncm = '22021009'").toInt(), 1);

  f.btOK->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // The caller reads the chosen code from these two dynamic properties, so both must hold it after
  // OK.
  EXPECT_EQ(f.property("strCodigoNCM").toString(), "22021009");
  EXPECT_EQ(f.property("TBTIPIncm").toString(), "22021009");
}

TEST_F(SelecionaNCM, FormularioOkSemLinhaEAjustarTodos) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmSelecionaNCM f;
  f.rbDescricao->setChecked(true);
  f.edPesquisa->setText("NADA DISSO");
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_EQ(f.lbResultado->text(), "Nenhum item encontrado");
  // With no row the dialog must not be accepted, or its caller would go on without a code.
  f.btOK->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"É necessário escolher um código NCM primeiro"});
  EXPECT_NE(f.result(), QDialog::Accepted);

  // "Ajustar todos que faltam" runs the data module's script; without it, its error is shown.
  ui.Limpar();
  f.btAjustar->click();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens()[0].contains("ncmcest.sql")) << ui.Mensagens()[0];
}
