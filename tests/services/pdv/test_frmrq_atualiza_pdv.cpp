// The load form offscreen: the registry opened when the store has no terminal, the list of the
// current store with its ticks and refused deletion, a run through "&Enviar" with the progress,
// "Cancelar" and the log pages, a close during a run, and "Carga no  PDV" of the clients registry.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../../registry/captura.h"
#include "core/registroformularios.h"
#include "pdvteste.h"
#include "platform/data/datasetmodel.h"
#include "registry/base/gradelista.h"
#include "registry/formularioscadastros.h"
#include "services/formulariosservicos.h"
#include "services/pdv/cargapdv.h"
#include "services/pdv/frmrq_atualiza_pdv.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Drives the load form through its own widgets and checks the outcome in the form, in the store's
// database through Valor and in a terminal's database through Linhas. Dialog answers are queued in
// a TRoteiroUI before the step that opens the dialog, because that step does not return until the
// dialog is answered. The click that starts a load likewise returns only when the run is over, so
// whatever has to be seen or done during a run is posted beforehand with a zero timer.
class FormCargaPDV : public zuntest::SuiteCarga {};

TEST_F(FormCargaPDV, SemTerminalAbreOCadastro) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  QString aberto;
  // Answers are used in order: mrOk goes to the message, and this function gets the dialog after
  // it, noting its class without showing it.
  ui.Responder([&](QDialog& d) {
    aberto = QString::fromLatin1(d.metaObject()->className());
    return 0;
  });
  tfrmrq_atualiza_pdv f;
  f.show();
  // Stops here if a dialog is missing, since the indexes below would read past the end of the
  // list.
  ASSERT_GE(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[0].texto, TCargaPDV::MensagemSemPDV());
  EXPECT_EQ(ui.Vistos()[0].tipo, mtError);
  EXPECT_EQ(aberto, QStringLiteral("tfrmrq_cadastro_pdv"));
}

