// The main window's two modes, the login-success steps and the start-up pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "core/abreformularios.h"
#include "core/entradanfe.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

namespace {
QString saida(const char* nome) {
  return QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/") + QLatin1String(nome);
}
}  // namespace

TEST(Workbench, ModesByExecutableName) {
  zuntest::qtApp();
  TfrmRQ_Entr_Nota_Fiscal outro(nullptr, {QStringLiteral("/mAsTeR")});
  EXPECT_TRUE(outro.SemLogin());
  outro.aplicaModo(QStringLiteral("RETAGUARDA.EXE"));
  EXPECT_FALSE(outro.Standalone());
  EXPECT_EQ(outro.windowTitle(), QStringLiteral("Entrada de notas e compra de produtos"));
  EXPECT_FALSE(outro.mnFerramentas->menuAction()->isVisible());
  EXPECT_FALSE(outro.actExibirRetornoNota->isVisible());
  EXPECT_FALSE(outro.crdUpdate->isVisibleTo(&outro));

  TfrmRQ_Entr_Nota_Fiscal nfe;
  EXPECT_FALSE(nfe.SemLogin());
  nfe.aplicaModo(QStringLiteral("ZUNNFE.EXE"));
  EXPECT_TRUE(nfe.Standalone());
  EXPECT_EQ(nfe.windowTitle(), QStringLiteral("Emissor de NF-e"));
  EXPECT_TRUE(nfe.mnFerramentas->menuAction()->isVisible());
  EXPECT_TRUE(nfe.mnSeguranca->menuAction()->isVisible());
  EXPECT_TRUE(nfe.actExibirRetornoNota->isVisible());
  nfe.show();
  EXPECT_EQ(nfe.pnUsuario->text(), QStringLiteral("Usuário:"));
  nfe.grab().save(saida("principal.png"));

  TEntradaNFe splash;
  splash.lbMensagem->setText(QStringLiteral("Carregando Dados"));
  EXPECT_EQ(splash.size(), QSize(499, 251));
  EXPECT_EQ(splash.windowTitle(), QStringLiteral("Vek Retaguarda"));
  splash.grab().save(saida("splash.png"));
}

TEST(Workbench, LoginSuccessChoosesTheStoreAndCaptionsTheWindow) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir(QStringLiteral("bancada"));
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta + QStringLiteral("/registro.ini"));
  {
    TRQDados dm(nullptr, pasta);
    dm.scripts_atualizacao_dados(
        "insert into confsistema (codloja, razaosocial, nomefantasia) values (0, 'MERCADO TESTE LTDA', "
        "'MERCADO')");
    dm.scripts_atualizacao_dados(
        "insert into usuarios (codusuario, nome, codnivel, socio, iddesconto) values (5, 'ANA', 2, 1, 3)");
    TfrmRQ_Entr_Nota_Fiscal w;
    w.UserControl1LoginSucess(5, QStringLiteral("ANA"));
    EXPECT_EQ(w.pnUsuario->text(), QStringLiteral("Usuário: ANA"));
    EXPECT_EQ(w.varVendedorCODNIVEL, 2);
    EXPECT_EQ(w.varVendedorSOCIO, 1);
    EXPECT_EQ(w.varVendedorIDDESCONTO, 3);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vek Retaguarda (MERCADO)"));
    EXPECT_EQ(dm.campoconfigstring(QStringLiteral("formtotalnota")).left(14),
              QStringLiteral("Total_Produtos"));
  }
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  QDir(pasta).removeRecursively();
}

TEST(Workbench, OpenedByClassNameFromBelow) {
  zuntest::qtApp();
  RegistrarFormulariosWorkbench();
  zuntest::TRoteiroUI ui;
  QWidget* w = abreformulario(QStringLiteral("TfrmRQ_Entr_Nota_Fiscal"));
  ASSERT_NE(qobject_cast<TfrmRQ_Entr_Nota_Fiscal*>(w), nullptr);
  EXPECT_EQ(abreformulario(QStringLiteral("TfrmRQ_Entr_Nota_Fiscal")), w);
  ASSERT_EQ(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("TfrmRQ_Entr_Nota_Fiscal"));
  delete w;
}
