#pragma once
// The kinds, buttons and results of the program's message boxes.
#include <QtGlobal>
#include <initializer_list>

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum TMsgDlgBtn {
  mbYes = 0,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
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
enum : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};
