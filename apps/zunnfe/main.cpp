// ZunNfe: the electronic-invoice workstation.
#include <QLabel>

#include "core/aplicacao.h"
#include "core/entradanfe.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ui/interfacedfe.h"
#include "platform/instanciaunica.h"
#include "platform/ui/uiservicos.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

int main(int argc, char** argv) {
  TAplicacao app(argc, argv);
  // One instance: a second start brings the running one forward and ends.
  zun::platform::TInstanciaUnica instancia(QStringLiteral("zunnfe"));
  if (instancia.OutraEmExecucao()) return 0;
  QApplication::setApplicationName(QStringLiteral("ZUN - NFe"));
  QApplication::setApplicationDisplayName(QStringLiteral("ZUN - NFe"));
  // The forms and pickers of every room, by class name.
  RegistrarInterfaceDFe();
  RegistrarFormulariosCore();
  RegistrarFormulariosWorkbench();

  auto* splash = new TEntradaNFe;
  splash->show();
  splash->repaint();
  splash->lbMensagem->setText(QStringLiteral("Carregando Dados"));
  splash->repaint();
  QApplication::processEvents();

  try {
    new TRQDados(&app);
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
  auto* principal = new TfrmRQ_Entr_Nota_Fiscal(nullptr, app.arguments().mid(1));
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
