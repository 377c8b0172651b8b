#pragma once
// Readable Qt values in GoogleTest: failure messages print texts as UTF-8 in quotes, byte strings
// with C escapes, text lists item by item and variants by their type and text; a test may also
// stream a text into a message (EXPECT_...() << texto), as UTF-8.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline std::ostream& operator<<(std::ostream& o, const QString& s) { return o << s.toUtf8().toStdString(); }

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

inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < l.size(); ++i) {
    if (i) *os << ", ";
    PrintTo(l[i], os);
  }
  *os << '}';
}

inline void PrintTo(const QVariant& v, std::ostream* os) {
  if (!v.isValid()) {
    *os << "QVariant()";
    return;
  }
  *os << v.typeName() << '(';
  PrintTo(v.toString(), os);
  *os << ')';
}
