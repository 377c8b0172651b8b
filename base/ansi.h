#pragma once
// The workstation's single-byte code page: Windows-1252, with a table of our own
// (Qt's own support depends on how it was built). Unmappable characters become "?".
#include <QByteArray>
#include <QString>

QByteArray ConverterParaAnsi(const QString& texto);
QString AnsiParaTexto(const QByteArray& bytes);
// The Unicode character of one Windows-1252 byte.
QChar AnsiParaCaractere(unsigned char b);
// The Windows-1252 byte of one character, or -1 when the code page lacks it.
int CaractereParaAnsi(char32_t c);
