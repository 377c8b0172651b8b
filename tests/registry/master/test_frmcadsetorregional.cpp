// The regional sectors registry offscreen, every message in its own case, and the telemarketing
// client types' refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "registry/master/cadastrosetorregional.h"
#include "registry/master/frmcadsetorregional.h"
#include "registry/master/registronomeform.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using TPergunta = zuntest::TRoteiroUI::TPergunta;

// Works two forms by clicks and keys while a TRoteiroUI answers their message boxes and records
// each one in Vistos. The script object is created before the form, and the answer to a question
// is given before the click that raises it, because the box opens inside that click. After a step
// the test compares the last box shown with the text it expects and then counts rows in the
// database. The long test is one chain, in which later steps rely on the salesperson, sector and
// link left by earlier ones.
class FormSetorRegional : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // The links between salespeople and sectors go before the sectors.
    for (const char* t : {"vendedor_setorcliente", "setorcliente", "clientes"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The users table is not emptied, so these rows may already exist, and matching on the key
    // updates them instead of failing on a duplicate. ANA has a phone number for the grid to show,
    // and CAIXA has another type so that the salespeople's list has someone to leave out.
    Executa(QStringLiteral(
        "update or insert into usuarios (codusuario, nome, tipo, fone_celular) values (501, 'ANA', 'U', "
        "'11 99999-0001') matching (codusuario)"));
    Executa(
        QStringLiteral("update or insert into usuarios (codusuario, nome, tipo) values (502, 'BRUNO', 'U') "
                       "matching (codusuario)"));
    Executa(
        QStringLiteral("update or insert into usuarios (codusuario, nome, tipo) values (503, 'CAIXA', 'C') "
                       "matching (codusuario)"));
  }
  // The last thing shown: its kind of box, type and text.
  static QString ultimo(const zuntest::TRoteiroUI& ui) {
    // With nothing shown there is no last item to read.
    if (ui.Vistos().isEmpty()) return {};
    const auto& v = ui.Vistos().last();
    return QStringLiteral("%1 %2 %3")
        .arg(v.pergunta == TPergunta::MensagemPadrao ? QStringLiteral("padrao") : QStringLiteral("mensagem"))
        .arg(int(v.tipo))
        .arg(v.texto);
  }
  // Gives the text that ultimo builds for a warning in the ordinary message box, so one comparison
  // covers box, type and wording.
  static QString aviso(const char* t) {
    return QStringLiteral("mensagem %1 %2").arg(int(mtWarning)).arg(QString::fromUtf8(t));
  }
  // The same for the standard box, which these notices use with type mtCustom.
  static QString simples(const char* t) {
    return QStringLiteral("padrao %1 %2").arg(int(mtCustom)).arg(QString::fromUtf8(t));
  }
};

