#pragma once
// The engine keeps an encoded XML text as one character per byte of the single-byte code page
// (Windows-1252), so that its UTF-8 bytes pass through QString unchanged. These are the bytes of
// such a text: one per character; a text with a character outside that code page (a text not
// yet encoded) goes whole as UTF-8.
#include <QByteArray>
#include <QString>

QByteArray BytesDoTextoCodificado(const QString& texto);
