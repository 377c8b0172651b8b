/*
 * Chooses one encoding for the whole text before converting, never mixing two.
 */
#include "base/textocodificado.h"

#include "base/ansi.h"

QByteArray BytesDoTextoCodificado(const QString& texto) {
  for (const QChar c : texto)
    if (c.unicode() > 0x7F && CaractereParaAnsi(c.unicode()) < 0) return texto.toUtf8();
  return ConverterParaAnsi(texto);
}