TEST_F(FormSetorRegional, CadastroVinculoEExclusaoComSuasMensagens) {
  zuntest::TRoteiroUI ui;
  // Notices only need closing, so OK is the standing answer; the yes or no questions get theirs
  // just before the click.
  ui.ResponderSempre(mrOk);
  TfrmCadSetorRegional f;
  f.show();
  EXPECT_EQ(f.cbVendedor->count(), 2);  // salespeople only
  f.btExcluirSetor->click();            // nothing listed: nothing to ask or tell
  f.btExcluirVinculo->click();
  EXPECT_TRUE(ui.Vistos().isEmpty());

  ui.Responder(mrOk);
  // The salesperson is checked before the sector. With neither chosen the first message appears,
  // and once a salesperson is picked the second one does.
  f.btVincular->click();
  EXPECT_EQ(ultimo(ui), simples("Selecione Um Vendedor"));
  f.cbVendedor->setCurrentIndex(0);
  f.btVincular->click();
  EXPECT_EQ(ultimo(ui), simples("Selecione Um Setor"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from vendedor_setorcliente")).toInt(), 0);

  f.btCadastrar->click();
  EXPECT_EQ(ultimo(ui), simples("Digite o Nome do Setor."));
  // The name field keeps letters only and turns them to upper case: the blank and the 1 are
  // dropped.
  QTest::keyClicks(f.edNome, QStringLiteral("no rte1"));
  // An event with key code 0 carries the accented letter as text alone, so the field must judge
  // the text. The letter is dropped and NORTE remains.
  QKeyEvent acento(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
  QApplication::sendEvent(f.edNome, &acento);
  EXPECT_EQ(f.edNome->text(), QStringLiteral("NORTE"));
  f.btCadastrar->click();
  EXPECT_EQ(ultimo(ui), simples("Setor Cadastrado Com Sucesso"));
  // Joins name and store to check both at once; the sector is saved for store 0.
  EXPECT_EQ(Valor(QStringLiteral("select nome || '/' || codloja from setorcliente")).toString(),
            QStringLiteral("NORTE/0"));
  EXPECT_EQ(f.gradeSetores->Modelo()->rowCount(), 1);

  // Nothing has to be chosen again: the salesperson is still selected and the new sector is the
  // only one listed.
  f.btVincular->click();
  EXPECT_EQ(ultimo(ui), simples("Vendedor Vinculado ao Setor Com Sucesso"));
  EXPECT_EQ(f.gradeVinculados->Modelo()->index(0, 1).data().toString(), QStringLiteral("11 99999-0001"));
  // Linking the same pair again gives a warning and the table keeps its single link.
  f.btVincular->click();
  EXPECT_EQ(ultimo(ui), aviso("Este Vendedor Já Está Vinculado a Este Setor."));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from vendedor_setorcliente")).toInt(), 1);
  zuntest::Captura(f, QStringLiteral("setores-regionais"));

  // A sector with a link is refused outright, before any question about deleting it.
  f.btExcluirSetor->click();
  EXPECT_EQ(ultimo(ui), aviso("Este Setor Possui Vinculos Com Vendedores e Não Pode Ser Excluido!!"));
  ui.Responder(mrNo);
  f.btExcluirVinculo->click();
  // Answering No leaves the link in place, which the count confirms, and the same click with Yes
  // removes it.
  EXPECT_EQ(ultimo(ui), aviso("Deseja Apagar Vinculo Entre Este Vendedor e o Setor Selecionado?"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from vendedor_setorcliente")).toInt(), 1);
  ui.Responder(mrYes);
  f.btExcluirVinculo->click();
  EXPECT_EQ(ultimo(ui), simples("Vinculo Excluido Com Sucesso!!"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from vendedor_setorcliente")).toInt(), 0);

  const int setor = Valor(QStringLiteral("select id from setorcliente")).toInt();
  Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, id_setorcid) values (1, 'X', %1)")
              .arg(setor));
  // The link is already gone, so this refusal can only come from the client that refers to the
  // sector.
  f.btExcluirSetor->click();
  EXPECT_EQ(ultimo(ui), aviso("Este Setor Possui Clientes e Não Pode Ser Excluido!!"));
  Executa(QStringLiteral("delete from clientes"));
  ui.Responder(mrYes);
  f.btExcluirSetor->click();
  // The question is second from the end because the success notice was shown after it.
  EXPECT_EQ(ui.Vistos()[ui.Vistos().size() - 2].texto,
            QStringLiteral("Tem Certeza Que Deseja Exluir o Setor Selecionado?"));
  EXPECT_EQ(ultimo(ui), simples("Setor Excluido Com Sucesso!!"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from setorcliente")).toInt(), 0);

  f.btRelatorio->click();
  EXPECT_EQ(ultimo(ui), simples("Esta Opção Ainda Não Esta Disponivel."));
  // A name the database cannot keep.
  f.edNome->setMaxLength(80);
  // A line edit cuts text set from code at its maximum length, hence the higher limit first. All
  // 60 letters then reach the insert, and its failure must end in a message rather than an
  // exception.
  f.edNome->setText(QString(60, QLatin1Char('A')));
  f.btCadastrar->click();
  EXPECT_EQ(ultimo(ui), simples("Erro ao Inserir o Novo Setor"));
}

TEST_F(FormSetorRegional, TipoDeClienteSemDescricao) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cad_tipocli_telemarketing f;
  f.show();
  ui.Responder(mrOk);
  // F8 in the list starts a record and F8 in the name field saves it, so the second press triggers
  // the refusal of the two blanks.
  QTest::keyClick(f.gradeLista, Qt::Key_F8);
  QTest::keyClicks(f.edNome, QStringLiteral("  "));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].pergunta, TPergunta::Mensagem);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("a descrição é inválida."));
  // The focus must be back in the field for the user to correct the text at once.
  EXPECT_EQ(f.focusWidget(), f.edNome);
  QTest::keyClicks(f.edNome, QStringLiteral("varejo"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_EQ(Valor(QStringLiteral("select descricao from tipoclitlmkt")).toString(),
            QStringLiteral("VAREJO"));  // the refusal selected the blanks, and typing replaced them
}

}  // namespace