TEST_F(FormCargaPDV, ListaDaLojaMarcasEExclusaoRecusada) {
  Terminal(1, "CAIXA 1", 0, 0);
  Terminal(2, "CAIXA 2", 0, 1);
  Terminal(3, "OUTRA", 7);
  // One flagged terminal gives both texts of column 4: row 0 reads "Conectado" and row 1 "Não
  // conectou".
  Executa("update pdv set falhaconexao = 1 where codpdv = 2");
  zuntest::TRoteiroUI ui;
  tfrmrq_atualiza_pdv f;
  f.show();
  auto* m = f.wwDBGrid1->Modelo();
  ASSERT_EQ(m->rowCount(), 2);
  QStringList titulos;
  for (int c = 0; c < 5; ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos, (QStringList{"Enviar", "PDV", "Todos Produtos", "Endereço Rede", "Falhas"}));
  // The model has a sixth column that the user does not see, which is why the title loop stops at
  // 5.
  EXPECT_TRUE(f.wwDBGrid1->isColumnHidden(5));
  EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("Conectado"));
  EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("Não conectou"));
  // Ticked in place, committed at once.
  QTest::mouseClick(f.wwDBGrid1->viewport(), Qt::LeftButton, {},
                    f.wwDBGrid1->visualRect(m->index(0, 0)).center());
  EXPECT_EQ(Valor("select atualiza from pdv where codpdv = 1").toInt(), 1);
  // Clears the listed terminals only: 1, ticked by the click, and 2. Terminal 3 belongs to store
  // 7, so its tick is the one left.
  f.marcatodospdvs(0);
  EXPECT_EQ(Valor("select count(*) from pdv where atualiza = 1").toInt(), 1);  // the other store's
  EXPECT_THROW(f.Carga().tb_ret_pdv->Delete(), EOvException);
  EXPECT_EQ(Valor("select count(*) from pdv").toInt(), 3);
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FormCargaPDV, EnviarComProgressoECancelarAoFechar) {
  const QString banco = Terminal(1, "CAIXA 1");
  for (int p = 1; p <= 40; ++p) Produto(p, QString::number(p), QStringLiteral("PRODUTO %1").arg(p));
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_atualiza_pdv f;
  f.show();
  bool durante = false;
  // Must be posted before the click, as the load's own event processing is what fires it. If it
  // never fired, the checks inside would be skipped unnoticed; the later check of durante rules
  // that out.
  QTimer::singleShot(0, &f, [&] {
    durante = f.Carga().Executando();
    EXPECT_FALSE(f.suibutton2->isEnabled());
    EXPECT_FALSE(f.suibutton33->isEnabled());
    EXPECT_TRUE(f.btCancelar->isEnabled());
    EXPECT_TRUE(f.ProgressBar1->isVisible());
    zuntest::Captura(f, QStringLiteral("carga_pdv_durante"));
  });
  f.suibutton2->click();
  EXPECT_TRUE(durante);
  EXPECT_TRUE(f.suibutton2->isEnabled());
  EXPECT_TRUE(f.mmResumo->toPlainText().contains(" Produtos inseridos (0), alterados (40). total (40)"))
      << f.mmResumo->toPlainText().toStdString();
  EXPECT_TRUE(f.mmResumo->toPlainText().endsWith(" Processo concluído, PDVs online atualizados"));
  EXPECT_TRUE(f.mmDetalhes->toPlainText().contains(" PDV: CAIXA 1"));
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Processo concluído, PDVs online atualizados"));
  zuntest::Captura(f, QStringLiteral("carga_pdv_depois"));

  // Closing during a run asks to cancel it first; the terminal keeps nothing of that visit.
  Executa("update produtos set modificado = 1, nome = 'NOVO'");
  // Answers the question about cancelling; the closing message of the run falls back to the
  // standing mrOk.
  ui.Responder(mrYes);
  QTimer::singleShot(0, &f, [&] { f.reject(); });
  f.suibutton2->click();
  // The close request ended the run but not the form, so its log can still be read.
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(ui.Mensagens().contains(QStringLiteral("Há uma carga em andamento. Deseja cancelá-la?")));
  EXPECT_EQ(ui.Mensagens().last(),
            QStringLiteral("Processo concluído, PDVs não atualizados: CAIXA 1 (cancelado)"));
  // The form lets go of the terminal's database before Linhas reads it.
  f.ConexaoPDV().Close();
  EXPECT_EQ(Linhas(banco, "select count(*) from produtos where nome = 'NOVO'"), QStringList{"0"});
  // The cancelled run leaves 40 rows here, as many as the products changed, so what was to be sent
  // is not lost.
  EXPECT_EQ(Valor("select count(*) from pdvatualiza where tabela = 'produtos'").toInt(), 40);
}

TEST_F(FormCargaPDV, CargaNoPDVDosCadastrosDePessoas) {
  RegistrarFormulariosCadastros();
  RegistrarFormulariosServicos();
  Terminal(1, "CAIXA 1", 0, 0);
  for (const char* classe : {"tfrmRQ_EditarClientesMDI", "tfrmRQ_EditarFuncionariosMDI"}) {
    zuntest::TRoteiroUI ui;
    ui.ResponderSempre(mrOk);
    QString aberto;
    // No row count can be -1, so a dialog of another class is told apart from an empty list.
    int linhas = -1;
    ui.Responder([&](QDialog& d) {
      aberto = QString::fromLatin1(d.metaObject()->className());
      d.show();
      if (auto* c = qobject_cast<tfrmrq_atualiza_pdv*>(&d)) linhas = c->wwDBGrid1->Modelo()->rowCount();
      return 0;
    });
    std::unique_ptr<QWidget> w(TRegistroFormularios::Criar(QLatin1String(classe)));
    w->show();
    auto* b = w->findChild<QPushButton*>(QStringLiteral("btCargaPDV"));
    ASSERT_NE(b, nullptr) << classe;
    b->click();
    EXPECT_EQ(aberto, QStringLiteral("tfrmrq_atualiza_pdv")) << classe;
    EXPECT_EQ(linhas, 1) << classe;
  }
}

}  // namespace
