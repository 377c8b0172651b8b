// The cities registry offscreen: the keys of the search box, the picker through the form
// registry, a city added with F8 as an operator would, the city load's button, and the refusals
// in their boxes. Answers come from the scripted UI services.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../captura.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "registry/formularioscadastros.h"
#include "registry/master/cadastrocidades.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Types a text as key presses, letters beyond ASCII included.
void digita(QWidget* w, const QString& texto) {
  // Sends key presses only, with no releases, and relies on the widget taking the letter from the
  // event's text, so Key_unknown is enough. sendEvent is synchronous: each letter has been handled
  // before the next one is sent.
  for (QChar c : texto) {
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &tecla);
  }
}

// The suite shares four cities, 201 to 204: three in SP and one in MG. The row counts in the tests
// rest on that set, so a test may add cities only with codes above 204, which TearDown removes.
class FormCidades : public zuntest::DadosSuite {
 protected:
  // This static method hides the one in DadosSuite, so the base has to be called explicitly, and
  // first, since the statements below need its database. The forms are registered here because
  // abremodal finds them by class name.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
    // The configured state is what the form preselects in cbEstado. TBConfig is closed and
    // reopened so that the dataset reads the row again after this direct update.
    Executa(QStringLiteral("update confsistema set estado = 'SP'"));
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
    // "update or insert" works whether or not the state is already in the table, where a plain
    // insert could collide with an existing row.
    for (const char* uf : {"SP", "MG"})
      Executa(QStringLiteral("update or insert into estados (estado) values ('%1') matching (estado)")
                  .arg(QLatin1String(uf)));
    Executa(
        QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (201, 'SAO "
                       "PAULO', 'SP', 3550308)"));
    Executa(
        QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (202, "
                       "'CAMPINAS', 'SP', 3509502)"));
    Executa(
        QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (203, 'SAO "
                       "CARLOS', 'SP', 3548906)"));
    Executa(
        QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (204, "
                       "'UBERABA', 'MG', 3170107)"));
  }
  // Keeps the four shared cities and drops whatever a test added. It cleans only cidades, so a
  // test that adds a state has to delete it itself.
  void TearDown() override { Executa(QStringLiteral("delete from cidades where cod_cidade > 204")); }

  static int cidades() { return Valor(QStringLiteral("select count(*) from cidades")).toInt(); }
};

