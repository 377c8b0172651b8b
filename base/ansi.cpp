/*
 * Converts text to and from Windows-1252 through one table for bytes 0x80-0x9F; outside that range
 * a byte equals its code point. Decoding indexes the table and encoding searches it, so both
 * directions agree.
 */
#include "base/ansi.h"

namespace {
// Bytes 0x80-0x9F of Windows-1252; the five undefined ones map to the C1 controls.
constexpr char16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QChar AnsiParaCaractere(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return QChar(kAlto[b - 0x80]);
  return QChar(char16_t(b));
}

int CaractereParaAnsi(char32_t c) {
  // Code points 0x80-0x9F go to the table search instead: U+20AC gives 0x80, U+0081 gives 0x81,
  // and U+0080 is absent and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (kAlto[i] == c) return 0x80 + i;
  return -1;
}

QByteArray ConverterParaAnsi(const QString& texto) {
  QByteArray out;
  out.reserve(texto.size());
  const int n = int(texto.size());
  for (int i = 0; i < n; ++i) {
    char32_t c = texto.at(i).unicode();
    // A surrogate pair is joined first, so an emoji becomes one "?" and not two.
    if (QChar::isHighSurrogate(c) && i + 1 < n && texto.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1));
      ++i;
    }
    const int b = CaractereParaAnsi(c);
    out.append(b < 0 ? '?' : char(b));
  }
  return out;
}

QString AnsiParaTexto(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) out.append(AnsiParaCaractere(static_cast<unsigned char>(ch)));
  return out;
}
