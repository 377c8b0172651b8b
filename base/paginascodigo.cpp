/*
 * Converts text through QString, so any page can be paired with any other. Four common pages and 0
 * are handled directly; the rest are looked up by name in Qt's converters, with the ANSI
 * conversion as the fallback when no name is known.
 */
#include "base/paginascodigo.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include "base/ansi.h"

namespace {

constexpr int kPaginaAnsi = 1252;
constexpr int kPaginaUtf8 = 65001;
constexpr int kPaginaLatin1 = 28591;
constexpr int kPaginaAscii = 20127;

// Names under which the conversion library may know a numbered code page.
QList<QByteArray> nomesDaPagina(int pagina) {
  const QByteArray n = QByteArray::number(pagina);
  // Page 850 gives "windows-850", "IBM850" and "CP850"; the callers take the first name that
  // yields a valid converter.
  return {"windows-" + n, "IBM" + n, "CP" + n};
}

QStringEncoder codificadorDaPagina(int pagina) {
  for (const QByteArray& nome : nomesDaPagina(pagina)) {
    QStringEncoder e(nome.constData(), QStringEncoder::Flag::Stateless);
    if (e.isValid()) return e;
  }
  return QStringEncoder();
}

QStringDecoder decodificadorDaPagina(int pagina) {
  for (const QByteArray& nome : nomesDaPagina(pagina)) {
    QStringDecoder d(nome.constData(), QStringDecoder::Flag::Stateless);
    if (d.isValid()) return d;
  }
  return QStringDecoder();
}

}  // namespace

QByteArray TextoParaPagina(const QString& texto, int pagina) {
  switch (pagina) {
    case 0:
    case kPaginaAnsi:
      return ConverterParaAnsi(texto);
    case kPaginaUtf8:
      return texto.toUtf8();
    case kPaginaLatin1:
    case kPaginaAscii: {
      const char16_t limite = pagina == kPaginaAscii ? 0x7F : 0xFF;
      QByteArray out;
      out.reserve(texto.size());
      // The loop runs over UTF-16 units, so a character stored as a surrogate pair becomes two
      // "?".
      for (QChar c : texto) out.append(c.unicode() <= limite ? char(c.unicode()) : '?');
      return out;
    }
    default:
      break;
  }
  QStringEncoder e = codificadorDaPagina(pagina);
  if (!e.isValid()) return ConverterParaAnsi(texto);
  return e.encode(texto);
}

QString PaginaParaTexto(const QByteArray& bytes, int pagina) {
  switch (pagina) {
    case 0:
    case kPaginaAnsi:
      return AnsiParaTexto(bytes);
    case kPaginaUtf8:
      return QString::fromUtf8(bytes);
    case kPaginaLatin1:
      return QString::fromLatin1(bytes);
    case kPaginaAscii: {
      QString out;
      out.reserve(bytes.size());
      // The cast to unsigned matters where char is signed: bytes from 0x80 up would be negative
      // and pass the test.
      for (char ch : bytes) out.append(static_cast<unsigned char>(ch) < 0x80 ? QChar(char16_t(ch)) : u'?');
      return out;
    }
    default:
      break;
  }
  QStringDecoder d = decodificadorDaPagina(pagina);
  if (!d.isValid()) return AnsiParaTexto(bytes);
  return d.decode(bytes);
}

QByteArray ConverterPagina(const QByteArray& bytes, int paginaOrigem, int paginaDestino) {
  // Equal pages get no shortcut: from ASCII to ASCII, bytes above 0x7F still become "?".
  return TextoParaPagina(PaginaParaTexto(bytes, paginaOrigem), paginaDestino);
}
