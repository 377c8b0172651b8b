// The workbench's update panel and "Atualizar": the update timer runs the check only in the
// standalone mode and starts again after an error, and the menu entry opens the real download
// form with its origin and destination.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QStackedWidget>
#include <QTimer>

#include "../services/update/ambienteupdate.h"
#include "platform/registroestacao.h"
#include "qtapp.h"
#include "services/formulariosservicos.h"
#include "services/update/controllerupdate.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

namespace {

// Checks the workbench window's update timer and its update command, with a temporary folder that
// holds the station registry file. The timer's signal is invoked by name, so the check runs at
// once instead of after the interval. Both tests point the registry at their own file before
// creating the window and reset it at the end, because that setting is shared by the whole
// process.
void DisparaTimer(TfrmRQ_Entr_Nota_Fiscal& w) { QMetaObject::invokeMethod(w.tmUpdate, "timeout"); }

}  // namespace

TEST(AtualizacaoBancada, TimerVerificaSoNoModoAutonomoEVoltaDepoisDeUmErro) {
  zuntest::qtApp();
  const QString dir = zuntest::makeTempDir(QStringLiteral("bancadaupdate"));
  // No server configured: the check raises, which the handler swallows.
  zun::platform::TRegistroEstacao::DefinirArquivo(dir + QStringLiteral("/registro.ini"));
  TfrmRQ_Entr_Nota_Fiscal w;
  ASSERT_NE(w.Update, nullptr);
  EXPECT_EQ(w.Update->PastadoFTP, "www/down/");
  EXPECT_EQ(w.Update->NomeArquivoRARAtualizacao, "ZunNfe.rar");
  EXPECT_EQ(w.crdUpdate->currentIndex(), 0);
  w.Update->DefinirPastaAplicacao(dir);
  // The archive is in place before either mode is tried, so the different cards come from the mode
  // alone.
  zuntest::writeFile(dir + QStringLiteral("/ZunNfe.rar"), "pacote");

  w.aplicaModo(QStringLiteral("RETAGUARDA.EXE"));
  DisparaTimer(w);
  EXPECT_EQ(w.crdUpdate->currentIndex(), 0) << "no check in the back-office mode";
  EXPECT_FALSE(w.tmUpdate->isActive());

  w.aplicaModo(QStringLiteral("ZUNNFE.EXE"));
  DisparaTimer(w);
  EXPECT_EQ(w.crdUpdate->currentIndex(), 2) << "the archive in the program's folder: card 2";
  EXPECT_TRUE(w.tmUpdate->isActive());
  // In milliseconds: 180000 is three minutes between checks.
  EXPECT_EQ(w.tmUpdate->interval(), 180000);

  QFile::remove(dir + QStringLiteral("/ZunNfe.rar"));
  // Stopped by hand first, so that an active timer afterwards can only have been started again by
  // the handler.
  w.tmUpdate->stop();
  DisparaTimer(w);
  EXPECT_TRUE(w.tmUpdate->isActive()) << "the timer starts again after an error of the check";
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
}

TEST(AtualizacaoBancada, AtualizarAbreOFormularioComOrigemEDestino) {
  zuntest::qtApp();
  RegistrarFormulariosServicos();
  const QString dir = zuntest::makeTempDir(QStringLiteral("bancadaupdate"));
  zun::platform::TRegistroEstacao::DefinirArquivo(dir + QStringLiteral("/registro.ini"));
  zun::platform::TRegistroEstacao::GravarValor(
      zun::update::ChaveAtualizacao(), QStringLiteral("Pasta Pacotes"), dir + QStringLiteral("/pacotes/"));
  zuntest::TRoteiroUI ui;
  QString classe, origem, destino;
  // Only reads the form's properties and returns 0; the form is never shown, so no download is
  // started from here.
  ui.Responder([&](QDialog& d) {
    classe = QString::fromLatin1(d.metaObject()->className());
    origem = d.property("ArquivodeOrigem").toString();
    destino = d.property("ArquivodeDestino").toString();
    return 0;
  });
  TfrmRQ_Entr_Nota_Fiscal w;
  w.Atualizar();
  EXPECT_EQ(classe, "TfrmUpdateRapido");
  EXPECT_EQ(origem, "Update_NFe.exe");
  // The destination is the registry's folder, which already ends in a slash, followed by the
  // origin's file name.
  EXPECT_EQ(destino, dir + QStringLiteral("/pacotes/Update_NFe.exe"));
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
}
