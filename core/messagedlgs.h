#pragma once
// The program's message box: a borderless dialog over a dark translucent overlay, with the
// button and result rules the callers rely on.
#include <QString>
#include <QtGlobal>
#include <initializer_list>

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum TMsgDlgBtn {
  mbYes = 0, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// A set of buttons (bit n = TMsgDlgBtn n).
class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> bs) {
    for (TMsgDlgBtn b : bs) bits_ |= quint16(1u << b);
  }
  constexpr bool contem(TMsgDlgBtn b) const { return bits_ & (1u << b); }
  constexpr quint16 bits() const { return bits_; }

 private:
  quint16 bits_ = 0;
};

// Modal results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows `msg` (unchanged) and returns the result of the button pressed; a message that is
// empty once blanks and control characters are trimmed shows nothing and returns 0.
// `helpctx` is accepted and ignored.
quint16 messagedlgs(const QString& msg, TMsgDlgType dlgtype, TMsgDlgButtons buttons, int helpctx = 0);
