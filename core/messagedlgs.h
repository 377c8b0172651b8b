#pragma once
// The program's message box: a borderless dialog over a dark translucent overlay, with the
// button and result rules the callers rely on, shown through TUIServicos::Mensagem.
#include <QString>

#include "platform/ui/tiposmensagem.h"

// Shows `msg` (unchanged) and returns the result of the button pressed; a message that is
// empty once blanks and control characters are trimmed shows nothing and returns 0.
// `helpctx` is accepted and ignored.
quint16 messagedlgs(const QString& msg, TMsgDlgType dlgtype, TMsgDlgButtons buttons, int helpctx = 0);
