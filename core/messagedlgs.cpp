#include "core/messagedlgs.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "platform/ui/frmdialogo.h"
#include "platform/ui/uiservicos.h"

namespace {
// Trimmed of blanks and control characters at both ends.
QString aparado(const QString& s) {
  qsizetype i = 0, j = s.size();
  while (i < j && s.at(i).unicode() <= 32) ++i;
  while (j > i && s.at(j - 1).unicode() <= 32) --j;
  return s.mid(i, j - i);
}
}  // namespace

quint16 messagedlgs(const QString& msg, TMsgDlgType dlgtype, TMsgDlgButtons buttons, int helpctx) {
  Q_UNUSED(helpctx);
  if (aparado(msg).isEmpty()) return 0;
  auto overlay = std::make_unique<TfrmTransparente>();
  TUIServicos::Atual().Mostrar(*overlay);
  auto dlg = std::make_unique<TfrmDialogo>();
  switch (dlgtype) {
    case mtWarning: dlg->imgWarning->setVisible(true); break;
    case mtError: dlg->imgError->setVisible(true); break;
    case mtInformation: dlg->imgInfo->setVisible(true); break;
    case mtConfirmation: dlg->imgDuvida->setVisible(true); break;
    case mtCustom: break;
  }
  bool algum = false;
  if (buttons.contem(mbYes)) {
    dlg->configurarBotao(dlg->btn1, 0, QStringLiteral("&Sim"), mrYes);
    dlg->configurarBotao(dlg->btn2, 1, QStringLiteral("&Não"), mrNo);
    algum = true;
  }
  if (buttons.contem(mbOK)) {
    dlg->configurarBotao(dlg->btn1, 0, QStringLiteral("&OK"), mrOk);
    algum = true;
  }
  if (buttons.contem(mbCancel)) {
    dlg->configurarBotao(dlg->btn2, 1, QStringLiteral("&Cancelar"), mrCancel);
    algum = true;
  }
  // A set without yes, OK or cancel would leave a dialog that nothing can close.
  if (!algum) dlg->configurarBotao(dlg->btn1, 0, QStringLiteral("&OK"), mrOk);
  dlg->lbMSG->setText(msg);
  const int r = TUIServicos::Atual().ExecutarModal(*dlg);
  return quint16(r & 0xFFFF);
}