// Enter has two meanings in the search box: with newly typed text it searches, and with the text
// already searched and rows in the list it accepts the form.
TEST_F(FormCidades, EnterPesquisaEDepoisConfirma) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_cidades f;
  f.show();
  EXPECT_EQ(f.cbEstado->currentText(), QStringLiteral("SP"));
  // Only the configured state is listed: SAO PAULO, CAMPINAS and SAO CARLOS, while UBERABA stays
  // out because it belongs to MG.
  EXPECT_EQ(f.modelo->rowCount(), 3);
  QTest::keyClicks(f.edPesquisa, QStringLiteral("SAO"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_EQ(f.modelo->rowCount(), 2);
  EXPECT_TRUE(f.isVisible());
  // The search leaves its text selected, so the next key typed replaces it instead of adding to
  // it.
  EXPECT_EQ(f.edPesquisa->selectedText(), QStringLiteral("SAO"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(ui.Vistos().isEmpty());
}

// An empty list changes what Enter does: it never accepts here, and only the OK button reaches the
// refusal. The second half shows that a search needs a state.
TEST_F(FormCidades, OkSemCidadesRecusaESemEstadoNaoPesquisa) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_cidades f;
  f.show();
  QTest::keyClicks(f.edPesquisa, QStringLiteral("NENHUMA"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  ASSERT_EQ(f.modelo->rowCount(), 0);
  // Answers are queued before the action that opens the box, because the box is answered inside
  // the click. The Enter below opens none, so this answer is left for btOK, and the single entry
  // in Vistos belongs to that click.
  ui.Responder(mrOk);
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);  // still searching: searches again
  f.btOK->click();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("é necessário escolher uma cidade primeiro."));
  EXPECT_EQ(ui.Vistos()[0].tipo, mtError);
  EXPECT_TRUE(f.isVisible());

  // Index -1 leaves the combo with no state. This refusal comes through the plain Mensagem as
  // information, unlike the one above, which is an error in the standard box.
  f.cbEstado->setCurrentIndex(-1);
  ui.Responder(mrOk);
  f.btPesquisar->click();
  EXPECT_EQ(ui.Vistos().last().pergunta, zuntest::TRoteiroUI::TPergunta::Mensagem);
  EXPECT_EQ(ui.Vistos().last().texto, QStringLiteral("É necessário escolher um estado para pesquisar."));
  EXPECT_EQ(ui.Vistos().last().tipo, mtInformation);
}

// F8 depends on the panel showing: from the search box it opens the editor, and inside the editor
// it tries to save. Each refused save puts the focus on the field at fault.
TEST_F(FormCidades, RecusasNaCaixaPadraoComFocoEEscNaoGrava) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_cidades f;
  f.show();
  // The focus checks below depend on this window being the active one.
  f.activateWindow();
  const int antes = cidades();
  QTest::keyClick(f.edPesquisa, Qt::Key_F8);
  ASSERT_TRUE(f.pnEdicao->isVisible());
  EXPECT_FALSE(f.pnPesquisa->isVisible());
  // While a city is being edited the list and OK are disabled, so the operator can neither change
  // rows nor accept the form halfway through.
  EXPECT_FALSE(f.btOK->isEnabled());
  EXPECT_FALSE(f.gradeLista->isEnabled());
  EXPECT_EQ(f.cbEstadoEdita->currentText(), QString());
  zuntest::Captura(f, QStringLiteral("cidades-edicao"));
  // One answer for each of the two F8 presses. Refusing twice with the same message shows that the
  // first refusal left the editor open and still able to validate.
  ui.Responder(mrOk).Responder(mrOk);
  QTest::keyClick(f.edUnidade, Qt::Key_F8);
  QTest::keyClick(f.edUnidade, Qt::Key_F8);
  ASSERT_EQ(ui.Mensagens().size(), 2);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
  // The name is empty at this point too, yet the message is about the state: the state is checked
  // before the name.
  EXPECT_EQ(ui.Mensagens()[0], QStringLiteral("o estado é inválido."));
  EXPECT_EQ(f.focusWidget(), f.cbEstadoEdita);
  f.cbEstadoEdita->setCurrentIndex(f.cbEstadoEdita->findText(QStringLiteral("SP")));
  ui.Responder(mrOk);
  QTest::keyClick(f.cbEstadoEdita, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("a cidade é inválida."));
  EXPECT_EQ(f.focusWidget(), f.edUnidade);
  // Typed in lower case on purpose: the edit turns the letters into capitals as they arrive.
  QTest::keyClicks(f.edUnidade, QStringLiteral("guarulhos"));
  EXPECT_EQ(f.edUnidade->text(), QStringLiteral("GUARULHOS"));
  // The state and the name are both filled in by now, so the unchanged count shows that Escape
  // drops the entry rather than saving it on the way out.
  QTest::keyClick(f.edUnidade, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(cidades(), antes);
}

// The picker as the workbench and the configuration form use it, by class name.
TEST_F(FormCidades, SeletorPorCodigoIBGEPeloRegistroDeFormularios) {
  zuntest::TRoteiroUI ui;
  // Plays the operator while abremodal has the dialog open; the value it returns becomes
  // r.resultado. It only presses OK, so the row accepted is the one that the preparation below
  // left current.
  ui.Responder([](QDialog& d) {
    d.show();
    zuntest::Captura(d, QStringLiteral("cidades-pesquisa"));
    d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    return d.result();
  });
  TPreparoFormulario p;
  // Prepares the form through object names and an invokable method, without needing its class.
  // Setting the text by code presses no Enter, so the filter has to be called explicitly.
  p.preparar = [](QWidget& w) {
    w.findChild<QComboBox*>(QStringLiteral("cbPesquisa"))->setCurrentIndex(1);
    // Part of a code is enough: 35489 begins 3548906, SAO CARLOS, and appears in neither 3550308
    // nor 3509502. One row is left, hence COD_CIDADE 203 below.
    w.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))->setText(QStringLiteral("35489"));
    QMetaObject::invokeMethod(&w, "filtrar");
  };
  // Names the values to bring back; they arrive in r.lidos under these same names.
  p.ler = {QStringLiteral("COD_CIDADE"), QStringLiteral("CODMUNICIPIO")};
  const TResultadoFormulario r = abremodal(QStringLiteral("tfrmrq_cadastro_cidades"), p);
  EXPECT_EQ(r.resultado, QDialog::Accepted);
  EXPECT_EQ(r.lidos.value(QStringLiteral("COD_CIDADE")).toInt(), 203);
  EXPECT_EQ(r.lidos.value(QStringLiteral("CODMUNICIPIO")).toInt(), 3548906);
}

