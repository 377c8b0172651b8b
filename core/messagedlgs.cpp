/*
 * Filters out blank messages and passes the others to the current interface service, cutting its
 * result to 16 bits.
 */
#include "core/messagedlgs.h"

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
  // Only the test uses the trimmed copy; a message of spaces and line breaks ends here.
  if (aparado(msg).isEmpty()) return 0;
  return quint16(TUIServicos::Atual().Mensagem(msg, dlgtype, buttons) & 0xFFFF);
}
