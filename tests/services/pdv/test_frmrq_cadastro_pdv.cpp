// The terminal registry offscreen on a real Firebird file: the name check, the refused deletions,
// the defaults and key of a new terminal, terminals of every store, the browse button, the
// connection test through a loopback Firebird server, the printed list and the password setting.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "../../registry/captura.h"
#include "core/lxquery.h"
#include "core/report/frmpreviewmodal.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/registroestacao.h"
#include "services/pdv/cadastropdv.h"
#include "services/pdv/conexaopdv.h"
#include "services/pdv/frmrq_cadastro_pdv.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/terminalpdv.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Runs the terminal registry form over two known terminals, one of store 0 and one of store 7, put
// back before each test. Input goes through the edits, the buttons and F8; results are read from
// the messages kept by TRoteiroUI, from the dataset behind the form and from the pdv table through
// Valor. Two buttons change role with the state of the row: btNovo starts a terminal or saves the
// one being edited, and btExcluir cancels the edit or, while browsing, asks for a deletion. The
// connection and password tests also change stored settings, and write them again before they end.
class CadastroPDV : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Emptying the table lets the fixed codes 1 and 2 be inserted again, and makes every count
    // start from 2.
    Executa(QStringLiteral("delete from pdv"));
    Executa(
        QStringLiteral("insert into pdv (codpdv, nome, computadorip, codloja) values (1, 'CAIXA 1', "
                       "'127.0.0.1', 0)"));
    Executa(
        QStringLiteral("insert into pdv (codpdv, nome, computadorip, codloja) values (2, 'OUTRA', "
                       "'10.0.0.2', 7)"));
  }
  // Counts in the database, whatever the store, so a row still being edited in the form is not
  // included.
  static int Terminais() { return Valor(QStringLiteral("select count(*) from pdv")).toInt(); }
};

TEST_F(CadastroPDV, NomeEmBrancoRecusadoEExclusoesRecusadas) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_cadastro_pdv f;
  f.show();
  f.btNovo->click();
  // Three spaces are not an empty text, yet the name must still count as blank.
  QTest::keyClicks(f.edNome, QStringLiteral("   "));
  // This second click tries to save. The refusal keeps the row in edition and puts the focus on
  // the name, so the operator can correct it.
  f.btNovo->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("o pdv é inválido."));
  EXPECT_TRUE(f.Logica().Editando());
  EXPECT_EQ(f.focusWidget(), f.edNome);
  // "&Cancelar" cancels the new row.
  f.btExcluir->click();
  EXPECT_FALSE(f.Logica().Editando());
  EXPECT_EQ(Terminais(), 2);

  // "&Excluir" while browsing is refused with its message, any other deletion silently.
  const int vistos = ui.Vistos().size();
  f.btExcluir->click();
  ASSERT_EQ(ui.Vistos().size(), vistos + 1);
  EXPECT_EQ(ui.Vistos().last().texto, TCadastroPDV::MensagemExclusao());
  EXPECT_EQ(ui.Vistos().last().tipo, mtError);
  // The dataset refuses by itself, so code that bypasses the button cannot remove a terminal
  // either. The unchanged dialog count below shows that no second message appeared.
  EXPECT_THROW(f.PDVs().TBPDV->Delete(), EAbortSilencioso);
  EXPECT_EQ(Terminais(), 2);
  EXPECT_EQ(ui.Vistos().size(), vistos + 1);
}