// The city names read whole in the list: the name column keeps its width when the list opens
// and at every search (each reopens the dataset, which left every column at the view's default
// width and cut the names).
TEST_F(FormCidades, NomesDasCidadesInteirosNaListaAposCadaPesquisa) {
  zuntest::TRoteiroUI ui;
  // A name longer than the shared ones, so a column that is too narrow would show. Code 205 is
  // above 204, so TearDown removes it.
  Executa(
      QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (205, 'SAO "
                     "JOSE DO RIO PRETO', 'SP', 3549805)"));
  tfrmrq_cadastro_cidades f;
  f.show();
  // Measured with the grid's own font, so the comparison holds whatever font the offscreen
  // platform supplies.
  const int nome = f.gradeLista->fontMetrics().horizontalAdvance(QStringLiteral("SAO JOSE DO RIO PRETO"));
  // The three shared SP cities plus the one just inserted.
  ASSERT_EQ(f.modelo->rowCount(), 4);
  EXPECT_GT(f.gradeLista->columnWidth(0), nome);
  // The search also matches inside a name: RIO stands at neither end of SAO JOSE DO RIO PRETO and
  // finds only that city.
  QTest::keyClicks(f.edPesquisa, QStringLiteral("RIO"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  ASSERT_EQ(f.modelo->rowCount(), 1);
  EXPECT_GT(f.gradeLista->columnWidth(0), nome);
  // A width the operator dragged stays too.
  f.gradeLista->horizontalHeader()->resizeSection(1, 90);
  // Searches again with RIO still in the box, which reopens the dataset under the column that was
  // just resized.
  f.btPesquisar->click();
  EXPECT_EQ(f.gradeLista->columnWidth(1), 90);
}

// As an operator would: search "SAO", add a city with F8, close with OK.
TEST_F(FormCidades, OperadorAdicionaCidadeComF8) {
  zuntest::TRoteiroUI ui;
  int codigo = 0;
  // The reference to codigo is valid because the handler runs inside the abremodal call below,
  // while this test's frame is still alive.
  ui.Responder([&codigo](QDialog& d) {
    d.show();
    auto* pesquisa = d.findChild<QLineEdit*>(QStringLiteral("edPesquisa"));
    QTest::keyClicks(pesquisa, QStringLiteral("SAO"));
    QTest::keyClick(pesquisa, Qt::Key_Return);
    // The search box holds SAO when F8 is pressed, and the editor opens with the focus already on
    // the name, ready for typing.
    QTest::keyClick(pesquisa, Qt::Key_F8);
    auto* nome = d.findChild<QLineEdit*>(QStringLiteral("edUnidade"));
    EXPECT_EQ(d.focusWidget(), nome);
    // Goes through digita because the name has accented letters, which keyClicks is not meant for.
    digita(nome, QStringLiteral("são josé dos campos"));
    auto* uf = d.findChild<QComboBox*>(QStringLiteral("cbEstadoEdita"));
    uf->setCurrentIndex(uf->findText(QStringLiteral("SP")));
    QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("edCodigoIBGE")), QStringLiteral("3549904"));
    QTest::keyClick(nome, Qt::Key_F8);
    // Read after the save and before OK, so that the key the form shows can be compared with the
    // one the caller receives.
    codigo = d.property("COD_CIDADE").toInt();
    d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    return d.result();
  });
  // The three empty members mean no preparation; the fourth is the list of values to read back.
  const TResultadoFormulario r =
      abremodal(QStringLiteral("tfrmrq_cadastro_cidades"), {{}, {}, {}, {QStringLiteral("COD_CIDADE")}});
  EXPECT_EQ(r.resultado, QDialog::Accepted);
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
  // Stops here if nothing was saved: codigo would be 0 or one of the shared cities, and the query
  // below would then check the wrong row.
  ASSERT_GT(codigo, 204);
  EXPECT_EQ(r.lidos.value(QStringLiteral("COD_CIDADE")).toInt(), codigo);
  // Joins four columns so that one comparison covers them all: the name in capitals with its
  // accents, the folded name, the state and the code.
  EXPECT_EQ(
      Valor(QStringLiteral(
                "select cidade || '/' || semacento || '/' || estado || '/' || codmunicipio from cidades "
                "where cod_cidade = %1")
                .arg(codigo))
          .toString(),
      QStringLiteral("SÃO JOSÉ DOS CAMPOS/SAO JOSE DOS CAMPOS/SP/3549904"));
}

