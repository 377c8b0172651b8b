#pragma once
// Readable failure output of GoogleTest for Qt strings: texts as UTF-8, byte strings as C escapes.
#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toUtf8().toStdString() << '"'; }

inline void PrintTo(const QByteArray& b, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  *os << '"';
  for (char ch : b) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127 && c != '\\' && c != '"') {
      *os << ch;
    } else {
      *os << "\\x" << kHex[c >> 4] << kHex[c & 0xF];
    }
  }
  *os << '"';
}
