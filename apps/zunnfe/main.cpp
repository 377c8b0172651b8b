// ZunNfe: the electronic-invoice workstation.
#include <QLabel>

#include "core/aplicacao.h"
#include "core/encerramento.h"
#include "core/entradanfe.h"
#include "core/registroformularios.h"
#include "core/report/registrorelatorios.h"
#include "core/roteiroprograma.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ui/interfacedfe.h"
#include "platform/instanciaunica.h"
#include "platform/ui/uiservicos.h"
#include "products/formulariosprodutos.h"
#include "purchase/formularioscompras.h"
#include "registry/formularioscadastros.h"
#include "services/formulariosservicos.h"
#include "services/lookups/servicocependerecos.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

namespace {
// The console shows real errors only: the offscreen platform's notices that it keeps no window
// size hints and raises no window say nothing about the program.
QtMessageHandler mensagensDoQt = nullptr;
void filtraMensagens(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
  if (texto == QLatin1String("This plugin does not support propagateSizeHints()") ||
      texto == QLatin1String("This plugin does not support raise()"))
    return;
  if (mensagensDoQt) mensagensDoQt(tipo, contexto, texto);
}
}  // namespace

int main(int argc, char** argv) {
  // Before any thread: SIGTERM and SIGINT end the program through its event loop.
  TEncerramentoPorSinal::BloquearSinais();
  mensagensDoQt = qInstallMessageHandler(filtraMensagens);
  TAplicacao app(argc, argv);
  TEncerramentoPorSinal encerramento;
  // One instance: a second start brings the running one forward and ends.
  zun::platform::TInstanciaUnica instancia(QStringLiteral("zunnfe"));
  if (instancia.OutraEmExecucao()) return 0;
  QApplication::setApplicationName(QStringLiteral("ZUN - NFe"));
  QApplication::setApplicationDisplayName(QStringLiteral("ZUN - NFe"));
  // The acceptance script, when ZUNNFE_ROTEIRO names one: it answers every question from here on.
  TRoteiroPrograma::IniciarDoAmbiente(&app);
  // The forms and pickers of every room, by class name.
  RegistrarInterfaceDFe();
  RegistrarFormulariosCore();
  RegistrarRelatorios();
  RegistrarFormulariosCadastros();
  RegistrarFormulariosProdutos();
  RegistrarFormulariosCompras();
  RegistrarFormulariosServicos();
  RegistrarFormulariosWorkbench();
  // The registries' postal-code lookup over the online service.
  InstalarServicoCEP();

  auto* splash = new TEntradaNFe;
  splash->show();
  splash->repaint();
  splash->lbMensagem->setText(QStringLiteral("Carregando Dados"));
  splash->repaint();
  QApplication::processEvents();

  try {
    // The workstation's settings; the connect begins and goes on while the window is made. The
    // connect's outcome (the connection form when it failed), the version check and the upkeep
    // come once the window is on screen (TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida).
    new TRQDados(&app, {}, true, TRQDados::TManutencao::Adiada);
  } catch (const EEncerrarPrograma&) {
    delete splash;
    return 0;
  } catch (const std::exception& e) {
    // Start-up stops instead of going on half initialised.
    splash->hide();
    TUIServicos::Atual().MensagemPadrao(
        QStringLiteral("Não foi possível iniciar o sistema:\n") + TAplicacao::MensagemDe(e), mtError, {mbOK},
        QStringLiteral("ZUN - NFe"));
    delete splash;
    return 1;
  }

  splash->lbMensagem->setText(QStringLiteral("Carregando Interface Principal"));
  splash->repaint();
  auto* principal = TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida(app.arguments().mid(1));
  QObject::connect(&instancia, &zun::platform::TInstanciaUnica::ativacaoSolicitada, principal, [principal] {
    principal->showNormal();
    principal->raise();
    principal->activateWindow();
  });
  splash->hide();
  delete splash;
  principal->showMaximized();
  const int r = app.exec();
  delete principal;
  return r;
}