// Runs the load twice from the form, first with a script that fails partway and then with a good
// one, to check what each leaves in the table, the button and the combos.
TEST_F(FormCidades, CarregarCidadesReabilitaOBotaoEAvisaSoNoSucesso) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_cidades f;
  f.show();
  const QString script = Pasta() + QStringLiteral("/municipios.sql");
  // Truncate matters on the second call, which must leave nothing of the first script. An ASSERT
  // inside the lambda only leaves the lambda, not the test.
  auto escreve = [&](const QByteArray& texto) {
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
    s.write(texto);
  };
  // The second row repeats key 301, so the script fails after one insert has already run and
  // before 303 is reached. The unchanged count below therefore means that the first insert was
  // undone as well.
  escreve(
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (301, 'A', 'SP', 1);\n"
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (301, 'B', 'SP', 2);\n"
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (303, 'C', 'SP', 3);\n");
  const int antes = cidades();
  // The exception leaves through the click itself, and the button must be enabled again even on
  // that path, or the operator could not retry.
  EXPECT_ANY_THROW(f.btCarregar->click());
  EXPECT_TRUE(f.btCarregar->isEnabled());
  EXPECT_TRUE(ui.Mensagens().isEmpty());
  EXPECT_EQ(cidades(), antes);

  escreve(
      "UPDATE OR INSERT INTO ESTADOS (ESTADO) VALUES ('RJ') MATCHING (ESTADO);\n"
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (301, 'NITEROI', 'RJ', "
      "3303302);\n");
  ui.Responder(mrOk);
  f.btCarregar->click();
  EXPECT_TRUE(f.btCarregar->isEnabled());
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Cidades atualizadas com sucesso")});
  // The script brought in a new state, so both combos, the search one and the editor one, must
  // have been filled again after the load.
  EXPECT_GE(f.cbEstado->findText(QStringLiteral("RJ")), 0);
  EXPECT_GE(f.cbEstadoEdita->findText(QStringLiteral("RJ")), 0);
  // TearDown clears only cities, so the state added by the script is removed here to keep RJ out
  // of the other tests.
  Executa(QStringLiteral("delete from estados where estado = 'RJ'"));
  QFile::remove(script);
}

}  // namespace