TEST_F(CadastroPDV, NovoComPadroesChaveDoGeradorEOutrasLojasEditaveis) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_pdv f;
  f.show();
  // Terminals of every store are listed.
  EXPECT_EQ(f.modelo->rowCount(), 2);
  // Read without advancing the generator, to be compared with the key given on saving.
  const qint64 gerador = Dados().GeradorBancoSemSomar(QStringLiteral("PDV_CODPDV_GEN"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  ASSERT_TRUE(f.Logica().Editando());
  EXPECT_EQ(f.edBanco->text(), TCadastroPDV::BancoPadrao());
  EXPECT_EQ(f.PDVs().TBPDV->FieldByName("CODLOJA").AsInteger(),
            Dados().TBConfig->FieldByName("CODLOJA").AsInteger());
  // A new row has no code while it is being edited; the code shows up only after the second F8
  // saves it.
  EXPECT_TRUE(f.edCodigo->text().isEmpty());
  QTest::keyClicks(f.edNome, QStringLiteral("CAIXA 3"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  ASSERT_FALSE(f.Logica().Editando()) << ui.Mensagens().join('|');
  const int codigo = f.edCodigo->text().toInt();
  EXPECT_GT(codigo, 2);
  // Being above 2 only rules out the fixed rows; being above the earlier reading ties the key to
  // the generator. Had the generator stood at 10, a code of 3 would pass the first check and fail
  // this one.
  EXPECT_GT(codigo, gerador);
  // The default path must reach the table, not just the edit.
  EXPECT_EQ(Valor(QStringLiteral("select bancodados from pdv where codpdv = %1").arg(codigo)).toString(),
            TCadastroPDV::BancoPadrao());

  // F8 while the first button is disabled does nothing.
  f.btNovo->setEnabled(false);
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_FALSE(f.Logica().Editando());
  f.btNovo->setEnabled(true);

  // Another store's terminal is edited like any other.
  ASSERT_TRUE(f.Localizar(QStringLiteral("CODPDV"), 2));
  // Localizar only moves to the row. Without Edit, the btNovo click below could start a new
  // terminal instead of saving this one.
  f.PDVs().TBPDV->Edit();
  f.edIP->selectAll();
  QTest::keyClicks(f.edIP, QStringLiteral("caixa2.loja"));
  f.btNovo->click();
  EXPECT_FALSE(f.Logica().Editando());
  EXPECT_EQ(Valor(QStringLiteral("select computadorip from pdv where codpdv = 2")).toString(),
            QStringLiteral("caixa2.loja"));
  zuntest::Captura(f, QStringLiteral("cadastro_pdv"));
}

TEST_F(CadastroPDV, ArquivoEscolhidoComListaVaziaIncluiTerminal) {
  // With no terminal to receive the chosen file, the form has to start a new row for it.
  Executa(QStringLiteral("delete from pdv"));
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_pdv f;
  f.show();
  ui.Responder(QStringLiteral("/dados/PDV2.fdb"));
  f.btBanco->click();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_TRUE(ui.Vistos().first().filtro.contains(QStringLiteral("Arquivos PDV")));
  EXPECT_EQ(f.PDVs().TBPDV->State(), zun::data::TDataSetState::dsInsert);
  EXPECT_EQ(f.edBanco->text(), QStringLiteral("/dados/PDV2.fdb"));
  // A cancelled choice changes nothing.
  ui.Responder(QVariant());
  // The empty QVariant stands for a dismissed file dialog; the path chosen before must survive it.
  f.btBanco->click();
  EXPECT_EQ(f.edBanco->text(), QStringLiteral("/dados/PDV2.fdb"));
}

TEST_F(CadastroPDV, ConectarPeloServidorComAPortaDaConfiguracao) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "sem servidor Firebird";
  zuntest::FirebirdServer srv;
  ASSERT_TRUE(srv.start()) << srv.error().toStdString();
  const QString terminal = zuntest::criaTerminalPDV();
  // Port and password come from the started server, so they can be stored only now, and must be in
  // place before the connection is tried.
  Dados().gravachavestring(zun::pdv::ChaveConfiguracaoPDV(Dados()), QString::number(srv.port()),
                           QStringLiteral("Porta banco"));
  zun::pdv::GravaSenhaBancoPDV(Dados(), srv.password());

  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_cadastro_pdv f;
  f.show();
  // The test reads the edits, saved or not.
  f.btNovo->click();
  f.edNome->setText(QStringLiteral("TESTE"));
  f.edIP->setText(QStringLiteral("127.0.0.1"));
  f.edBanco->setText(terminal);
  f.seskinbutton8->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("conexão bem sucedida."));
  EXPECT_TRUE(f.PDVs().Conexao().Connected());
  // Opening the file inside the process would also succeed, so this check is what proves that the
  // connection went through the server.
  EXPECT_FALSE(f.PDVs().Conexao().Embedded());
  // Server, port and password stay the same, so the missing file alone causes the failure.
  f.edBanco->setText(terminal + QStringLiteral(".falta"));
  f.seskinbutton8->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("não foi possivel conectar"));
  EXPECT_EQ(ui.Vistos().last().tipo, mtError);
  // Drops the unsaved TESTE row before the form goes away.
  f.btExcluir->click();
  // Back to Firebird's usual port, since the test server ends with this test and the setting would
  // otherwise point to it.
  Dados().gravachavestring(zun::pdv::ChaveConfiguracaoPDV(Dados()), QStringLiteral("3050"),
                           QStringLiteral("Porta banco"));
}

TEST_F(CadastroPDV, SenhaGravadaProtegidaEVaziaMantem) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_pdv f;
  f.show();
  f.edSenhaPDV->setText(QStringLiteral("segredo9"));
  EXPECT_EQ(f.edSenhaPDV->echoMode(), QLineEdit::Password);
  f.btGravarSenha->click();
  EXPECT_TRUE(f.edSenhaPDV->text().isEmpty());
  EXPECT_EQ(zun::pdv::SenhaBancoPDV(Dados()), QStringLiteral("segredo9"));
  // The edit was cleared by the first save, so this click saves an empty text, which keeps the
  // stored password.
  f.btGravarSenha->click();
  EXPECT_EQ(zun::pdv::SenhaBancoPDV(Dados()), QStringLiteral("segredo9"));
  // SenhaBancoPDV returns readable text, so only the raw bytes of the file show whether the
  // password is protected there.
  QFile arquivo(zun::platform::TRegistroEstacao::Arquivo());
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QByteArray texto = arquivo.readAll();
  EXPECT_FALSE(texto.contains("segredo9"));
  EXPECT_FALSE(texto.contains("quillfern"));
  EXPECT_TRUE(texto.contains("AES1:"));
  // The setting outlasts the form, so the test's own password is replaced at the end.
  zun::pdv::GravaSenhaBancoPDV(Dados(), QStringLiteral("quillfern"));
}

TEST_F(CadastroPDV, ImprimirListaPdvs) {
  zuntest::TRoteiroUI ui;
  tfrmrq_cadastro_pdv f;
  f.show();
  const QString pdf = zuntest::makeTempDir(QStringLiteral("pdvs")) + QStringLiteral("/lista.pdf");
  // The preview can be exported only while it is open, so the PDF is written from inside the
  // answer.
  ui.Responder([&](QDialog& d) {
    if (auto* p = qobject_cast<tfrmPREVIEWModal*>(&d)) p->ExportaPara(QStringLiteral("pdf"), pdf);
    return 0;
  });
  f.btImprimir->click();
  // Checked after the click, so the printing itself runs even where the PDF cannot be read back.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sem pdftotext";
  const QString texto = zuntest::pdf::textoDoPdf(pdf);
  for (const char* t : {"pdvs", "Código", "Nome", "Endereço IP", "Falhas", "Ultima atualização", "CAIXA 1"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

}  // namespace
