// Conversions between texts and byte strings: UTF-8 and the single-byte code page.
#include <QStringDecoder>

#include "fiscal/util/ovtexto.h"

QString TextoNativo(const QString& texto) { return texto; }

QString TextoViaPaginaAnsi(const QString& texto) { return AnsiParaTexto(ConverterParaAnsi(texto)); }

QByteArray CodificarUTF8(const QString& texto) { return texto.toUtf8(); }

QString DecodificarUTF8(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes an error instead of input held for
  // a later call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString texto = utf8.decode(bytes);
  // The error state is meaningful only after decode; one bad sequence rereads all the bytes, not
  // just that sequence.
  if (utf8.hasError()) return AnsiParaTexto(bytes);
  return texto;
}

QString BytesParaTexto(const QByteArray& bytes, bool utf8) {
  return utf8 ? DecodificarUTF8(bytes) : AnsiParaTexto(bytes);
}
